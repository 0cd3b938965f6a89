// webjson's command line: options, their messages and exit statuses, and the help text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "WebjsonOptions.h"

namespace {

// Section and number are compared only when the run goes on; in rows with exit 255 they merely
// fill the fields.
struct OptionCase {
  std::vector<const char*> args;
  int exit;  // -1: the run goes on
  const char* message;
  eSections section;
  int number;
};

// Options are taken from left to right and the last one that names an operation wins, so "-M 3 -R
// single" is a single run with 3 but "-R single -M 3" loads a solution. -v changes the number
// only, which is how "-A now -v 2" ends with 2. A number is read up to its first other character:
// "5x" gives 5, while "abc" has no digits and is an error.
const OptionCase kCases[] = {
    {{}, -1, "", eStatusRead, 0},
    {{"-g", "-t"}, -1, "", eStatusRead, 0},
    {{"-t", "-g"}, -1, "", eConfigRead, 0},
    {{"-R", "single", "-v", "7"}, -1, "", eSingleRun, 7},
    {{"-v", "7", "-R", "single"}, -1, "", eSingleRun, 7},
    {{"-M", "3", "-R", "single"}, -1, "", eSingleRun, 3},
    {{"-R", "single", "-M", "3"}, -1, "", eSolutionLoad, 3},
    {{"-A", "now"}, -1, "", eAbortRun, 0},
    {{"-A", "auto"}, -1, "", eAbortRun, 1},
    {{"-A", "now", "-v", "2"}, -1, "", eAbortRun, 2},
    {{"-A", "Now"}, 255, "Operation 'Now' unknown\n", eStatusRead, 0},
    {{"-A", "stop"}, 255, "Operation 'stop' unknown\n", eStatusRead, 0},
    {{"-V", "46"}, -1, "", eStreamWrite, 46},
    {{"-V", "5x"}, -1, "", eStreamWrite, 5},
    {{"-V", "47"}, 255, "ERROR: number out of range for stream\n", eStatusRead, 0},
    {{"-V", "-1"}, 255, "ERROR: number out of range for stream\n", eStatusRead, 0},
    {{"-V", "abc"}, 255, "ERROR: can't convert string to number\n", eStatusRead, 0},
    {{"-v", "x"}, 255, "ERROR: can't convert string to number\n", eStatusRead, 0},
    {{"-M", "11"}, 255, "ERROR: number out of range for slot\n", eStatusRead, 0},
    {{"-M", "10"}, -1, "", eSolutionLoad, 10},
    {{"-M", "0"}, -1, "", eSolutionLoad, 0},
    {{"-R", "Auto"}, 255, "Operation 'Auto' unknown\n", eStatusRead, 0},
    {{"-R", "calib"}, -1, "", eCalibrationRun, 0},
    {{"-R", "auto"}, -1, "", eAutomationRun, 0},
    {{"-s", "0.1.2.3"}, 255, "Invalid IP address\n", eStatusRead, 0},
    {{"-s", "255.1.2.3"}, 255, "Invalid IP address\n", eStatusRead, 0},
    {{"-s", "10.1.2"}, 255, "Invalid IP address\n", eStatusRead, 0},
    {{"-s", "host"}, 255, "Invalid IP address\n", eStatusRead, 0},
    {{"plain"}, 255, "Stdin not supported\n", eStatusRead, 0},
    {{"-Q", ""}, 255, "No file specified\n", eStatusRead, 0},
    {{"-C", "table.json"}, -1, "", eCalibWrite, 0},
    {{"-q"}, -1, "", eSequenceRead, 0},
    {{"-c"}, -1, "", eCalibRead, 0},
    {{"-a"}, -1, "", eAlarmRead, 0},
    {{"-P"}, -1, "", eAlarmReset, 0},
};

// Builds the argument array as main() receives it: program name first, null pointer last and not
// counted. It runs many times in one process, so the parser must begin afresh on each call; a scan
// position kept from the last call would skip arguments.
int parse(std::vector<const char*> args, WebjsonRun& run, std::string& err) {
  std::vector<char*> argv{const_cast<char*>("webjson")};
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  std::ostringstream out;
  const int st = parseWebjsonOptions(static_cast<int>(argv.size()) - 1, argv.data(), run, out);
  err = out.str();
  return st;
}

TEST(WebjsonOptions, Table) {
  for (const OptionCase& c : kCases) {
    std::string trace;
    for (const char* a : c.args) trace += std::string(a) + " ";
    SCOPED_TRACE(trace);
    // A new run for each row, since the rows without options expect its defaults.
    WebjsonRun run;
    std::string err;
    EXPECT_EQ(parse(c.args, run, err), c.exit);
    EXPECT_EQ(err, c.message);
    if (c.exit == -1) {
      EXPECT_EQ(run.section, c.section);
      EXPECT_EQ(run.number, c.number);
    }
  }
}

TEST(WebjsonOptions, AddressOctetsCutToEightBitsAndLongPathRefused) {
  WebjsonRun run;
  std::string err;
  EXPECT_EQ(parse({"-s", "10.0.0.300"}, run, err), -1);
  EXPECT_EQ(run.address[0], 10);
  // 300 is not refused but cut to its low 8 bits: 300 - 256 = 44.
  EXPECT_EQ(run.address[3], 44);
  // 255 characters is the longest path accepted, one more is refused.
  const std::string longest(255, 'p'), tooLong(256, 'p');
  EXPECT_EQ(parse({"-Q", longest.c_str()}, run, err), -1);
  EXPECT_EQ(run.fileName, longest);
  EXPECT_EQ(parse({"-C", tooLong.c_str()}, run, err), 255);
}

// A file that cannot be opened gives an empty text, so the failure shows only in the comparison
// that uses it.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WebjsonOptions, HelpMatchesFixtureExitZeroUnknownOptionHelpAnd255) {
  using namespace std::chrono_literals;
  const std::string help = readFile(testsupport::sourcePath("web/tests/fixtures/help.txt"));
  {
    testsupport::ChildProcess p({testsupport::builtProgram("webjson"), "-h"});
    ASSERT_TRUE(p.wait(10s));
    EXPECT_EQ(p.exitCode(), 0);
    const std::string err = p.err();
    const std::size_t eol = err.find('\n');
    // The first line holds the path the program was started by, which depends on the build
    // directory. It is checked apart, and only the text from the first line end on is compared
    // with the fixture.
    EXPECT_EQ(err.substr(0, eol), "Usage: " + testsupport::builtProgram("webjson"));
    EXPECT_EQ(err.substr(eol), help.substr(help.find('\n')));
    EXPECT_EQ(p.out(), "");
  }
  {
    // An unknown option prints its own message and then the help, and differs from -h in the exit
    // status.
    testsupport::ChildProcess p({testsupport::builtProgram("webjson"), "-x"});
    ASSERT_TRUE(p.wait(10s));
    EXPECT_EQ(p.exitCode(), 255);
    EXPECT_NE(p.err().find("invalid option -- 'x'"), std::string::npos) << p.err();
    EXPECT_NE(p.err().find("-h                 Show this help\n"), std::string::npos);
  }
  {
    // -V stands last with no value after it, which is reported as a missing argument and not as a
    // bad number.
    testsupport::ChildProcess p({testsupport::builtProgram("webjson"), "-V"});
    ASSERT_TRUE(p.wait(10s));
    EXPECT_EQ(p.exitCode(), 255);
    EXPECT_NE(p.err().find("option requires an argument -- 'V'"), std::string::npos) << p.err();
  }
}

}  // namespace
