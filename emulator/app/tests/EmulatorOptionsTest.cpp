// AnalyzerEmulator's command line: one table of command lines to exit status, printed text, the
// resulting channel mask and the words left for the log set-up.
#include "EmulatorOptions.h"

#include "IocEmulator.h"
#include "ProConfig.h"
#include "ChildProcess.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The emulated controller's periodic records have no hardware domain to go to here.
void HDW_BRIDGE_ReceivePeriodicData(int, int, bool, bool, bool, bool, bool, bool, bool, bool, int, int, int, int, int,
                                    int, int, int) {}

namespace {

using Words = std::vector<std::string>;

// The seven usage lines, as the fixture holds them.
const std::string kUsage = testsupport::readFile(testsupport::sourcePath("emulator/app/tests/fixtures/usage.txt"));
const std::string kNoDevice = "-iocComPort should be followed by a fully specified device path, e.g. /dev/ttyS0\n\n";

// What one run of the parser leaves behind. A negative status means the start goes on; otherwise
// it is the exit status.
struct Result {
  int status;
  std::string out;
  std::uint32_t mask;
  Words rest;
  EmulatorOptions options;
};

// Runs the parser on a fresh argv and copies the global channel mask into the result, so that a
// later call cannot change what an earlier one returned.
Result parse(const Words& words) {
  std::vector<std::string> storage = {"AnalyzerEmulator"};
  storage.insert(storage.end(), words.begin(), words.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of storage, which must not grow or be reassigned from here
  // on. The parser gets writable characters, as a real main would.
  for (std::string& w : storage) argv.push_back(&w[0]);
  // The closing null matches what main receives; argc is taken from storage and does not count it.
  argv.push_back(nullptr);
  int argc = static_cast<int>(storage.size());
  // The mask is a global that earlier command lines may have changed. Each run starts from 15,
  // which is why rows that don't touch it expect 15.
  SimChannelMask = 15;
  ProConfigLoad("");  // nothing loaded
  Result r;
  std::ostringstream out;
  r.status = parseEmulatorOptions(argc, argv.data(), r.options, out);
  r.mask = SimChannelMask;
  // The parser lowers argc as it takes words out, so this loop sees just the ones it left, without
  // the program name.
  for (int i = 1; i < argc; ++i) r.rest.push_back(argv[static_cast<std::size_t>(i)]);
  r.out = out.str();
  return r;
}

class EmulatorOptionsTest : public ::testing::Test {
 protected:
  // Writes a configuration with the channels at index 0 and 2 installed. Loaded through -ProConfig
  // it gives the mask 5, bits 0 and 2 (1 + 4).
  void SetUp() override {
    ProConfigContents contents;
    contents.channels[0].installed = contents.channels[2].installed = true;
    const std::vector<std::uint8_t> image = ProConfigImageOf(contents);
    config = root.path("/one-and-three.cfg");
    std::ofstream(config, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                  static_cast<std::streamsize>(image.size()));
  }
  testsupport::TempRoot root;
  std::string config;
};

TEST_F(EmulatorOptionsTest, CommandLines) {
  struct Case {
    Words words;
    int status;
    std::string out;
    std::uint32_t mask;
    Words rest;
  };
  // Values of -ChannelSim are read as hexadecimal: f gives 15, while 1F (31) is refused, sets the
  // mask to 0 and stays among the words, yet the start goes on. A missing value, or a switch in
  // its place, keeps 15. Between -ChannelSim 3 and the configuration file the later one wins,
  // hence 5 in one order and 3 in the other. Switches match in any case but only as whole words,
  // so -NoConsoleX is left over.
  const Case cases[] = {
      {{}, -1, "", 15, {}},
      {{"-h"}, 1, kUsage, 15, {}},
      {{"-help"}, 1, kUsage, 15, {}},
      {{"-HELP", "-ChannelSim", "3"}, 1, kUsage, 15, {}},
      {{"-ChannelSim"}, -1, "", 15, {}},
      {{"-ChannelSim", "-stderr"}, -1, "", 15, {"-stderr"}},
      {{"-ChannelSim", "0x03"}, -1, "", 3, {}},
      {{"-ChannelSim", "f"}, -1, "", 15, {}},
      {{"-ChannelSim", "1F"}, -1, "Invalid channel argument!\n", 0, {"1F"}},
      {{"-ChannelSim", "xyz"}, -1, "Invalid channel argument!\n", 0, {"xyz"}},
      {{"-NoConsoleX", "-UseCANserial", "-NoSerialProtocol", "-logPressure", "-LOGTCD"}, -1, "", 15, {"-NoConsoleX"}},
      {{"-logAll", "9"}, 1, "Invalid domain number: 9\n" + kUsage, 15, {}},
      {{"-logAll", "-h"}, 1, "-logBridge, -logTransition or -logAll not followed by domain number \n" + kUsage, 15, {}},
      {{"-logBridge", "abc"}, 1,
       "-logBridge, -logTransition or -logAll not followed by domain number: \"abc\"\n" + kUsage, 15, {}},
      {{"-ProConfig"}, 1, kUsage, 15, {}},
      {{"-ProConfig", "-stderr"}, 1, kUsage, 15, {}},
      {{"-iocComPort"}, 1, kNoDevice + kUsage, 15, {}},
      {{"-iocComPort", "/DEV"}, 1, kNoDevice + kUsage, 15, {}},
      {{"-iocComPort", "/nonexistent/ioc"}, 1,
       "-iocComPort argument couldn't be opened read-write: /nonexistent/ioc\n\n" + kUsage, 15, {}},
      {{"-iocComPort", "/dev/null", "-LogFile", "x.log"}, -1, "", 15, {"-LogFile", "x.log"}},
      {{"-ChannelSim", "3", "-ProConfig", config}, -1, "", 5, {}},
      {{"-ProConfig", config, "-ChannelSim", "3"}, -1, "", 3, {}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& w : c.words) name += w + " ";
    // The mask is compared for exits too: the rows that end the start expect it still at 15.
    const Result r = parse(c.words);
    EXPECT_EQ(c.status, r.status) << name;
    EXPECT_EQ(c.out, r.out) << name;
    EXPECT_EQ(c.mask, r.mask) << name;
    if (c.status < 0) {  // an exit leaves the words as they were
      EXPECT_EQ(c.rest, r.rest) << name;
    }
  }
}

TEST_F(EmulatorOptionsTest, SwitchesReachTheOptions) {
  const Result r = parse({"-NOCONSOLE", "-NoWatchDog", "-NoWatchDogReboot", "-logBridge", "2", "-logTransition", "3",
                          "-logAll", "8", "-logPerformance", "-iocComPort", "/dev/null"});
  ASSERT_EQ(-1, r.status) << r.out;
  EXPECT_FALSE(r.options.showConsole);
  EXPECT_FALSE(r.options.core.watchDog);
  EXPECT_FALSE(r.options.core.watchDogReboot);
  // Domain 8 from -logAll is appended to both lists, after the 2 given to -logBridge here and the
  // 3 given to -logTransition below.
  EXPECT_EQ((std::vector<unsigned>{2, 8}), r.options.core.bridgeTraceDomains);
  EXPECT_EQ((std::vector<unsigned>{3, 8}), r.options.core.transitionTraceDomains);
  EXPECT_TRUE(r.options.core.logPerformance);
  EXPECT_EQ("/dev/null", r.options.core.iocComPort);
  // Without switches the console is shown, so the false above does come from -NOCONSOLE.
  EXPECT_TRUE(parse({}).options.showConsole);
}

// A configuration that does not load ends the start with one line, the first one's load too.
TEST_F(EmulatorOptionsTest, AConfigurationThatFailsEndsTheStart) {
  ::testing::internal::CaptureStdout();
  // The first file exists and loads, the second does not exist. The failed load must also drop
  // what the first one brought in, so nothing counts as loaded afterwards.
  const Result r = parse({"-ProConfig", config, "-ProConfig", root.path("/missing.cfg")});
  // Ends the capture before the checks. The loader's own messages go to standard output, while the
  // parser's line goes to the stream handed to it, so the two are compared separately.
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(1, r.status);
  EXPECT_FALSE(ProConfigLoaded());
  EXPECT_EQ("AnalyzerEmulator: the configuration file " + root.path("/missing.cfg") + " did not load; not started\n",
            r.out);
  EXPECT_NE(std::string::npos, printed.find("Loading configuration file: " + config + "\n")) << printed;
  EXPECT_NE(std::string::npos, printed.find("The configuration file not found.\n")) << printed;
}

}  // namespace
