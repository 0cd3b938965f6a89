/*
 * Runs the pekr program as a child process and checks its exit code, standard output and standard
 * error. Inputs are fixtures or texts written to a temporary folder, which PekrRun does before it
 * starts the child. Exit code 0 comes with a report on standard output, 1 with a message about an
 * unusable file, and 2 with the usage text. Each test waits for the child to end, at most 30
 * seconds, before it reads any result.
 */
#include "ChildProcess.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>
#include <string>

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;

// pekr is built next to this test program; the test's environment may not name the build folder.
std::string pekrProgram() {
  // When the variable is set, the lookup is left to testsupport. Otherwise the path is derived
  // from the running test program through /proc/self/exe, which exists on Linux.
  if (std::getenv("ANALYZER_BINARY_DIR") != nullptr) return testsupport::builtProgram("pekr");
  char self[4096];
  // readlink does not terminate the string, so only the `n` bytes it reports are used.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return testsupport::builtProgram("pekr");
  std::string path(self, static_cast<std::size_t>(n));
  // The cut keeps the last slash: /build/tests becomes /build/ and then /build/pekr.
  return path.substr(0, path.rfind('/') + 1) + "pekr";
}

std::string fixture(const std::string& name) {
  return testsupport::sourcePath("analyzer/PEKR/tests/fixtures/" + name);
}

// Calling rfind with position 0 can match only at the very start, so the check fails if anything
// is printed before the report.
TEST(PekrProgram, PrintsTheReportOfTheIntegration) {
  ChildProcess pekr({pekrProgram(), fixture("params-basic.txt"), fixture("signal-small.txt")});
  ASSERT_TRUE(pekr.wait(30s));
  EXPECT_EQ(pekr.exitCode(), 0) << pekr.err();
  // Only the report goes to standard output; the parameter echo goes to standard error.
  EXPECT_EQ(pekr.out().rfind("PEAKS :\n", 0), 0u) << pekr.out();
  EXPECT_NE(pekr.out().find("\nLINES :\n"), std::string::npos);
  EXPECT_NE(pekr.err().find(" Delta T : 0.01"), std::string::npos) << pekr.err();
}

// A wrong number of arguments gives exit code 2, a file that cannot be opened gives 1. Messages
// are searched for as fragments, so the text around them may change without breaking the test.
TEST(PekrProgram, RefusesBadArgumentsAndMissingFiles) {
  testsupport::TempRoot root;
  // This path is never created, which is what makes it a missing file.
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

// Binary garbage that does not start with a number.
std::string noise() {
  std::string bytes(3000, '\0');
  // Each byte is computed from its index, so the garbage is the same on every run and a failure
  // can be repeated.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(((i + 7) * 2654435761u) >> 13);
  // The computed first byte could happen to be a digit or a space; a letter rules out a leading
  // number.
  bytes[0] = 'Z';
  return bytes;
}

// Stands for a folder in place of a file.
const std::string kFolder = "<folder>";

// pekr on the two texts written to files (or on folders).
struct PekrRun {
  // Both files have to be complete before the child starts, because it may read them at once. That
  // is why the child is created last, in the body.
  PekrRun(testsupport::TempRoot& root, const std::string& paramsText, const std::string& signalText) {
    params = write(root, "params", paramsText);
    signal = write(root, "signal", signalText);
    child = std::make_unique<ChildProcess>(std::vector<std::string>{pekrProgram(), params, signal});
  }
  static std::string write(testsupport::TempRoot& root, const std::string& stem, const std::string& text) {
    if (text == kFolder) {
      // The folder has a name of its own, so it does not collide with the .txt file that another
      // case wrote in the same root.
      root.prepare("/" + stem + "-folder/x");
      return root.dir() + "/" + stem + "-folder";
    }
    const std::string path = root.dir() + "/" + stem + ".txt";
    // The temporary stream closes the file at the end of this statement. Binary mode keeps the
    // \r\n and zero bytes as given, and truncation removes the text of the previous case, which
    // used the same path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
  }
  // The paths are kept because the expected error lines quote them.
  std::string params, signal;
  std::unique_ptr<ChildProcess> child;
};

TEST(PekrProgram, AFileThatCannotBeIntegratedEndsWithOneLine) {
  testsupport::TempRoot root;
  const std::string good = "PAR DT 0.01\n";
  const std::string signal = "4\n0 1 0 0";
  const std::string garbage = noise();
  // This text also decides which file the expected line names: a case with it blames the parameter
  // file, any other the signal file. A new parameter message would need that choice extended.
  const std::string noSettings = " holds no settings";
  const struct {
    const char* name;
    std::string params;
    std::string signal;
    std::string text;  // the one line, after "pekr: parameter file P" or "pekr: signal file S"
  } cases[] = {
      {"empty parameters", "", signal, noSettings},
      {"parameter folder", kFolder, signal, noSettings},
      {"only unknown words", "FOO BAR\n", signal, noSettings},
      {"binary parameters", garbage, signal, noSettings},
      {"event without time", "EVT", signal, noSettings},
      {"setting without value", "PAR DT", signal, noSettings},
      {"empty signal", good, "", " holds no samples"},
      {"signal folder", good, kFolder, " holds no samples"},
      {"count not a number", good, "abc 1 2 3", " holds no samples"},
      {"negative count", good, "-5 1 2 3", " holds no samples"},
      {"zero count", good, "0\n", " holds no samples"},
      {"count overflows", good, "99999999999999999999 1 2 3", " holds no samples"},
      {"binary signal", good, garbage, " holds no samples"},
      {"letter among samples", good, "5\n1 2 x 4 5", ": line 2 is not a number"},
      {"nan sample", good, "3\n1\n2\nnan\n", ": line 4 is not a number"},
      {"sample out of range", good, "3\n1\n\n\n1e999\n2\n", ": line 5 is not a number"},
      {"number glued to text", good, "3\r\n1\r\n2x\r\n3\r\n", ": line 3 is not a number"},
      {"short file", good, "1000\n1 2\n", " holds 2 of 1000 samples"},
      {"huge count", good, "4000000000\n1 2 3 4 5", " holds 5 of 4000000000 samples"},
      {"count only", good, "3\n \n", " holds 0 of 3 samples"},
  };
  for (const auto& c : cases) {
    PekrRun r(root, c.params, c.signal);
    ASSERT_TRUE(r.child->wait(30s)) << c.name;
    const std::string line =
        (c.text == noSettings ? "pekr: parameter file " + r.params : "pekr: signal file " + r.signal) + c.text + "\n";
    EXPECT_EQ(r.child->exitCode(), 1) << c.name;
    // The whole of standard error is compared, so a parameter echo or a second message would also
    // fail the case.
    EXPECT_EQ(r.child->err(), line) << c.name;
    EXPECT_EQ(r.child->out(), "") << c.name;
  }
}

TEST(PekrProgram, OddButReadableFilesGiveAReportNeverACrash) {
  testsupport::TempRoot root;
  const std::string good = "PAR DT 0.01\n";
  const std::string signal = "4\n0 1 0 0";
  const struct {
    std::string params;
    std::string signal;
  } cases[] = {
      {good, "3\n1e308 -1e308 1e308\n"},
      {good, "4\n0 1 0 0 7 8 9"},  // more samples than declared: the count holds
      {"EVT 5 1.0 VAL", signal},   // the event is kept with value 0
      {"EVT 0 1e308 VAL 1e308\n", signal},
      {"PAR DT 0\n", signal},  // replaced by the default step
  };
  for (const auto& c : cases) {
    PekrRun r(root, c.params, c.signal);
    ASSERT_TRUE(r.child->wait(30s)) << c.signal;
    // An exit code of 0 also rules out a crash, even with samples near the limit of a double,
    // whose differences overflow.
    EXPECT_EQ(r.child->exitCode(), 0) << c.params << " / " << c.signal << "\n" << r.child->err();
    EXPECT_EQ(r.child->out().rfind("PEAKS :\n", 0), 0u) << r.child->out();
  }
}

TEST(PekrProgram, UnknownKeysAreShownOnceEachAndEscaped) {
  testsupport::TempRoot root;
  // FOO appears three times and ODD in two events, yet each is expected once. Unknown values count
  // as keys too, hence the lines for 1 and 2.
  const std::string params =
      "PAR DT 0.01\nFOO 1\nFOO\nPAR XY 2\n\x1b[2J\xff\nEVT 1 0.5 ODD\nEVT 2 0.25 ODD\n\x1b[2J\xff FOO\n";
  PekrRun r(root, params, "4\n0 1 0 0");
  ASSERT_TRUE(r.child->wait(30s));
  EXPECT_EQ(r.child->exitCode(), 0) << r.child->err();
  // The exact comparison also fixes the order, that of first appearance. Bytes 1b and ff must come
  // out as visible \x text, while the printable characters between them stay as they are.
  EXPECT_EQ(r.child->err(),
            " Delta T : 0.01\n"
            " Unknown key : FOO\n"
            " Unknown key : 1\n"
            " Unknown key : XY\n"
            " Unknown key : 2\n"
            " Unknown key : \\x1b[2J\\xff\n"
            " id:1 time:0.5 Unknown key : ODD\n"
            " id:2 time:0.25\n");
}

TEST(PekrProgram, ReportsThePeaksAndBaselinesFoundInASignalFile) {
  testsupport::TempRoot root;
  const std::string params = root.dir() + "/params.txt";
  const std::string signal = root.dir() + "/three-peaks.txt";
  // A step of 0.01 puts sample 100 at 1 minute, which links the indices below to the times in the
  // report.
  std::ofstream(params) << "PAR DT 0.01\nPAR RDN 0\nPAR URT 0\nPAR CBL 1\nEVT 0 0.0 VAL 0.3\nEVT 5 0.0 VAL 0.5\n";
  {
    // Three separated Gaussian peaks (apexes at 1, 2.5 and 4 minutes) on a baseline of 10.
    std::ofstream out(signal);
    // The count of samples comes first. The enclosing braces end the stream's life, so the file is
    // closed before pekr starts.
    out << 500 << "\n";
    for (int i = 0; i < 500; ++i) {
      double y = 10;
      // The divisor 64 is 8 squared: sigma is 8 samples or 0.08 minutes, so three sigma are 0.24.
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
  // Counts matches that begin before `to`. When nothing more is found, find returns npos, which is
  // never less than `to`, so the loop ends even if `to` is npos itself.
  auto count = [&](std::size_t from, std::size_t to, const std::string& what) {
    int n = 0;
    for (std::size_t at = out.find(what, from); at < to; at = out.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(0, lines, "\n#"), 3) << out;
  EXPECT_EQ(count(lines, std::string::npos, "\n#"), 3) << out;
  // The first line starts before the first apex (1 minute) and ends after it, at the baseline level.
  const std::size_t first = out.find("#1 \tstart:", lines);
  // The search began at the LINES heading, since the peak list may have a #1 of its own.
  ASSERT_NE(first, std::string::npos);
  double start = 0, stop = 0, hbeg = 0, hend = 0;
  // sscanf returns the number of values it converted; fewer than 4 means the line's layout no
  // longer matches.
  ASSERT_EQ(std::sscanf(out.c_str() + first, "#1 \tstart:%lf \tstop:%lf \thbeg:%lf \thend:%lf", &start, &stop,
                        &hbeg, &hend),
            4);
  EXPECT_LT(start, 1.0 - 0.24);  // three sigma before the apex
  EXPECT_GT(stop, 1.0 + 0.24);
  EXPECT_NEAR(hbeg, 10, 0.5);
  EXPECT_NEAR(hend, 10, 0.5);
}

}  // namespace
