// The routes against the dictionary, and the clock's list of fields: every served row's key and every command's key has a route in
// routes/, and every route names a row that carries its key. Keys whose owner is not built yet are
// listed below; a listed key that gains a route, or an unlisted one that has none, fails.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <pty.h>
#include <unistd.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AnalyzerCore.h"
#include "DataLock.h"
#include "DbState.h"
#include "FieldCase.h"
#include "FieldCaseProtocol.h"
#include "FrxArchiveValues.h"
#include "IpParams.h"
#include "SocatLine.h"
#include "TempRoot.h"
#include "HserLine.h"
#include "Husb.h"
#include "OneAdapterTree.h"
#include "OsifBridge.h"
#include "AnyAppDomain.h"
#include "StreamResults.h"
#include "NeighbourDoubles.h"
#include "PMechFixture.h"
#include "PdbshBridge.h"
#include "PekrAccessors.h"
#include "PekrStore.h"
#include "AnyAppReport.h"
#include "GC_Classes.h"
#include "GC_UiBridgeFacade.h"
#include "LUI_Bridge.h"
#include "LUI_Classes.h"
#include "PM_Classes.h"
#include "ParameterDictionary.h"
#include "ParameterServer.h"
#include "RecordingSystemActions.h"
#include "Routes.h"
#include "RunModeBridge.h"
#include "RunModeClasses.h"
#include "TCD_Classes.h"
#include "TZ_Classes.h"

// The owners are linked as AnalyzerCore's start-up pulls them in, so their neighbours resolve (an
// external table keeps the references).
extern const void* const kLinkedAsAnalyzerCore[];
const void* const kLinkedAsAnalyzerCore[] = {
    reinterpret_cast<const void*>(&analyzercore), reinterpret_cast<const void*>(&RUNMODE_BRIDGE_RegisterDomain),
    reinterpret_cast<const void*>(&GC_RegisterDomain), reinterpret_cast<const void*>(&PM_RegisterDomain),
    reinterpret_cast<const void*>(&TZ_RegisterDomain), reinterpret_cast<const void*>(&ANYAPP_RegisterDomain),
    reinterpret_cast<const void*>(&TCD_RegisterDomain), reinterpret_cast<const void*>(&AnyAppReportInit)};

namespace {

// Routes the owner declares, registered with the server as AnalyzerCore registers them.
void registerRoutes(const psroutes::Owner& owner) {
  for (const psroutes::ParameterRoute& p : owner.parameters) PsRegisterParameterRoute(p.first, p.route);
}

// (number, key) of every declared route, by side.
struct Declared {
  std::map<std::pair<std::uint32_t, std::string>, std::string> reads, writes;  // -> owner
  std::map<std::uint32_t, std::string> commands;                               // number -> key
};

Declared declared() {
  Declared d;
  for (const psroutes::Owner& owner : psroutes::owners()) {
    for (const psroutes::ParameterRoute& p : owner.parameters) {
      EXPECT_LE(p.first, p.last) << owner.name;
      EXPECT_TRUE(p.readKey != nullptr || p.writeKey != nullptr) << owner.name << " " << p.first;
      if (!p.ownRegistration) {
        EXPECT_EQ(p.route.read != nullptr, p.readKey != nullptr) << owner.name << " " << p.first;
        EXPECT_EQ(p.route.write != nullptr, p.writeKey != nullptr) << owner.name << " " << p.first;
      }
      for (std::uint32_t n = p.first; n <= p.last; ++n) {
        if (p.readKey != nullptr) {
          EXPECT_TRUE(d.reads.emplace(std::make_pair(n, p.readKey), owner.name).second) << n;
        }
        if (p.writeKey != nullptr) {
          EXPECT_TRUE(d.writes.emplace(std::make_pair(n, p.writeKey), owner.name).second) << n;
        }
      }
    }
    for (const psroutes::CommandRoute& c : owner.commands) {
      EXPECT_TRUE(d.commands.emplace(c.command, c.key).second) << "command " << c.command << " routed twice";
      if (!c.ownRegistration) {
        EXPECT_NE(owner.run, nullptr) << owner.name;
      }
    }
  }
  return d;
}

TEST(ParameterRoutes, EveryServedRowHasARouteAndEveryRouteARow) {
  const Declared d = declared();
  std::set<std::pair<std::uint32_t, std::string>> rowReads, rowWrites;
  for (const pd::Parameter& row : pd::parameterRows()) {
    if (!row.served) continue;
    for (std::uint32_t n = row.first; n <= row.last; ++n) {
      for (auto [key, routes, keys] : {std::make_tuple(row.readRoute, &d.reads, &rowReads),
                                       std::make_tuple(row.writeRoute, &d.writes, &rowWrites)}) {
        if (key == nullptr || std::string(key) == "store") continue;
        keys->emplace(n, key);
        EXPECT_EQ(routes->count({n, key}), 1u) << "served row " << n << " key " << key << " has no route";
      }
    }
  }
  for (const auto& [numberKey, owner] : d.reads) {
    EXPECT_EQ(rowReads.count(numberKey), 1u) << owner << " routes reads of " << numberKey.first << " key "
                                             << numberKey.second << " without a row";
  }
  for (const auto& [numberKey, owner] : d.writes) {
    EXPECT_EQ(rowWrites.count(numberKey), 1u) << owner << " routes writes of " << numberKey.first << " key "
                                              << numberKey.second << " without a row";
  }
}

TEST(ParameterRoutes, EveryRoutedCommandHasARouteAndEveryRouteACommand) {
  const Declared d = declared();
  for (const pd::Command& row : pd::commandRows()) {
    if (row.route == nullptr) {
      EXPECT_EQ(d.commands.count(row.number), 0u) << "command " << row.number << " is listed without an effect";
      continue;
    }
    const auto it = d.commands.find(row.number);
    ASSERT_NE(it, d.commands.end()) << "command " << row.number << " key " << row.route << " has no route";
    EXPECT_EQ(it->second, row.route) << "command " << row.number;
  }
  for (const auto& [number, key] : d.commands) {
    const pd::Command* row = pd::findCommand(number);
    ASSERT_NE(row, nullptr) << "route for command " << number << " without a row";
    ASSERT_NE(row->route, nullptr) << number;
    EXPECT_EQ(key, row->route) << "command " << number;
  }
}

}  // namespace

namespace {

// The clock's fields through the server, with the host-actions seam recording.
class ClockRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConnectionPool();
    psserver::reset();
    psserver::forgetOwners();
    const psroutes::Owner clock = psroutes::clockOwner();
    registerRoutes(clock);
    clock.alsoRegister();
    ASSERT_EQ(EstablishConnection(PS_CLASS_CONTROLLER, nullptr, nullptr, &handle), 0u);
  }
  void TearDown() override {
    psserver::reset();
    psserver::forgetOwners();
  }
  // Writes the items as one list; the statuses the dispatcher answers for each.
  std::vector<unsigned long> list(const std::vector<std::pair<unsigned long, long>>& items) {
    std::vector<unsigned long> statuses;
    PsBeginWriteList(handle);
    for (const auto& [number, value] : items) statuses.push_back(WriteParam(handle, 0, 0, 0, number, 0.0, value));
    if (const unsigned long held = PsEndWriteList(handle)) {
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (statuses[i] == 0 && PsHeldUntilListEnd(items[i].first)) statuses[i] = held;
      }
    }
    return statuses;
  }
  static std::string clockAt(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return "clock " + std::to_string(static_cast<long long>(std::mktime(&t)));
  }
  testsupport::RecordingSystemActions host;
  unsigned long handle = 0;
};

TEST_F(ClockRoute, OneListSetsTheClockOnceAndRefusesADateThatDoesNotExist) {
  struct Case {
    const char* name;
    std::vector<std::pair<unsigned long, long>> items;  // in the PC's order: year, month, day, hour, minute, second
    unsigned long status;                               // of every clock item
    std::vector<std::string> actions;
  };
  const std::vector<Case> cases = {
      {"29 February of a leap year", {{517, 2028}, {516, 2}, {515, 29}, {520, 13}, {519, 14}, {518, 15}}, 0,
       {clockAt(2028, 2, 29, 13, 14, 15)}},
      {"30 April: no day 31 of April on the way", {{517, 2026}, {516, 4}, {515, 30}, {520, 0}, {519, 0}, {518, 0}}, 0,
       {clockAt(2026, 4, 30, 0, 0, 0)}},
      {"31 December, last second", {{517, 2099}, {516, 12}, {515, 31}, {520, 23}, {519, 59}, {518, 59}}, 0,
       {clockAt(2099, 12, 31, 23, 59, 59)}},
      {"29 February of a year that is not leap", {{517, 2027}, {516, 2}, {515, 29}, {520, 1}, {519, 2}, {518, 3}},
       PS_BELOW_LOWER_LIMIT, {}},
      {"31 June", {{517, 2030}, {516, 6}, {515, 31}, {520, 1}, {519, 2}, {518, 3}}, PS_BELOW_LOWER_LIMIT, {}},
      {"2100 is not leap, but outside the clock's years anyway", {{517, 2100}}, PS_ABOVE_UPPER_LIMIT, {}},
  };
  for (const Case& c : cases) {
    const std::size_t before = host.actions().size();
    const std::vector<unsigned long> statuses = list(c.items);
    for (unsigned long st : statuses) EXPECT_EQ(st, c.status) << c.name;
    const std::vector<std::string> all = host.actions();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.actions)
        << c.name;
  }
}

TEST_F(ClockRoute, FieldsAreReadFromTheClockAndAListWithoutThemSetsNothing) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  long year = 0, month = 0;
  ASSERT_EQ(ReadParam(handle, 0, 0, 0, 517, nullptr, &year), 0u);
  ASSERT_EQ(ReadParam(handle, 0, 0, 0, 516, nullptr, &month), 0u);
  EXPECT_EQ(year, local.tm_year + 1900);
  EXPECT_EQ(month, local.tm_mon + 1);
  EXPECT_EQ(list({}), std::vector<unsigned long>{});
  EXPECT_EQ(WriteParam(handle, 0, 0, 0, 516, 0.0, 13), PS_ABOVE_UPPER_LIMIT);  // refused before the clock is touched
  EXPECT_TRUE(host.actions().empty());
}

// Restarts and clock changes act through the host-actions seam only once the request's reply has left:
// inside the dispatcher's scope they wait, and run in order when it closes.
TEST_F(ClockRoute, HostActionsWaitUntilTheReplyHasBeenSent) {
  const psroutes::Owner restarts = psroutes::restartOwner();
  restarts.alsoRegister();
  struct Case {
    const char* name;
    std::function<std::vector<unsigned long>()> request;
    std::function<bool(const std::vector<std::string>&)> acted;
  };
  const auto one = [](const char* line) {
    return [line](const std::vector<std::string>& a) { return a == std::vector<std::string>{line}; };
  };
  const std::vector<Case> cases = {
      {"restart (command 2)", [&] { return std::vector<unsigned long>{ExecuteCommand(handle, 0, 2)}; },
       one("reboot")},
      {"network restart (command 13001)", [&] { return std::vector<unsigned long>{ExecuteCommand(handle, 0, 13001)}; },
       [](const std::vector<std::string>& a) {
         return a.size() == 1 && a[0].rfind("run ", 0) == 0 && a[0].size() > 16 &&
                a[0].compare(a[0].size() - 16, 16, "/network restart") == 0;
       }},
      {"clock list", [&] { return list({{517, 2030}, {516, 1}, {515, 2}, {520, 3}, {519, 4}, {518, 5}}); },
       [](const std::vector<std::string>& a) { return a == std::vector<std::string>{clockAt(2030, 1, 2, 3, 4, 5)}; }},
      {"one clock field", [&] { return std::vector<unsigned long>{WriteParam(handle, 0, 0, 0, 517, 0.0, 2031)}; },
       [](const std::vector<std::string>& a) { return a.size() == 1 && a[0].rfind("clock ", 0) == 0; }},
  };
  for (const Case& c : cases) {
    testsupport::RecordingSystemActions recorder;
    {
      PsReplyScope reply;
      for (unsigned long st : c.request()) EXPECT_EQ(st, 0u) << c.name;
      EXPECT_TRUE(recorder.actions().empty()) << c.name << ": acted before the reply";
    }
    EXPECT_TRUE(c.acted(recorder.actions())) << c.name << ": " << ::testing::PrintToString(recorder.actions());
  }
  // Without a dispatcher (an in-process caller) the restart acts once the command has given the data
  // lock back: the network restart takes it itself.
  testsupport::RecordingSystemActions recorder;
  EXPECT_EQ(ExecuteCommand(handle, 0, 13001), 0u);
  EXPECT_EQ(recorder.actions().size(), 1u);
}

// The archive reset on channel 0 restarts the processor the way the instrument's reset does: the restart
// preparation (the database's pending commits) runs, then the reboot, both after the reply.
std::atomic<int> gRestartPreparations{0};
TEST_F(ClockRoute, ArchiveResetOnChannelZeroRestartsAsTheInstrumentResetDoes) {
  testsupport::TempRoot root;
  psroutes::restartOwner().alsoRegister();
  frx::registerArchiveValueRoutes();
  OSIF_SetRestartPreparation([] { ++gRestartPreparations; });
  struct Case {
    unsigned long channel;
    std::vector<std::string> actions;
    int preparations;
  };
  for (const Case& c : {Case{1, {}, 0}, Case{0, {"reboot"}, 1}}) {
    gRestartPreparations = 0;
    testsupport::RecordingSystemActions recorder;
    {
      PsReplyScope reply;
      EXPECT_EQ(ExecuteCommand(handle, c.channel, 12003), 0u) << c.channel;
      EXPECT_TRUE(recorder.actions().empty()) << c.channel << ": acted before the reply";
      EXPECT_EQ(gRestartPreparations.load(), 0) << c.channel;
    }
    EXPECT_EQ(recorder.actions(), c.actions) << c.channel;
    EXPECT_EQ(gRestartPreparations.load(), c.preparations) << c.channel;
  }
  OSIF_SetRestartPreparation(nullptr);
}

// The USB-serial adapter list and the link's retransmission count through the server: one adapter
// of a fake device tree, on a pseudo-terminal.
class SerialLinkRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[256] = {};
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    tree_ = std::make_unique<OneAdapterTree>(name);
    InitConnectionPool();
    psserver::reset();
    psserver::forgetOwners();
    registerRoutes(psroutes::serialLinkOwner());
    ASSERT_EQ(EstablishConnection(PS_CLASS_CONTROLLER, nullptr, nullptr, &handle), 0u);
    HUSBDeviceSourceSet(tree_.get());
  }
  void TearDown() override {
    while (HUSBUsers() > 0) HUSBDestruct(husb);
    HUSBDeviceSourceSet(nullptr);
    psserver::reset();
    psserver::forgetOwners();
    ::close(master_);
    ::close(slave_);
  }
  long read(unsigned long number, unsigned long channel = 0, unsigned long step = 0, unsigned long* status = nullptr) {
    long value = -7;
    const unsigned long st = ReadParam(handle, 0, channel, step, number, nullptr, &value);
    if (status != nullptr) *status = st;
    EXPECT_TRUE(status != nullptr || st == 0) << number << " status " << st;
    return value;
  }

  unsigned long handle = 0;
  xHUSB* husb = nullptr;
  int master_ = -1, slave_ = -1;
  std::unique_ptr<OneAdapterTree> tree_;
};

// The last run's results as the integrator keeps them, read through the server: counts, a peak's
// values, the entry-indexed values in seconds, alarms and lines, and the addresses refused.
class IntegratorResults : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConnectionPool();
    psserver::reset();
    psserver::forgetOwners();
    registerRoutes(psroutes::integratorOwner());
    ASSERT_EQ(EstablishConnection(PS_CLASS_READER, nullptr, nullptr, &handle), 0u);
    // Channel 2: five stored peaks of seven found; peak 3 is peak-table entry 4, at 1.5 min.
    pekr::Results r{};
    r.NumberPeakResults = 5;
    r.NumPeaksDetected = 7;
    r.NumIdentifiedPeaksDetected = 2;
    r.NumberOfLines = 2;
    for (int i = 0; i < 5; ++i) {
      pekr::PeakResult& p = r.peakResults[i];
      p.RetentionTime = 0.5 * (i + 1);
      p.StartTime = p.RetentionTime - 0.1;
      p.EndTime = p.RetentionTime + 0.1;
      p.Width = 0.1;
      p.Area = 100.0 * (i + 1);
      r.TotalAreaCalculatedForRun += p.Area;
    }
    r.peakResults[0].IdentifiedYesNo = 1;
    r.peakResults[0].PeakIDTblIdx = 1;
    r.peakResults[2].IdentifiedYesNo = 1;
    r.peakResults[2].PeakIDTblIdx = 4;
    r.lineResults[1].StartTime = 1.5;
    pekr::publishChannel(2, r);
    SetCalibPeakAlarm(2, 3, false, true);
    SetCalibPeakRwAlarm(2, 3, true);
    SetOverallCalibAlarm(true);
  }
  void TearDown() override {
    SetOverallCalibAlarm(false);
    pekr::publishChannel(2, pekr::Results{});
    psserver::reset();
    psserver::forgetOwners();
  }
  unsigned long handle = 0;
};

TEST_F(IntegratorResults, AnswerTheLastRunsValues) {
  struct Case {
    unsigned long number, channel, step;
    unsigned long status;
    double value;
  };
  const std::vector<Case> cases = {
      {1202, 2, 0, 0, 5},     {1160, 2, 0, 0, 5},     {1213, 2, 0, 0, 7},      {1214, 2, 0, 0, 2},
      {1215, 2, 0, 0, 5},     {1216, 2, 0, 0, 1500},  {1202, 1, 0, 0, 0},      {1203, 2, 3, 0, 300},
      {1219, 2, 3, 0, 1.5},   {1161, 2, 3, 0, 1.4},   {1209, 2, 3, 0, 1},      {1218, 2, 3, 0, 4},
      {1375, 2, 4, 0, 300},   {1378, 2, 4, 0, 90},    {1380, 2, 4, 0, 6},      {1375, 2, 5, 0, 0},
      {1330, 2, 3, 0, 6},     {1249, 2, 0, 0, 2},     {1250, 2, 2, 0, 1.5},    {153, 0, 0, 0, 1},
      {1331, 0, 0, 0, 1},     {1203, 2, 101, 15, 0},  {1375, 2, 31, 15, 0},    {1203, 5, 1, 8, 0},
  };
  for (const Case& c : cases) {
    double real = -7;
    long integer = -7;
    EXPECT_EQ(ReadParam(handle, 0, c.channel, c.step, c.number, &real, &integer), c.status) << c.number;
    if (c.status != 0) continue;
    EXPECT_NEAR(real, c.value, 1e-9) << c.number << " step " << c.step;
    if (!pd::servedParameter(static_cast<std::uint32_t>(c.number))->isReal()) {
      EXPECT_EQ(integer, static_cast<long>(c.value)) << c.number;
    }
  }
}


TEST_F(SerialLinkRoute, AdapterListAndNakCountAreServed) {
  EXPECT_EQ(read(13000), 0);
  EXPECT_EQ(read(13001), 3);
  EXPECT_EQ(read(13003, 0), 0);
  husb = HUSBConstructMultiple(HUSB_PORT_NUMBER, 5, 100, false);
  ASSERT_NE(husb, nullptr);
  EXPECT_EQ(read(13000), 1);
  EXPECT_EQ(read(13003, 0), 1);
  EXPECT_EQ(read(13003, 1), 0);
  std::string id;
  for (unsigned long step = 0; step < 20; ++step) {
    const long c = read(13002, 0, step);
    if (c == 0) break;
    id.push_back(static_cast<char>(c));
  }
  EXPECT_EQ(id, "04036001A1B2C3D4");
  EXPECT_EQ(read(13002, 0, 19), 0);  // past the identifier: the text's end
  unsigned long status = 0;
  read(13002, 3, 0, &status);  // three adapters at most: slots 0-2
  EXPECT_NE(status, 0u);
  EXPECT_EQ(read(56), static_cast<long>(HSER_GetNAKCount()));
}

}  // namespace

namespace {

// The server with the solutions' routes only, and a controller's connection to it.
void serveSolutions(unsigned long* handle) {
  InitConnectionPool();
  psserver::reset();
  psserver::forgetOwners();
  registerRoutes(psroutes::solutionOwner());
  ASSERT_EQ(EstablishConnection(PS_CLASS_CONTROLLER, nullptr, nullptr, handle), 0u);
}

void stopSolutions() {
  psserver::reset();
  psserver::forgetOwners();
  ASSERT_TRUE(pmech::waitWriterIdle(10000));
  pmech::shutdown();
  Escher_RegisterDomain(LUI_DOMAIN_ID, nullptr);
}

// Loading a solution slot through the server: the database is replaced and the owners that keep
// settings of their own read them again; a slot that is refused leaves them alone.
TEST(SolutionRoute, LoadingASlotRepopulatesTheOwners) {
  testsupport::TempRoot root;
  UserInitializationCalloutf();
  LUI_RegisterDomain();
  Escher_RuntimeInit();
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root));
  LUI_BRIDGE_InitDomain();
  ASSERT_TRUE(LUI_BRIDGE_WriteContrast(40));
  LUI_BRIDGE_WritePersistentData();
  GiveDataLock();  // the runtime's start hands it to the model thread, which is this one here
  unsigned long handle = 0;
  ASSERT_NO_FATAL_FAILURE(serveSolutions(&handle));
  ASSERT_EQ(WriteParam(handle, 0, 1, 2, 1004, 0.0, 'S'), 0u);
  ASSERT_EQ(WriteParam(handle, 0, 2, 2, 1004, 0.0, 0), 0u);
  ASSERT_EQ(WriteParam(handle, 0, 0, 2, 1002, 0.0, 0), 0u);
  // The display's contrast changes after the save: loading the slot brings the saved one back into
  // the local interface, a refused load leaves the domain as it is.
  TakeDataLock();
  ASSERT_TRUE(LUI_BRIDGE_WriteContrast(70));
  LUI_BRIDGE_WritePersistentData();
  GiveDataLock();
  EXPECT_EQ(WriteParam(handle, 0, 0, 10, 1003, 0.0, 0), PS_INVALID_STEP);  // no such slot
  EXPECT_EQ(LUI_BRIDGE_ReadContrast(), 70);
  EXPECT_EQ(WriteParam(handle, 0, 0, 2, 1003, 0.0, 0), 0u);
  EXPECT_EQ(LUI_BRIDGE_ReadContrast(), 40);
  stopSolutions();
}

// An empty slot is loaded from the primary file once the writes queued before it are there: while the
// writer is held up, the data lock stays free for the instrument and the other clients.
TEST(SolutionRoute, AnEmptySlotWaitsForQueuedWritesWithTheDataLockFree) {
  testsupport::TempRoot root;
  UserInitializationCalloutf();
  LUI_RegisterDomain();
  Escher_RuntimeInit();
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root));
  LUI_BRIDGE_InitDomain();
  GiveDataLock();
  unsigned long handle = 0;
  ASSERT_NO_FATAL_FAILURE(serveSolutions(&handle));
  unsigned long status = 99;
  std::atomic<bool> done{false};
  bool lockFree = false;
  {
    std::unique_lock<std::mutex> writerHeld(pmech::fileMutex());
    TakeDataLock();
    ASSERT_TRUE(LUI_BRIDGE_WriteContrast(55));
    LUI_BRIDGE_WritePersistentData();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PDBSH_PMechCommit());  // a commit the writer cannot finish yet
    GiveDataLock();
    std::thread load([&] {
      status = WriteParam(handle, 0, 0, 6, 1003, 0.0, 0);  // slot 6 was never saved
      done = true;
    });
    for (int i = 0; i < 50 && !lockFree; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      lockFree = !done && TakeDataLockTimeout(0) == 0;
      if (lockFree) GiveDataLock();
    }
    writerHeld.unlock();
    load.join();
  }
  EXPECT_TRUE(lockFree) << "the data lock was held while the load waited for the writer";
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(LUI_BRIDGE_ReadContrast(), 55);  // read back from the file the queued write reached
  stopSolutions();
}

}  // namespace

namespace {

// A field-case command waits on the serial line for the field case's answer: the server's data lock is
// free meanwhile (the instrument goes on), and the answer becomes the command's status.
TEST(FieldCaseRoute, TheDataLockIsFreeWhileTheFieldCaseAnswers) {
  testsupport::TempRoot root;
  testsupport::SocatLine line(root, "com3", "fieldcase");  // COM4
  ASSERT_TRUE(line.ok());
  InitDataLock();
  IpParamsStreamSelectorComPortSet(3);  // COM3 taken: the field case uses its own port
  IpParamsFieldCaseComPortSet(4);
  FieldCaseInit();
  InitConnectionPool();
  psserver::reset();
  psserver::forgetOwners();
  const psroutes::Owner devices = psroutes::serialDevicesOwner();
  PsRegisterCommandOwner("FieldCase", devices.run);
  unsigned long handle = 0;
  ASSERT_EQ(EstablishConnection(PS_CLASS_CONTROLLER, nullptr, nullptr, &handle), 0u);

  unsigned long status = 99;
  std::thread command([&] { status = ExecuteCommand(handle, 2, 42); });
  // Play the field case: every message acknowledged; when the charge request is on the line, the
  // data lock must be free.
  bool charged = false, lockFree = false;
  std::string got;
  for (int i = 0; i < 40 && !charged; ++i) {
    got += line.read(6, std::chrono::milliseconds(100));
    while (got.size() >= 3 && static_cast<std::uint8_t>(got[0]) == fieldcase::kStx) {
      const std::size_t length = got[1] == fieldcase::kLeds ? 2 + fieldcase::kLedCount : 3;
      if (got.size() < length) break;
      if (got[1] == fieldcase::kCharge) {
        charged = got[2] == 2;
        lockFree = TakeDataLockTimeout(0) == 0;
        if (lockFree) GiveDataLock();
      }
      got.erase(0, length);
      line.write(std::string(1, static_cast<char>(fieldcase::kAck)));
    }
  }
  command.join();
  FieldCaseStop();
  IpParamsStreamSelectorComPortSet(0);
  IpParamsFieldCaseComPortSet(0);
  psserver::reset();
  psserver::forgetOwners();
  EXPECT_TRUE(charged) << "left on the line: " << got.size() << " bytes";
  EXPECT_TRUE(lockFree);
  EXPECT_EQ(status, 0u);
}

}  // namespace

namespace {

// The settings' own rows through the server: site texts one character per position, the serial lines'
// settings with their setters' ranges, serial numbers as their 32 bits, the factory address.
class SettingsRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConnectionPool();
    psserver::reset();
    psserver::forgetOwners();
    for (const auto& owner : {psroutes::siteSettingsOwner(), psroutes::serialSettingsOwner(),
                              psroutes::networkAddressOwner()}) {
      registerRoutes(owner);
    }
    ASSERT_EQ(EstablishConnection(PS_CLASS_CONTROLLER, nullptr, nullptr, &handle), 0u);
  }
  void TearDown() override {
    psserver::reset();
    psserver::forgetOwners();
  }
  unsigned long put(unsigned long number, long value, unsigned long channel = 0, unsigned long step = 0) {
    return WriteParam(handle, 0, channel, step, number, 0.0, value);
  }
  long get(unsigned long number, unsigned long channel = 0, unsigned long step = 0) {
    long value = -7;
    EXPECT_EQ(ReadParam(handle, 0, channel, step, number, nullptr, &value), 0u) << number;
    return value;
  }
  // The text as the PC sends it: one character per position from 0, then the closing 0.
  std::vector<unsigned long> putText(unsigned long number, const std::string& text, unsigned long channel = 0) {
    std::vector<unsigned long> statuses;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      statuses.push_back(put(number, i < text.size() ? static_cast<unsigned char>(text[i]) : 0, channel, i));
    }
    return statuses;
  }
  std::string getText(unsigned long number, unsigned long channel = 0) {
    std::string text;
    for (unsigned long step = 0; step <= 20; ++step) {
      const long c = get(number, channel, step);
      if (c == 0) break;
      text.push_back(static_cast<char>(c));
    }
    return text;
  }
  unsigned long handle = 0;
};

TEST_F(SettingsRoutes, SiteTextsTakeTheirCharactersAndEndAtTheFirstZero) {
  struct Case {
    const char* what;
    unsigned long number, channel;
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"customer ID", 952, 0, "ABC", "ABC"},
      {"a shorter one cuts the longer", 952, 0, "AB", "AB"},
      {"an empty tag number", 953, 0, "", ""},
      {"twenty characters, closed at position 20", 954, 0, "CYL-0123456789-ABCDE", "CYL-0123456789-ABCDE"},
      {"second cylinder", 955, 0, "gas 2", "gas 2"},
      {"stream 16's name", 959, 16, "Export line", "Export line"},
      {"stream 1 keeps its own", 959, 1, "Inlet", "Inlet"},
  };
  for (const Case& c : cases) {
    const std::vector<unsigned long> statuses = putText(c.number, c.text, c.channel);
    EXPECT_EQ(statuses, std::vector<unsigned long>(c.text.size() + 1, 0u)) << c.what;
    EXPECT_EQ(getText(c.number, c.channel), c.want) << c.what;
  }
  // The settings themselves hold them, for the settings file and the reports.
  EXPECT_STREQ(IpParamsCustomerIDGet(), "AB");
  EXPECT_STREQ(IpParamsCalGasIDGet(1), "CYL-0123456789-ABCDE");
  EXPECT_STREQ(IpParamsStreamNameGet(16), "Export line");
  // Refused: a hole after the end, a 21st character, a control code, a stream that is not there.
  EXPECT_EQ(put(952, 'Z', 0, 5), PS_FAILURE);
  EXPECT_EQ(put(954, 'Z', 0, 20), PS_FAILURE);
  EXPECT_EQ(put(952, '\n', 0, 1), PS_BELOW_LOWER_LIMIT);
  EXPECT_EQ(put(952, 127, 0, 1), PS_ABOVE_UPPER_LIMIT);
  EXPECT_EQ(put(959, 'A', 17, 0), PS_INVALID_CHANNEL);
  EXPECT_EQ(getText(952), "AB");
  EXPECT_EQ(getText(954), "CYL-0123456789-ABCDE");
}

TEST_F(SettingsRoutes, SerialSettingsTakeWhatTheirSettersAccept) {
  struct Case {
    unsigned long number;
    long value;
    unsigned long status;
    long reads;  // afterwards
  };
  IpParamsModbusSlaveAddressSet(247);
  const Case cases[] = {
      {8001, 17, 0, 17},   {8001, 248, PS_FAILURE, 17}, {8001, 0, PS_BELOW_LOWER_LIMIT, 17},
      {8020, 7, 0, 7},     {8020, 9, PS_ABOVE_UPPER_LIMIT, 7}, {8020, 3, PS_BELOW_LOWER_LIMIT, 7},
      {8021, 2, 0, 2},     {8022, 4, 0, 4},     {8022, 5, PS_ABOVE_UPPER_LIMIT, 4},
      {8024, -1, 0, -1},   {8024, 2, PS_ABOVE_UPPER_LIMIT, -1}, {8002, 1, 0, 1},
      {8003, 1, 0, 1},     {8023, 1, 0, 1},     {8011, 1, 0, 1},
      {8000, 19200, 0, 19200}, {8000, 0, PS_BELOW_LOWER_LIMIT, 19200},
      {8009, 2, 0, 2},     {8010, 0, 0, 0},     {11001, 256, 0, 256}, {11001, 257, PS_ABOVE_UPPER_LIMIT, 256},
      {8500, 0, 0, 0},     {8501, 2, 0, 2},     {8501, 4, PS_ABOVE_UPPER_LIMIT, 2},
      {943, 4, 0, 4},      {943, 5, PS_ABOVE_UPPER_LIMIT, 4},
      {956, 23, 0, 23},    {956, 24, PS_ABOVE_UPPER_LIMIT, 23}, {957, 59, 0, 59},
      {958, 2, 0, 2},      {958, 3, PS_ABOVE_UPPER_LIMIT, 2},   {960, 5, 0, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(put(c.number, c.value), c.status) << c.number << " = " << c.value;
    EXPECT_EQ(get(c.number), c.reads) << c.number << " after " << c.value;
  }
  EXPECT_EQ(IpParamsModbusShiftRegistersGet(), -1);
  EXPECT_EQ(IpParamsComportTypeGet(4), 2u);
  EXPECT_EQ(IpParamsSerialProtocolChoiceGet(), eMODBUS);
  IpParamsSerialProtocolChoiceSet(eOsprey);
}

TEST_F(SettingsRoutes, NumbersTravelAsTheir32Bits) {
  IpParamsCSnSet(2, 3000000000u);
  EXPECT_EQ(get(950, 2), -1294967296L);
  IpParamsASnSet(4, 123456u);
  EXPECT_EQ(get(951, 4), 123456);
  ASSERT_EQ(WriteParam(handle, 0, 0, 0, 965, 38.265, 0), 0u);
  double real = 0;
  ASSERT_EQ(ReadParam(handle, 0, 0, 0, 965, &real, nullptr), 0u);
  EXPECT_EQ(real, 38.265);
  EXPECT_EQ(IpParamsCalGasHVGet(), 38.265);
  EXPECT_EQ(WriteParam(handle, 0, 0, 0, 966, -0.5, 0), PS_BELOW_LOWER_LIMIT);
  // 192.168.0.2, first octet in the least significant byte; Step 1 is no setting.
  EXPECT_EQ(get(900, 0, 1), 0x0200A8C0L);
  EXPECT_EQ(put(900, 0x0500000A, 0, 1), PS_INVALID_STEP);
  EXPECT_EQ(get(533, 0, 0), static_cast<unsigned char>(InstrumentTypeGet()[0]));
  EXPECT_EQ(put(533, 'A'), PS_NOT_WRITABLE);
}

}  // namespace

namespace {

// The error flags and the analyse write against the real instrument and application domains: 152 is
// the instrument's own error (a code of advisory severity or worse), 154 that or the integrator's
// overall calibration alarm; 2301 is refused for a level the application has no use for and while a
// calculation still runs, the sample left as it was.
class ErrorFlagsAndAnalyse : public ::testing::Test {
 protected:
  void SetUp() override {
    UserInitializationCalloutf();
    GC_RegisterDomain();
    ANYAPP_RegisterDomain();
    Escher_RuntimeInit();
    GiveDataLock();  // the runtime's start hands it to the model thread, which is this one here
    instrument = GC_INSTR_create();
    InitConnectionPool();
    psserver::reset();
    psserver::forgetOwners();
    for (const psroutes::Owner& owner : {psroutes::instrumentOwner(), psroutes::applicationOwner()}) {
      registerRoutes(owner);
    }
    ASSERT_EQ(EstablishConnection(PS_CLASS_CONTROLLER, nullptr, nullptr, &handle), 0u);
  }
  void TearDown() override {
    SetOverallCalibAlarm(false);
    psserver::reset();
    psserver::forgetOwners();
    Escher_RegisterDomain(GC_DOMAIN_ID, nullptr);
    Escher_RegisterDomain(ANYAPP_DOMAIN_ID, nullptr);
  }
  long flag(unsigned long number) {
    long integer = -7;
    EXPECT_EQ(ReadParam(handle, 0, 0, 0, number, nullptr, &integer), 0u) << number;
    return integer;
  }
  GC_INSTR* instrument = nullptr;
  unsigned long handle = 0;
};

TEST_F(ErrorFlagsAndAnalyse, ErrorFlagsFollowTheErrorCodeAndTheCalibrationAlarm) {
  struct Case {
    int code;
    bool calibrationAlarm;
    long instrumentError, anyError;
  };
  const Case cases[] = {
      {0, false, 0, 0},     {3029, false, 0, 0},  // a diagnostic code is no error
      {10056, false, 1, 1}, {22013, false, 1, 1}, {30026, false, 1, 1},
      {0, true, 0, 1},      {3029, true, 0, 1},   {12007, true, 1, 1},
  };
  for (const Case& c : cases) {
    instrument->ErrorCode = c.code;
    SetOverallCalibAlarm(c.calibrationAlarm);
    EXPECT_EQ(flag(152), c.instrumentError) << c.code << " alarm " << c.calibrationAlarm;
    EXPECT_EQ(flag(154), c.anyError) << c.code << " alarm " << c.calibrationAlarm;
  }
}

TEST_F(ErrorFlagsAndAnalyse, AnalyseRefusesLevelsItHasNotAndACalculationInProgress) {
  ANYAPP_SAMP* samp = ANYAPP_Create<ANYAPP_SAMP>(ANYAPP_SAMP_CLASS);
  samp->CalibLevel = 6;
  samp->AnalyzeState = SYS_ANALYSIS_STATE_IDLE_e;
  struct Case {
    long level;
    unsigned long status;
  };
  for (const Case& c : {Case{9, PS_ABOVE_UPPER_LIMIT}, Case{50, PS_ABOVE_UPPER_LIMIT}, Case{99, PS_ABOVE_UPPER_LIMIT},
                        Case{109, PS_ABOVE_UPPER_LIMIT}, Case{-1, PS_BELOW_LOWER_LIMIT}}) {
    EXPECT_EQ(WriteParam(handle, 0, 0, 0, 2301, 0.0, c.level), c.status) << c.level;
  }
  for (SYS_ANALYSIS_STATE_t busy : {SYS_ANALYSIS_STATE_ANALYZING_e, SYS_ANALYSIS_STATE_REANALYZING_e}) {
    samp->AnalyzeState = busy;
    for (long level : {0L, 2L, 108L}) EXPECT_EQ(WriteParam(handle, 0, 0, 0, 2301, 0.0, level), PS_NOT_WRITABLE) << level;
  }
  EXPECT_EQ(samp->CalibLevel, 6);
  EXPECT_EQ(samp->AnalyzeState, SYS_ANALYSIS_STATE_REANALYZING_e);
}

// Result numbers read over the bus that share the application's fields with numbers served before:
// each one answers its owner's field, the same as its twin, and nothing for another component or stream.
class ApplicationResultTwins : public ErrorFlagsAndAnalyse {
 protected:
  void SetUp() override {
    ErrorFlagsAndAnalyse::SetUp();
    registerRoutes(psroutes::streamResultsOwner());
  }
  double real(unsigned long number, unsigned long channel, unsigned long step) {
    double value = -7;
    EXPECT_EQ(ReadParam(handle, 0, channel, step, number, &value, nullptr), 0u) << number;
    return value;
  }
};

TEST_F(ApplicationResultTwins, ComponentRFsAndTheIgnoredCalibrationRun) {
  ANYAPP_UNNORMPKRSLT* peak = ANYAPP_Create<ANYAPP_UNNORMPKRSLT>(ANYAPP_UNNORMPKRSLT_CLASS);
  peak->PeakIndexInNormMet = 4;
  peak->NewRF = 1.25;
  peak->CurrentRF = 2.5;
  peak->InitialRF = 3.75;
  peak->FieldCalibFactor = 0.98;
  struct Case {
    unsigned long number, step;
    double value;
  };
  for (const Case& c : {Case{2258, 4, 3.75}, Case{2289, 4, 0.98}, Case{2255, 4, 1.25}, Case{2256, 4, 2.5},
                        Case{2258, 5, 0.0}, Case{2289, 5, 0.0}}) {
    EXPECT_EQ(real(c.number, 0, c.step), c.value) << c.number << " component " << c.step;
  }
  long ignored = -7;
  ASSERT_EQ(ReadParam(handle, 0, 0, 0, 2239, nullptr, &ignored), 0u);
  EXPECT_EQ(ignored, 0);
  ANYAPP_SAMP* samp = ANYAPP_Create<ANYAPP_SAMP>(ANYAPP_SAMP_CLASS);
  samp->bIgnoreCalibRun = true;
  ASSERT_EQ(ReadParam(handle, 0, 0, 0, 2239, nullptr, &ignored), 0u);
  EXPECT_EQ(ignored, 1);
}

TEST_F(ApplicationResultTwins, ExternalAnalogInputsReadEachInputsPresentVoltage) {
  for (unsigned long number = 108; number <= 113; ++number) {
    EXPECT_EQ(real(number, 0, 0), 0.0) << number << " without the inputs' record";
  }
  GC_create<GC_XAI>(GC_XAI_CLASS_NUMBER)->ID = instrument->ID;
  const double volts[] = {0.5, 1.25, 2.0, 4.75, 9.5, -0.25};
  for (i_t input = 1; input <= 6; ++input) GC_BRIDGE_AcceptExternalAnalogInput(input, volts[input - 1]);
  for (i_t input = 1; input <= 6; ++input) {
    const unsigned long number = 107 + static_cast<unsigned long>(input);
    // The channel a register row carries changes nothing: the number names the input.
    for (unsigned long channel : {0UL, 3UL}) {
      EXPECT_EQ(real(number, channel, 0), volts[input - 1]) << number << " channel " << channel;
    }
  }
}

TEST_F(ApplicationResultTwins, StreamDensitiesReadTheStreamsOwnFields) {
  ANYAPP_STREAMRSLT* s = ANYAPP_Create<ANYAPP_STREAMRSLT>(ANYAPP_STREAMRSLT_CLASS);
  s->StreamPos = 3;
  s->SatuRelDensReal = 0.61;
  s->SatuAbsDensIdeal = 0.0462;
  s->AbsDensReal = 0.79;
  s->SatuAbsDensReal = 0.81;
  s->RelDensReal = 0.58;
  s->DryRelDensReal = 0.57;
  struct Case {
    unsigned long number, twin;
    double value;
  };
  for (const Case& c : {Case{2487, 2451, 0.61}, Case{2488, 2448, 0.0462}, Case{2489, 2408, 0.79},
                        Case{2490, 2450, 0.81}}) {
    EXPECT_EQ(real(c.number, 3, 0), c.value) << c.number;
    EXPECT_EQ(real(c.number, 3, 0), real(c.twin, 3, 0)) << c.number << " against " << c.twin;
    EXPECT_EQ(real(c.number, 4, 0), 0.0) << c.number << " on a stream that never ran";
  }
}

// Run control's automation status over the bus: the stream the addressable controller analyses.
TEST(RunControlStatusRoute, AnalysingStreamIsTheControllersAndZeroWithoutOne) {
  UserInitializationCalloutf();
  RUNMODE_RegisterDomain();
  Escher_RuntimeInit();
  GiveDataLock();
  InitConnectionPool();
  psserver::reset();
  psserver::forgetOwners();
  registerRoutes(psroutes::runControlOwner());
  unsigned long handle = 0;
  ASSERT_EQ(EstablishConnection(PS_CLASS_READER, nullptr, nullptr, &handle), 0u);
  long stream = -7;
  ASSERT_EQ(ReadParam(handle, 0, 0, 0, 163, nullptr, &stream), 0u);
  EXPECT_EQ(stream, 0);
  runmode::create<RUNMODE_ADR>()->AnalyzingStream = 3;
  ASSERT_EQ(ReadParam(handle, 0, 0, 0, 163, nullptr, &stream), 0u);
  EXPECT_EQ(stream, 3);
  long slot = -7;
  ASSERT_EQ(ReadParam(handle, 0, 0, 0, 176, nullptr, &slot), 0u);
  EXPECT_EQ(slot, 0);  // no line is being executed
  psserver::reset();
  psserver::forgetOwners();
  Escher_RegisterDomain(RUNMODE_DOMAIN_ID, nullptr);
}
}  // namespace
