// AnalyzerEmulator's quit path on a client's restart command: a parameter written just before the
// command reads back after the next start in the same working folder, with and without the commit
// command in between; so do changes made past a full queue of change records.
#include "EmulatorProgramFixture.h"

#include <chrono>
#include <csignal>
#include <string>

using namespace std::chrono_literals;

namespace {

constexpr unsigned long kSamplingTime = 4, kCommit = 15, kRestart = 2;

struct Case {
  const char* what;
  long value;
  bool commitFirst;
};

TEST_F(AnalyzerEmulatorProgram, ParameterWrittenBeforeTheRestartCommandReadsBackAfterTheNextStart) {
  const Case cases[] = {
      {"committed, then restart", 45, true},
      {"restart at once", 37, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto first = start({"-stderr"});
    ASSERT_TRUE(first->waitForOutput("Started reactor task", 20s)) << first->out() << first->err();
    {
      EmulatorClient client;
      ASSERT_TRUE(client.connected());
      ASSERT_EQ(0u, client.write(kSamplingTime, 0, 0.0, c.value));
      EXPECT_EQ(c.value, client.integer(kSamplingTime));
      if (c.commitFirst) {
        EXPECT_EQ(0u, client.command(kCommit));
      }
      EXPECT_EQ(0u, client.command(kRestart));
    }
    ASSERT_TRUE(first->wait(30s)) << first->err();
    EXPECT_EQ(1, first->exitCode()) << first->err();
    EXPECT_NE(std::string::npos, first->out().find("Quit AnalyzerCore\n")) << first->out();

    auto second = start({"-stderr"});
    ASSERT_TRUE(second->waitForOutput("Started reactor task", 20s)) << second->out() << second->err();
    {
      EmulatorClient client;
      ASSERT_TRUE(client.connected());
      EXPECT_EQ(c.value, client.integer(kSamplingTime)) << second->err();
    }
    second->signal(SIGTERM);
    ASSERT_TRUE(second->wait(10s));
  }
}

// The emulator runs no archive, so nothing empties the queue of change records: past its 49 waiting
// changes each further logged change loses its record (and logs so), never the change itself. Every
// write is answered 0, read back at once, stored by the commit and there after the next start.
TEST_F(AnalyzerEmulatorProgram, ChangesPastAFullChangeRecordQueueAreAppliedAndStored) {
  constexpr unsigned long kEstimatedConcentration = 2026;  // a logged parameter with 100 steps
  constexpr unsigned long kSteps = 60;
  const auto valueOf = [](unsigned long step) { return 0.25 * static_cast<double>(step); };
  auto first = start({"-stderr"});
  ASSERT_TRUE(first->waitForOutput("Started reactor task", 20s)) << first->out() << first->err();
  {
    EmulatorClient client;
    ASSERT_TRUE(client.connected());
    for (unsigned long step = 1; step <= kSteps; ++step) {
      ASSERT_EQ(0u, WriteParam(client.handle(), 0, 0, step, kEstimatedConcentration, valueOf(step), 0)) << step;
    }
    for (unsigned long step = 1; step <= kSteps; ++step) {
      EXPECT_EQ(valueOf(step), client.stepReal(kEstimatedConcentration, step)) << step;
    }
    EXPECT_EQ(0u, client.command(kCommit));
    EXPECT_EQ(0u, client.command(kRestart));
  }
  ASSERT_TRUE(first->wait(30s)) << first->err();
  EXPECT_NE(std::string::npos, first->err().find("Error PARAM_CHANGE_BUFFER_OVERFLOW")) << "the queue was full";

  auto second = start({"-stderr"});
  ASSERT_TRUE(second->waitForOutput("Started reactor task", 20s)) << second->out() << second->err();
  {
    EmulatorClient client;
    ASSERT_TRUE(client.connected());
    for (unsigned long step = 1; step <= kSteps; ++step) {
      EXPECT_EQ(valueOf(step), client.stepReal(kEstimatedConcentration, step)) << step << " after the next start";
    }
  }
  second->signal(SIGTERM);
  ASSERT_TRUE(second->wait(10s));
}

}  // namespace
