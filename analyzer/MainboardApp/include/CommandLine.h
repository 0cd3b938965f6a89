#pragma once
// AnalyzerCore's own options. They are taken out of argv; what is left goes on to the log options.
#include <ostream>
#include <string>
#include <vector>

struct CommandLineOptions {
  bool watchDog = true;        // -NoWatchDog clears it
  bool watchDogReboot = true;  // -NoWatchDogReboot clears it
  bool logPressure = false;
  bool logTemperature = false;
  bool logTCD = false;
  bool logPerformance = false;
  bool noSerialProtocol = false;
  std::vector<unsigned> bridgeTraceDomains;      // -logBridge, -logAll
  std::vector<unsigned> transitionTraceDomains;  // -logTransition, -logAll
  std::string iocComPort;                        // -iocComPort, empty: the default device
  std::string canSerialDevice;                   // -UseCANserial, empty: socket CAN
};

struct CommandLineResult {
  bool run = true;    // false: print the help and exit with exitStatus
  int exitStatus = 0;
};

// Highest domain number a trace option takes.
constexpr long COMMAND_LINE_MAX_DOMAIN = 8;

// Reads the options, removes them from argv (argc shrinks; the program name and the other
// arguments stay in order) and writes option errors to `messages`.
CommandLineResult parseCommandLine(int& argc, char** argv, CommandLineOptions& options, std::ostream& messages);

// The domain number after a trace option at argv[i] (i moves past it); -1 after printing why
// there is none or why it is refused.
long commandLineDomainNumber(int argc, char** argv, int& i, std::ostream& messages);
// The device after the option at argv[i] (i moves past it), opened read-write and closed at once;
// empty after printing why it cannot be used.
std::string commandLineDevicePath(const char* option, int argc, char** argv, int& i, std::ostream& messages);

// AnalyzerCore's part of the help text.
void printCommandLineHelp(std::ostream& out);
