// The integrator transfers against libFakeAnalyzerClientDll.so: the lists they send (checked by
// pekr_tables.py, written from the transfer tables), the values they store, their failures and
// reports, and the two whole-method sequences.
#include "ClientLibrary.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IntegrationEventKinds.h"
#include "IInstrument.h"
#include "MethodModule.h"
#include "PEKRFakeFixture.h"
#include "PEKRModule.h"
#include "PEKRTransfers.h"
#include "RuntimeError.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace {

using Messages = linktest::Messages;

// Common ground for the transfer tests: the results, event and peak table objects the transfers
// work on, a connected fake library, and helpers that set the values the fake instrument reports.
// Channel 1 is in use unless a test chooses others.
class PEKROnFake : public pekrtest::PekrOnFake {
 protected:
  void SetUp() override {
    pekrtest::PekrOnFake::SetUp();
    // A failed ASSERT in the base set-up leaves only that function, so the check is needed to stop
    // here before the members are used.
    if (HasFatalFailure()) return;
    results_ = PEKR::GetPEKRResults();
    events_ = Method::GetIntegrationEvents();
    table_ = Method::GetPeakTable();
    ASSERT_TRUE(results_ && events_ && table_);
    ASSERT_EQ(GC::MakeConnection(0), 0);
    use({1});
    // Reset puts the traffic so far out of the way, so that list(0) and calls() start with the
    // test's own transfers. The tests connect again after each Reset before they transfer
    // anything.
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
  }
  // Takes back the functions installed by the sequence test. They hold references to that test's
  // local variables and must not be called once it has ended.
  void TearDown() override { PEKR::SetPeakTableCalibration({}); }

  // The firmware version decides the multi-level gate: 4.03312 opens it, 2.10000 keeps it closed.
  // The gate governs the 1402 requests and whether RwFactor and RwAlarm are stored.
  void gate(bool multiLevel) { config_->InstrInfo()->MPUFirmware(multiLevel ? 4.03312 : 2.10000); }
  // Peaks of a channel as the instrument reports them: [identified, row] each.
  void peaks(unsigned long ch, const std::vector<std::pair<bool, int>>& p, int baselines = 0, int windows = 0) {
    set(ch, 0, 1202, 0, static_cast<long>(p.size()));
    set(ch, 0, 1249, 0, baselines);
    set(ch, 0, 1335, 0, windows);
    // Peaks count from 1 on the instrument, so element 0 of the vector is reported as peak 1.
    for (std::size_t i = 0; i < p.size(); ++i) {
      set(ch, i + 1, 1209, 0, p[i].first ? 1 : 0);
      set(ch, i + 1, 1218, 0, p[i].second);
    }
  }
  void name(unsigned long ch, unsigned long row, const std::string& text) {
    // A name travels as 20 separate items, 1176 to 1195, with one character code each; the
    // positions behind the text are 0. The cast keeps characters above 127 from turning into
    // negative codes.
    for (std::size_t k = 0; k < 20; ++k)
      set(ch, row, 1176 + k, 0, k < text.size() ? static_cast<unsigned char>(text[k]) : 0);
  }
  std::string pythonResults(const std::string& scenario) {
    testsupport::TempRoot tmp;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the script opens it. The same holds for the list files below.
    std::ofstream(tmp.dir() + "/s.json") << scenario;
    std::string args = " results '" + tmp.dir() + "/s.json'";
    // One file per recorded list, passed in the order sent, so the script can check the sequence
    // of the lists as well as their contents.
    for (int i = 0; i < fake_.ListCount(); ++i) {
      const std::string path = tmp.dir() + "/l" + std::to_string(i);
      std::ofstream(path, std::ios::binary) << fake_.listBytes(i);
      args += " '" + path + "'";
    }
    // The script's output is fetched before the temporary folder goes out of scope and takes the
    // files with it.
    return linktest::run(std::string(PYTHON) + " '" + PEKR_TABLES + "'" + args);
  }

  ComRef<CPEKRResults> results_;
  ComRef<CMethodIntegrationEvents> events_;
  ComRef<CMethodPeakTable> table_;
};

// ---- the results upload's requests

TEST_F(PEKROnFake, ResultsRequestsFollowTheTable) {
  struct Case {
    const char* name;
    // The channels in use, and next to them what channels 1 and 3 report. The scenario text
    // describes the same situation to the script, so both have to be changed together.
    std::set<int> used;
    bool gate;
    std::vector<std::pair<bool, int>> ch1, ch3;
    int baselines1, baselines3, windows1, windows3;
    const char* scenario;
  };
  // The same hundred unidentified peaks twice, as values for the fake and as JSON for the script,
  // built in one loop so that they cannot drift apart.
  std::vector<std::pair<bool, int>> hundred;
  std::string hundredJson;
  for (int i = 1; i <= 100; ++i) {
    hundred.emplace_back(false, 0);
    hundredJson += std::string(i > 1 ? "," : "") + "[false,0]";
  }
  const std::vector<Case> cases = {
      {"no channel used: the run type alone", {}, true, {}, {}, 0, 0, 0, 0, R"({"gate":true,"channels":[]})"},
      {"identified, unidentified, baselines, gate on", {1, 3}, true, {{true, 2}, {false, 0}, {true, 1}}, {{true, 3}},
       2, 0, 2, 1,
       R"({"gate":true,"channels":[{"n":1,"peaks":[[true,2],[false,0],[true,1]],"baselines":2,"windows":2},)"
       R"({"n":3,"peaks":[[true,3]],"baselines":0,"windows":1}]})"},
      {"gate off: no 1402", {1}, false, {{true, 2}, {false, 0}}, {}, 1, 0, 0, 0,
       R"({"gate":false,"channels":[{"n":1,"peaks":[[true,2],[false,0]],"baselines":1,"windows":0}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    use(c.used);
    gate(c.gate);
    peaks(1, c.ch1, c.baselines1, c.windows1);
    peaks(3, c.ch3, c.baselines3, c.windows3);
    EXPECT_EQ(PEKR::UploadIntegrationResults(), 0);
    EXPECT_EQ(pythonResults(c.scenario), "ok\n");
    // Pass 1: 1 + 5 per used channel.
    EXPECT_EQ(list(0).size(), 1 + 5 * c.used.size());
  }
  // A full run of 100 peaks: pass 2 in lists of 99 and 1 peaks, all of it uploaded.
  fake_.Reset();
  ASSERT_EQ(GC::MakeConnection(0), 0);
  use({2});
  gate(true);
  peaks(2, hundred, 100);
  EXPECT_EQ(PEKR::UploadIntegrationResults(), 0);
  EXPECT_EQ(pythonResults(R"({"gate":true,"channels":[{"n":2,"peaks":[)" + hundredJson +
                          R"(],"baselines":100,"windows":0}]})"),
            "ok\n");
  // Two items per peak: 99 peaks fill the first list with 198 items, and the hundredth goes into a
  // second list of 2.
  EXPECT_EQ(list(1).size(), 198u);
  EXPECT_EQ(list(2).size(), 2u);
  EXPECT_EQ(results_->Channel(2)->Peak(100)->PeakID(), 100);
  EXPECT_TRUE(recorder_->messages.empty());
}

// ---- the results' values

TEST_F(PEKROnFake, ResultsValuesAreConvertedAndStored) {
  // Times arrive in minutes and are stored in seconds, so 0.5 must become 30. The peaks of channel
  // 1 cover an identified row, an unidentified peak that still reports a row, and the last row of
  // the table; those of channel 2 cover a row beyond it and none.
  use({1, 2});
  gate(true);
  set(0, 0, 1101, 0, 1);
  peaks(1, {{true, 2}, {false, 5}, {true, 30}}, 1, 2);
  peaks(2, {{true, 31}, {true, 0}});
  set(1, 0, 1214, 0, 2);
  set(1, 0, 1215, 0, 1);
  name(1, 2, std::string("H2"));
  name(1, 30, std::string("  N2 ") + std::string(1, '\0') + "x");
  set(1, 30, 1176 + 7, 0, 300);  // codes outside 0-255 count as NUL
  set(1, 30, 1176 + 8, 0, -5);
  // Peak 1: every value of the table, times in minutes.
  const std::vector<std::tuple<unsigned long, double, long>> peak1 = {
      {1203, 1234.5, 0}, {1204, 56.25, 0}, {1219, 0.5, 0},  {1207, 0.01, 0}, {1208, 1.125, 0}, {1161, 0.25, 0},
      {1163, 0.75, 0},   {1205, 9.5, 0},   {1206, 0, 32676}, {1211, 0, 32677}, {1318, 1.5, 0},  {1324, 2.5, 0},
      {1379, 3.5, 0},    {1330, 0, 7},     {1332, 0.4, 0},  {1333, 0.6, 0},  {1334, -0.05, 0}, {1250, 0.2, 0},
      {1251, 0.8, 0},    {1252, 10.5, 0},  {1253, 11.5, 0}, {1254, 0, 1},    {1255, 0, 100},   {1256, 0, 101}};
  // The values lie on the edges of the accepted ranges: 32676 is kept while 32677 becomes 0, and a
  // baseline index of 100 is kept while a mother index of 101 becomes 0.
  for (const auto& [p, r, i] : peak1) set(1, 1, p, r, i);
  set(1, 2, 1402, 4.75, 0);  // the row's field factor
  set(1, 3, 1330, 0, 256);   // outside 0-255: no alarm
  set(1, 1, 1336, 0.1, 0);
  set(1, 1, 1337, 0.2, 0);
  set(1, 2, 1336, 0.3, 0);
  set(1, 2, 1337, 0.4, 0);
  // Earlier links and values that this run must not leave behind.
  table_->Channel(1)->Tbl(7)->IndexPEKRRslt(9);
  table_->Channel(3)->Tbl(7)->IndexPEKRRslt(9);  // channel 3 is not used: kept
  // Peak 2 has no baseline in this run, so old baseline values would stay visible if the upload
  // only wrote what it receives.
  results_->Channel(1)->Peak(2)->RwFactor(8.0);
  results_->Channel(1)->Peak(2)->BaselineStartTime(5.0);
  results_->Channel(1)->Peak(2)->BaselineIndex(5);

  ASSERT_EQ(PEKR::UploadIntegrationResults(), 0);
  EXPECT_TRUE(recorder_->messages.empty());
  EXPECT_EQ(results_->RunType(), 1);
  const auto c1 = results_->Channel(1);
  EXPECT_EQ(c1->PeaksDetected(), 3);
  // The identified and unidentified counts come from the instrument's items 1214 and 1215, which
  // the set-up gives as 2 and 1.
  EXPECT_EQ(c1->IdentifiedPeaksDetected(), 2);
  EXPECT_EQ(c1->UnidentifiedPeaksDetected(), 1);
  EXPECT_EQ(c1->BaselinesDetected(), 1);
  EXPECT_EQ(table_->Channel(1)->TotalPeakWindows(), 2);
  const auto p1 = c1->Peak(1);
  EXPECT_EQ(p1->PeakID(), 1);
  EXPECT_TRUE(p1->PeakIdentified());
  EXPECT_EQ(p1->PkTableIndex(), 2);
  EXPECT_EQ(p1->PeakName(), "H2");
  EXPECT_EQ(p1->Area(), 1234.5);
  EXPECT_EQ(p1->Height(), 56.25);
  EXPECT_EQ(p1->Ret(), 30.0);
  // 0.01 minutes times 60 need not give exactly the double 0.6, so this and similar products are
  // compared with a tolerance; 0.5 * 60 is exact.
  EXPECT_DOUBLE_EQ(p1->Width(), 0.6);
  EXPECT_EQ(p1->PeakRRT(), 1.125);
  EXPECT_EQ(p1->PeakStartTime(), 15.0);
  EXPECT_EQ(p1->PeakEndTime(), 45.0);
  EXPECT_EQ(p1->ESTD(), 9.5);
  EXPECT_EQ(p1->SeparationCode(), 32676);
  EXPECT_EQ(p1->Verification(), 0);  // 32677 is beyond the bound
  EXPECT_EQ(p1->Assymetry(), 1.5);
  EXPECT_EQ(p1->NewRF(), 2.5);
  EXPECT_EQ(p1->UsedRF(), 3.5);
  // The factor was set on row 2 of the peak table and not on peak 1: it is found through the
  // peak's PkTableIndex.
  EXPECT_EQ(p1->RwFactor(), 4.75);
  EXPECT_TRUE(p1->InitialRFAlarm());
  EXPECT_TRUE(p1->CurrentRFAlarm());
  EXPECT_TRUE(p1->RwAlarm());
  EXPECT_DOUBLE_EQ(p1->RetWindowLeft(), 24.0);
  EXPECT_DOUBLE_EQ(p1->RetWindowRight(), 36.0);
  EXPECT_DOUBLE_EQ(p1->RetWindowShift(), -3.0);
  EXPECT_DOUBLE_EQ(p1->BaselineStartTime(), 12.0);
  EXPECT_DOUBLE_EQ(p1->BaselineEndTime(), 48.0);
  EXPECT_EQ(p1->BaselineStartValue(), 10.5);
  EXPECT_EQ(p1->BaselineEndValue(), 11.5);
  EXPECT_EQ(p1->BaselineType(), 1);
  EXPECT_EQ(p1->BaselineIndex(), 100);
  EXPECT_EQ(p1->BaselineMotherIndex(), 0);
  // Peak 2: unidentified; under the gate its factor is 0; no baseline in this run.
  const auto p2 = c1->Peak(2);
  // The instrument named row 5 for this peak, but since it is not identified it gets the fixed
  // name, and row 5 gets no link back to it.
  EXPECT_EQ(p2->PeakName(), "<Unknown>");
  EXPECT_EQ(p2->RwFactor(), 0.0);
  EXPECT_EQ(p2->BaselineStartTime(), 0.0);
  EXPECT_EQ(p2->BaselineIndex(), 0);
  // Peak 3: a name with blanks around and a NUL inside; alarm out of range.
  EXPECT_EQ(c1->Peak(3)->PeakName(), "N2 x");
  EXPECT_FALSE(c1->Peak(3)->InitialRFAlarm());
  // Rows: 2 and 30 point at their peaks, the stale link of row 7 is gone, the unused channel's kept.
  EXPECT_EQ(table_->Channel(1)->Tbl(2)->IndexPEKRRslt(), 1);
  EXPECT_EQ(table_->Channel(1)->Tbl(30)->IndexPEKRRslt(), 3);
  EXPECT_EQ(table_->Channel(1)->Tbl(5)->IndexPEKRRslt(), 0);
  EXPECT_EQ(table_->Channel(1)->Tbl(7)->IndexPEKRRslt(), 0);
  EXPECT_EQ(table_->Channel(3)->Tbl(7)->IndexPEKRRslt(), 9);
  // The windows belong to table rows and not to peaks: row 1 starts at 0.1 minutes, 6 seconds, and
  // row 2 ends at 0.4 minutes, 24 seconds.
  EXPECT_DOUBLE_EQ(table_->Channel(1)->Tbl(1)->WindowLeft(), 6.0);
  EXPECT_DOUBLE_EQ(table_->Channel(1)->Tbl(2)->WindowRight(), 24.0);
  // Channel 2 numbers on: PeakID 4 and 5; row 31 is beyond the table, row 0 is none.
  EXPECT_EQ(results_->Channel(2)->Peak(1)->PeakID(), 4);
  EXPECT_EQ(results_->Channel(2)->Peak(2)->PeakID(), 5);
  // The out-of-range row is kept in the peak as reported; it just must not lead to a link in the
  // table, which ends at row 30.
  EXPECT_EQ(results_->Channel(2)->Peak(1)->PkTableIndex(), 31);
  for (int r = 1; r <= 30; ++r) EXPECT_EQ(table_->Channel(2)->Tbl(r)->IndexPEKRRslt(), 0) << r;
}

TEST_F(PEKROnFake, CountsOutsideTheirRangesReadNothing) {
  struct Case {
    const char* name;
    long peaks, windows;
    std::int16_t storedPeaks, storedWindows;
    std::size_t lists;  // 1 + windows list
  };
  // Up to 100 peaks and 29 windows are accepted. A count outside its range is stored as 0 and its
  // lists are not sent, which leaves the counts list alone. The 0 peaks case shows that the
  // windows do not depend on there being peaks.
  const std::vector<Case> cases = {
      {"a run without peaks still reads the windows", 0, 3, 0, 3, 2},
      {"101 peaks", 101, 0, 0, 0, 1},
      {"-1 peaks", -1, 0, 0, 0, 1},
      {"30 windows", 0, 30, 0, 0, 1},
      {"29 windows", 0, 29, 0, 29, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    use({1});
    set(1, 0, 1202, 0, c.peaks);
    set(1, 0, 1214, 0, -3);
    set(1, 0, 1335, 0, c.windows);
    EXPECT_EQ(PEKR::UploadIntegrationResults(), 0);
    EXPECT_EQ(results_->Channel(1)->PeaksDetected(), c.storedPeaks);
    // The instrument reports -3 identified peaks in every case, which must be stored as 0.
    EXPECT_EQ(results_->Channel(1)->IdentifiedPeaksDetected(), 0);
    EXPECT_EQ(table_->Channel(1)->TotalPeakWindows(), c.storedWindows);
    EXPECT_EQ(static_cast<std::size_t>(fake_.ListCount()), c.lists);
  }
}

TEST_F(PEKROnFake, WithoutTheMultiLevelGateRwFactorAndRwAlarmStay) {
  gate(false);
  peaks(1, {{true, 1}});
  set(1, 1, 1330, 0, 7);
  set(1, 1, 1402, 9.0, 0);
  const auto p = results_->Channel(1)->Peak(1);
  // Known values before the upload, since the point is that these two are left alone and not set
  // to 0. The instrument does offer 9.0 and an alarm.
  p->RwFactor(2.5);
  p->RwAlarm(false);
  ASSERT_EQ(PEKR::UploadIntegrationResults(), 0);
  EXPECT_EQ(p->RwFactor(), 2.5);
  EXPECT_FALSE(p->RwAlarm());
  // The same alarm item feeds these two fields, and they are stored with the gate closed as well.
  EXPECT_TRUE(p->InitialRFAlarm());
  EXPECT_TRUE(p->CurrentRFAlarm());
}

// Which list fails decides what is kept, what is reported and what comes back.
TEST_F(PEKROnFake, ResultsFailuresEndTheUploadAsTheirPassSays) {
  // With two unidentified peaks and one window a complete upload sends five lists, so the number
  // of the failing list names the pass that breaks. Each failure must be reported once and end the
  // upload with its status.
  struct Case {
    const char* name;
    int failingList;  // 1-based: 1 counts, 2 identification, 3-4 peaks 1-2, 5 windows
    long status;
    std::int32_t result;
    Messages messages;
    bool secondPeakStored, windowsStored;
  };
  const std::vector<Case> cases = {
      {"counts, short reply", 1, 1014, 1014, {{"Upload Integration Results; ReadParamList error=1014", 0}}, false,
       false},
      {"identification, sequence", 2, 1006, 1006, {{"Upload Integration Results; ReadParamList error=1006", 0}},
       false, false},
      {"second peak, short reply", 4, 1014, 1014, {{"Upload Integration Results; ReadParamList error=1014", 0}},
       false, false},
      {"windows: reported at the end only", 5, 1006, 1006,
       {{"Upload Integration Results; ReadParamList error=1006", 0}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    recorder_->messages.clear();
    results_->Channel(1)->PeaksDetected(0);
    // The -1 marks values the upload has not touched; the instrument's own values are 11, 22 and
    // one minute.
    results_->Channel(1)->Peak(1)->Area(-1);
    results_->Channel(1)->Peak(2)->Area(-1);
    table_->Channel(1)->Tbl(1)->WindowLeft(-1);
    peaks(1, {{false, 0}, {false, 0}}, 0, 1);
    set(1, 1, 1203, 11, 0);
    set(1, 2, 1203, 22, 0);
    set(1, 1, 1336, 1, 0);
    pekrtest::NthCall hook{&fake_, "ReadParamList", c.failingList, c.status};
    // The hook points to a local of this loop pass, so it has to be removed again before the pass
    // ends.
    fake_.OnEnter("ReadParamList", &pekrtest::NthCall::hook, &hook);
    EXPECT_EQ(PEKR::UploadIntegrationResults(), c.result);
    fake_.OnEnter("ReadParamList", nullptr, nullptr);
    fake_.ClearResult("ReadParamList");
    EXPECT_EQ(recorder_->messages, c.messages);
    // The peak count comes from the first list: it is stored once that has been read, even if a
    // later pass fails.
    EXPECT_EQ(results_->Channel(1)->PeaksDetected(), c.failingList == 1 ? 0 : 2);
    // Earlier peaks stay; nothing of the failed list is stored.
    EXPECT_EQ(results_->Channel(1)->Peak(1)->Area(), c.failingList > 3 ? 11 : -1);
    EXPECT_EQ(results_->Channel(1)->Peak(2)->Area(), c.secondPeakStored ? 22 : -1);
    EXPECT_EQ(table_->Channel(1)->Tbl(1)->WindowLeft(), c.windowsStored ? 60 : -1);
  }
}

TEST_F(PEKROnFake, AnItemFailureStoresTheListReportsItAndEnds) {
  peaks(1, {{false, 0}, {false, 0}});
  set(1, 1, 1203, 11, 0);
  set(1, 1, 1204, 12, 0, 3);  // the peak's height failed
  set(1, 2, 1203, 22, 0);
  // Cleared beforehand, so that the 3 found at the end can only come from this upload.
  status_->StoreErrorNr(0);
  // A list in which one item failed gives 28, unlike a list that could not be read at all. Its
  // contents are still stored, Area 11 included, but the second peak is no longer requested.
  EXPECT_EQ(PEKR::UploadIntegrationResults(), 28);
  EXPECT_EQ(recorder_->messages.size(), 1u);
  EXPECT_EQ(recorder_->messages[0].first.rfind("Upload Integration Results; Error=3 on paramID=1204", 0), 0u)
      << recorder_->messages[0].first;
  EXPECT_EQ(results_->Channel(1)->Peak(1)->Area(), 11);
  EXPECT_EQ(results_->Channel(1)->Peak(1)->PeakID(), 1);
  EXPECT_NE(results_->Channel(1)->Peak(2)->Area(), 22);
  // The parameter and status of the failed item are kept in the status object as well as in the
  // message.
  EXPECT_EQ(status_->StoreParmID(), 1204);
  EXPECT_EQ(status_->StoreErrorNr(), 3);
}

// ---- event codes

TEST(PEKREventCodes, EveryCodeAgainstTheTable) {
  // A hand-picked set of further codes, -1 among them, followed by the code of each kind the
  // program lists, so a newly added kind is compared with the script without a change here.
  std::vector<std::int32_t> codes = {9, 102, 103, 204, 400, 500, 123456789, 77, -1};
  for (const auto& k : IntegrationEventKinds::All()) codes.push_back(k.code);
  std::string args;
  std::vector<std::tuple<std::int32_t, std::int32_t, double>> inputs;
  for (std::int32_t code : codes)
    for (std::int32_t integer : {0, 1, 7})
      inputs.emplace_back(code, integer, integer == 7 ? 2.5 : -0.125);
  for (const auto& [code, integer, real] : inputs) {
    char arg[96];
    // 17 significant digits carry a double through text unchanged, which the exact comparison of
    // the reals below needs.
    std::snprintf(arg, sizeof arg, " %d:%d:%.17g", code, integer, real);
    args += arg;
  }
  std::istringstream python(linktest::run(std::string(PYTHON) + " '" + PEKR_TABLES + "' events" + args));
  // The script answers with four words per input and in the order of the arguments, so this loop
  // has to run over the same vector. An answer that is missing stops the test instead of comparing
  // old values.
  for (const auto& [code, integer, real] : inputs) {
    std::int32_t n = -1, wantInteger = 0;
    std::string kind;
    double wantReal = 0;
    ASSERT_TRUE(python >> n >> kind >> wantInteger >> wantReal) << code;
    // The conversion changes its integer and real arguments in place, so it works on copies; the
    // inputs are still needed for the failure texts.
    std::int32_t i = integer;
    double r = real;
    bool isInteger = false;
    EXPECT_EQ(PEKR::EventCodeToNumber(code, i, r, isInteger), n) << code << " " << integer;
    EXPECT_EQ(isInteger, kind == "i") << code;
    EXPECT_EQ(i, wantInteger) << code << " " << integer;
    EXPECT_EQ(r, wantReal) << code;
  }
}

// ---- events

TEST_F(PEKROnFake, EventsUploadStoresRowsAsThePCKeepsThem) {
  use({1, 2});
  // The size of an event table is the number of its program steps, so eight steps make the upload
  // expect eight rows. Channel 2 has none.
  for (int e = 1; e <= 8; ++e) ClientLibrary::InsertProgramStep(ClientLibrary::ConnectionHandle(), 0, 1, 0, e);
  struct Row {
    // First what the instrument reports, then what the PC must hold. The start is multiplied by 60
    // throughout (0.1 gives 6 seconds), while the value depends on the kind: a peak width of 0.05
    // minutes becomes 3 seconds, and code 204 takes its integer 4 and not its real 9.
    long code, integer;
    double real, minutes;
    std::int16_t id;
    float value, seconds;
  };
  const std::vector<Row> rows = {
      {0, 0, 0.05, 0.1, 1, 3.0f, 6.0f},           // peak width: minutes to seconds
      {104, 1, 0, 0.2, 18, 1.0f, 12.0f},          // negative peaks on keeps its state
      {10, 1, 0, 0.3, 13, 0.0f, 18.0f},           // integration on carries no value
      {204, 4, 9, 0.4, 0, 4.0f, 24.0f},           // no PC number: an enabled row with EventID 0
      {5, 3, 1e38, 0.5, 2, 0.0f, 30.0f},          // a real beyond 1e37
      {8, 0, std::nan(""), 1e39, 51, 0.0f, 0.0f},  // NaN value, a start time no single holds
      {401, 0, -2e37, 0.1, 10, 0.0f, 6.0f},        // a real below -1e37
      {401, 0, -1e37, 0.1, 10, -1e37f, 6.0f},      // the bound itself is kept
  };
  for (std::size_t e = 0; e < rows.size(); ++e) {
    set(1, e + 1, 1156, 0, rows[e].code);
    set(1, e + 1, 1157, rows[e].minutes, 0);
    set(1, e + 1, 1159, rows[e].real, 0);
    set(1, e + 1, 1158, 0, rows[e].integer);
  }
  // Row 9 lies behind the eight rows received, so it shows that old rows are cleared and not just
  // overwritten.
  events_->Channel(1)->Events(9)->Enabled(true);  // cleared first
  events_->Channel(1)->Events(9)->EventID(5);
  ASSERT_EQ(PEKR::UploadIntegrationEvents(), 0);
  const auto ch = events_->Channel(1);
  EXPECT_EQ(ch->TotalEvents(), 8);
  for (std::size_t e = 0; e < rows.size(); ++e) {
    SCOPED_TRACE(e + 1);
    const auto r = ch->Events(static_cast<std::int32_t>(e + 1));
    EXPECT_TRUE(r->Enabled());
    EXPECT_EQ(r->EventID(), rows[e].id);
    EXPECT_FLOAT_EQ(r->Value(), rows[e].value);
    EXPECT_FLOAT_EQ(r->StartTime(), rows[e].seconds);
  }
  EXPECT_FALSE(ch->Events(9)->Enabled());
  EXPECT_EQ(ch->Events(9)->EventID(), 0);
  // The list: four items a row in the order 1156, 1157, 1159, 1158.
  const auto l = list(0);
  // 8 rows of four items. Index 2 is the third item of row 1, and index 7 the last item of row 2.
  ASSERT_EQ(l.size(), 32u);
  EXPECT_EQ(l[2].parm, 1159u);
  EXPECT_EQ(l[7].parm, 1158u);
  EXPECT_EQ(l[7].step, 2u);
  EXPECT_EQ(calls("ReadProgramInfo"), (std::vector<std::string>{"ReadProgramInfo 1 0", "ReadProgramInfo 2 0"}));
  EXPECT_TRUE(recorder_->messages.empty());
}

TEST_F(PEKROnFake, EventsUploadStopsAskingAfterAFailure) {
  struct Case {
    const char* name;
    const char* failing;
    int failAt;
    long status;
    std::int32_t result;
    // The channels whose table size was asked for, in order; where this ends shows when the upload
    // gave up on the remaining channels.
    std::vector<std::string> sizeReads;
    std::vector<std::int16_t> totals;
    Messages messages;
  };
  // Each case has 31, 2 and 1 entries on channels 1 to 3. As 31 exceeds the 30 rows, channel 1
  // counts as empty and the upload goes on. A failed size read ends the asking but still gives 0.
  // In the last case channel 2 keeps the total of 2, because the size was stored before its list
  // failed.
  const std::vector<Case> cases = {
      {"31 entries: nothing read of that channel", nullptr, 0, 0, 0,
       {"ReadProgramInfo 1 0", "ReadProgramInfo 2 0", "ReadProgramInfo 3 0"}, {0, 2, 1}, {}},
      {"size read fails: result 0, later channels empty", "ReadProgramInfo", 0, 1014, 0, {"ReadProgramInfo 1 0"},
       {0, 0, 0}, {}},
      {"list read fails: later channels not asked", "ReadParamList", 1, 1006, 1006,
       {"ReadProgramInfo 1 0", "ReadProgramInfo 2 0"}, {0, 2, 0},
       {{"Upload Integration Events; ReadParamList error=1006", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    recorder_->messages.clear();
    use({1, 2, 3});
    const long h = ClientLibrary::ConnectionHandle();
    for (int e = 1; e <= 31; ++e) ClientLibrary::InsertProgramStep(h, 0, 1, 0, e);
    for (int e = 1; e <= 2; ++e) ClientLibrary::InsertProgramStep(h, 0, 2, 0, e);
    ClientLibrary::InsertProgramStep(h, 0, 3, 0, 1);
    pekrtest::NthCall hook{&fake_, "ReadParamList", c.failAt, c.status};
    // The size reads take a status for all their calls; the list reads fail at the k-th.
    if (c.failing && std::string(c.failing) == "ReadProgramInfo") fake_.SetResult("ReadProgramInfo", c.status);
    else if (c.failing) fake_.OnEnter("ReadParamList", &pekrtest::NthCall::hook, &hook);
    events_->Channel(2)->Events(1)->EventID(3);
    EXPECT_EQ(PEKR::UploadIntegrationEvents(), c.result);
    fake_.OnEnter("ReadParamList", nullptr, nullptr);
    fake_.ClearResult("ReadParamList");
    fake_.ClearResult("ReadProgramInfo");
    EXPECT_EQ(calls("ReadProgramInfo"), c.sizeReads);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(events_->Channel(n)->TotalEvents(), c.totals[n - 1]) << n;
    EXPECT_EQ(recorder_->messages, c.messages);
    // Holds for all three cases: either the table of channel 1 is too large or its size is
    // unknown, so no list may address it.
    for (int i = 0; i < fake_.ListCount(); ++i) EXPECT_NE(list(i)[0].channel, 1u) << "channel 1 was read";
  }
}

TEST_F(PEKROnFake, AnEventsUploadWithEveryReadAt28StoresAllAndSaysSoOncePerList) {
  use({1, 2});
  const long h = ClientLibrary::ConnectionHandle();
  ClientLibrary::InsertProgramStep(h, 0, 1, 0, 1);
  ClientLibrary::InsertProgramStep(h, 0, 2, 0, 1);
  set(1, 1, 1156, 0, 5);
  set(1, 1, 1159, 2.5, 0, 3);
  set(2, 1, 1156, 0, 6);
  // 28 from the first list ends the size reads; the second channel has no list.
  EXPECT_EQ(PEKR::UploadIntegrationEvents(), 28);
  EXPECT_EQ(events_->Channel(1)->Events(1)->EventID(), 2);
  // The item came with status 3, and its value is stored all the same.
  EXPECT_EQ(events_->Channel(1)->Events(1)->Value(), 2.5f);
  ASSERT_EQ(recorder_->messages.size(), 1u);
  EXPECT_EQ(recorder_->messages[0].first.rfind("Upload Integration Events; Error=3 on paramID=1159", 0), 0u);
  // 28 has its own report naming the failed item, so the general message about the list must not
  // be added to it.
  for (const auto& m : recorder_->messages) EXPECT_EQ(m.first.find("ReadParamList error="), std::string::npos);
}

TEST_F(PEKROnFake, EventsDownloadCompactsRowsAndConvertsValues) {
  use({1, 3});
  const auto ch = events_->Channel(1);
  struct Row {
    bool enabled;
    std::int16_t id;
    float seconds, value;
  };
  // Disabled rows and rows with EventID 0 are left out and the others close up: rows 1, 3, 5 and 6
  // become steps 1 to 4.
  const std::vector<Row> rows = {{true, 1, 6, 3},  {false, 2, 9, 9}, {true, 9, 12, 2.5f}, {true, 0, 15, 1},
                                 {true, 9, 18, 3.5f}, {true, 60, 21, 1}};
  for (std::size_t e = 0; e < rows.size(); ++e) {
    const auto r = ch->Events(static_cast<std::int32_t>(e + 1));
    r->Enabled(rows[e].enabled);
    r->EventID(rows[e].id);
    r->StartTime(rows[e].seconds);
    r->Value(rows[e].value);
  }
  ASSERT_EQ(PEKR::DownloadIntegrationEvents(), 0);
  // The instrument's table is emptied, then gets one step per row, and only then are the values
  // written, two per row. Channel 3 has no events: its table is emptied and no list follows.
  EXPECT_EQ(calls(), (std::vector<std::string>{"PresetProgram 0 1 0", "InsertProgramStep 0 1 0 1",
                                               "InsertProgramStep 0 1 0 2", "InsertProgramStep 0 1 0 3",
                                               "InsertProgramStep 0 1 0 4", "WriteParamList n=8",
                                               "PresetProgram 0 3 0"}));
  EXPECT_EQ(ch->TotalEvents(), 4);
  EXPECT_EQ(events_->Channel(3)->TotalEvents(), 0);
  const auto l = list(0);
  struct Want {
    std::uint32_t step, parm;
    double real;
    std::int32_t integer;
  };
  // Start times go back to minutes, 6 seconds giving 0.1. The integer part is rounded to the
  // nearest even number at a half, so 2.5 gives 2 and 3.5 gives 4.
  const std::vector<Want> want = {{1, 1104, 0.1, 0}, {1, 1105, 0.05, 0}, {2, 1104, 0.2, 0}, {2, 1113, 2.5, 2},
                                  {3, 1104, 0.3, 0}, {3, 1113, 3.5, 4},  {4, 1104, 0.35, 0}, {4, 1164, 1, 1}};
  ASSERT_EQ(l.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l[i].channel, 1u);
    EXPECT_EQ(l[i].method, 0u);
    EXPECT_EQ(l[i].step, want[i].step);
    EXPECT_EQ(l[i].parm, want[i].parm);
    // The rows keep their seconds in single precision, so the minutes match only approximately.
    EXPECT_NEAR(l[i].real, want[i].real, 1e-7);
    // The integer that goes with a start time is left unchecked.
    if (want[i].parm != 1104) {
      EXPECT_EQ(l[i].integer, want[i].integer);
    }
  }
}

TEST_F(PEKROnFake, EventsDownloadWritesNoListOverAnUnbuiltTable) {
  struct Case {
    const char* name;
    const char* failing;
    long status;
    std::vector<std::string> calls;
  };
  // The calls must end at the step that failed: without an emptied table no steps are added, and
  // without its steps no list is written. Channel 2 is enabled too, but no call for it may appear.
  const std::vector<Case> cases = {
      {"preset fails", "PresetProgram", 16, {"PresetProgram 0 1 0"}},
      {"insert fails", "InsertProgramStep", 16, {"PresetProgram 0 1 0", "InsertProgramStep 0 1 0 1"}},
      {"write fails: later channels not rebuilt", "WriteParamList", 1014,
       {"PresetProgram 0 1 0", "InsertProgramStep 0 1 0 1", "WriteParamList n=2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    recorder_->messages.clear();
    use({1, 2});
    for (int n = 1; n <= 2; ++n) {
      events_->Channel(n)->Events(1)->Enabled(true);
      events_->Channel(n)->Events(1)->EventID(3);
    }
    fake_.SetResult(c.failing, c.status);
    EXPECT_EQ(PEKR::DownloadIntegrationEvents(), c.status);
    fake_.ClearResult(c.failing);
    EXPECT_EQ(calls(), c.calls);
    // The first non-zero status is the result even when nothing later fails.
    EXPECT_EQ(events_->Channel(2)->TotalEvents(), 1);
  }
}

// ---- integrator settings

TEST_F(PEKROnFake, SettingsBothWays) {
  use({2, 4});
  const auto e = events_;
  e->PEKROnOff(true);
  e->AnyAppDisabled(false);
  e->AnyAppTestConc(true);
  e->Channel(2)->NoiseReduction(3);
  e->Channel(2)->ComputeBaseline(1);
  e->Channel(2)->RelativeThreshold(-7);
  e->Channel(2)->SpikeReduction(0.25);
  // An interval of 0 is the special case here: the download replaces it before sending, in the
  // object as well as in the list.
  e->Channel(2)->DeltaTime(0);
  e->Channel(2)->DelayTime(1.5);
  e->Channel(4)->DeltaTime(0.02);
  ASSERT_EQ(PEKR::DownloadIntegrationSpecial(), 0);
  // A channel without a sample interval gets the smallest, and keeps it.
  EXPECT_DOUBLE_EQ(e->Channel(2)->DeltaTime(), 1.0 / 6000);
  const auto l = list(0);
  // Three instrument-wide items on channel 0, then six for each used channel, in channel order. In
  // each group 1171 comes before 1170.
  ASSERT_EQ(l.size(), 3u + 6 * 2);
  const std::vector<std::tuple<std::uint32_t, std::uint32_t, double, std::int32_t>> want = {
      {0, 1100, 0, 1},   {0, 2304, 0, 0},     {0, 2300, 0, 1},          {2, 1169, 0, 3},   {2, 1171, 0, 1},
      {2, 1170, 0, -7},  {2, 1172, 0.25, 0},  {2, 1173, 1.0 / 6000, 0}, {2, 1174, 1.5, 0}, {4, 1169, 0, 0},
      {4, 1171, 0, 0},   {4, 1170, 0, 0},     {4, 1172, 0, 0},          {4, 1173, 0.02, 0}, {4, 1174, 0, 0}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l[i].channel, std::get<0>(want[i]));
    EXPECT_EQ(l[i].parm, std::get<1>(want[i]));
    // Compared exactly, since the settings are sent without any conversion of units, unlike the
    // event times.
    EXPECT_EQ(l[i].real, std::get<2>(want[i]));
    EXPECT_EQ(l[i].integer, std::get<3>(want[i]));
    EXPECT_EQ(l[i].step, 0u);
  }

  // Upload: the same items; 1 is true, any other number false.
  set(0, 0, 1100, 0, 2);
  set(0, 0, 2304, 0, 1);
  set(0, 0, 2300, 0, -1);
  set(4, 0, 1169, 0, 9);
  set(4, 0, 1171, 0, 5);
  set(4, 0, 1170, 0, 6);
  set(4, 0, 1172, 0.75, 0);
  set(4, 0, 1173, 0.125, 0);
  set(4, 0, 1174, 2.25, 0);
  ASSERT_EQ(PEKR::UploadIntegrationSpecial(), 0);
  EXPECT_FALSE(e->PEKROnOff());
  EXPECT_TRUE(e->AnyAppDisabled());
  EXPECT_FALSE(e->AnyAppTestConc());
  EXPECT_EQ(e->Channel(4)->NoiseReduction(), 9);
  EXPECT_EQ(e->Channel(4)->ComputeBaseline(), 5);
  EXPECT_EQ(e->Channel(4)->RelativeThreshold(), 6);
  EXPECT_EQ(e->Channel(4)->SpikeReduction(), 0.75);
  EXPECT_EQ(e->Channel(4)->DeltaTime(), 0.125);
  EXPECT_EQ(e->Channel(4)->DelayTime(), 2.25);
  // The fake has no values for channel 2, so it reports 0. The upload stores that as it is; the
  // smallest interval is put in by the download only.
  EXPECT_EQ(e->Channel(2)->DeltaTime(), 0.0);
  EXPECT_EQ(list(1).size(), 15u);

  // A failed read stores nothing and says so at the end.
  set(4, 0, 1169, 0, 11);
  // The instrument now offers 11 for a field that holds 9, so a list stored in spite of the
  // failure would be seen.
  fake_.SetResult("ReadParamList", 1014);
  EXPECT_EQ(PEKR::UploadIntegrationSpecial(), 1014);
  fake_.ClearResult("ReadParamList");
  EXPECT_EQ(e->Channel(4)->NoiseReduction(), 9);
  // Comparing all messages also shows that the two successful transfers before this one reported
  // nothing.
  EXPECT_EQ(recorder_->messages, (Messages{{"Upload Integration Special; ReadParamList error=1014", 0}}));
}

// ---- the frame

TEST_F(PEKROnFake, NoChannelUsedStillSendsTheInstrumentWideLists) {
  use({});
  gate(true);
  EXPECT_EQ(PEKR::UploadIntegrationResults(), 0);
  EXPECT_EQ(PEKR::UploadIntegrationSpecial(), 0);
  EXPECT_EQ(PEKR::DownloadIntegrationSpecial(), 0);
  EXPECT_EQ(PEKR::UploadIntegrationEvents(), 0);
  EXPECT_EQ(PEKR::DownloadIntegrationEvents(), 0);
  // The three lists are the run type alone, then the three settings read and written. The event
  // transfers work channel by channel and send nothing at all.
  EXPECT_EQ(calls(), (std::vector<std::string>{"ReadParamList n=1", "ReadParamList n=3", "WriteParamList n=3"}));
}

TEST_F(PEKROnFake, TheSequencesStopAtTheFirstFailure) {
  std::vector<std::string> ran;
  std::map<std::string, std::int32_t> status;
  const auto op = [&](const char* name) {
    // The name is captured by value because the returned function outlives the call that made it.
    // The log and the status map are shared by reference, and a name without an entry gives status
    // 0.
    return [&, name] {
      ran.emplace_back(name);
      return status[name];
    };
  };
  PEKR::SetPeakTableCalibration({op("UploadPeakTable"), op("DownloadPeakTable"), op("UploadCalibrationMethod"),
                                 op("DownloadCalibration"), op("UploadCalibrationResults")});
  use({1});
  // One enabled event, so a download of the events sends a list. With the settings list that makes
  // the 2 library lists of a complete run.
  events_->Channel(1)->Events(1)->Enabled(true);
  events_->Channel(1)->Events(1)->EventID(3);
  struct Case {
    const char* name;
    bool download;
    const char* failing;  // a fake function or a double
    std::int32_t result;
    std::vector<std::string> doubles;
    // Lists that reached the fake library. The peak table and calibration steps are doubles that
    // send none, so this counts the events and settings steps alone.
    std::size_t libraryLists;
  };
  // The order is events, settings, peak table, calibration, and the first status other than 0 ends
  // the sequence and is returned. The upload with a failed size read is the exception: the events
  // step gives 0 for it, so everything else still runs and only the settings list is sent.
  const std::vector<Case> cases = {
      {"download, all well", true, nullptr, 0, {"DownloadPeakTable", "DownloadCalibration"}, 2},
      {"download, events fail: nothing else sent", true, "PresetProgram", 16, {}, 0},
      {"download, settings fail", true, "WriteSpecial", 28, {}, 2},
      {"download, peak table fails", true, "DownloadPeakTable", 5, {"DownloadPeakTable"}, 2},
      {"download, calibration's status is the result", true, "DownloadCalibration", 7,
       {"DownloadPeakTable", "DownloadCalibration"}, 2},
      {"upload, all well", false, nullptr, 0,
       {"UploadPeakTable", "UploadCalibrationMethod", "UploadCalibrationResults"}, 2},
      {"upload, events fail", false, "ReadProgramInfo", 0,
       {"UploadPeakTable", "UploadCalibrationMethod", "UploadCalibrationResults"}, 1},
      {"upload, events list fails", false, "ReadParamList", 1014, {}, 1},
      {"upload, settings fail", false, "SecondRead", 1014, {}, 2},
      {"upload, calibration method fails", false, "UploadCalibrationMethod", 9,
       {"UploadPeakTable", "UploadCalibrationMethod"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    // Gives the instrument one event, so the events upload has a list to read and the second read
    // is the one for the settings.
    ClientLibrary::InsertProgramStep(ClientLibrary::ConnectionHandle(), 0, 1, 0, 1);
    ran.clear();
    status.clear();
    const std::string failing = c.failing ? c.failing : "";
    pekrtest::NthCall second{&fake_, "ReadParamList", 2, 1014};
    // The name in the case selects the way to fail: one bad item in the settings list, the second
    // list read, a double's status, or a status for a library function. The first two are no
    // function names and have to be caught before the general branch.
    if (failing == "WriteSpecial") fake_.SetWriteStatus(0, 1100, 4);
    else if (failing == "SecondRead") fake_.OnEnter("ReadParamList", &pekrtest::NthCall::hook, &second);
    else if (failing.rfind("Download", 0) == 0 || failing.rfind("Upload", 0) == 0) status[failing] = c.result;
    else if (!failing.empty()) fake_.SetResult(c.failing, c.result == 0 ? 1014 : c.result);
    const std::int32_t result = c.download ? PEKR::DownloadPEKRMethod() : PEKR::UploadPEKRMethod();
    fake_.OnEnter("ReadParamList", nullptr, nullptr);
    if (!failing.empty()) fake_.ClearResult(failing == "SecondRead" ? "ReadParamList" : c.failing);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ran, c.doubles);
    EXPECT_EQ(static_cast<std::size_t>(fake_.ListCount()), c.libraryLists);
  }
}

// ---- the results objects

TEST(PEKRResultsObjects, LayoutAndIndexes) {
  auto results = createObject<CPEKRResults>();
  // 18 + 4 * (38 + 100 * 198) = 79370, which ties the constant to the number of bytes that the
  // report and the reader count on.
  EXPECT_EQ(CPEKRResults::kBlockSize, 79370u);
  EXPECT_FALSE(results->Channel(0));
  EXPECT_FALSE(results->Channel(5));
  EXPECT_EQ(results->Channel(4)->ChannelNumber(), 4);
  EXPECT_FALSE(results->Channel(1)->Peak(0));
  EXPECT_FALSE(results->Channel(1)->Peak(101));
  EXPECT_FALSE(results->IsDataChanged());
  const auto peak = results->Channel(3)->Peak(100);
  peak->PeakName("abc");
  EXPECT_EQ(peak->PeakName(), "abc");
  EXPECT_TRUE(results->IsDataChanged());
  // The change is in a peak, so the run's own record still counts as unchanged.
  EXPECT_FALSE(results->IsDataChanged(false));
  // 25 letters, of which the field keeps the first 20.
  peak->PeakName("ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(peak->PeakName(), "ABCDEFGHIJKLMNOPQRST");
}

}  // namespace
