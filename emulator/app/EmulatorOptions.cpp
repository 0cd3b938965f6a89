#include "EmulatorOptions.h"

#include "IocEmulator.h"
#include "ProConfig.h"

#include <cstdlib>
#include <strings.h>

namespace {

bool is(const char* arg, const char* option) { return strcasecmp(arg, option) == 0; }
bool isHelp(const char* arg) { return strncasecmp(arg, "-h", 2) == 0; }

constexpr unsigned long kAllChannels = 15;

// The hexadecimal mask after -ChannelSim; the word is taken only when it is a valid mask.
void channelMask(int argc, char** argv, int& i, std::ostream& out) {
  if (i + 1 >= argc || argv[i + 1][0] == '-') {
    SimChannelMask = kAllChannels;
    return;
  }
  const char* word = argv[i + 1];
  char* end = nullptr;
  const unsigned long mask = std::strtoul(word, &end, 16);
  // A word without any hexadecimal digit would read as 0 without a word: it is as invalid as 1F.
  if (end == word || mask > kAllChannels) {
    out << "Invalid channel argument!\n";
    SimChannelMask = 0;
    return;  // the word stays and is examined next
  }
  SimChannelMask = static_cast<std::uint32_t>(mask);
  ++i;
}

}  // namespace

int parseEmulatorOptions(int& argc, char** argv, EmulatorOptions& options, std::ostream& out) {
  constexpr int kUsage = 1, kConfigNotLoaded = 1;
  const auto usage = [&out] {
    printEmulatorUsage(out);
    return kUsage;
  };
  CommandLineOptions& core = options.core;
  int kept = 1;  // the program path stays
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (is(arg, "-NoWatchDog")) {
      core.watchDog = false;
    } else if (is(arg, "-NoConsole")) {
      options.showConsole = false;
    } else if (is(arg, "-ProConfig")) {
      if (i + 1 >= argc || argv[i + 1][0] == '-') return usage();
      // A configuration asked for and not loaded ends the start: running on the defaults instead would
      // be another instrument than the one named.
      const char* file = argv[++i];
      if (ProConfigLoad(file) != 0) {
        out << "AnalyzerEmulator: the configuration file " << file << " did not load; not started\n";
        return kConfigNotLoaded;
      }
      SimChannelMask = static_cast<std::uint32_t>(ProConfigInstalledMask());
    } else if (is(arg, "-ChannelSim")) {
      channelMask(argc, argv, i, out);
    } else if (is(arg, "-NoWatchDogReboot")) {
      core.watchDogReboot = false;
    } else if (is(arg, "-logPressure") || is(arg, "-logTemperature") || is(arg, "-logTCD")) {
      // accepted: the emulator keeps no control logs
    } else if (is(arg, "-logBridge") || is(arg, "-logTransition") || is(arg, "-logAll")) {
      const long domain = commandLineDomainNumber(argc, argv, i, out);
      if (domain < 0) return usage();
      if (!is(arg, "-logTransition")) core.bridgeTraceDomains.push_back(static_cast<unsigned>(domain));
      if (!is(arg, "-logBridge")) core.transitionTraceDomains.push_back(static_cast<unsigned>(domain));
    } else if (is(arg, "-logPerformance")) {
      core.logPerformance = true;
    } else if (is(arg, "-iocComPort")) {
      core.iocComPort = commandLineDevicePath("-iocComPort", argc, argv, i, out);
      if (core.iocComPort.empty()) return usage();
    } else if (is(arg, "-UseCANserial")) {
      // accepted: the emulator has no CAN link
    } else if (is(arg, "-NoSerialProtocol")) {
      core.noSerialProtocol = true;
    } else if (isHelp(arg)) {
      return usage();
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return -1;
}

void printEmulatorUsage(std::ostream& out) {
  out << "AnalyzerEmulator is the application emulating a Osprey.\n"
         "\n"
         "The following arguments are supported:\n"
         "    -NoConsole: Hide the console windows after it startup.\n"
         "    -ChannelSim [hex]: the hex value determine how many channels are installed.\n"
         "                       e.g. 0x03 stands for 1 and 2 channel installed.\n"
         "    -ProConfig: Initialize the emulator from a configuration file of Lumbrel.\n";
}
