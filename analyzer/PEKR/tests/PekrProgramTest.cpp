#include "ChildProcess.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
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

TEST(PekrProgram, MalformedFilesGiveAClearErrorOrAReportNeverACrash) {
  testsupport::TempRoot root;
  std::string noise(3000, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(((i + 7) * 2654435761u) >> 13);
  noise[0] = 'Z';  // binary garbage that does not start with a number
  const struct {
    std::string params;
    std::string signal;
    int exitCode;
    const char* message;  // on standard error, or the start of the report
  } cases[] = {
      {"PAR DT 0.01\n", "", 1, "holds no samples"},
      {"PAR DT 0.01\n", "abc 1 2 3", 1, "holds no samples"},
      {"PAR DT 0.01\n", "-5 1 2 3", 1, "holds no samples"},
      {"PAR DT 0.01\n", "0\n", 1, "holds no samples"},
      {"PAR DT 0.01\n", "99999999999999999999 1 2 3", 1, "holds no samples"},  // count overflows
      {"PAR DT 0.01\n", "4000000000\n1 2 3 4 5", 0, "PEAKS :\n"},            // huge count, few samples
      {"PAR DT 0.01\n", "5\n1 2 x 4 5", 0, "PEAKS :\n"},
      {"PAR DT 0.01\n", "3\n1e308 -1e308 1e308\n", 0, "PEAKS :\n"},
      {"PAR DT 0.01\n", noise, 1, "holds no samples"},
      {"EVT", "4\n0 1 0 0", 0, "PEAKS :\n"},
      {"EVT 5 1.0 VAL", "4\n0 1 0 0", 0, "PEAKS :\n"},
      {"PAR DT", "4\n0 1 0 0", 0, "PEAKS :\n"},
      {"EVT 99999999999 1 VAL 3\nEVT 0 1e308 VAL 1e308\n", "4\n0 1 0 0", 0, "PEAKS :\n"},
      {noise, "4\n0 1 0 0", 0, "PEAKS :\n"},
  };
  for (const auto& c : cases) {
    const std::string params = root.dir() + "/params.txt";
    const std::string signal = root.dir() + "/signal.txt";
    std::ofstream(params, std::ios::binary | std::ios::trunc) << c.params;
    std::ofstream(signal, std::ios::binary | std::ios::trunc) << c.signal;
    ChildProcess pekr({pekrProgram(), params, signal});
    ASSERT_TRUE(pekr.wait(30s)) << c.signal;
    EXPECT_EQ(pekr.exitCode(), c.exitCode) << c.params << " / " << c.signal << "\n" << pekr.err();
    if (c.exitCode == 0) {
      EXPECT_EQ(pekr.out().rfind(c.message, 0), 0u) << pekr.out();
    } else {
      EXPECT_NE(pekr.err().find(c.message), std::string::npos) << pekr.err();
      EXPECT_EQ(pekr.out(), "");
    }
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

TEST(PekrProgram, ReportsThePeaksAndBaselinesFoundInASignalFile) {
  testsupport::TempRoot root;
  const std::string params = root.dir() + "/params.txt";
  const std::string signal = root.dir() + "/three-peaks.txt";
  std::ofstream(params) << "PAR DT 0.01\nPAR RDN 0\nPAR URT 0\nPAR CBL 1\nEVT 0 0.0 VAL 0.3\nEVT 5 0.0 VAL 0.5\n";
  {
    // Three separated Gaussian peaks (apexes at 1, 2.5 and 4 minutes) on a baseline of 10.
    std::ofstream out(signal);
    out << 500 << "\n";
    for (int i = 0; i < 500; ++i) {
      double y = 10;
      for (double apex : {100.0, 250.0, 400.0}) y += 100 * std::exp(-0.5 * (i - apex) * (i - apex) / 64.0);
      out << y << "\n";
    }
  }
  ChildProcess pekr({pekrProgram(), params, signal});
  ASSERT_TRUE(pekr.wait(30s));
  EXPECT_EQ(pekr.exitCode(), 0) << pekr.err();
  const std::string out = pekr.out();
  const std::size_t lines = out.find("\nLINES :\n");
  ASSERT_NE(lines, std::string::npos) << out;
  auto count = [&](std::size_t from, std::size_t to, const std::string& what) {
    int n = 0;
    for (std::size_t at = out.find(what, from); at < to; at = out.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(0, lines, "\n#"), 3) << out;
  EXPECT_EQ(count(lines, std::string::npos, "\n#"), 3) << out;
  // The first line starts before the first apex (1 minute) and ends after it, at the baseline level.
  const std::size_t first = out.find("#1 \tstart:", lines);
  ASSERT_NE(first, std::string::npos);
  double start = 0, stop = 0, hbeg = 0, hend = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + first, "#1 \tstart:%lf \tstop:%lf \thbeg:%lf \thend:%lf", &start, &stop,
                        &hbeg, &hend),
            4);
  EXPECT_LT(start, 1.0 - 0.24);  // three sigma before the apex
  EXPECT_GT(stop, 1.0 + 0.24);
  EXPECT_NEAR(hbeg, 10, 0.5);
  EXPECT_NEAR(hend, 10, 0.5);
}

}  // namespace
