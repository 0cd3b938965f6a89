// Writes a client makes as soon as AnalyzerEmulator answers are kept through the program's own
// start-up: the instrument applying its stored method when it becomes operational, and the
// integrator's default method on a fresh working folder. Each write is answered 0, so each must
// read back once the start-up is over, on a fresh folder and on one with a stored method.
#include "EmulatorProgramFixture.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr unsigned long kInstrumentStatus = 102, kCommit = 15, kRestart = 2;
constexpr long kInitializing = 0, kFlushing = 1;

struct Item {
  const char* what;
  unsigned long number;
  unsigned long channel;
  bool real;
  double fresh;   // written on a fresh folder, then stored
  double stored;  // written at once on the next start, over the stored value
};

const Item kItems[] = {
    {"sampling time", 4, 0, false, 37, 41},
    {"equilibrating time", 5, 0, false, 11, 13},
    {"post-pump delay time", 7, 0, false, 21, 23},
    {"channel 1 run time", 204, 1, false, 150, 170},
    {"channel 1 column set point", 202, 1, true, 95.0, 90.0},
    {"channel 2 injection time", 205, 2, false, 120, 140},
    {"integrator delta time of channel 1", 1173, 1, true, 0.02, 0.03},
    {"integrator delta time of channel 3", 1173, 3, true, 0.04, 0.05},
};

double value(const Item& item, bool stored) { return stored ? item.stored : item.fresh; }

unsigned long write(EmulatorClient& client, const Item& item, double v) {
  return client.write(item.number, item.channel, item.real ? v : 0.0, item.real ? 0 : std::lround(v));
}

double read(EmulatorClient& client, const Item& item) {
  return item.real ? client.real(item.number, item.channel)
                   : static_cast<double>(client.integer(item.number, item.channel));
}

// The integrator task waits this long after its start, where the old start-up wrote the integrator's
// default method; the task starts before the server answers.
constexpr auto kIntegratorStartDelay = 1s;

// Until the start-up is over: the instrument has left its start (initialising, flushing), having
// applied its stored method as it became operational (the step that logs "DataStreamStopRun."), and
// the integrator task is past its start delay, with half a second to spare.
void waitForStartupOver(EmulatorClient& client, const testsupport::ChildProcess& emulator,
                        std::chrono::steady_clock::time_point started) {
  ASSERT_TRUE(emulator.waitForOutput("DataStreamStopRun.", 60s)) << "the instrument did not become operational";
  const auto end = std::chrono::steady_clock::now() + 60s;
  long status = kInitializing;
  while (std::chrono::steady_clock::now() < end) {
    if (client.read(kInstrumentStatus, 0, &status) == 0 && status != kInitializing && status != kFlushing &&
        std::chrono::steady_clock::now() - started > kIntegratorStartDelay + 500ms) {
      return;
    }
    std::this_thread::sleep_for(50ms);
  }
  ADD_FAILURE() << "the instrument did not become operational; status " << status;
}

void writeAll(EmulatorClient& client, bool stored) {
  for (const Item& item : kItems) {
    EXPECT_EQ(0u, write(client, item, value(item, stored))) << item.what;
  }
}

void expectAll(EmulatorClient& client, bool stored, const std::string& when) {
  for (const Item& item : kItems) {
    EXPECT_NEAR(value(item, stored), read(client, item), 1e-9) << item.what << ", " << when;
  }
}

TEST_F(AnalyzerEmulatorProgram, WritesMadeAsSoonAsTheServerAnswersOutliveTheStartUp) {
  // A fresh folder: no stored method, the integrator's default method, then the client's writes.
  auto first = start({"-stderr"});
  ASSERT_TRUE(first->waitForOutput("Started reactor task", 20s)) << first->out() << first->err();
  auto started = std::chrono::steady_clock::now();
  {
    EmulatorClient client;
    ASSERT_TRUE(client.connected());
    writeAll(client, false);
    expectAll(client, false, "fresh folder, at once");
    ASSERT_NO_FATAL_FAILURE(waitForStartupOver(client, *first, started));
    expectAll(client, false, "fresh folder, operational");
    EXPECT_EQ(0u, client.command(kCommit));
    EXPECT_EQ(0u, client.command(kRestart));
  }
  ASSERT_TRUE(first->wait(30s)) << first->err();

  // The stored method: read back from the first answer, and written over at once.
  auto second = start({"-stderr"});
  ASSERT_TRUE(second->waitForOutput("Started reactor task", 20s)) << second->out() << second->err();
  started = std::chrono::steady_clock::now();
  {
    EmulatorClient client;
    ASSERT_TRUE(client.connected());
    expectAll(client, false, "stored, at once");
    writeAll(client, true);
    expectAll(client, true, "written over the stored method, at once");
    ASSERT_NO_FATAL_FAILURE(waitForStartupOver(client, *second, started));
    expectAll(client, true, "written over the stored method, operational");
  }
  second->signal(SIGTERM);
  ASSERT_TRUE(second->wait(10s));
}

}  // namespace
