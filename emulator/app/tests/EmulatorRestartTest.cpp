// AnalyzerEmulator's quit paths: a parameter written just before the restart command reads back after
// the next start in the same working folder, with and without the commit command in between; so does
// one committed just before or while SIGTERM arrives; so do changes made past a full queue of change records.
#include "EmulatorProgramFixture.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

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

// SIGTERM right after the commit command answered, or while it is being served: what a commit
// answered 0 for is read back after the next start. A commit whose answer the signal cut off may have
// been stored or not, but nothing else: the old value or the new one. A few cycles over the real
// program (the database's own test runs fifty in-process). The end takes well under the launcher's 5 s.
TEST_F(AnalyzerEmulatorProgram, ACommitQueuedWhenSigtermArrivesIsReadBackAfterTheRestart) {
  constexpr int kCycles = 4;
  long expected = -1;     // the value the last answered commit stored
  long unanswered = -1;   // the value of a commit whose answer was cut off, or -1
  for (int cycle = 0; cycle <= kCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    auto program = start({"-stderr"});
    ASSERT_TRUE(program->waitForOutput("Started reactor task", 20s)) << program->out() << program->err();
    std::thread commit;
    std::atomic<unsigned long> answer{~0ul};
    {
      EmulatorClient client;
      ASSERT_TRUE(client.connected());
      if (expected >= 0) {
        const long stored = client.integer(kSamplingTime);
        if (unanswered >= 0 && stored == unanswered) {
          expected = unanswered;
        } else {
          EXPECT_EQ(expected, stored) << program->err();
        }
      }
      unanswered = -1;
      if (cycle == kCycles) {
        program->signal(SIGTERM);
        ASSERT_TRUE(program->wait(10s));
        break;
      }
      const long value = 20 + cycle;
      ASSERT_EQ(0u, client.write(kSamplingTime, 0, 0.0, value));
      if (cycle % 2 == 0) {
        EXPECT_EQ(0u, client.command(kCommit));
        program->signal(SIGTERM);
        expected = value;
      } else {
        commit = std::thread([&] { answer = client.command(kCommit); });
        std::this_thread::sleep_for(1ms);
        program->signal(SIGTERM);
        commit.join();
        if (answer == 0) {
          expected = value;
        } else {
          unanswered = value;
        }
      }
    }
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(program->wait(10s)) << program->err();
    // About 20 ms here (the benchmark BM_SigtermToExit); the launcher kills a program after 5 s, and a
    // loaded machine still ends well inside them.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 4s) << "the launcher kills a program after 5 s";
  }
}

// The emulator runs no archive, so it queues no change records: many logged writes report no
// overflow of a queue that nothing would empty. Every write is answered 0, read back at once, stored
// by the commit and there after the next start.
TEST_F(AnalyzerEmulatorProgram, ManyLoggedChangesAreAppliedAndStoredWithoutAnOverflow) {
  constexpr unsigned long kEstimatedConcentration = 2026;  // a logged parameter with 100 steps
  constexpr unsigned long kSteps = 100;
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
  EXPECT_EQ(std::string::npos, first->err().find("PARAM_CHANGE_BUFFER_OVERFLOW")) << first->err();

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
