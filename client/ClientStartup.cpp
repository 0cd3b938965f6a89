// Start-up and shut-down of the whole client library, its settings file and its version queries.
#include <ace/ACE.h>
#include <ace/Init_ACE.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

#include "AnalyzerClient.h"
#include "ClientHrpc.h"
#include "osxLog.h"
#include "osxNet.h"

#ifdef ANALYZER_CLIENT_DLL
#include "ClientPort.h"
#endif

namespace {

bool gbStartupGC = false;
constexpr double SoftwareVersion = 1.40008;  // version 1.4.0.8
constexpr const char* kSettingsFile = "AnalyzerClientDll.ini";
constexpr std::size_t kMaxToken = 255;

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The PC build writes its start-up texts to the debugger output; this build to the log.
#ifdef ANALYZER_CLIENT_DLL
#define STARTUP_ERROR(dllText, logArgs) clientport::debugOutput(dllText)
#define STARTUP_DEBUG(level, dllText, logArgs) clientport::debugOutput(dllText)
#else
#define STARTUP_ERROR(dllText, logArgs) ACE_ERROR(logArgs)
#define STARTUP_DEBUG(level, dllText, logArgs) OSX_LOG_DEBUG(level, logArgs)
#endif

bool nextToken(std::istream& in, std::string& token) {
  if (!(in >> token)) return false;
  if (token.size() > kMaxToken) token.resize(kMaxToken);
  return true;
}

}  // namespace

double GetSoftwareVersion() {
#ifdef ANALYZER_CLIENT_DLL
  // The version stamped into the library file; the built-in number when it cannot be read.
  const double stamped = clientport::DllType();
  if (stamped > 0) return stamped;
#endif
  return SoftwareVersion;
}

bool PingAllowed() {
  std::ifstream in(kSettingsFile);
  if (!in) {
#ifdef ANALYZER_CLIENT_DLL
    clientport::debugOutput("Error: Cannot find AnalyzerClientDll.ini.\n");
#endif
    return true;
  }
  std::string token;
  while (nextToken(in, token)) {
    if (upper(token).find("[CONNECT]") == std::string::npos) continue;
    if (!nextToken(in, token)) return true;
    return upper(token).find("PING=OFF") == std::string::npos;
  }
  return true;
}

#ifdef ANALYZER_CLIENT_DLL
// ICMP echo: the round trip of the last reply, 0 without reply, negative when no echo could be sent.
int ping(char* szDestination, int nRetries, int nTimeOut) {
  return static_cast<int>(clientport::ping(szDestination, nRetries, nTimeOut));
}
#else
// This build sends no echo request: the analyser counts as answering every one.
int ping(char*, int nRetries, int) { return nRetries; }
#endif

void QuitWinsock() {}

long initializeACE() { return ACE::init(); }
long finishACE() { return ACE::fini(); }

long startupGC(long ulConnType, long ulAddress, long ulSpeed, long ulRetries, long, char*) {
  // Any other link type would leave no primary link, and a later login would go to address 0.
  if (ulConnType != HRPC_PHY_SOCKET && ulConnType != HRPC_PHY_SERIAL) return -1;
  if (ulConnType == HRPC_PHY_SOCKET) {
    if (gbStartupGC) return -1;
    in_addr a{};
    a.s_addr = static_cast<in_addr_t>(static_cast<unsigned long>(ulAddress));
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &a, text, sizeof text) == nullptr) {
      STARTUP_ERROR("Not a valid addres.\n", (LM_ERROR, "%t startupGC Not a valid addres.\n"));
      return -1;
    }
    if (PingAllowed()) {
      const int replies = ping(text, 2, 500);
      if (replies == 0) {
        STARTUP_ERROR("Error: GC did not reply to ping, bailing.\n",
                      (LM_ERROR, "%t startupGC Error: GC did not reply to ping, bailing.\n"));
        return -1;
      }
      if (replies < 0) STARTUP_ERROR("Warning: ping error.\n", (LM_ERROR, "%t startupGC Warning: ping error.\n"));
    }
  }
  STARTUP_DEBUG(4, "StartupGC\n", (LM_DEBUG, "%t StartupGC.\n"));
  STARTUP_DEBUG(4, "InitWinsock\n", (LM_DEBUG, "%t InitWinsock.\n"));
  if (const long st = osxStartupSockets()) {
    QuitWinsock();
    return st;
  }
#ifdef ANALYZER_CLIENT_DLL
  // After the sockets, before any client: the clients' traces go into them.
  clientport::setDataTrace(clientport::dataTraceRequested());
  clientport::debugFilesOpen();
#endif
  STARTUP_DEBUG(4, "HRPCInit\n", (LM_DEBUG, "%t startupGC: HRPCInit.\n"));
  HRPCInit();
  HRPCConnectionSet(static_cast<HRPC_PHY>(ulConnType), static_cast<unsigned long>(ulAddress),
                    static_cast<unsigned long>(ulSpeed), static_cast<unsigned long>(ulRetries));
  STARTUP_DEBUG(4, "INSTInit\n", (LM_DEBUG, "%t startupGC: INSTInit.\n"));
  INSTInit();
  STARTUP_DEBUG(4, "DataStreamInit\n", (LM_DEBUG, "%t startupGC: DataStreamInit.\n"));
  const unsigned long status = DataStreamInit();
  STARTUP_DEBUG(4, "RFILEInit\n", (LM_DEBUG, "%t startupGC: RFILEInit.\n"));
  RFILEInit();
  STARTUP_DEBUG(4, "PdevInit\n", (LM_DEBUG, "%t startupGC: PdevInit.\n"));
  PdevInit();
  gbStartupGC = true;
  return static_cast<long>(status);
}

void shutdownGC() {
  if (!gbStartupGC) return;
  STARTUP_DEBUG(0, "ShutDownGC: PDev_Close\n", (LM_DEBUG, "%t ShutDownGC: PDev_Close.\n"));
  Pdev_Close();
  STARTUP_DEBUG(0, "ShutDownGC: RFileClose\n", (LM_DEBUG, "%t ShutDownGC: RFileClose.\n"));
  RFILEClose();
  STARTUP_DEBUG(0, "ShutDownGC: DatastreamClose\n", (LM_DEBUG, "%t ShutDownGC: DatastreamClose.\n"));
  DataStreamClose();
  STARTUP_DEBUG(0, "ShutDownGC: INSTClose\n", (LM_DEBUG, "%t ShutDownGC: INSTClose.\n"));
  INSTClose();
  STARTUP_DEBUG(0, "ShutDownGC: HRPCClose\n", (LM_DEBUG, "%t ShutDownGC: HRPCClose.\n"));
  HRPCClose();
  STARTUP_DEBUG(0, "ShutDownGC: QuitWinsock\n", (LM_DEBUG, "%t ShutDownGC: QuitWinsock.\n"));
  QuitWinsock();
#ifdef ANALYZER_CLIENT_DLL
  clientport::debugFilesClose();
#endif
  gbStartupGC = false;
}

unsigned long DllType(unsigned long* plDllType, double* pdSoftwareVersion) {
  if (pdSoftwareVersion != nullptr) *pdSoftwareVersion = GetSoftwareVersion();
  if (plDllType == nullptr) return 1;
  *plDllType = 2;  // the client library
  return 0;
}

void gcGetBuildTime(char* szUserString, int len) {
  static const char kBuildTime[] = __DATE__ "   " __TIME__;
  if (szUserString == nullptr || len <= 0) return;
  const std::size_t n = std::min(static_cast<std::size_t>(len), sizeof kBuildTime - 1);
  std::memcpy(szUserString, kBuildTime, n);
  if (n < static_cast<std::size_t>(len)) szUserString[n] = '\0';
}

