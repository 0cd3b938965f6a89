#include "ChildProcess.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;

// pekr is built next to this test program; the test's environment may not name the build folder.
std::string pekrProgram() {
  if (std::getenv("ANALYZER_BINARY_DIR") != nullptr) return testsupport::builtProgram("pekr");
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return testsupport::builtProgram("pekr");
  std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + "pekr";
}

std::string fixture(const std::string& name) {
  return testsupport::sourcePath("analyzer/PEKR/tests/fixtures/" + name);
}

TEST(PekrProgram, PrintsTheReportOfTheIntegration) {
  ChildProcess pekr({pekrProgram(), fixture("params-basic.txt"), fixture("signal-small.txt")});
  ASSERT_TRUE(pekr.wait(30s));
  EXPECT_EQ(pekr.exitCode(), 0) << pekr.err();
  // Only the report goes to standard output; the parameter echo goes to standard error.
  EXPECT_EQ(pekr.out().rfind("PEAKS :\n", 0), 0u) << pekr.out();
  EXPECT_NE(pekr.out().find("\nLINES :\n"), std::string::npos);
  EXPECT_NE(pekr.err().find(" Delta T : 0.01"), std::string::npos) << pekr.err();
}

TEST(PekrProgram, RefusesBadArgumentsAndMissingFiles) {
  testsupport::TempRoot root;
  const std::string absent = root.dir() + "/absent.txt";
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{}, 2, "usage: pekr PARAMETER_FILE SIGNAL_FILE"},
      {{fixture("params-basic.txt")}, 2, "usage:"},
      {{absent, fixture("signal-small.txt")}, 1, "cannot open parameter file"},
      {{fixture("params-basic.txt"), absent}, 1, "cannot open signal file"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {pekrProgram()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ChildProcess pekr(argv);
    ASSERT_TRUE(pekr.wait(30s));
    EXPECT_EQ(pekr.exitCode(), c.exitCode) << c.message;
    EXPECT_NE(pekr.err().find(c.message), std::string::npos) << pekr.err();
    EXPECT_EQ(pekr.out(), "");
  }
}

TEST(PekrProgram, ShortSignalFileStillIntegrates) {
  testsupport::TempRoot root;
  const std::string signal = root.dir() + "/short.txt";
  std::ofstream(signal) << "1000\n1 2\n";
  ChildProcess pekr({pekrProgram(), fixture("params-basic.txt"), signal});
  ASSERT_TRUE(pekr.wait(30s));
  EXPECT_EQ(pekr.exitCode(), 0) << pekr.err();
  EXPECT_EQ(pekr.out().rfind("PEAKS :\n", 0), 0u);
}

}  // namespace
