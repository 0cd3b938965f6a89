// The integrator transfers through the real libAnalyzerClientDll.so: against AnalyzerCore on the
// simulators (the instrument's program table and integrator settings, and the results of one real
// run), and against the scripted server isrv_server.py for replies no analyser gives.
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"
#include "MethodModule.h"
#include "PEKRModule.h"
#include "PEKRTransfers.h"

#include "AnalyzerCoreTestSupport.h"
#include "ChildProcess.h"
#include "LinkTestSupport.h"
#include "OneAnalysis.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"


#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using Messages = linktest::Messages;

// The PC side's objects over loopback, in folders the test has entered; the library let go at the end.
class PcSide {
 public:
  // Resets the stream handle before any object exists, because that value lives outside this
  // object and would otherwise carry over from an earlier test in the process. The recorder is
  // attached before the configuration is touched, so messages raised from then on are kept. The
  // loopback settings must be in place before connect().
  PcSide() {
    ClientLibrary::DataStreamHandle() = 0;
    instrument = createObject<IInstrument>();
    instrument->Events().advise(recorder);
    config = instrument->DConfig();
    coretest::overLoopback(config);
  }
  // Shuts the library down only if StartAnalyzerCore succeeded, then drops the instrument
  // reference before unbinding. Tests put this object in an inner block or declare it after the
  // folders, so this runs while the folders are still entered.
  ~PcSide() {
    if (started_) ClientLibrary::shutdownGC();
    instrument = nullptr;
    ClientLibrary::Unbind();
  }
  // An ASSERT here leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
  // to stop the test as well. started_ is set between the two steps: if the connection then fails,
  // the destructor still shuts down what was started.
  void connect() {
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    started_ = true;
    ASSERT_EQ(GC::MakeConnection(0), 0);
  }
  // Marks all four channels as not installed first, so the list given is the complete set:
  // use({1}) leaves 2, 3 and 4 out whatever the configuration held before.
  void use(std::initializer_list<int> channels) {
    for (int n = 1; n <= 4; ++n) config->Channel(n)->ChanInstalled(false);
    for (int n : channels) config->Channel(n)->ChanInstalled(true);
  }

  ComRef<IInstrument> instrument;
  // Created by its member initialiser, so it already exists when the constructor body hands it to
  // advise(). Tests read and clear its messages directly.
  std::shared_ptr<linktest::MessageRecorder> recorder = std::make_shared<linktest::MessageRecorder>();
  ComRef<CConfig> config;

 private:
  bool started_ = false;
};

// AnalyzerCore, started by the test that needs it, stopped and the folders left at the end.
class PEKROnAnalyzerCore : public coretest::OnAnalyzerCore {
 protected:
  void TearDown() override { stopCore(); }
};

// Runs the table-reading script with the given arguments and returns its output followed by its
// error text. A script that crashes therefore fails a comparison with "ok\n" and shows its own
// trace in the failure message; one that takes over 30 seconds yields "timeout".
std::string python(const std::vector<std::string>& args) {
  std::vector<std::string> argv{PYTHON, PEKR_TABLES};
  argv.insert(argv.end(), args.begin(), args.end());
  testsupport::ChildProcess p(argv);
  if (!p.wait(30s)) return "timeout";
  return p.out() + p.err();
}

TEST_F(PEKROnAnalyzerCore, EventsAndSettingsGoThereAndBack) {
  ASSERT_NO_FATAL_FAILURE(startCore({"--fitted", "1"}));
  {
    // The inner block ends the PC side's connection before TearDown stops the core it talks to.
    PcSide pc;
    ASSERT_NO_FATAL_FAILURE(pc.connect());
    pc.use({1});
    const auto events = Method::GetIntegrationEvents();
    struct Row {
      bool enabled;
      std::int16_t id;
      float seconds, value;
      float back;  // the value as the upload finds it
    };
    // Real, integer, switch and valueless kinds; one disabled row in the middle.
    const std::vector<Row> rows = {
        {true, 1, 6, 3, 3},       {true, 2, 12, 150, 150}, {false, 9, 15, 40, 0},  {true, 13, 18, 0, 0},
        {true, 18, 24, 1, 1},     {true, 9, 30, 25, 25},   {true, 14, 36, 0, 0},   {true, 3, 42, 5, 0},
        {true, 10, 48, 12.5f, 12.5f}, {true, 11, 54, 7, 7}, {true, 51, 60, 2.5f, 2.5f}, {true, 38, 66, 4, 4},
        {true, 19, 72, 0, 0}};
    const auto ch = events->Channel(1);
    // Event rows count from 1, so rows[e] goes to row e + 1. The disabled one lands in row 3,
    // between rows in use, which makes the compaction visible later.
    for (std::size_t e = 0; e < rows.size(); ++e) {
      const auto r = ch->Events(static_cast<std::int32_t>(e + 1));
      r->Enabled(rows[e].enabled);
      r->EventID(rows[e].id);
      r->StartTime(rows[e].seconds);
      r->Value(rows[e].value);
    }
    events->PEKROnOff(true);
    events->AnyAppDisabled(false);
    events->AnyAppTestConc(true);
    ch->NoiseReduction(2);
    ch->ComputeBaseline(1);
    ch->RelativeThreshold(0);
    ch->SpikeReduction(0.5);
    ch->DeltaTime(0);
    ch->DelayTime(0.25);
    ASSERT_EQ(PEKR::DownloadIntegrationEvents(), 0);
    ASSERT_EQ(PEKR::DownloadIntegrationSpecial(), 0);
    // Thirteen rows were filled and one is disabled, so the download leaves a total of 12.
    EXPECT_EQ(ch->TotalEvents(), 12);

    // The instrument's own table, read by the protocol's Python client: the integrator's codes.
    std::vector<std::string> args{"program0", testsupport::sourcePath("analyzer/Inst/tests"),
                                  std::to_string(ports_.port(6120)), "1"};
    // The script gets the ids of the enabled rows only, in table order: 1, 2, 13, 18 and so on,
    // without the disabled 9 that stood third.
    for (const Row& r : rows)
      if (r.enabled) args.push_back(std::to_string(r.id));
    EXPECT_EQ(python(args), "ok\n");

    // Forget everything on the PC, then read it back.
    events->ClearAllIntegrationEvents();
    // These values differ from the ones sent, so the checks on them below can pass only if the
    // upload really wrote them.
    events->PEKROnOff(false);
    events->AnyAppTestConc(false);
    ch->NoiseReduction(0);
    ch->SpikeReduction(0);
    ch->DeltaTime(5);
    ch->DelayTime(0);
    ASSERT_EQ(PEKR::UploadIntegrationEvents(), 0);
    ASSERT_EQ(PEKR::UploadIntegrationSpecial(), 0);
    EXPECT_EQ(ch->TotalEvents(), 12);
    // k counts the rows that come back, not the rows sent. The disabled third row leaves no gap:
    // rows[3], with id 13, is expected as event 3, and the last row, with id 19, as event 12.
    int k = 0;
    for (const Row& r : rows) {
      if (!r.enabled) continue;
      const auto got = ch->Events(++k);
      SCOPED_TRACE(k);
      EXPECT_TRUE(got->Enabled());
      EXPECT_EQ(got->EventID(), r.id);
      EXPECT_NEAR(got->StartTime(), r.seconds, 1e-4);
      EXPECT_NEAR(got->Value(), r.back, 1e-4);
    }
    // Row 13 was in use before the tables were cleared; with twelve events uploaded it has to stay
    // out of use.
    EXPECT_FALSE(ch->Events(13)->Enabled());
    EXPECT_TRUE(events->PEKROnOff());
    EXPECT_FALSE(events->AnyAppDisabled());
    EXPECT_TRUE(events->AnyAppTestConc());
    EXPECT_EQ(ch->NoiseReduction(), 2);
    EXPECT_EQ(ch->ComputeBaseline(), 1);
    EXPECT_EQ(ch->SpikeReduction(), 0.5);
    // DeltaTime does not return as sent: 0 went out, and 1/6000, about 0.000167, comes back. The 5
    // set in between must be gone.
    EXPECT_NEAR(ch->DeltaTime(), 1.0 / 6000, 1e-9);
    EXPECT_EQ(ch->DelayTime(), 0.25);
    EXPECT_TRUE(pc.recorder->messages.empty());
  }
}

TEST_F(PEKROnAnalyzerCore, ResultsOfOneRunAreWhatTheInstrumentHolds) {
  testsupport::OneAnalysis analysis(root_, ports_);
  std::unique_ptr<testsupport::ChildProcess> core;
  ASSERT_NO_FATAL_FAILURE(analysis.startCore(core));
  // The size has to be taken before the run, since waitForResults() is given it as the state to
  // compare with. The PC folders are entered only once the results are there.
  const long before = testsupport::OneAnalysis::fileSize(root_.path("/var/halvex/ANALYSIS.DAT"));
  const std::string run = analysis.runOnce(*core);
  ASSERT_FALSE(HasFailure()) << run;
  analysis.waitForResults(before);
  ASSERT_NO_FATAL_FAILURE(pc_.enter(root_));
  {
    PcSide pc;
    ASSERT_NO_FATAL_FAILURE(pc.connect());
    pc.use({1, 2, 3});
    pc.config->InstrInfo()->MPUFirmware(4.03312);
    ASSERT_EQ(PEKR::UploadIntegrationResults(), 0);
    EXPECT_TRUE(pc.recorder->messages.empty());
    const auto results = PEKR::GetPEKRResults();
    // Declared outside the channel loop because peak ids run on across channels: if channel 1 held
    // 3 peaks, the first peak of channel 2 would have id 4.
    int id = 0;
    for (int n = 1; n <= testsupport::OneAnalysis::kChannels; ++n) {
      SCOPED_TRACE(n);
      // The script prints the peak count and then four numbers per peak: index, area, height and
      // time. Anything else, such as "timeout", fails the extraction and is shown by the
      // assertion.
      std::istringstream theirs(python({"peaks", testsupport::sourcePath("analyzer/Inst/tests"),
                                        std::to_string(ports_.port(6120)), std::to_string(n)}));
      int count = -1;
      ASSERT_TRUE(theirs >> count) << theirs.str();
      const auto channel = results->Channel(n);
      EXPECT_EQ(channel->PeaksDetected(), count);
      for (int i = 1; i <= count; ++i) {
        int index = 0;
        double area = 0, height = 0, seconds = 0;
        ASSERT_TRUE(theirs >> index >> area >> height >> seconds);
        const auto peak = channel->Peak(i);
        EXPECT_EQ(peak->PeakID(), ++id);
        // Area and height must match exactly; the retention time may differ by the few last-place
        // units that EXPECT_DOUBLE_EQ allows.
        EXPECT_EQ(peak->Area(), area);
        EXPECT_EQ(peak->Height(), height);
        EXPECT_DOUBLE_EQ(peak->Ret(), seconds);
      }
    }
  }
  // Sent after the inner block, when the PC side has already let go. This core belongs to the test
  // and not to the fixture, so the test must end it and check that it exits in time.
  core->signal(SIGTERM);
  EXPECT_TRUE(core->wait(20s));
}

// The peak table and the calibration with its points, downloaded and read back: rows 1, 3 and 4
// enabled and row 2 disabled come back compacted as rows 1-3.
TEST_F(PEKROnAnalyzerCore, PeakTableAndCalibrationGoThereAndBack) {
  ASSERT_NO_FATAL_FAILURE(startCore({"--fitted", "1"}));
  {
    PcSide pc;
    ASSERT_NO_FATAL_FAILURE(pc.connect());
    pc.use({1});
    pc.config->InstrInfo()->MPUFirmware(4.03312);
    const auto table = Method::GetPeakTable();
    const auto cal = Method::GetCalibration();
    const auto ch = table->Channel(1);
    struct PeakRow {
      int row;
      const char* name;
      float ret, abs;
      std::int32_t window;
      bool enabled;
      double intercept, linear;
      int points;
    };
    const std::vector<PeakRow> rows = {{1, "Methane", 61.5f, 3.25f, 5, true, 0.5, 1.25, 25},
                                       {2, "Off", 90, 3, 5, false, 0, 0, 0},
                                       {3, "Ethane", 120.1f, 4.5f, 7, true, 0, 2.5, 3},
                                       {4, "Propane", 183.7f, 6, 9, true, 0.125, 3.75, 0}};
    for (const PeakRow& r : rows) {
      const auto t = ch->Tbl(r.row);
      t->Enabled(r.enabled);
      // The id sent is the original row number, 1, 3 or 4 for the enabled rows; the upload is
      // expected to give the compacted position instead, so Propane goes out as 4 and returns as
      // 3.
      t->PeakID(static_cast<std::int16_t>(r.row));
      t->PkName(r.name);
      t->RetTime(r.ret);
      t->AbsWindow(r.abs);
      t->RetWindow(r.window);
      t->Calibrate(true);
      // Propane refers to peak 1, which keeps its place when row 2 drops out, so the reference
      // must come back unchanged.
      t->RRTPeakNumber(r.row == 4 ? 1 : 0);
      t->InterceptCoeff(r.intercept);
      t->LinearCoeff(r.linear);
      t->Level1(r.row * 10.0);
      const auto p = cal->Channel(1)->Tbl(r.row);
      p->TotalCalibPoints(static_cast<std::int16_t>(r.points));
      // Points count from 0 while rows count from 1. Each value depends on row and point, so a
      // point stored in the wrong place shows up: row 3, point 2 has amount 4.0, area 3002 and
      // level 3. Levels run from 1 to 7 and start again, so point 7 has level 1.
      for (int i = 0; i < r.points; ++i) {
        p->Amount(i, r.row + i * 0.5);
        p->Area(i, 1000.0 * r.row + i);
        p->LevelNr(i, static_cast<std::int16_t>(1 + i % 7));
      }
    }
    cal->DownloadRFCoeff(true);
    cal->DownloadCalPoints(1);
    ASSERT_EQ(PEKR::DownloadPeakTable(), 0);
    ASSERT_EQ(PEKR::DownloadCalibration(), 0);
    // The request for the points was set to 1 above and is used up by the download, which leaves
    // it at 0.
    EXPECT_EQ(cal->DownloadCalPoints(), 0);
    // front() is evaluated only when the expectation fails, that is, when there is at least one
    // message.
    EXPECT_TRUE(pc.recorder->messages.empty()) << pc.recorder->messages.front().first;
    // The instrument's own tables, read by the protocol's Python client: entry k is the k-th enabled
    // row, its points on that entry.
    EXPECT_EQ(python({"entries", testsupport::sourcePath("analyzer/Inst/tests"), std::to_string(ports_.port(6120)), "1",
                      "Methane:25:1000", "Ethane:3:3000", "Propane:0:0"}),
              "ok\n");

    // Forget the PC's copy, then read the instrument's.
    table->ClearAllPeakTables();
    // Names are blanked separately, so the names compared below can come only from the upload.
    for (int c = 1; c <= 4; ++c) ch->Tbl(c)->PkName("");
    cal->ClearAllCalibrationTables();
    ASSERT_EQ(PEKR::UploadPeakTable(), 0);
    ASSERT_EQ(PEKR::UploadCalibrationMethod(), 0);
    ASSERT_EQ(PEKR::UploadCalibrationResults(), 0);
    EXPECT_TRUE(pc.recorder->messages.empty()) << pc.recorder->messages.front().first;
    EXPECT_EQ(ch->TotalPeaks(), 3);
    int k = 0;
    for (const PeakRow& r : rows) {
      if (!r.enabled) continue;
      SCOPED_TRACE(r.name);
      const auto got = ch->Tbl(++k);
      EXPECT_TRUE(got->Enabled());
      EXPECT_EQ(got->PeakID(), k);
      EXPECT_EQ(got->PkName(), r.name);
      EXPECT_NEAR(got->RetTime(), r.ret, 1e-3);
      EXPECT_NEAR(got->AbsWindow(), r.abs, 1e-3);
      EXPECT_EQ(got->RetWindow(), r.window);
      EXPECT_TRUE(got->Calibrate());
      EXPECT_EQ(got->RRTPeakNumber(), r.row == 4 ? 1 : 0);
      // The recalculation after the points fits new curves to the rows that have points.
      if (r.points == 0) {
        EXPECT_EQ(got->InterceptCoeff(), r.intercept);
        EXPECT_EQ(got->LinearCoeff(), r.linear);
      } else {
        // Successive points step 0.5 in amount and 1 in area, a slope of 0.5 or, the other way
        // round, 2. Neither equals the 1.25 or 2.5 that was sent, so an unchanged coefficient
        // would mean that no fit took place.
        EXPECT_NE(got->LinearCoeff(), r.linear);
      }
      EXPECT_EQ(got->Level1(), r.row * 10.0);
      const auto p = cal->Channel(1)->Tbl(k);
      EXPECT_EQ(p->TotalCalibPoints(), r.points);
      for (int i = 0; i < r.points; ++i) {
        EXPECT_EQ(p->Amount(i), r.row + i * 0.5) << i;
        EXPECT_EQ(p->Area(i), 1000.0 * r.row + i) << i;
        EXPECT_EQ(p->LevelNr(i), 1 + i % 7) << i;
      }
    }
    // Row 4 held Propane before the clear; after compaction only rows 1 to 3 are in use.
    EXPECT_FALSE(ch->Tbl(4)->Enabled());
    // This is the largest count of any row, 25 from Methane, and not the sum of 25, 3 and 0.
    EXPECT_EQ(cal->Channel(1)->FoundTotalCalibPoints(), 25);
  }
}

// Replies no analyser gives, from the scripted server: each case a fresh connection on a new script.
TEST(PEKROnScriptedServer, BadRepliesStoreNothingOfTheFailedListAndSaySo) {
  testsupport::PortRange ports;
  testsupport::TempRoot root;
  const std::string script = root.dir() + "/script.json";
  // The script file exists before the server starts with its path; every case below overwrites it.
  std::ofstream(script) << "{}";
  testsupport::ChildProcess server(
      std::vector<std::string>{PYTHON, ISRV_SERVER, std::to_string(ports.port(6120)), script});
  ASSERT_TRUE(server.waitForOutput("ready", 20s)) << server.err();
  struct Case {
    const char* name;
    const char* lists;  // "K": "short" | "sequence"
    long count;         // what 1202 reports
    std::int32_t result;
    // The flags follow the order of the lists. A failed list stores nothing and what was read
    // before it stays, so in the failing cases no true follows a false. A count outside the table
    // is no failure: no peak is stored, but the windows still are.
    bool countsStored, firstStored, secondStored, windowStored;
  };
  // Lists: 0 counts, 1 identification, 2 peak 1, 3 peak 2, 4 windows.
  const std::vector<Case> cases = {
      {"well", "", 2, 0, true, true, true, true},
      {"counts short", R"("0":"short")", 2, 1014, false, false, false, false},
      {"counts out of sequence", R"("0":"sequence")", 2, 1006, false, false, false, false},
      {"identification short", R"("1":"short")", 2, 1014, true, false, false, false},
      {"identification out of sequence", R"("1":"sequence")", 2, 1006, true, false, false, false},
      {"first peak short", R"("2":"short")", 2, 1014, true, false, false, false},
      {"second peak out of sequence: the first stays", R"("3":"sequence")", 2, 1006, true, true, false, false},
      {"windows short: reported at the end", R"("4":"short")", 2, 1014, true, true, true, false},
      {"windows out of sequence", R"("4":"sequence")", 2, 1006, true, true, true, false},
      {"count -1", "", -1, 0, true, false, false, true},
      {"count 101", "", 101, 0, true, false, false, true},
  };
  coretest::PcFolders folders;
  ASSERT_NO_FATAL_FAILURE(folders.enter(root));
  // Declared after the folders, so it is destroyed first, while they are still entered.
  PcSide pc;
  ASSERT_NO_FATAL_FAILURE(pc.connect());
  pc.use({1});
  pc.config->InstrInfo()->MPUFirmware(4.03312);
  const auto results = PEKR::GetPEKRResults();
  const auto table = Method::GetPeakTable();
  const auto ch = results->Channel(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary, so the file is complete and closed before the reconnect below.
    // The values probe the limits of storage: 1e39 exceeds a float, 40000 exceeds a signed 16-bit
    // integer, and of the character codes 67, 300, -5 and 49 only the first and last fit a byte,
    // which leaves "C1".
    std::ofstream(script) << R"({"values": {"1101/0/0": [0, 1, 0], "1202/1/0": [0, )" << c.count
                          << R"(, 0], "1214/1/0": [0, 1, 0], "1215/1/0": [0, 1, 0], "1249/1/0": [0, 1, 0],)"
                          << R"("1335/1/0": [0, 1, 0], "1209/1/1": [0, 1, 0], "1218/1/1": [0, 1, 0],)"
                          << R"("1203/1/1": [1e39, 0, 0], "1204/1/1": [NaN, 0, 0], "1206/1/1": [0, 40000, 0],)"
                          << R"("1176/1/1": [0, 67, 0], "1177/1/1": [0, 300, 0], "1178/1/1": [0, -5, 0],)"
                          << R"("1179/1/1": [0, 49, 0], "1203/1/2": [22.5, 0, 0], "1336/1/1": [0.5, 0, 0]},)"
                          << R"("lists": {)" << c.lists << "}}";
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ASSERT_EQ(GC::MakeConnection(0), 0);
    // Marker values that no script sends, set again for each case because an earlier one may have
    // overwritten them. A marker still present after the upload proves that nothing was stored
    // there.
    ch->PeaksDetected(9);
    ch->Peak(1)->Area(-7);
    ch->Peak(1)->PeakName("old");
    ch->Peak(2)->Area(-7);
    table->Channel(1)->Tbl(1)->WindowLeft(-7);
    // Drops whatever the reconnect reported, so the comparison below sees this upload's messages
    // only.
    pc.recorder->messages.clear();
    EXPECT_EQ(PEKR::UploadIntegrationResults(), c.result);
    if (c.result == 0) {
      EXPECT_TRUE(pc.recorder->messages.empty());
    } else {
      EXPECT_EQ(pc.recorder->messages,
                (Messages{{"Upload Integration Results; ReadParamList error=" + std::to_string(c.result), 0}}));
    }
    // A stored count of 2 is taken as it is, -1 and 101 become 0, and 9 is the marker left when
    // the counts list itself failed.
    EXPECT_EQ(ch->PeaksDetected(), c.countsStored ? (c.count == 2 ? 2 : 0) : 9);
    if (c.firstStored) {
      EXPECT_EQ(ch->Peak(1)->Area(), 1e39);
      // NaN compares unequal even to itself, so EXPECT_EQ could not check it.
      EXPECT_TRUE(std::isnan(ch->Peak(1)->Height()));
      EXPECT_EQ(ch->Peak(1)->SeparationCode(), 0);
      EXPECT_EQ(ch->Peak(1)->PeakName(), "C1");
    } else {
      EXPECT_EQ(ch->Peak(1)->Area(), -7);
      EXPECT_EQ(ch->Peak(1)->PeakName(), "old");
    }
    EXPECT_EQ(ch->Peak(2)->Area(), c.secondStored ? 22.5 : -7);
    // The script sends 0.5 and the table holds 30, a factor of 60.
    EXPECT_EQ(table->Channel(1)->Tbl(1)->WindowLeft(), c.windowStored ? 30 : -7);
  }
  server.signal(SIGTERM);
  server.wait(10s);
}

}  // namespace
