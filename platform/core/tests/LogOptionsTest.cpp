/*
 * Tests how LogInit consumes command line options, which debug lines reach a log file, and how
 * text received by NewLogLevelData sets the level. The level and the ACE debug switch are
 * process-wide, so tests set what they depend on and put the level back to 0 at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturedLog.h"
#include "PortRange.h"
#include "TestClient.h"
#include "TempRoot.h"
#include "osxLog.h"

namespace {

// LogInit over a copy of the words; returns the words left for the program.
std::vector<std::string> logInit(std::vector<std::string> words, bool startServer = false) {
  // The pointers refer to the by-value copy's own buffers, so the caller's words stay untouched;
  // the closing null mirrors main's argv and is not counted in argc.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());
  LogInit(argc, argv.data(), startServer);
  // LogInit lowers argc to the number of words it leaves at the front of argv.
  return std::vector<std::string>(argv.begin(), argv.begin() + argc);
}

TEST(LogOptionsTest, TakesItsOptionsOutOfTheCommandLine) {
  // Names match in any case, and a value goes with its option: from prog -debuglevel 9 -foo
  // -STDERR only prog -foo remains. An unusable value such as abc is still removed, and 5000 is
  // cut to the maximum.
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> left;
    unsigned level;
  } cases[] = {
      {{"prog", "-debuglevel", "9", "-foo", "-STDERR"}, {"prog", "-foo"}, 9},
      {{"prog", "-DebugLevel9"}, {"prog", "-DebugLevel9"}, 0},        // only whole arguments match
      {{"prog", "-SysLog", "-Debug", "x", "-sysLOG"}, {"prog", "x"}, 0},
      {{"prog", "a", "-DebugLevel"}, {"prog", "a"}, 0},               // no value: ignored
      {{"prog", "-DebugLevel", "-x"}, {"prog", "-x"}, 0},             // a '-' word is no value
      {{"prog", "-DebugLevel", "abc"}, {"prog"}, 0},
      {{"prog", "-DebugLevel", "5000"}, {"prog"}, OSX_LOG_LEVEL_MAX},
      {{"prog", "-Redirect", "-RedirectPort", "2400", "keep"}, {"prog", "keep"}, 0},
      {{"prog", "-RedirectPort", "-LogAnyInterface"}, {"prog"}, 0},
  };
  for (const Case& c : cases) {
    // Clears the level of the previous case, which could otherwise hide a wrong result.
    setLogLevel(0);
    EXPECT_EQ(logInit(c.words), c.left) << c.words[1];
    EXPECT_EQ(getLogLevel(), c.level) << c.words[1];
  }
  setLogLevel(0);
}

TEST(LogOptionsTest, WithoutServerNoBackEndAndNoPort) {
  testsupport::PortRange ports;
  // The redirect option is still taken out of the words, but without startServer it must open
  // nothing.
  ASSERT_EQ(logInit({"prog", "-Redirect", "-DebugLevel", "4"}), std::vector<std::string>{"prog"});
  EXPECT_EQ(getLogLevel(), 4u);
  EXPECT_EQ(ACE_Log_Msg::msg_backend(), nullptr);
  EXPECT_FALSE(TestClient(ports.port(12311)).connected());
  EXPECT_FALSE(TestClient(ports.port(2324)).connected());
  setLogLevel(0);
}

TEST(LogOptionsTest, LogFileReceivesTheLinesTheGateLetsThrough) {
  testsupport::TempRoot root;
  const std::string file = root.dir() + "/debug.log";
  ASSERT_EQ(logInit({"prog", "-LOGFILE", file, "-DebugLevel", "8"}), std::vector<std::string>{"prog"});

  // A line passes only if the level is above its threshold: at level 8 threshold 8 is held back
  // and 7 is written, and at level 9 threshold 8 passes too.
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t gate closed at eight\n"));
  OSX_LOG_DEBUG(7, (LM_DEBUG, "%t gate open at seven\n"));
  setLogLevel(9);
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t gate open at eight\n"));
  // With ACE's debug switch off, debug lines are dropped whatever the level; error lines still go
  // out.
  ACE::debug(false);
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t gate closed without debug switch\n"));
  OSX_LOG_ERROR((LM_ERROR, "%t error lines always\n"));
  ACE::debug(true);
  setLogLevel(0);
  // Stops stream output, so that later tests do not log into this file.
  ACE_LOG_MSG->clr_flags(ACE_Log_Msg::OSTREAM);

  const std::string text = testsupport::readFile(file);
  // Both lines that must be missing contain this phrase, so one search covers them.
  EXPECT_EQ(text.find("gate closed"), std::string::npos) << text;
  EXPECT_NE(text.find("gate open at seven"), std::string::npos) << text;
  EXPECT_NE(text.find("gate open at eight"), std::string::npos) << text;
  EXPECT_NE(text.find("error lines always"), std::string::npos) << text;
}

TEST(LogLevelDataTest, ReceivedTextBecomesTheLevelCappedToTheValidRange) {
  // Leading blanks are skipped and reading stops at the first non-digit, so 12abc gives 12; text
  // without a number and negative values give 0, and overflowing ones the maximum.
  struct Case {
    std::string text;
    unsigned level;
  } cases[] = {
      {"9", 9}, {"  12abc", 12}, {"\t3\n", 3}, {"+7", 7}, {"abc", 0}, {"-5", 0},
      {"99999999999999999999999", OSX_LOG_LEVEL_MAX}, {"100", OSX_LOG_LEVEL_MAX},
  };
  ACE::debug(true);  // the confirmation line is written under the debug switch
  testsupport::ProcessLogCapture log;
  for (const Case& c : cases) {
    // A nonzero start shows that cases expecting 0 really set it.
    setLogLevel(42);
    void* userData = nullptr;
    std::string bytes = c.text;
    NewLogLevelData(nullptr, userData, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    EXPECT_EQ(getLogLevel(), c.level) << c.text;
  }
  EXPECT_EQ(log.count("NewLogLevelData set the debug level to ["), std::size(cases));
  setLogLevel(42);
  void* userData = nullptr;
  NewLogLevelData(nullptr, userData, nullptr, 0);
  EXPECT_EQ(getLogLevel(), 42u);  // nothing received, nothing changed
  setLogLevel(0);
}

}  // namespace
