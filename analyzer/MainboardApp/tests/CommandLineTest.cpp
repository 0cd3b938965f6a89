// AnalyzerCore's options: recognised names, values, errors and what is left for the log options.
#include "CommandLine.h"

#include "TempRoot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What one call of the parser left behind. The kept arguments are filled only when the result says
// to run; after a refusal they stay empty and say nothing about argv.
struct Parsed {
  CommandLineResult result;
  CommandLineOptions options;
  std::vector<std::string> kept;
  std::string messages;
};

// Runs the parser on a argument vector built as main would get it: program name first, null
// pointer last. The pointers lead into the strings of args, which must not be changed or moved
// while argv is in use.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "AnalyzerCore");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The count leaves out the closing null pointer. The parser lowers this variable as it takes
  // options out, so it has to be a variable of its own and is read again after the call.
  int argc = static_cast<int>(args.size());
  Parsed p;
  std::ostringstream messages;
  p.result = parseCommandLine(argc, argv.data(), p.options, messages);
  p.messages = messages.str();
  if (p.result.run) {
    // The remaining arguments are copied into strings, because argv points into args, which ends
    // with this function.
    for (int i = 0; i < argc; ++i) p.kept.push_back(argv[static_cast<std::size_t>(i)]);
    // The null pointer must move down with the shortened list: with -NoWatchDog alone, argc goes
    // from 2 to 1 and argv[1] must be null.
    EXPECT_EQ(nullptr, argv[static_cast<std::size_t>(argc)]);
  }
  return p;
}

// The device options get /dev/null because the parser tries to open the path read-write, and that
// device allows it without hardware.
TEST(CommandLine, EveryOptionIsAcceptedAndTakenOut) {
  const Parsed p = parse({"-NoWatchDog", "-Debug", "-NoWatchDogReboot", "-logPressure", "-logTemperature", "-logTCD",
                          "-logBridge", "1", "-logTransition", "3", "-logAll", "2", "-logPerformance",
                          "-iocComPort", "/dev/null", "-UseCANserial", "/dev/null", "-NoSerialProtocol",
                          "-DebugLevel", "7", "-LogFile", "x.log", "-SysLog", "-stderr", "-Redirect",
                          "-RedirectPort", "3000"});
  ASSERT_TRUE(p.result.run) << p.messages;
  EXPECT_FALSE(p.options.watchDog);
  EXPECT_FALSE(p.options.watchDogReboot);
  EXPECT_TRUE(p.options.logPressure);
  EXPECT_TRUE(p.options.logTemperature);
  EXPECT_TRUE(p.options.logTCD);
  EXPECT_TRUE(p.options.logPerformance);
  EXPECT_TRUE(p.options.noSerialProtocol);
  // -logAll adds its domain to both lists, in command line order: bridge gets 1 and then 2,
  // transition gets 3 and then 2.
  EXPECT_EQ((std::vector<unsigned>{1, 2}), p.options.bridgeTraceDomains);
  EXPECT_EQ((std::vector<unsigned>{3, 2}), p.options.transitionTraceDomains);
  EXPECT_EQ("/dev/null", p.options.iocComPort);
  EXPECT_EQ("/dev/null", p.options.canSerialDevice);
  // Options meant for logging stay in argv together with their values and in their order, since
  // they are read later from what is left.
  EXPECT_EQ((std::vector<std::string>{"AnalyzerCore", "-Debug", "-DebugLevel", "7", "-LogFile", "x.log", "-SysLog",
                                      "-stderr", "-Redirect", "-RedirectPort", "3000"}),
            p.kept);
  EXPECT_EQ("", p.messages);
}

TEST(CommandLine, NamesIgnoreCaseButMustMatchWhole) {
  Parsed p = parse({"-nowatchdog"});
  EXPECT_FALSE(p.options.watchDog);
  EXPECT_TRUE(p.options.watchDogReboot);

  // The longer name is no error: it switches nothing off and stays in argv, while the known option
  // is recognised in capitals and taken out.
  p = parse({"-NoWatchDogX", "-NOSERIALPROTOCOL"});
  ASSERT_TRUE(p.result.run);
  EXPECT_TRUE(p.options.watchDog);
  EXPECT_TRUE(p.options.noSerialProtocol);
  EXPECT_EQ((std::vector<std::string>{"AnalyzerCore", "-NoWatchDogX"}), p.kept);
}

// Both watchdog settings are on by default, so the options can only turn them off. The program
// name must survive an otherwise empty command line.
TEST(CommandLine, DefaultsWithoutOptions) {
  const Parsed p = parse({});
  ASSERT_TRUE(p.result.run);
  EXPECT_TRUE(p.options.watchDog);
  EXPECT_TRUE(p.options.watchDogReboot);
  EXPECT_FALSE(p.options.noSerialProtocol);
  EXPECT_TRUE(p.options.iocComPort.empty());
  EXPECT_EQ((std::vector<std::string>{"AnalyzerCore"}), p.kept);
}

// Arguments that must stop the start, with the exact text printed for them. An empty message means
// that nothing is printed before the help is asked for.
struct RefusedCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class CommandLineRefused : public ::testing::TestWithParam<RefusedCase> {};

// The message is compared whole, so the spaces and line breaks at its end count too. A request for
// help also gives status 1, like an error.
TEST_P(CommandLineRefused, PrintsTheMessageAndAsksForTheHelpWithStatus1) {
  const Parsed p = parse(GetParam().args);
  EXPECT_FALSE(p.result.run);
  EXPECT_EQ(1, p.result.exitStatus);
  EXPECT_EQ(GetParam().message, p.messages);
}

// Used when no value follows; an unusable value gets the other form, with a colon and the quoted
// text. It must be defined before the table below, because objects at namespace scope in one file
// are initialised in order and the table copies it.
const std::string kMissingDomain = "-logBridge, -logTransition or -logAll not followed by domain number \n";

// The order of the checks shows in the cases. A value starting with a dash counts as missing, so
// -1 is never read as a number. Then the text must be digits only and fit: 99999999999999999999
// exceeds even 64 bits and is quoted back. Only then comes the range, so 0009 is read as 9 and
// reported as 9. For devices, a bare /dev in either case is refused with the hint about a full
// path, while other paths fail on opening.
const RefusedCase kRefusedCases[] = {
    {"Help", {"-h"}, ""},
    {"HelpUpperCase", {"-H"}, ""},
    {"HelpLongForm", {"-help"}, ""},
    {"HelpAfterOtherOptions", {"-NoWatchDog", "-hx"}, ""},
    {"DomainMissingAtEnd", {"-logBridge"}, kMissingDomain},
    {"DomainFollowedByOption", {"-logBridge", "-logAll", "2"}, kMissingDomain},
    {"DomainNegativeLooksLikeOption", {"-logTransition", "-1"}, kMissingDomain},
    {"DomainTooHigh", {"-logBridge", "9"}, "Invalid domain number: 9\n"},
    {"DomainHuge", {"-logAll", "99999999999999999999"},
     "-logBridge, -logTransition or -logAll not followed by domain number: \"99999999999999999999\"\n"},
    {"DomainNotANumber", {"-logAll", "abc"}, "-logBridge, -logTransition or -logAll not followed by domain number: \"abc\"\n"},
    {"DomainNotWhole", {"-logBridge", "1.5"}, "-logBridge, -logTransition or -logAll not followed by domain number: \"1.5\"\n"},
    {"DomainTrailingText", {"-logTransition", "2x"},
     "-logBridge, -logTransition or -logAll not followed by domain number: \"2x\"\n"},
    {"DomainSigned", {"-logTransition", "+2"},
     "-logBridge, -logTransition or -logAll not followed by domain number: \"+2\"\n"},
    {"DomainEmpty", {"-logAll", ""}, "-logBridge, -logTransition or -logAll not followed by domain number: \"\"\n"},
    {"DomainLeadingZerosStillTooHigh", {"-logAll", "0009"}, "Invalid domain number: 9\n"},
    {"IocBareDev", {"-iocComPort", "/DEV"},
     "-iocComPort should be followed by a fully specified device path, e.g. /dev/ttyS0\n\n"},
    {"IocMissing", {"-iocComPort"}, "-iocComPort should be followed by a fully specified device path, e.g. /dev/ttyS0\n\n"},
    {"IocDoesNotOpen", {"-iocComPort", "/no/such/device"},
     "-iocComPort argument couldn't be opened read-write: /no/such/device\n\n"},
    {"CanBareDev", {"-UseCANserial", "/dev"},
     "-UseCANserial should be followed by a fully specified device path, e.g. /dev/ttyS0\n\n"},
    {"CanDoesNotOpen", {"-UseCANserial", "/no/such/tty"},
     "-UseCANserial argument couldn't be opened read-write: /no/such/tty\n\n"},
};

// The case names become part of the test names, so two cases must not share one.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Both ends of the range pass, and 8 is accepted although the help names only 0 to 7. A leading
// zero does no harm: 07 gives 7. The 0 from -logAll comes second in the bridge list but first in
// the transition list, following the command line.
TEST(CommandLine, DomainsZeroToEightAreAccepted) {
  const Parsed p = parse({"-logBridge", "8", "-logAll", "0", "-logTransition", "07"});
  ASSERT_TRUE(p.result.run) << p.messages;
  EXPECT_EQ((std::vector<unsigned>{8, 0}), p.options.bridgeTraceDomains);
  EXPECT_EQ((std::vector<unsigned>{0, 7}), p.options.transitionTraceDomains);
}

TEST(CommandLine, DeviceThatOpensReadOnlyOnlyIsRefused) {
  testsupport::TempRoot root;
  // The file is written only so that its folder exists; the folder itself is what the option gets.
  // Opening a folder for writing fails even for root, which a test based on permission bits could
  // not rely on.
  root.writeFile("/readonly-dir/device", "");
  const std::string folder = root.path("/readonly-dir");
  // A folder opens for reading but never for writing.
  const Parsed p = parse({"-iocComPort", folder});
  EXPECT_FALSE(p.result.run);
  EXPECT_EQ("-iocComPort argument couldn't be opened read-write: " + folder + "\n\n", p.messages);
}

TEST(CommandLineHelp, ListsOptionsDomainsAndExample) {
  std::ostringstream out;
  printCommandLineHelp(out);
  const std::string help = out.str();
  // Position 0 means that the help begins with this text, not merely that it contains it.
  EXPECT_EQ(0u, help.find("AnalyzerCore is the application responsible for controlling the instrument. \n\n"
                          "The following arguments are supported:\n"));
  EXPECT_NE(std::string::npos, help.find("    -NoWatchDogReboot: don't reboot the system when failures occur\n"));
  EXPECT_NE(std::string::npos,
            help.find("    -NoSerialProtocol: Disable the COM1 serial port for protocol, so it can be used for e.g. IOC\n"
                      "\n  xtUML domains numbers:\n    0: RUNMODE\n    1: ANYAPP\n    2: LUI\n    3: TZ\n    4: GC\n"
                      "    5: PM\n    6: HDW\n    7: TCD\n\n"
                      "Example: AnalyzerCore -NoWatchDogReboot -logBridge 1 -logAll 2\n"));
  // The option is accepted by the parser, as tested above, but is left out of the help.
  EXPECT_EQ(std::string::npos, help.find("-logTCD"));
  // The last occurrence starts exactly its own length before the end, so nothing may follow this
  // heading; the logging library's own list can then be printed right after it.
  EXPECT_EQ(help.size() - std::string("ACE logging library arguments: \n").size(),
            help.rfind("ACE logging library arguments: \n"));
}

}  // namespace
