// The log level, and the TCP port that changes it while the program runs.
#include <atomic>
#include <cctype>

#include "HostEnv.h"
#include "LogLevelText.h"
#include "osxLog.h"

namespace {

constexpr long kDefaultDebugLevelPort = 12311;

std::atomic<unsigned int> gLogLevel{0};
std::atomic<long> gDebugLevelPortNumber{0};  // 0: the fixed port, moved by the host's port offset

}  // namespace

unsigned int osxcore::parseLogLevel(const unsigned char* text, size_t length) {
  size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  unsigned long value = 0;
  for (; i < length && std::isdigit(text[i]); ++i) {
    value = value * 10 + static_cast<unsigned long>(text[i] - '0');
    if (value > OSX_LOG_LEVEL_MAX) value = OSX_LOG_LEVEL_MAX;  // saturate, no overflow
  }
  if (negative) return 0;
  return static_cast<unsigned int>(value);
}

void setLogLevel(unsigned int aLevel) { gLogLevel.store(aLevel, std::memory_order_relaxed); }

unsigned int getLogLevel() { return gLogLevel.load(std::memory_order_relaxed); }

void setDebugLevelPortNumber(long aPortNumber) { gDebugLevelPortNumber.store(aPortNumber); }

long getDebugLevelPortNumber() {
  const long port = gDebugLevelPortNumber.load();
  return port != 0 ? port : hostenv::port(kDefaultDebugLevelPort);
}

void NewLogLevelData(osxHANDLE, void*&, unsigned char* aData, unsigned long aNrOfBytes) {
  if (aNrOfBytes == 0 || aData == nullptr) return;
  const unsigned int level = osxcore::parseLogLevel(aData, aNrOfBytes);
  setLogLevel(level);
  if (ACE::debug()) {
    ACE_DEBUG((LM_DEBUG, "%t NewLogLevelData set the debug level to [%d]\n", static_cast<int>(level)));
  }
}

long startLoggingServer(bool anyInterface) {
  // The port handle is not kept: the port stays open for the life of the process.
  osxHANDLE port = nullptr;
  if (osxRegisterPort(port, static_cast<unsigned long>(getDebugLevelPortNumber()), nullptr, nullptr, NewLogLevelData,
                      nullptr, nullptr, !anyInterface) != 0) {
    OSX_LOG_ERROR((LM_ERROR, "%t startLoggingServer Unable to start the Logging service\n"));
    return -1;
  }
  return 0;
}
