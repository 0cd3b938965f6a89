// Version rule, debug files and the log file of the client port layer.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientPort.h"
#include "TempRoot.h"
#include "hrpc.h"
#include <cstring>

namespace cp = clientport;

namespace {

// Runs the test body inside a fresh working directory.
class ClientPortInTempDir : public ::testing::Test {
 protected:
  // The tests name their files by relative paths, so moving into the temporary folder keeps them
  // apart from earlier runs. The log's state outlives a single test in the process, which is why
  // it is reset here.
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    previous_ = cwd;
    ASSERT_EQ(::chdir(root_.dir().c_str()), 0);
    cp::logResetForTest();
  }
  // The trace switch, the sink and the open debug files belong to the process, not to the fixture,
  // and would carry over into the next test. The working directory is restored here because root_
  // is destroyed only after TearDown.
  void TearDown() override {
    cp::debugFilesClose();
    cp::setDataTrace(false);
    cp::setDebugOutputSink(nullptr);
    ASSERT_EQ(::chdir(previous_.c_str()), 0);
  }
  testsupport::TempRoot root_;
  std::string previous_;
};

TEST(ClientPortVersion, Rule) {
  struct Case {
    unsigned a, b, c, d;
    double expected;
  } cases[] = {{1, 4, 0, 2, 1.40002}, {1, 4, 0, 8, 1.40008}, {2, 0, 1, 0, 2.01}, {0, 0, 0, 0, 0.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(cp::versionNumber(c.a, c.b, c.c, c.d), c.expected);
}

// The order of these calls matters, since each result depends on what was read before. The first
// expectation holds only while no stamped file has been read in this process.
TEST(ClientPortVersion, ReadFromTheFile) {
  EXPECT_DOUBLE_EQ(cp::versionOfFile(UNSTAMPED_FILE), 1.40008);  // no stamp: the starting value
  EXPECT_DOUBLE_EQ(cp::versionOfFile(STAMPED_LIB), 1.40002);
  // A file that cannot be read gives -1 without replacing the cached version, as the next
  // expectation shows.
  EXPECT_DOUBLE_EQ(cp::versionOfFile("/nonexistent/AnalyzerClientDll.so"), -1.0);
  EXPECT_DOUBLE_EQ(cp::versionOfFile(UNSTAMPED_FILE), 1.40002);  // the cache keeps the last one read
  // This program carries no stamp: the cached value.
  EXPECT_DOUBLE_EQ(cp::DllType(), 1.40002);
}

TEST_F(ClientPortInTempDir, DebugFilesMadeByTheirFirstLineAndWritten) {
  // An earlier run's file goes; none is made before a line is written.
  { FILE* f = std::fopen("fatal.txt", "w"); std::fputs("old run\n", f); std::fclose(f); }
  // Opening removes the fatal.txt left above but creates nothing, so all three names are absent
  // afterwards.
  ASSERT_TRUE(cp::debugFilesOpen());
  EXPECT_TRUE(cp::debugFilesActive());
  for (const char* file : {"info.txt", "fatal.txt", "data.txt"}) EXPECT_FALSE(testsupport::fileExists(file)) << file;
  testing::internal::CaptureStdout();
  // The place and time go to standard output, while info.txt receives only the formatted message.
  cp::debugLine("Conn.cpp", 42, "code %d\n", 7);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(", File: Conn.cpp, Line: 42 \n"), std::string::npos) << out;
  EXPECT_EQ(out.rfind("ms: ", 0), 0u);
  cp::debugText("plain\n");
  cp::dataTrace("not traced\n");
  const std::string big(1000, 'y');
  // One formatted line is cut to 299 characters, so the 1000 given here end as 299 in the file,
  // with no line break added.
  cp::debugLine("f", 1, "%s", big.c_str());
  cp::debugFilesClose();
  EXPECT_EQ(testsupport::readFile("info.txt"), "code 7\nplain\n" + std::string(299, 'y'));
  EXPECT_FALSE(testsupport::fileExists("data.txt"));  // the switch is off
  EXPECT_FALSE(testsupport::fileExists("fatal.txt"));
  // Closed: nothing more is written, and no file is emptied.
  cp::debugText("after\n");
  EXPECT_EQ(testsupport::readFile("info.txt"), "code 7\nplain\n" + std::string(299, 'y'));
}

TEST(ClientPortDataSwitch, FromTheEnvironment) {
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"", false}, {"yes", false}};
  // Only the exact value 1 switches the trace on; a null value in the table stands for an unset
  // variable.
  for (const Case& c : cases) {
    if (c.value == nullptr) ::unsetenv("ANALYZER_CLIENT_DATA_TRACE");
    else ::setenv("ANALYZER_CLIENT_DATA_TRACE", c.value, 1);
    EXPECT_EQ(cp::dataTraceRequested(), c.on) << (c.value != nullptr ? c.value : "unset");
  }
  ::unsetenv("ANALYZER_CLIENT_DATA_TRACE");
}

TEST_F(ClientPortInTempDir, DataFileWrittenWithItsSwitch) {
  cp::setDataTrace(true);
  ASSERT_TRUE(cp::debugFilesOpen());
  cp::dataTrace("frame\n");
  cp::debugFilesClose();
  EXPECT_EQ(testsupport::readFile("data.txt"), "frame\n");
}

// Gives each byte as a space and two lower-case digits, so "Tr" becomes " 54 72". The cast keeps a
// byte above 0x7f from being sign-extended into a longer number that the four-character buffer
// would cut.
std::string hexOf(const char* text) {
  std::string out;
  char hex[4];
  for (const char* p = text; *p != '\0'; ++p) {
    std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(*p));
    out += hex;
  }
  return out;
}

// Two login blocks in one traced message: both credentials blanked, the names kept.
TEST_F(ClientPortInTempDir, DataTraceBlanksEveryLoginCredential) {
  cp::setDataTrace(true);
  ASSERT_TRUE(cp::debugFilesOpen());
  // The layout is 28 filler bytes, a login block, 3 more filler bytes and a second block that ends
  // exactly at the end of the frame.
  std::vector<unsigned char> frame(28 + 2 * sizeof(LoginInfo) + 3, 0x41);
  for (std::size_t at : {std::size_t{28}, 28 + sizeof(LoginInfo) + 3}) {
    LoginInfo login;
    std::memset(&login, 0, sizeof login);
    std::strcpy(login.Service, "control");
    std::strcpy(login.ClientName, "Tracy");
    std::strcpy(login.ClientModule, "Zephyr");
    // Each block gets its own password, so blanking only the first one would show up.
    std::strcpy(login.ClientPassword, at == 28 ? "Sekr1t" : "Other9");
    std::memcpy(frame.data() + at, &login, sizeof login);
  }
  cp::dataTraceFrame("HRPCMsgWrite", frame.data(), frame.size());
  cp::debugFilesClose();
  const std::string trace = testsupport::readFile("data.txt");
  EXPECT_EQ(trace.rfind("HRPCMsgWrite " + std::to_string(frame.size()) + " bytes:", 0), 0u) << trace;
  // Hex lines break every 32 bytes: look for the texts without line breaks.
  std::string flat;
  // A text split over two lines would not be found, and the two checks for absent passwords would
  // then pass for the wrong reason.
  for (char c : trace)
    if (c != '\n') flat += c;
  EXPECT_EQ(flat.find(hexOf("Sekr1t")), std::string::npos);
  EXPECT_EQ(flat.find(hexOf("Other9")), std::string::npos);
  // Finding the name also proves that hexOf matches the trace's format, without which the two
  // checks above would mean nothing.
  EXPECT_NE(flat.find(hexOf("Tracy")), std::string::npos);
}

TEST_F(ClientPortInTempDir, UncreatableDebugFileSwitchesDebugOffAndGoesOn) {
  // A folder in the file's place refuses it for every user, root included.
  ASSERT_EQ(::mkdir("info.txt", 0755), 0);
  cp::setDataTrace(true);
  testing::internal::CaptureStderr();
  // Opening still succeeds because the files are created only by their first line; the failure
  // appears at the debugText call below.
  EXPECT_TRUE(cp::debugFilesOpen());
  cp::debugText("lost\n");
  EXPECT_FALSE(cp::debugFilesActive());
  cp::debugLine("f", 1, "lost too");
  cp::dataTrace("lost as well\n");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("debug output switched off"), std::string::npos);
  // The first and last occurrence are at the same position, so the message appears exactly once
  // although three writes were tried.
  EXPECT_EQ(err.find("debug output switched off"), err.rfind("debug output switched off"));  // said once
  EXPECT_FALSE(testsupport::fileExists("data.txt"));
  cp::setDataTrace(false);
}

TEST_F(ClientPortInTempDir, FatalWritesThePlaceAndEndsWithOne) {
  ASSERT_TRUE(cp::debugFilesOpen());
  // The call runs in a child process, because it ends the process it runs in; the parent then
  // reads the file the child left behind.
  EXPECT_EXIT(cp::debugFatal("Link.cpp", 9, "broken\n"), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(testsupport::readFile("fatal.txt"), "File: Link.cpp, Line: 9 \nbroken\n");
}

// The sink lambda captures nothing, so it collects its lines in this global, which the test clears
// before use.
std::vector<std::string> gSink;

TEST_F(ClientPortInTempDir, LogTruncatedOncePerProcessAndCut) {
  { FILE* f = std::fopen("AnalyzerClientDll.log", "w"); std::fputs("old run\n", f); std::fclose(f); }
  gSink.clear();
  cp::setDebugOutputSink([](const char* t) { gSink.push_back(t); });
  // After the reset in SetUp this counts as the first write, so it empties the old file; the later
  // writes append.
  cp::logWrite("first %d\n", 1);
  cp::logWrite("%s", "second %s%n\n");  // written as data, never used as a format
  const std::string big(2000, 'z');
  // A log entry is cut to 1023 characters, here from 2000.
  cp::logWrite("%s", big.c_str());
  EXPECT_EQ(testsupport::readFile("AnalyzerClientDll.log"), "first 1\nsecond %s%n\n" + std::string(1023, 'z'));
  ASSERT_EQ(gSink.size(), 3u);
  EXPECT_EQ(gSink[1], "second %s%n\n");
  cp::logSwitch(false);
  // Switching the log off silences the sink too, so the count stays at three.
  cp::logWrite("off\n");
  EXPECT_EQ(gSink.size(), 3u);
}

TEST_F(ClientPortInTempDir, LogPathLengthLimit) {
  const std::string ok = std::string(59, 'p') + ".log";  // 63 characters
  const std::string tooLong = std::string(60, 'p') + ".log";
  // With its four-character ending this name has 64 characters, one over the limit. A refused path
  // leaves the current one in place, here the default name.
  EXPECT_FALSE(cp::logSetPath(tooLong.c_str()));
  EXPECT_EQ(cp::logPath(), "AnalyzerClientDll.log");
  EXPECT_TRUE(cp::logSetPath(ok.c_str()));
  cp::logWrite("here\n");
  EXPECT_EQ(testsupport::readFile(ok), "here\n");
}

}  // namespace
