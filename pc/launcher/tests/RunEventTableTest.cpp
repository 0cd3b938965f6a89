// The table of run events over the port layer's real named events, in a test environment of its
// own; a forked workbench stand-in sets "<serial>_started" every second as KeldaInst does.
#include "RunEventTable.h"

#include "Forked.h"
#include "PcTestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace {

using launcher::RunEventTable;
using namespace std::chrono_literals;

TEST(RunEventTable, TwentySixSerialsThenTheLowestFreedEntry) {
  testsupport::PcTestEnv env;
  std::ostringstream log;
  RunEventTable table(log);
  RunEventTable::Events events;
  for (int i = 0; i < RunEventTable::kEntries; ++i) ASSERT_EQ(i, table.GetRunEvents(1000 + i, events)) << i;
  // Asked again, a serial keeps its entry and its events.
  RunEventTable::Events again;
  EXPECT_EQ(5, table.GetRunEvents(1005, again));
  EXPECT_EQ("1005_started", again.started->name());
  EXPECT_EQ("1005_stopped", again.stopped->name());

  RunEventTable::Events untouched;
  EXPECT_EQ(-1, table.GetRunEvents(2000, untouched));
  EXPECT_EQ(nullptr, untouched.started);
  EXPECT_EQ(nullptr, untouched.stopped);

  EXPECT_EQ(20, table.CloseRunEvents(1020, false));
  EXPECT_EQ(7, table.CloseRunEvents(1007, false));
  EXPECT_EQ(-1, table.CloseRunEvents(1007, false));
  EXPECT_EQ(7, table.GetRunEvents(2000, events));
  EXPECT_EQ(20, table.GetRunEvents(2001, events));
  EXPECT_EQ(-1, table.GetRunEvents(2002, events));
  EXPECT_EQ("", log.str());
}

TEST(RunEventTable, ClosingOneSerialOrAll) {
  testsupport::PcTestEnv env;
  std::ostringstream log;
  struct Case {
    const char* name;
    std::int32_t serial;
    bool all;
    std::int16_t result;
    std::vector<std::int32_t> left;  // entries 0-3 afterwards
  } const cases[] = {
      {"one serial", 12, false, 1, {11, -1, 13, -1}},
      {"all, whatever the serial", 99, true, 2, {-1, -1, -1, -1}},
      {"all with the free marker", -1, true, 2, {-1, -1, -1, -1}},
      {"an unknown serial", 99, false, -1, {11, 12, 13, -1}},
      {"the free marker alone frees nothing", -1, false, -1, {11, 12, 13, -1}},
  };
  for (const Case& c : cases) {
    RunEventTable table(log);
    RunEventTable::Events events;
    for (std::int32_t serial : {11, 12, 13}) table.GetRunEvents(serial, events);
    EXPECT_EQ(c.result, table.CloseRunEvents(c.serial, c.all)) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.left[i], table.Serial(i)) << c.name << " entry " << i;
  }
  // A negative serial takes no entry (it would match a free one).
  RunEventTable table(log);
  RunEventTable::Events events;
  EXPECT_EQ(-1, table.GetRunEvents(-1, events));
  EXPECT_EQ(-1, table.Serial(0));
}

// Events that cannot be opened are not stored: the entry stays free and the failure is logged.
TEST(RunEventTable, EventsThatCannotBeOpenedLeaveTheEntryFree) {
  testsupport::PcTestEnv env;
  std::ostringstream log;
  RunEventTable table(log);
  RunEventTable::Events events;
  ASSERT_EQ(0, table.GetRunEvents(1001, events));
  // The port layer's lock files go to the runtime folder; a missing one fails every new event.
  ::setenv("XDG_RUNTIME_DIR", (env.dir() + "/no-such-folder").c_str(), 1);
  RunEventTable::Events untouched;
  EXPECT_EQ(-1, table.GetRunEvents(1002, untouched));
  EXPECT_EQ(nullptr, untouched.started);
  EXPECT_EQ(-1, table.Serial(1));
  EXPECT_NE(std::string::npos, log.str().find("run events of instrument 1002 could not be opened")) << log.str();
  // The one already held is still served.
  EXPECT_EQ(0, table.GetRunEvents(1001, events));
}

// What the launcher's status poll does: a 10 ms wait on each event, a reset of what it saw. The
// stand-in sets "started" again once the poll has taken the last one (it answers on "12345_seen"), so
// nothing waits a fixed time and a slow machine only makes the test slower.
TEST(RunEventTable, ARunningWorkbenchStandInIsSeenAndItsEndToo) {
  testsupport::PcTestEnv env;
  std::ostringstream log;
  constexpr int kBeats = 3;
  // Forked before the launcher's side opens anything: a child shares no open lock file with it.
  const pid_t workbench = testsupport::forkChild([] {
    pcport::NamedEvent started("12345_started");
    pcport::NamedEvent stopped("12345_stopped");
    pcport::NamedEvent seen("12345_seen");
    auto taken = [&seen] {
      const bool answered = seen.wait(10s);
      seen.reset();
      return answered;
    };
    bool answered = true;
    for (int i = 0; i < kBeats && answered; ++i) {
      started.set();
      answered = taken();
    }
    stopped.set();
    // Held open until the launcher's side has seen it.
    answered = answered && taken();
    return answered && started.isOpen() && stopped.isOpen() ? 0 : 1;
  });
  RunEventTable table(log);
  RunEventTable::Events events;
  ASSERT_EQ(0, table.GetRunEvents(12345, events));
  pcport::NamedEvent seen("12345_seen");
  int beats = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    if (events.started->wait(10ms)) {
      ++beats;
      events.started->reset();
      seen.set();
    }
    if (events.stopped->wait(10ms)) {
      events.stopped->reset();
      ended = true;
      seen.set();
    }
  }
  EXPECT_EQ(beats, kBeats);
  EXPECT_TRUE(ended);
  EXPECT_EQ(0, table.CloseRunEvents(12345, false));
  EXPECT_EQ(0, testsupport::waitChild(workbench, 10s));
}

}  // namespace
