// AnalyzerEmulator's quit path on a client's restart command: a parameter written just before the
// command reads back after the next start in the same working folder, with and without the commit
// command in between.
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

}  // namespace
