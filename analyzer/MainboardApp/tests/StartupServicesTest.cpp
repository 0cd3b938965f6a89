// The services' start order, the serial connection by protocol, the IO controller's fatal error and
// the closing path, against the recording doubles of the neighbouring subsystems.
#include "AnalyzerCore.h"
#include "ShutdownHooks.h"

#include "HardwareServices.h"
#include "CapturedLog.h"
#include "NameTable.h"
#include "OsifBridge.h"
#include "NeighbourDoubles.h"
#include "RecordingSystemActions.h"
#include "TempRoot.h"
#include "xtUMLMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs the start-up and closing code against doubles that log each call as text, name and
// arguments together, and compares that log with what is expected. This filter keeps the logged
// order and the arguments but selects by name alone, so a test can fix the order of the calls it
// cares about and ignore the rest. The fixtures reset the log before each test and put the
// process-wide settings back after it. The closing tests add the commit wait to the same log and
// record the reboot instead of doing it.
std::vector<std::string> callsAmong(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& call : doubles::calls()) {
    // "HRPCConnectionSet(2,1,9600,5)" is compared as "HRPCConnectionSet"; an entry without a
    // bracket is compared whole, since substr takes npos as "to the end".
    const std::string name = call.substr(0, call.find('('));
    if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(call);
  }
  return out;
}

// The protocol and the reboot switch are globals of the process, so a value left by one test would
// reach the next; TearDown sets them back even after a failed assertion.
class StartupServices : public ::testing::Test {
 protected:
  void SetUp() override { doubles::reset(); }
  void TearDown() override {
    eSerialProtocol = eOsprey;
    gWatchDogRebootEnabled = true;
    setPendingCommitWaiter(nullptr);
  }
};

TEST_F(StartupServices, StartInTheirFixedOrder) {
  eSerialProtocol = eOsprey;
  postOoaInitServices();
  const std::string contactorOn = "HDW_BRIDGE_SetContactorState(" + std::to_string(SYS_ON_OFF_ON_e) + ")";
  // PdevInitServices and StartRlpServer are in the filter but not in this list, so a start of
  // either breaks the comparison.
  EXPECT_EQ((std::vector<std::string>{"ERRORLogError(1)", "HRPCInit()", "HRPCConnectionSet(2,1,115200,5)", "INSTInit()",
                                      "InstModBus()", "DataStreamInit()", "MC_PEKR_StartTASKPEKR()", "FTPClientInit()",
                                      "USBDiskInit()", "STRSELInit()", "LCDInit()", "FieldCaseInit()",
                                      "FerrimontAPIInit()", "HDW_BRIDGE_GetIocErrorOnStartup()",
                                      "iocDiscreteWrite(10,15,7)", contactorOn, "iocPeriodicRestart()",
                                      "CANSH_SystemStartedUp(1)"}),
            callsAmong({"ERRORLogError", "HRPCInit", "HRPCConnectionSet", "INSTInit", "InstModBus", "DataStreamInit",
                        "PdevInitServices", "StartRlpServer",
                        "MC_PEKR_StartTASKPEKR", "FTPClientInit", "USBDiskInit", "STRSELInit", "LCDInit",
                        "FieldCaseInit", "FerrimontAPIInit", "HDW_BRIDGE_GetIocErrorOnStartup", "iocDiscreteWrite",
                        "HDW_BRIDGE_SetContactorState", "iocPeriodicRestart", "CANSH_SystemStartedUp"}));
  // Counted apart from the list: both numbers must be read once, but their place in the order is
  // left open.
  EXPECT_EQ(1u, doubles::count("GC_BRIDGE_ReadInstrumentSerialNumber"));
  EXPECT_EQ(1u, doubles::count("GC_BRIDGE_ReadInstrumentPCBSerialNumber"));
}

// The peripheral-device service is never started; the resource-location server only when the
// settings file switches it on (a bad entry keeps it off).
TEST_F(StartupServices, DormantServicesStartOnlyAsTheSettingsSay) {
  struct Case {
    const char* settings;
    std::size_t rlpStarts;
  };
  // A null `settings` means that no file is written, which must give the same result as an
  // explicit 0.
  const Case cases[] = {{nullptr, 0}, {"RLPSERVER:0\n", 0}, {"RLPSERVER:1\n", 1}, {"RLPSERVER:yes\n", 0}};
  for (const Case& c : cases) {
    // The counts add up over calls, so without a reset the one start of the third case would also
    // show in the fourth.
    doubles::reset();
    {
      // The inner block gives each case a root of its own, so a settings file of one case cannot
      // be read by the next.
      testsupport::TempRoot root;
      root.prepare("/var/AnalyzerCore.ini");
      if (c.settings != nullptr) root.writeFile("/var/AnalyzerCore.ini", c.settings);
      ASSERT_EQ(0u, IpParamsInit());
      postOoaInitServices();
    }
    EXPECT_EQ(c.rlpStarts, doubles::count("StartRlpServer")) << (c.settings ? c.settings : "no file");
    EXPECT_EQ(0u, doubles::count("PdevInitServices"));
  }
  testsupport::TempRoot clean;
  ASSERT_EQ(0u, IpParamsInit());  // the defaults again for the other tests
}

TEST_F(StartupServices, IocFailedAtStartLeavesContactorOffAndNoPeriodicData) {
  doubles::setResult("HDW_BRIDGE_GetIocErrorOnStartup", 1);
  postOoaInitServices();
  EXPECT_EQ(0u, doubles::count("iocDiscreteWrite"));
  EXPECT_EQ(0u, doubles::count("HDW_BRIDGE_SetContactorState"));
  EXPECT_EQ(0u, doubles::count("iocPeriodicRestart"));
  EXPECT_EQ(0u, doubles::count("CANSH_SystemStartedUp"));
  // This start comes before the IO controller's error is asked for, so it must still happen; the
  // zeros above are not due to a start-up that stopped early.
  EXPECT_EQ(1u, doubles::count("FerrimontAPIInit"));
}

// Unlike a failed IO controller, a failed instrument start leaves out only the LED write and the
// contactor; the periodic data and the system-started call still follow.
TEST_F(StartupServices, FailedInstrumentStartKeepsLedsAndContactorAsItLeftThem) {
  doubles::setResult("GC_BRIDGE_ReadStartupSucceeded", 0);
  postOoaInitServices();
  EXPECT_EQ(0u, doubles::count("iocDiscreteWrite")) << "the error LED keeps blinking";
  EXPECT_EQ(0u, doubles::count("HDW_BRIDGE_SetContactorState")) << "the safe state keeps the contactor off";
  EXPECT_EQ(1u, doubles::count("iocPeriodicRestart"));
  EXPECT_EQ(1u, doubles::count("CANSH_SystemStartedUp"));
}

// `expected` holds the full text of the HRPCConnectionSet calls; an empty list demands that none
// is made.
struct ConnectionCase {
  const char* name;
  eSerialProtocol_t protocol;
  std::vector<std::string> expected;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ConnectionCase& c, std::ostream* os) { *os << c.name; }

class SerialConnection : public StartupServices, public ::testing::WithParamInterface<ConnectionCase> {};

TEST_P(SerialConnection, FollowsTheProtocol) {
  testsupport::TempRoot root;
  // Port 3 and 19200 differ from what the other protocols use, so a protocol that wrongly took the
  // Modbus settings would show in its second or third argument.
  root.writeFile("/var/AnalyzerCore.ini", "MBCPPRI:3\nMBSRBR:19200\n");
  ASSERT_EQ(0u, IpParamsInit());
  eSerialProtocol = GetParam().protocol;
  postOoaInitServices();
  EXPECT_EQ(GetParam().expected, doubles::callsTo("HRPCConnectionSet"));
}

const ConnectionCase kConnectionCases[] = {
    {"Osprey", eOsprey, {"HRPCConnectionSet(2,1,115200,5)"}},
    {"Wren", eWren, {"HRPCConnectionSet(2,1,9600,5)"}},
    {"Finch", eFinch, {"HRPCConnectionSet(2,1,9600,5)"}},
    {"Heron", eHeron, {"HRPCConnectionSet(2,1,9600,5)"}},
    {"ModbusOnItsPortAndRate", eMODBUS, {"HRPCConnectionSet(2,3,19200,5)"}},
    {"None", eNONESP, {}},
};

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores and needs each to be unique; a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, SerialConnection, ::testing::ValuesIn(kConnectionCases),
                         [](const ::testing::TestParamInfo<ConnectionCase>& info) { return std::string(info.param.name); });

TEST_F(StartupServices, IocErrorRecordsItsCodeAndEndsTheLoop) {
  // Set first, so that the false at the end can only come from SetIocError.
  Escher_run_flag = true;
  SetIocError(2);
  EXPECT_EQ((std::vector<std::string>{"ERRORLogError(30998)"}), doubles::callsTo("ERRORLogError"));
  EXPECT_EQ(1u, doubles::count("HDW_Realized_AmbientTemperature"));
  EXPECT_FALSE(Escher_run_flag.load());
}

// The commit wait goes into the doubles' call log, so its place among the restart's calls shows.
bool startupCommitWait(std::chrono::milliseconds timeout) {
  // The limit is part of the entry, so a wait of 5000 ms reads "waitForCommits(5000)" and a
  // changed limit fails the tests.
  doubles::record("waitForCommits(" + std::to_string(timeout.count()) + ")");
  return true;
}

std::vector<std::string> closingCalls() {
  return callsAmong({"waitForCommits", "PM_PRESSURE_HW_CloseEGCInValve", "iocReset"});
}

// `actions` is handed to no call: its existence is enough for a restart to be recorded. As a
// member it is there before SetUp and until after TearDown.
class ClosingPath : public StartupServices {
 protected:
  void SetUp() override {
    // The base goes first because it empties the call log that the closing tests read from the
    // start.
    StartupServices::SetUp();
    installRestartPreparation();  // as start-up does
    setPendingCommitWaiter(startupCommitWait);
  }
  void TearDown() override {
    OSIF_SetRestartPreparation(nullptr);
    StartupServices::TearDown();
  }
  testsupport::TempRoot root;
  testsupport::RecordingSystemActions actions;
};

TEST_F(ClosingPath, WaitsForCommitsOnceThenRestarts) {
  gWatchDogRebootEnabled = true;
  analyzercore_closingSteps();
  const std::vector<std::string> calls = closingCalls();
  // One entry is the wait, as counted below; the other five are valve closings and IO controller
  // resets, with a reset as the last.
  ASSERT_EQ(6u, calls.size());
  EXPECT_EQ("waitForCommits(5000)", calls.front());
  EXPECT_EQ("iocReset()", calls.back());
  // Closing without a reboot waits, and so does a restart on its own; when the closing steps lead
  // into a restart, the two must still make one wait.
  EXPECT_EQ(1u, doubles::count("waitForCommits"));
  EXPECT_EQ((std::vector<std::string>{"reboot"}), actions.actions());
}

TEST_F(ClosingPath, WithoutRebootStillWaitsForCommitsButDoesNotRestart) {
  gWatchDogRebootEnabled = false;
  analyzercore_closingSteps();
  // The whole list is compared, so this also shows that no valve was closed and the IO controller
  // was not reset.
  EXPECT_EQ((std::vector<std::string>{"waitForCommits(5000)"}), closingCalls());
  EXPECT_TRUE(actions.actions().empty());
}

// The watchdog and the host's reboot command restart through OSIF_RestartMPU alone.
TEST_F(ClosingPath, EveryRestartWaitsForCommitsBeforeTheValvesClose) {
  OSIF_RestartMPU();
  const std::vector<std::string> calls = closingCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ("waitForCommits(5000)", calls.front());
  EXPECT_EQ((std::vector<std::string>{"reboot"}), actions.actions());
}

TEST_F(ClosingPath, WriterThatDoesNotFinishIsLoggedAndTheRestartGoesOn) {
  // Answers false at once, so the 5000 ms in the expected message is the limit that was passed,
  // not time spent here.
  setPendingCommitWaiter([](std::chrono::milliseconds) { return false; });
  testsupport::ThreadLogCapture log;
  OSIF_RestartMPU();
  EXPECT_EQ(1u, log.count("Parameter database writer did not finish within 5000 ms"));
  EXPECT_EQ((std::vector<std::string>{"reboot"}), actions.actions());
}

// Counts the commands that have returned, so the test ends only after the last sync task is done
// with the recorder.
struct CountingActions : testsupport::RecordingSystemActions {
  // Counts after the base has stored the command, so once the count is 20 all 20 entries are in
  // the list. The counter is atomic because the commands run in tasks of their own.
  int runCommand(const std::vector<std::string>& argv) override {
    const int status = RecordingSystemActions::runCommand(argv);
    ++returned;  // the task's last use of this object
    return status;
  }
  std::atomic<int> returned{0};
};

// Each request runs "nice sync" once; the finished tasks of earlier requests do not pile up in
// the fixed-size name table.
TEST(FileSystemSync, RepeatedRequestsEachSyncAndLeaveOneTask) {
  testsupport::TempRoot root;
  CountingActions actions;
  // Earlier tests may have left names in the table, so only the growth from here is judged.
  const int before = osxNameTableCount();
  for (int i = 0; i < 20; ++i) osSyncFileSystem();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (actions.returned.load() < 20 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Must stop the test on failure: a task still running could be adding to the list that the next
  // line reads.
  ASSERT_EQ(20, actions.returned.load());
  EXPECT_EQ((std::vector<std::string>{"/usr/bin/nice", "sync"}), actions.commands().front());
  // The last task may or may not have left the table yet, so one more name is allowed; if finished
  // tasks stayed, there could be up to 20 more.
  EXPECT_LE(osxNameTableCount(), before + 1);
}

TEST(MonotonicClock, CountsMillisecondsForward) {
  const std::uint64_t first = gettime_monotonic();
  const std::uint64_t second = gettime_monotonic();
  EXPECT_GT(first, 0u);
  // Equal values are fine, as both calls can fall within the same millisecond.
  EXPECT_GE(second, first);
  // The difference is unsigned: a clock that went back would wrap to a huge number and fail here
  // too.
  EXPECT_LT(second - first, 1000u);
}

}  // namespace
