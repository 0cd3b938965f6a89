// paramload against a running AnalyzerEmulator: a method applied and read back, the first refused
// item stopping the load, bad files refused before anything is sent, and no server.
#include "EmulatorFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

using namespace std::chrono_literals;

namespace {

// Runs the paramload program as a child process on method files written to a test folder, and
// judges it by exit status, output and the values a separate client connection reads back from the
// emulator. The load test is one sequence against a single emulator: each step relies on the
// values the step before left there, so the order of its files matters.
struct Outcome {
  int status;
  std::string out, err;
};

Outcome paramload(const emutest::EmulatorFolder& folder, const std::string& file) {
  auto child = folder.start({file}, "paramload");
  // EXPECT rather than ASSERT, since a fatal gtest assertion can't be used in a function that
  // returns a value.
  EXPECT_TRUE(child->wait(30s)) << file;
  return {child->exitCode(), child->out(), child->err()};
}

// Counts newline characters, so an unterminated last line is not counted: "a\nb" gives 1. A result
// of 1 on the error output therefore means one complete message line.
std::size_t lines(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class ParamLoad : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so no method file carries over from one test to the
  // other.
  emutest::EmulatorFolder folder_;
};

TEST_F(ParamLoad, WithoutAServerItSaysItCannotConnect) {
  folder_.writeFile("m.method", "param 204 1 0 0 25\n");
  const Outcome r = paramload(folder_, "m.method");
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find("status 1016")) << r.err;
  EXPECT_EQ(1u, lines(r.err)) << r.err;
}

TEST_F(ParamLoad, AppliesAMethodAndStopsAtTheFirstRefusedItem) {
  auto emulator = folder_.startOperational({"-ChannelSim", "3"});
  // A parameter, a program table with a text in it, and a command.
  folder_.writeFile("good.method",
                    "# run time and column of channel 1\n"
                    "param 204 1 0 0 30\n"
                    "param 202 1 0 0 95\n"
                    "program 1 1 2\n"
                    "text number 1176 1 0 2 20 \"nC4\"\n"
                    "command 15 0\n");
  const Outcome good = paramload(folder_, "good.method");
  EXPECT_EQ(0, good.status) << good.err;
  EXPECT_EQ("", good.err);
  // Five method lines give 26 items, so the total is not a count of lines.
  EXPECT_NE(std::string::npos, good.out.find("applied good.method: 26 items")) << good.out;
  {
    emutest::Connection gc;
    ASSERT_EQ(0u, gc.status());
    EXPECT_EQ(30, gc.readInt(204, 1));
    EXPECT_DOUBLE_EQ(95.0, gc.readReal(202, 1));
    // The text is spread over consecutive parameter numbers, one character each: 1176 holds 'n',
    // 1177 'C', 1178 '4', and 1179 reads 0 after the last character.
    EXPECT_EQ('n', gc.readInt(1176, 1, 2));
    EXPECT_EQ('C', gc.readInt(1177, 1, 2));
    EXPECT_EQ('4', gc.readInt(1178, 1, 2));
    EXPECT_EQ(0, gc.readInt(1179, 1, 2));
  }

  // A column temperature above its limit is refused: what came before is applied, nothing after.
  folder_.writeFile("refused.method",
                    "param 204 1 0 0 40\n"
                    "param 202 1 0 0 500\n"
                    "param 204 1 0 0 50\n");
  const Outcome refused = paramload(folder_, "refused.method");
  EXPECT_EQ(1, refused.status);
  EXPECT_EQ(1u, lines(refused.err)) << refused.err;
  for (const char* part : {"refused.method line 2", "parameter 202 PARM_CM_COLUMN_TEMP_SETPOINT", "status 18",
                           "1 of 3 items applied"}) {
    EXPECT_NE(std::string::npos, refused.err.find(part)) << part << " in " << refused.err;
  }
  {
    emutest::Connection gc;
    ASSERT_EQ(0u, gc.status());
    EXPECT_EQ(40, gc.readInt(204, 1));
    // Still the value good.method set: the refused 500 left it unchanged.
    EXPECT_DOUBLE_EQ(95.0, gc.readReal(202, 1));
    EXPECT_NE(120.0, gc.readReal(203, 1));
  }

  // A bad file sends nothing, not even its good first line.
  struct Bad {
    const char* name;
    const char* text;
    const char* reason;
  } bad[] = {
      {"keyword.method", "param 204 1 0 0 50\nparm 204 1 0 0 50\n", "line 2: unknown keyword parm"},
      {"number.method", "param 204 1 0 0 50\nparam 204 1 0 0 fifty\n", "line 2: VALUE is not a decimal number"},
      {"field.method", "param 204 1 0 0 50\nparam 204 1 0 50\n", "line 2: param takes"},
      {"text.method", "param 204 1 0 0 50\ntext number 1176 1 0 2 3 \"iC4H8\"\n",
       "line 2: text of 5 characters is longer than its length 3"},
  };
  for (const Bad& b : bad) {
    folder_.writeFile(b.name, b.text);
    const Outcome r = paramload(folder_, b.name);
    // Status 2 marks a file that can't be used, as against 1 for a failed connection or a refused
    // item.
    EXPECT_EQ(2, r.status) << b.name;
    EXPECT_EQ(1u, lines(r.err)) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(b.reason)) << r.err;
  }
  const Outcome missing = paramload(folder_, "missing.method");
  EXPECT_EQ(2, missing.status);
  EXPECT_EQ(1u, lines(missing.err)) << missing.err;
  {
    emutest::Connection gc;
    // Each bad file starts with a valid line setting 50, so the 40 left by refused.method shows
    // that none of them was sent.
    EXPECT_EQ(40, gc.readInt(204, 1)) << "a bad file was partly applied";
  }
  emulator->signal(SIGTERM);
  EXPECT_TRUE(emulator->wait(10s));
}

}  // namespace
