/*
 * Turns the program's arguments into options and takes the recognised ones out of argv, leaving
 * the others in order for later readers. The parser walks the list once; for an option with a
 * value it passes its index by reference to a helper, which checks the value and steps the index
 * onto it. A bad value or a help request ends the walk at once with the same result, and the
 * reason for a bad value goes to the messages stream. The parser does not print the help text
 * itself; that is a separate call.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace {

bool is(const char* arg, const char* option) { return strcasecmp(arg, option) == 0; }

// Matches by prefix, so "-h", "-Help" and "-hxyz" all count. A new option that begins with -h has
// to be tested before this one in the parser.
bool isHelp(const char* arg) { return strncasecmp(arg, "-h", 2) == 0; }

CommandLineResult showHelp() { return CommandLineResult{false, 1}; }

}  // namespace

// Returns the domain number with i on its argument, or -1 after writing a message. Since signs are
// refused, a valid number can't be mistaken for -1.
long commandLineDomainNumber(int argc, char** argv, int& i, std::ostream& messages) {
  // An argument that starts with a dash is taken as the next option, not as a value, and i stays
  // where it was.
  if (i + 1 >= argc || argv[i + 1][0] == '-') {
    messages << "-logBridge, -logTransition or -logAll not followed by domain number \n";
    return -1;
  }
  ++i;
  // Only a whole decimal number counts; "abc", "1.5" or one beyond long would otherwise turn into
  // some other domain without a word.
  const char* text = argv[i];
  // An empty argument gets past the dash test above, so it is refused here.
  bool digits = *text != '\0';
  for (const char* c = text; *c != '\0'; ++c) digits = digits && *c >= '0' && *c <= '9';
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise reject a good number.
  errno = 0;
  const long value = digits ? std::strtol(text, nullptr, 10) : 0;
  if (!digits || errno == ERANGE) {
    messages << "-logBridge, -logTransition or -logAll not followed by domain number: \"" << text << "\"\n";
    return -1;
  }
  if (value > COMMAND_LINE_MAX_DOMAIN) {
    messages << "Invalid domain number: " << value << "\n";
    return -1;
  }
  return value;
}

// Returns the path with i moved onto it, or an empty string after writing a message; callers test
// for empty.
std::string commandLineDevicePath(const char* option, int argc, char** argv, int& i, std::ostream& messages) {
  if (i + 1 >= argc || is(argv[i + 1], "/dev")) {
    messages << option << " should be followed by a fully specified device path, e.g. /dev/ttyS0\n\n";
    return std::string();
  }
  const std::string path = argv[++i];
  // Opened only to prove that the device can be read and written. O_NOCTTY keeps a terminal from
  // becoming the controlling one, and O_NONBLOCK keeps the open from waiting for a carrier.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    messages << option << " argument couldn't be opened read-write: " << path << "\n\n";
    return std::string();
  }
  ::close(fd);
  return path;
}

// On success argc and argv are rewritten in place: "prog -logTCD x" becomes "prog x" with argc 2.
// On an early return argc is unchanged, but options and argv may already be partly altered.
CommandLineResult parseCommandLine(int& argc, char** argv, CommandLineOptions& options, std::ostream& messages) {
  int kept = 1;  // argv[0] stays
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (is(arg, "-NoWatchDog")) {
      options.watchDog = false;
    } else if (is(arg, "-NoWatchDogReboot")) {
      options.watchDogReboot = false;
    } else if (is(arg, "-logPressure")) {
      options.logPressure = true;
    } else if (is(arg, "-logTemperature")) {
      options.logTemperature = true;
    } else if (is(arg, "-logTCD")) {
      options.logTCD = true;
    } else if (is(arg, "-logBridge") || is(arg, "-logTransition") || is(arg, "-logAll")) {
      const long domain = commandLineDomainNumber(argc, argv, i, messages);
      if (domain < 0) return showHelp();
      // arg still points to the option although i has moved on to the number. Each test excludes
      // the other option, so "-logAll 2" puts 2 in both lists and "-logBridge 1" puts 1 in the
      // bridge list alone.
      if (!is(arg, "-logTransition")) options.bridgeTraceDomains.push_back(static_cast<unsigned>(domain));
      if (!is(arg, "-logBridge")) options.transitionTraceDomains.push_back(static_cast<unsigned>(domain));
    } else if (is(arg, "-logPerformance")) {
      options.logPerformance = true;
    } else if (is(arg, "-iocComPort")) {
      options.iocComPort = commandLineDevicePath("-iocComPort", argc, argv, i, messages);
      if (options.iocComPort.empty()) return showHelp();
    } else if (is(arg, "-UseCANserial")) {
      options.canSerialDevice = commandLineDevicePath("-UseCANserial", argc, argv, i, messages);
      if (options.canSerialDevice.empty()) return showHelp();
    } else if (is(arg, "-NoSerialProtocol")) {
      options.noSerialProtocol = true;
    } else if (isHelp(arg)) {
      return showHelp();
    } else {
      // kept is never greater than i, so this can't overwrite an argument not yet read.
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  // Keeps the C convention that argv ends with a null pointer after the list has shrunk.
  argv[argc] = nullptr;
  return CommandLineResult{};
}

void printCommandLineHelp(std::ostream& out) {
  // A name's position is the domain number shown for it; the loop below counts to 8 and must
  // change with this table.
  static const char* const kDomains[] = {"RUNMODE", "ANYAPP", "LUI", "TZ", "GC", "PM", "HDW", "TCD"};
  out << "AnalyzerCore is the application responsible for controlling the instrument. \n"
         "\n"
         "The following arguments are supported:\n"
         "    -NoWatchDog: start application with kernel watchdog disabled: not implemented yet. \n"
         "    -NoWatchDogReboot: don't reboot the system when failures occur\n"
         "    -logTemperature: Log temperature variables to /var/halvex/TZ_logging.csv \n"
         "    -logPressure:    Log pressure variables to    /var/halvex/PM_logging.csv \n"
         "  xtUML trace statements, enabled per domain:\n"
         "    -logBridge [domainnr]: log xtUML bridge calls for the domain\n"
         "    -logTransition [domainnr]: log xtUML state transitions for the domain\n"
         "    -logAll [domainnr]: log all xtUML trace statements for the domain\n"
         "    -logPerformance: log every IOC event timestamp\n"
         "    -iocComPort [devicename]: use [devicename] instead of /dev/ioc to communicate with the IOC\n"
         "    -UseCANserial [devicename]: use [devicename] as Lawicel CANUSB device instead of socket CAN\n"
         "    -NoSerialProtocol: Disable the COM1 serial port for protocol, so it can be used for e.g. IOC\n"
         "\n"
         "  xtUML domains numbers:\n";
  for (int d = 0; d < 8; ++d) out << "    " << d << ": " << kDomains[d] << "\n";
  out << "\n"
         "Example: AnalyzerCore -NoWatchDogReboot -logBridge 1 -logAll 2\n"
         "    This enables logging for bridge calls to ANYAPP, and logs bridge calls to\n"
         "    and state transitions inside LUI\n"
         "ACE logging library arguments: \n";
}
