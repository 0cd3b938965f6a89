// AnalyzerEmulator as its clients see it over 6120: the data sheets from the PC configuration file or
// the built-in values, and a working folder whose parameter database cannot be written.
#include "EmulatorProgramFixture.h"

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

// The four channels have consecutive parameter numbers, 502 to 505, and are read without a
// channel; the column temperature below is one number read with channel 1 to 4.
constexpr unsigned long kFirstChannelInstalled = 502;
constexpr unsigned long kInstrumentSerial = 601;
constexpr unsigned long kModuleSerial = 826, kModulePart = 827, kChannelPart = 828;
// Each character of the description is a parameter of its own: 40 of them, 829 to 868.
constexpr unsigned long kFirstDescriptionChar = 829;
constexpr unsigned long kMaxColumnTemp = 870;

const std::string kServing = "Started reactor task";

// Keeps null characters and trailing spaces, so the result is always 40 characters long and the
// expected texts must be padded to that length.
std::string columnDescription(EmulatorClient& client, unsigned long channel) {
  std::string text;
  for (unsigned long i = 0; i < 40; ++i) text += static_cast<char>(client.integer(kFirstDescriptionChar + i, channel));
  return text;
}

TEST_F(AnalyzerEmulatorProgram, DataSheetsFromThePcConfigurationAreReadOver6120) {
  // Channels "5" is a bit mask, 1 + 4, for channels 1 and 3. The 150.0 given for channel 1 is
  // expected back as 180, the 300.0 for channel 3 as 300. The descriptions fill 40 characters: 10
  // + 30 for the built-in one, 11 + 1 + 28 for the one from the file.
  struct Case {
    const char* name;
    std::vector<std::string> emucfg;  // empty: no configuration file
    long installed[4];
    long serial;
    long maxColumnTemp[4];  // -1: channel not installed, not read
    std::string description1;
  } cases[] = {
      {"built-in values", {}, {1, 1, 1, 1}, 1001, {250, 250, 250, 250},
       "Simulation" + std::string(30, '\0')},
      {"channels 1 and 3 from the file",
       {"--serial", "4711", "--channels", "5", "--name", "1=Permanent 1", "--max-col-temp", "1=150.0",
        "--max-col-temp", "3=300.0"},
       {1, 0, 1, 0}, 4711, {180, -1, 300, -1},
       "Permanent 1" + std::string(1, '\0') + std::string(28, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"-stderr"};
    // The fixture has moved this process into the temporary folder and children inherit it, so the
    // relative name pc.cfg is the same file for emucfg and the emulator. It must be finished
    // before the emulator starts.
    if (!c.emucfg.empty()) {
      std::vector<std::string> argv{testsupport::builtProgram("emucfg")};
      argv.insert(argv.end(), c.emucfg.begin(), c.emucfg.end());
      argv.push_back("pc.cfg");
      ChildProcess emucfg(argv);
      ASSERT_TRUE(emucfg.wait(10s));
      ASSERT_EQ(0, emucfg.exitCode()) << emucfg.err();
      args.insert(args.end(), {"-ProConfig", "pc.cfg"});
    }
    auto emulator = start(args);
    ASSERT_TRUE(emulator->waitForOutput(kServing, 20s)) << emulator->out() << emulator->err();
    {
      // The inner block disconnects the client before SIGTERM is sent.
      EmulatorClient client;
      ASSERT_TRUE(client.connected());
      for (unsigned long n = 1; n <= 4; ++n) {
        EXPECT_EQ(c.installed[n - 1], client.integer(kFirstChannelInstalled + n - 1)) << "channel " << n;
        if (c.maxColumnTemp[n - 1] >= 0) {
          EXPECT_EQ(c.maxColumnTemp[n - 1], client.integer(kMaxColumnTemp, n)) << "channel " << n;
        }
      }
      EXPECT_EQ(c.serial, client.integer(kInstrumentSerial));
      // These module and channel numbers are the same in both cases; the file's options don't set
      // them.
      EXPECT_EQ(20002, client.integer(kModuleSerial, 1));
      EXPECT_EQ(740107, client.integer(kModulePart, 1));
      EXPECT_EQ(20003, client.integer(kChannelPart, 1));
      EXPECT_EQ(c.description1, columnDescription(client, 1));
    }
    // Neither set of sheets raises a data-sheet message.
    for (const char* sheet : {"Instrument EDS", "Analytical Module EDS"}) {
      EXPECT_EQ(std::string::npos, emulator->err().find(sheet)) << emulator->err();
    }
    emulator->signal(SIGTERM);
    ASSERT_TRUE(emulator->wait(10s));
  }
}

// Run as an unprivileged user (root writes anywhere) in a folder that user cannot write: one line
// names the parameter database that cannot be written, and the emulator serves all the same.
TEST_F(AnalyzerEmulatorProgram, ReadOnlyFolderNamesTheDatabaseOnceAndServes) {
  // Both skips come before any mode is changed.
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
  // The fixture made this folder with mode 0700 for the current user, which would shut out the
  // user the emulator runs as.
  ASSERT_EQ(0, ::chmod(runtime_.c_str(), 0777));  // the lock file goes here
  ASSERT_EQ(0, ::chmod(root_.dir().c_str(), 0555));
  // setpriv replaces itself with the emulator, so signals sent to this child reach the emulator
  // directly. The "--" keeps -stderr from being taken as an option of setpriv.
  auto emulator = startCommand({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                testsupport::builtProgram("AnalyzerEmulator"), "-stderr"});
  // Kept in a variable instead of asserted at once, so that the folder is made writable again
  // before the test can stop.
  const bool served = emulator->waitForOutput(kServing, 20s);
  std::string log = emulator->err();
  if (served) {
    EmulatorClient client;
    EXPECT_TRUE(client.connected());
    long version = 0;
    EXPECT_EQ(0u, client.read(500, 0, &version));
    emulator->signal(SIGTERM);
    EXPECT_TRUE(emulator->wait(15s));
    // Read again after the end, so that a repeat of the message during service or shutdown is
    // counted too.
    log = emulator->err();
  }
  ::chmod(root_.dir().c_str(), 0700);
  ASSERT_TRUE(served) << emulator->out() << log;
  const std::string line = "The parameter database cannot be written: ./PDBASE.DAT cannot be opened or created";
  std::size_t count = 0;
  // Counts every occurrence, each search starting one character past the last hit; a missing line
  // and a repeated one both fail.
  for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
  EXPECT_EQ(1u, count) << log;
}

}  // namespace
