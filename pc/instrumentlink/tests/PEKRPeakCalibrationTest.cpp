// The peak-table and calibration transfers against libFakeAnalyzerClientDll.so: the lists they send
// (expected lists typed from the transfer tables), the values they store, the point modes and the
// 80-point limit, and their failures.
#include "ClientLibrary.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IInstrument.h"
#include "MethodModule.h"
#include "PEKRFakeFixture.h"
#include "PEKRModule.h"
#include "PEKRTransfers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// (Channel, Method, Step, ParmID) of a list's items.
using PcKey = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

// Firmware numbers for the gates: none, multi-level only, every gate.
constexpr double kFwNoGate = 2.10000;
// Unlike 2.10000, this value adds setting 1420, row items 1400, 1401 and 1403, and calibration
// points addressed by number through 1384-1386.
constexpr double kFwMultiLevel = 2.15;
// Adds to the multi-level items the four row coefficients 1471-1474, the settings 1387 and 2065,
// and 1402 beside the row's calibration coefficients.
constexpr double kFwAllGates = 4.03312;

// Drives the PEKR transfers with the peak table, calibration and results objects that static
// getters hand out. A test fills those objects or the fake's values, runs one transfer, then
// compares the recorded calls and lists or the stored values. Because the objects are shared,
// TearDown() has to empty them, while restart() renews just the fake, the connection, the messages
// and the stored error.
class PeakCalOnFake : public pekrtest::PekrOnFake {
 protected:
  void SetUp() override {
    pekrtest::PekrOnFake::SetUp();
    // A fatal assertion in the base leaves only the base's function, so without this check the
    // lines below would run on pointers that were not set.
    if (HasFatalFailure()) return;
    table_ = Method::GetPeakTable();
    cal_ = Method::GetCalibration();
    results_ = PEKR::GetPEKRResults();
    ASSERT_TRUE(table_ && cal_ && results_);
    use({1});
    firmware(kFwAllGates);
    restart();
  }
  // Keeps the tables, the channels in use and the firmware number, so rows made before a loop
  // serve each of its cases. Values given with set() and entries() have to be given again
  // afterwards. The reset comes before the connection, and list numbers then count from 0.
  void restart() {
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    recorder_->messages.clear();
    status_->StoreErrorNr(0);
  }
  void firmware(double v) { config_->InstrInfo()->MPUFirmware(v); }
  // The method comes second here but last in set(). For calibration points it holds the point
  // number, so {1, 11, 1, 1384} is channel 1, point 11, entry 1.
  std::vector<PcKey> keys(int i) const {
    std::vector<PcKey> out;
    for (const pekrtest::ListItem& it : list(i)) out.emplace_back(it.channel, it.method, it.step, it.parm);
    return out;
  }
  // A row that takes part in a download.
  ComRef<CMethPeakTableRecord> row(int ch, int c, const std::string& name = "Pk") {
    // c is the table row from 1, which need not be the entry number on the instrument, as rows
    // that take no part are skipped in the numbering. Both Enabled and a PeakID other than 0 are
    // needed; callers take a row out again with Enabled(false).
    const auto r = table_->Channel(ch)->Tbl(c);
    r->Enabled(true);
    r->PeakID(static_cast<std::int16_t>(c));
    r->PkName(name);
    return r;
  }
  bool wasWritten(unsigned long method, unsigned long ch, unsigned long step, unsigned long parm, double* real = nullptr,
                  long* integer = nullptr) const {
    double r = 0;
    long i = 0;
    const bool found = written_(method, ch, step, parm, &r, &i) != 0;
    if (real) *real = r;
    if (integer) *integer = i;
    return found;
  }
  // The instrument's program table of a channel holds `n` entries.
  void entries(unsigned long ch, unsigned long program, int n) {
    // Goes through the client library with the open handle, so call it after restart(). Program 1
    // is the peak table and 2 the calibration table; n = 0 leaves a preset table without entries.
    ClientLibrary::PresetProgram(ClientLibrary::ConnectionHandle(), 0, static_cast<std::int32_t>(ch),
                                 static_cast<std::int32_t>(program));
    for (int k = 1; k <= n; ++k)
      ClientLibrary::InsertProgramStep(ClientLibrary::ConnectionHandle(), 0, static_cast<std::int32_t>(ch),
                                       static_cast<std::int32_t>(program), k);
  }
  // Also called inside tests to empty the tables between cases. It leaves the fake's recorded
  // calls alone, so those callers follow it with restart().
  void TearDown() override {
    table_->ClearAllPeakTables();
    // The method's clear keeps the calibration results: the next test starts from empty tables.
    for (int n = 1; n <= 4; ++n)
      for (int c = 1; c <= 30; ++c) {
        // The reference matters: the fill has to reach the stored record, and zeroing its bytes
        // clears counts, factors and points together.
        auto& record = cal_->Channel(n)->Tbl(c)->record();
        std::fill(record.data(), record.data() + record.size(), std::uint8_t{0});
      }
    // Both switches outlast a test; a mode or coefficient flag left on would change the lists the
    // next test expects.
    cal_->DownloadCalPoints(0);
    cal_->DownloadRFCoeff(false);
    // Otherwise a reference peak chosen in one test would add item 1320 to a row list of the next.
    for (int n = 1; n <= 4; ++n)
      for (int c = 1; c <= 30; ++c) table_->Channel(n)->Tbl(c)->RRTPeakNumber(0);
  }

  ComRef<CMethodPeakTable> table_;
  ComRef<CMethodCalibration> cal_;
  ComRef<CPEKRResults> results_;
};

// The parameters of a list in order, typed from the transfer tables.
std::vector<std::uint32_t> pcParms(const std::vector<PcKey>& k) {
  std::vector<std::uint32_t> out;
  for (const auto& t : k) out.push_back(std::get<3>(t));
  return out;
}
// Both ends are included: pcRange(1176, 1201) gives 26 parameters.
std::vector<std::uint32_t> pcRange(std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t p = from; p <= to; ++p) out.push_back(p);
  return out;
}
// Keeps the order of the parts, which counts because the tests compare whole vectors: the same
// parameters in another order fail.
std::vector<std::uint32_t> pcJoin(std::initializer_list<std::vector<std::uint32_t>> parts) {
  std::vector<std::uint32_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---- peak table

TEST_F(PeakCalOnFake, PeakTableDownloadNumbersTheRowsThatTakePart) {
  // Five rows are set up and three are sent. Row 2 is disabled and row 5 has PeakID 0, so rows 1,
  // 3 and 4 become entries 1, 2 and 3.
  struct Case {
    const char* name;
    double fw;
    std::size_t items;
  };
  // The reference peak's row list carries one more item.
  for (const Case& c : {Case{"GOST gate: 30 items", kFwAllGates, 30}, Case{"no GOST gate: 26 items", kFwMultiLevel, 26}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    restart();
    firmware(c.fw);
    table_->Channel(1)->ReferenceMode(true);
    // Times are held in seconds and sent in minutes: 90 goes as 1.5, and the window of 30 in row 3
    // as 0.5.
    row(1, 1, "Met")->RetTime(90);
    row(1, 2)->Enabled(false);
    row(1, 3, "Eth")->AbsWindow(30);
    const auto ref = row(1, 4, "Pro");
    // Makes row 4 the reference peak, which is why its list alone has item 1320.
    ref->RRTPeakNumber(1);
    ref->SelectMode(3);
    ref->RetWindow(7);
    ref->Calibrate(true);
    ref->GOST7_UB_TA1(0.25);
    table_->Channel(1)->Tbl(5)->Enabled(true);  // PeakID 0: not sent
    ASSERT_EQ(PEKR::DownloadPeakTable(), 0);
    // The numbers are method, channel, then program and entry for the program calls, or step,
    // parameter, real and integer for WriteParam. 1320 is first written as 0, and the reference
    // row's list later sets it. Each entry has to be inserted before the list that fills it.
    const std::vector<std::string> order = {
        "PresetProgram 0 1 1", "WriteParam 0 1 0 1175 0 1", "WriteParam 0 1 0 1320 0 0",
        "InsertProgramStep 0 1 1 1", "WriteParamList n=" + std::to_string(c.items),
        "InsertProgramStep 0 1 1 2", "WriteParamList n=" + std::to_string(c.items),
        "InsertProgramStep 0 1 1 3", "WriteParamList n=" + std::to_string(c.items + 1)};
    EXPECT_EQ(calls(), order);
    // Row 1: three codes of "Met" then 17 zeros, the time in minutes.
    const auto first = list(0);
    ASSERT_EQ(first.size(), c.items);
    // The row list is 20 name codes (1176-1195), six row values (1196-1201) and, with the GOST
    // gate, four coefficients. That gives 26 or 30 items.
    const std::vector<std::uint32_t> rowParms =
        pcJoin({pcRange(1176, 1201), c.items == 30 ? pcRange(1471, 1474) : std::vector<std::uint32_t>{}});
    EXPECT_EQ(pcParms(keys(0)), rowParms);
    // The name takes one item per character, and the unused places are sent as 0 rather than left
    // out.
    for (std::size_t k = 0; k < 20; ++k) {
      EXPECT_EQ(first[k].integer, k < 3 ? static_cast<std::int32_t>("Met"[k]) : 0) << k;
      EXPECT_EQ(first[k].step, 1u);
      EXPECT_EQ(first[k].channel, 1u);
    }
    EXPECT_DOUBLE_EQ(first[20].real, 1.5);
    // Row 3 is entry 2.
    const auto second = list(1);
    EXPECT_EQ(second[0].step, 2u);
    EXPECT_DOUBLE_EQ(second[21].real, 0.5);
    // Row 4 is entry 3 and the reference peak: 1320 carries the entry number.
    const auto third = list(2);
    // Index 22 is 1176 + 22 = 1198, the window in percent; 23 is 1199, the calibrate flag; 25 is
    // 1201, the select mode.
    EXPECT_EQ(third[22].integer, 7);
    EXPECT_EQ(third[23].integer, 1);
    EXPECT_EQ(third[25].integer, 3);
    EXPECT_EQ(third[26].parm, 1320u);
    // Step 0 addresses the channel and not the row, so this one item differs in step from the rest
    // of its list. Its value is entry 3, not table row 4.
    EXPECT_EQ(third[26].step, 0u);
    EXPECT_EQ(third[26].integer, 3);
    if (c.items == 30) {
      // Item 1320 at index 26 moves the coefficients to 27-30, so index 30 is 1474.
      EXPECT_DOUBLE_EQ(third[30].real, 0.25);
    }
    unsigned long e[30];
    EXPECT_EQ(entries_(1, 1, e, 30), 3);
  }
}

TEST_F(PeakCalOnFake, PeakTableDownloadFailuresStopOnlyTheirChannel) {
  // A failed preset or insert ends the channel, since a row list needs its entry, but a failed
  // mode write does not. Channel 2 is sent in each case, and the result is still the failure from
  // channel 1.
  use({1, 2});
  row(1, 1);
  row(1, 2);
  row(2, 1);
  struct Case {
    const char* name;
    const char* function;
    int failAt;  // the n-th call of it
    std::int32_t result;
    std::vector<std::string> lists;  // "channel:step" of the lists sent
  };
  // Calls are counted over the whole download: the first two inserts belong to channel 1 and, when
  // both succeed, the third to channel 2.
  const std::vector<Case> cases = {
      {"channel 1's preset fails: its rows stay home", "PresetProgram", 1, 16, {"2:1"}},
      {"first insert fails: the row and the rest of channel 1 stay home", "InsertProgramStep", 1, 16, {"2:1"}},
      {"second insert fails", "InsertProgramStep", 2, 16, {"1:1", "2:1"}},
      {"the mode write fails: rows still go", "WriteParam", 1, 5, {"1:1", "1:2", "2:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    pekrtest::NthCall hook{&fake_, c.function, c.failAt, c.result};
    fake_.OnEnter(c.function, &pekrtest::NthCall::hook, &hook);
    EXPECT_EQ(PEKR::DownloadPeakTable(), c.result);
    // The hook object lives on this iteration's stack, so it has to be unhooked before the scope
    // ends. The forced status is cleared too, because the hook itself clears it only at the
    // function's next call.
    fake_.OnEnter(c.function, nullptr, nullptr);
    fake_.ClearResult(c.function);
    std::vector<std::string> sent;
    for (int i = 0; i < fake_.ListCount(); ++i) {
      const auto items = list(i);
      ASSERT_EQ(items.size(), 30u);  // never a list without its name items
      sent.push_back(std::to_string(items[0].channel) + ":" + std::to_string(items[0].step));
    }
    EXPECT_EQ(sent, c.lists);
  }
}

TEST_F(PeakCalOnFake, PeakTableUploadConvertsAndBoundsWhatItReads) {
  // Each row holds values at or past a limit, to show what is stored in their place. This firmware
  // leaves out the GOST items, so a row list has 27 items.
  firmware(kFwMultiLevel);
  use({1, 2});
  entries(1, 1, 3);
  entries(2, 1, 30);  // more than a table holds: nothing read
  set(1, 0, 1175, 0, 1);
  // Row 1: codes 77, 101, 0, 65; 20000 minutes; select mode 5; the reference peak (entry 1).
  const long codes[] = {77, 101, 0, 65};
  // The 0 in third place ends the name, so the 65 after it is ignored and "Me" remains.
  for (int k = 0; k < 4; ++k) set(1, 1, 1176 + k, 0, codes[k]);
  set(1, 1, 1196, 20000, 0);
  set(1, 1, 1197, 0.5, 0);
  set(1, 1, 1198, 0, 12);
  set(1, 1, 1199, 0, 1);
  set(1, 1, 1201, 0, 5);
  set(1, 1, 1320, 0, 1);
  // Row 2: a code above 255 ends the name; a window of -1 %, NaN time; select mode 4; not the reference.
  set(1, 2, 1176, 0, 'A');
  set(1, 2, 1177, 0, 300);
  set(1, 2, 1178, 0, 'B');
  set(1, 2, 1196, std::numeric_limits<double>::quiet_NaN(), 0);
  set(1, 2, 1198, 0, -1);
  set(1, 2, 1200, 0, 2);
  set(1, 2, 1201, 0, 4);
  set(1, 2, 1320, 0, 1);
  // Row 3: an item status: its value is taken as it came (28).
  set(1, 3, 1176, 0, 'C', 4);
  set(1, 3, 1196, 0.25, 0);
  // Item status 4 makes the list return 28. Row 3 is stored all the same: its name is "C" and 0.25
  // minutes become 15 seconds.
  EXPECT_EQ(PEKR::UploadPeakTable(), 28);
  const auto ch1 = table_->Channel(1);
  EXPECT_EQ(ch1->TotalPeaks(), 3);
  EXPECT_TRUE(ch1->ReferenceMode());
  const auto r1 = ch1->Tbl(1);
  EXPECT_TRUE(r1->Enabled());
  EXPECT_EQ(r1->PeakID(), 1);
  EXPECT_EQ(r1->PkName(), "Me");
  // 20000 minutes would be 1200000 seconds; it is out of bounds and stored as 0, as is the NaN of
  // row 2.
  EXPECT_EQ(r1->RetTime(), 0.0f);
  EXPECT_EQ(r1->AbsWindow(), 30.0f);
  EXPECT_EQ(r1->RetWindow(), 12);
  EXPECT_TRUE(r1->Calibrate());
  // Select mode 5 falls back to 0, while the 4 of row 2 is kept.
  EXPECT_EQ(r1->SelectMode(), 0);
  // 1320 names the reference entry. Its value 1 matches entry 1 here; row 2 reads the same 1,
  // which is not its own number, and stays 0.
  EXPECT_EQ(r1->RRTPeakNumber(), 1);
  const auto r2 = ch1->Tbl(2);
  EXPECT_EQ(r2->PeakID(), 2);
  EXPECT_EQ(r2->PkName(), "A");
  EXPECT_EQ(r2->RetTime(), 0.0f);
  EXPECT_EQ(r2->RetWindow(), 0);
  // 1200 was read as 2, which does not count as true.
  EXPECT_FALSE(r2->RefPeak());
  EXPECT_EQ(r2->SelectMode(), 4);
  EXPECT_EQ(r2->RRTPeakNumber(), 0);
  EXPECT_EQ(ch1->Tbl(3)->PkName(), "C");
  EXPECT_EQ(ch1->Tbl(3)->RetTime(), 15.0f);
  EXPECT_EQ(table_->Channel(2)->TotalPeaks(), 0);
  // Three row lists of 27 items, all of channel 1; the item failure reported and kept.
  ASSERT_EQ(fake_.ListCount(), 3);
  for (int i = 0; i < 3; ++i) {
    // An upload asks for 1320 with each row, unlike the download, which sends it with the
    // reference row alone.
    EXPECT_EQ(pcParms(keys(i)), pcJoin({pcRange(1176, 1201), {1320}}));
    EXPECT_EQ(list(i)[0].step, static_cast<std::uint32_t>(i + 1));
  }
  // The parameter of the failed item is kept for the caller, here the first name code of row 3.
  EXPECT_EQ(status_->StoreParmID(), 1176);
  // With the GOST gate the row list carries the four coefficients (31 items).
  restart();
  use({1});
  firmware(kFwAllGates);
  entries(1, 1, 1);
  set(1, 1, 1473, 0.125, 0);
  EXPECT_EQ(PEKR::UploadPeakTable(), 0);
  ASSERT_EQ(fake_.ListCount(), 1);
  // 1320 stands before the four coefficients, the same order as in the reference row's download
  // list.
  EXPECT_EQ(pcParms(keys(0)), pcJoin({pcRange(1176, 1201), {1320}, pcRange(1471, 1474)}));
  EXPECT_DOUBLE_EQ(table_->Channel(1)->Tbl(1)->GOST7_UA_TA1(), 0.125);
  // A table of 29 entries is read row by row; one of 30 is not read at all.
  for (int n : {29, 30}) {
    SCOPED_TRACE(n);
    restart();
    use({1});
    entries(1, 1, n);
    // Run on channel 1 alone, so the limit is tested with no failed row before it. Each entry read
    // costs one list, hence 29 lists or none.
    EXPECT_EQ(PEKR::UploadPeakTable(), 0);
    EXPECT_EQ(table_->Channel(1)->TotalPeaks(), n == 29 ? 29 : 0);
    EXPECT_EQ(fake_.ListCount(), n == 29 ? 29 : 0);
  }
}

TEST_F(PeakCalOnFake, PeakTableUploadFailuresStoreNothingOfTheFailedRow) {
  // Two statuses are at work. The result keeps the failure, while the step to channel 2 depends on
  // how channel 1's last read ended: row 1 failing and row 2 succeeding returns 1006 but still
  // reads channel 2.
  use({1, 2});
  struct Case {
    const char* name;
    const char* function;
    int failAt;
    long status;
    std::vector<std::string> names;  // rows 1, 2 of channel 1 and row 1 of channel 2
    std::int32_t result;
    std::size_t lists;
  };
  // A row that is not stored keeps the name it had ("-"): clearing the table keeps names.
  const std::vector<Case> cases = {
      {"all well", nullptr, 0, 0, {"X", "Y", "Z"}, 0, 3},
      {"row 1 fails: row 2 still read; it succeeds, so channel 2 is read", "ReadParamList", 1, 1006,
       {"-", "Y", "Z"}, 1006, 3},
      {"channel 1's last row fails: channel 2 not read", "ReadParamList", 2, 1006, {"X", "-", "-"}, 1006, 2},
      {"an item failure (28): the values taken as they came, later channels not read", "ReadParamList", 2, 28,
       {"X", "", "-"}, 28, 2},
      {"size of channel 1 fails", "ReadProgramInfo", 1, 1006, {"-", "-", "-"}, 1006, 0},
      {"mode fails: rows still read; their success lets channel 2 be read", "ReadParam", 1, 1006, {"X", "Y", "Z"}, 1006, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    entries(1, 1, 2);
    entries(2, 1, 1);
    set(1, 1, 1176, 0, 'X');
    set(1, 2, 1176, 0, 'Y');
    set(2, 1, 1176, 0, 'Z');
    // "-" marks a row the upload has not stored. It has to be written again for each case, since
    // the case before may have put a real name there.
    for (auto [n, r] : {std::pair{1, 1}, {1, 2}, {2, 1}}) table_->Channel(n)->Tbl(r)->PkName("-");
    pekrtest::NthCall hook{&fake_, c.function, c.failAt, c.status};
    // The first case has no function to fail, so no hook is installed for it.
    if (c.function) fake_.OnEnter(c.function, &pekrtest::NthCall::hook, &hook);
    EXPECT_EQ(PEKR::UploadPeakTable(), c.result);
    if (c.function) {
      fake_.OnEnter(c.function, nullptr, nullptr);
      fake_.ClearResult(c.function);
    }
    EXPECT_EQ(table_->Channel(1)->Tbl(1)->PkName(), c.names[0]);
    // The tables are not emptied between cases, so a row that was enabled in the case before has
    // to be disabled by the upload's own clear, even when the read then fails.
    EXPECT_EQ(table_->Channel(1)->Tbl(1)->Enabled(), c.names[0] != "-");
    EXPECT_EQ(table_->Channel(1)->Tbl(1)->PeakID(), c.names[0] != "-" ? 1 : 0);
    EXPECT_EQ(table_->Channel(1)->Tbl(2)->Enabled(), c.names[1] != "-");
    // With 28 the name becomes empty rather than staying "-": the row counts as stored although no
    // code arrived.
    EXPECT_EQ(table_->Channel(1)->Tbl(2)->PkName(), c.names[1]);
    EXPECT_EQ(table_->Channel(2)->Tbl(1)->PkName(), c.names[2]);
    EXPECT_EQ(static_cast<std::size_t>(fake_.ListCount()), c.lists);
    if (c.result != 0 && c.result != 28) {
      ASSERT_FALSE(recorder_->messages.empty());
      // The same text is expected whichever of the three functions returned 1006.
      EXPECT_EQ(recorder_->messages.back().first, "Upload Method PeakTable; ReadParamList error=1006");
    }
  }
}

// ---- calibration settings and rows

TEST_F(PeakCalOnFake, CalibrationDownloadListsFollowTheGatesAndTheCoefficientSwitch) {
  // The settings list starts with these channel-free items and goes on with nine items for each
  // channel in use. Without a gate, channels 1 and 3 give 4 + 2 * 9 = 22 items.
  const std::vector<std::uint32_t> head = {1327, 1338, 1325, 1339};
  const std::vector<std::uint32_t> perChannel = {1221, 1222, 1223, 1224, 1225, 1321, 1228, 1229, 1326};
  struct Case {
    const char* name;
    double fw;
    bool coefficients;
    std::vector<std::uint32_t> settingsHead, row;
  };
  const std::vector<std::uint32_t> none;
  // Row counts add up as 6 levels + 5 + 6 = 17. The coefficients add 4, the multi-level gate adds
  // 1400, 1401 and 1403, and every gate with coefficients gives 17 + 3 + 5 = 25. 1244 goes before
  // 1243, so the order is not numeric.
  const std::vector<Case> cases = {
      {"no gate, no coefficients: 17", kFwNoGate, false, head,
       pcJoin({pcRange(1230, 1235), pcRange(1236, 1240), {1245, 1246, 1247, 1319, 1328, 1329}})},
      {"no gate, coefficients: 21", kFwNoGate, true, head,
       pcJoin({pcRange(1230, 1235), pcRange(1236, 1240), {1241, 1242, 1244, 1243}, {1245, 1246, 1247, 1319, 1328, 1329}})},
      {"multi-level, no coefficients: 20", kFwMultiLevel, false, pcJoin({head, {1420}}),
       pcJoin({pcRange(1230, 1235), {1400, 1401}, pcRange(1236, 1240), {1403}, {1245, 1246, 1247, 1319, 1328, 1329}})},
      {"every gate, coefficients: 25", kFwAllGates, true, pcJoin({head, {1420, 1387, 2065}}),
       pcJoin({pcRange(1230, 1235), {1400, 1401}, pcRange(1236, 1240), {1403}, {1241, 1242, 1244, 1243, 1402},
               {1245, 1246, 1247, 1319, 1328, 1329}})},
  };
  use({1, 3});
  // Set to values other than 0 so that the zeros expected in 1246 and 1247 prove these limits are
  // not sent.
  row(1, 2)->MinimumVerificationPerc(40);
  row(1, 2)->MaximumVerificationPerc(60);
  row(1, 2)->QuadraticCoeff(2.5);
  row(1, 2)->CubicCoeff(3.5);
  row(3, 1)->Level3(7.25);
  cal_->Channel(3)->RFUnknownPeaks(1.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    firmware(c.fw);
    cal_->DownloadRFCoeff(c.coefficients);
    ASSERT_EQ(PEKR::DownloadCalibration(), 0);
    // One list carries the settings of both channels and goes first. Then each channel presets its
    // program 2, inserts its entries and fills them.
    EXPECT_EQ(calls(), (std::vector<std::string>{"WriteParamList n=" + std::to_string(c.settingsHead.size() + 18),
                                                 "PresetProgram 0 1 2", "InsertProgramStep 0 1 2 1",
                                                 "WriteParamList n=" + std::to_string(c.row.size()),
                                                 "PresetProgram 0 3 2", "InsertProgramStep 0 3 2 1",
                                                 "WriteParamList n=" + std::to_string(c.row.size())}));
    EXPECT_EQ(pcParms(keys(0)), pcJoin({c.settingsHead, perChannel, perChannel}));
    EXPECT_EQ(std::get<0>(keys(0)[c.settingsHead.size()]), 1u);
    // Nine items after the first channel's start comes channel 3; channel 2 is not in use and
    // leaves no gap.
    EXPECT_EQ(std::get<0>(keys(0)[c.settingsHead.size() + 9]), 3u);
    EXPECT_EQ(pcParms(keys(1)), c.row);
    // Row 2 of channel 1 is entry 1; the verification limits always go as 0.
    for (const pekrtest::ListItem& it : list(1)) {
      EXPECT_EQ(it.step, 1u);
      if (it.parm == 1246 || it.parm == 1247) {
        EXPECT_EQ(it.integer, 0);
      }
      if (it.parm == 1244) {
        EXPECT_DOUBLE_EQ(it.real, 2.5);
      }
      if (it.parm == 1243) {
        EXPECT_DOUBLE_EQ(it.real, 3.5);
      }
    }
    // Index 2 of the row list is 1232, the third level.
    EXPECT_DOUBLE_EQ(list(2)[2].real, 7.25);
    // Index 17 after the head is the ninth item of the second channel, 1326.
    EXPECT_DOUBLE_EQ(list(0)[c.settingsHead.size() + 17].real, 1.5);
  }
}

TEST_F(PeakCalOnFake, CalibrationDownloadGoesOnAfterAFailureAndReturnsTheFirst) {
  use({1, 2});
  row(1, 1);
  row(2, 1);
  // Item status 4 turns into the list status 28. Unlike a failed insert in the peak table
  // download, it does not stop what follows: the settings list and both row lists are sent.
  fake_.SetWriteStatus(1, 1230, 4);  // channel 1's row list fails
  EXPECT_EQ(PEKR::DownloadCalibration(), 28);
  EXPECT_EQ(fake_.ListCount(), 3);
  ASSERT_FALSE(recorder_->messages.empty());
  EXPECT_EQ(recorder_->messages[0].first.rfind("Download Calibration; Error=4 on paramID=1230", 0), 0u)
      << recorder_->messages[0].first;
}

TEST_F(PeakCalOnFake, LevelsOnlyWriteIntoTheExistingEntries) {
  // No preset or insert is expected, so the entries must already exist on the instrument in the
  // same numbering. Row 3 is the first row that takes part and is written to entry 1.
  firmware(kFwMultiLevel);
  row(1, 1)->Enabled(false);
  row(1, 3)->Level7(9.5);
  EXPECT_EQ(PEKR::DownloadCalibrationLevels(), 0);
  EXPECT_EQ(calls(), std::vector<std::string>{"WriteParamList n=8"});
  EXPECT_EQ(pcParms(keys(0)), pcJoin({pcRange(1230, 1235), {1400, 1401}}));
  EXPECT_EQ(list(0)[0].step, 1u);
  // The list holds 1230-1235 and then 1400 and 1401, so level 7 at index 6 is 1400.
  EXPECT_DOUBLE_EQ(list(0)[6].real, 9.5);
  TearDown();
  restart();
  EXPECT_EQ(PEKR::DownloadCalibrationLevels(), 0);  // nothing to write
  EXPECT_EQ(fake_.ListCount(), 0);
}

TEST_F(PeakCalOnFake, CalibrationMethodUploadConvertsTheSettings) {
  use({2});
  entries(2, 1, 0);
  // The number of rows to read comes from this count and not from the instrument's program, which
  // has no entries here. One row list is therefore expected after the settings.
  table_->Channel(2)->TotalPeaks(1);
  set(0, 0, 1327, 0, 1);
  set(0, 0, 1338, 0, 4);
  set(0, 0, 1339, 0, 255);
  set(0, 0, 2065, 0, 2);
  set(0, 0, 1387, 0, 3);
  set(0, 0, 1420, 12.5, 0);
  set(2, 0, 1221, 0, 4);
  set(2, 0, 1222, 0, 3);
  set(2, 0, 1225, 0, 2);
  set(2, 0, 1321, 0, 101);
  set(2, 0, 1229, 0, 1);
  set(2, 0, 1326, 0.75, 0);
  set(2, 1, 1243, 3.5, 0);
  set(2, 1, 1244, 2.5, 0);
  set(2, 1, 1246, 0, 40);
  set(2, 1, 1402, 1.25, 0);
  EXPECT_EQ(PEKR::UploadCalibrationMethod(), 0);
  EXPECT_TRUE(cal_->CalibCheck());
  EXPECT_EQ(cal_->TotalCalibLevels(), 4);
  // 1339 was read as 255, which is stored as 0.
  EXPECT_EQ(cal_->RetUpdateRunType(), 0);
  // 2065 is true for 1 only among the values tried: 2 gives false here and 1 gives true further
  // down.
  EXPECT_FALSE(cal_->UseEstimateConcentrationsMethod());
  EXPECT_EQ(cal_->CalibrationMethod(), 3);
  EXPECT_DOUBLE_EQ(cal_->LimitRwPerc(), 12.5);
  const auto c2 = cal_->Channel(2);
  // Out-of-range settings become 0: response mode 4 here, and the 101 percent of 1321 below.
  EXPECT_EQ(c2->ResponseMode(), 0);
  EXPECT_EQ(c2->CalibrationType(), 3);
  EXPECT_EQ(c2->FactorType(), 2);
  EXPECT_EQ(c2->RetTimeUpdatePerc(), 0);
  EXPECT_TRUE(c2->ManualCoeffUpdateLock());
  EXPECT_DOUBLE_EQ(c2->RFUnknownPeaks(), 0.75);
  const auto r = table_->Channel(2)->Tbl(1);
  EXPECT_DOUBLE_EQ(r->CubicCoeff(), 3.5);
  EXPECT_DOUBLE_EQ(r->QuadraticCoeff(), 2.5);
  // The upload does take the verification limit, although the download sends it as 0.
  EXPECT_EQ(r->MinimumVerificationPerc(), 40);
  EXPECT_DOUBLE_EQ(r->RwFactor(), 1.25);
  ASSERT_EQ(fake_.ListCount(), 2);
  EXPECT_EQ(list(0).size(), 7u + 9u);
  EXPECT_EQ(pcParms(keys(1)),
            pcJoin({pcRange(1230, 1235), {1400, 1401}, pcRange(1236, 1240), {1403}, {1241, 1242, 1244, 1243, 1402},
                    {1245, 1246, 1247, 1319, 1328, 1329}}));
  // 2065 = 1 is true; a failing settings list ends before the rows.
  restart();
  set(0, 0, 2065, 0, 1);
  EXPECT_EQ(PEKR::UploadCalibrationMethod(), 0);
  EXPECT_TRUE(cal_->UseEstimateConcentrationsMethod());
  restart();
  fake_.SetResult("ReadParamList", 1006);
  EXPECT_EQ(PEKR::UploadCalibrationMethod(), 1006);
  fake_.ClearResult("ReadParamList");
  EXPECT_EQ(fake_.ListCount(), 1);
  // The settings failure comes back as a status alone, with no message.
  EXPECT_TRUE(recorder_->messages.empty());
}

// ---- calibration points

TEST_F(PeakCalOnFake, PointModesClearAppendAndRecalculate) {
  // Rows 2 and 3 take part and become entries 1 and 2. Each row sends its total and then one
  // three-item list per point.
  use({1});
  row(1, 1)->Enabled(false);
  row(1, 2);
  row(1, 3);
  // Row 2 (entry 1) with two points, row 3 (entry 2) with one.
  const auto p2 = cal_->Channel(1)->Tbl(2);
  p2->TotalCalibPoints(2);
  p2->Amount(0, 1.5);
  p2->Area(0, 100);
  p2->LevelNr(0, 1);
  p2->Amount(1, 2.5);
  p2->Area(1, 200);
  p2->LevelNr(1, 2);
  cal_->Channel(1)->Tbl(3)->TotalCalibPoints(1);
  const std::vector<std::string> fresh = {"WriteParamList n=1", "WriteParamList n=3", "WriteParamList n=3",
                                          "WriteParamList n=1", "WriteParamList n=3", "ExecuteCommand 0 27"};
  // The existing counts of both entries are read before the first write, so a row that does not
  // fit can stop the download while the instrument is unchanged.
  const std::vector<std::string> appended = {
      "ReadParam 0 1 1 1257", "ReadParam 0 1 2 1257", "WriteParamList n=1", "WriteParamList n=3",
      "WriteParamList n=3", "WriteParamList n=1",         "WriteParamList n=3", "ExecuteCommand 0 27"};
  struct Case {
    const char* name;
    std::int16_t mode;
    std::vector<std::string> first;
    bool points, append;
  };
  // From 101 the level is part of the mode: 105 - 100 clears level 5 and 200 - 100 level 100, both
  // then appending; 201 - 200 clears level 1 and sends no points. 100 itself clears nothing and
  // acts like 4.
  const std::vector<Case> cases = {
      {"1: clear all levels, points from 1", 1, {"ExecuteCommand 0 26"}, true, false},
      {"2: clear only", 2, {"ExecuteCommand 0 26"}, false, false},
      {"3: append", 3, {}, true, true},
      {"4: no first step", 4, {}, true, false},
      {"100: no first step", 100, {}, true, false},
      {"105: clear level 5, append", 105, {"WriteParam 0 0 0 1374 0 5"}, true, true},
      {"200: clear level 100, append", 200, {"WriteParam 0 0 0 1374 0 100"}, true, true},
      {"201: clear level 1 only", 201, {"WriteParam 0 0 0 1374 0 1"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    // An appending download writes the new totals back into the table, 2 becoming 6 here, so the
    // counts are set again for each case.
    p2->TotalCalibPoints(2);
    cal_->Channel(1)->Tbl(3)->TotalCalibPoints(1);
    set(1, 1, 1257, 0, 4);
    set(1, 2, 1257, 0, 0);
    cal_->DownloadCalPoints(c.mode);
    EXPECT_EQ(PEKR::DownloadCalibrationPoints(), 0);
    // The mode is good for one download and falls back to 0.
    EXPECT_EQ(cal_->DownloadCalPoints(), 0);
    std::vector<std::string> expected = c.first;
    // Both conditionals pick the same named vector by reference, so begin and end belong together.
    // A temporary in either branch would break that.
    if (c.points) expected.insert(expected.end(), (c.append ? appended : fresh).begin(), (c.append ? appended : fresh).end());
    EXPECT_EQ(calls(), expected);
    if (!c.points) continue;
    // Entry 1 already holds 4 points when appending: the total becomes 4 + 2 = 6 and the new
    // points are numbers 5 and 6. Otherwise they are 1 and 2.
    const std::uint32_t offset = c.append ? 4 : 0;
    // Totals and points addressed by entry: row 2 is entry 1, row 3 entry 2.
    const auto total = list(0);
    ASSERT_EQ(total.size(), 1u);
    // The total goes to 1373, while the existing count is read from 1257.
    EXPECT_EQ(total[0].parm, 1373u);
    EXPECT_EQ(total[0].step, 1u);
    EXPECT_EQ(total[0].integer, static_cast<std::int32_t>(2 + offset));
    EXPECT_EQ(p2->TotalCalibPoints(), static_cast<std::int16_t>(2 + offset));
    EXPECT_EQ(keys(1), (std::vector<PcKey>{{1, 1 + offset, 1, 1370}, {1, 1 + offset, 1, 1371}, {1, 1 + offset, 1, 1372}}));
    EXPECT_EQ(keys(2), (std::vector<PcKey>{{1, 2 + offset, 1, 1370}, {1, 2 + offset, 1, 1371}, {1, 2 + offset, 1, 1372}}));
    EXPECT_DOUBLE_EQ(list(2)[0].real, 2.5);
    EXPECT_DOUBLE_EQ(list(2)[1].real, 200);
    EXPECT_EQ(list(2)[2].integer, 2);
    EXPECT_EQ(list(3)[0].step, 2u);
    EXPECT_EQ(list(4)[0].method, 1u);  // entry 2 held no points
  }
}

TEST_F(PeakCalOnFake, ClearsReturnTheirOwnStatus) {
  row(1, 1);
  struct Case {
    // Both modes clear without sending points, so the status can come from the clear alone. The
    // mode is reset even when the clear fails.
    std::int16_t mode;
    const char* function;
  };
  for (const Case& c : {Case{2, "ExecuteCommand"}, Case{201, "WriteParam"}}) {
    SCOPED_TRACE(c.mode);
    restart();
    fake_.SetResult(c.function, 1006);
    cal_->DownloadCalPoints(c.mode);
    EXPECT_EQ(PEKR::DownloadCalibrationPoints(), 1006);
    fake_.ClearResult(c.function);
    EXPECT_EQ(cal_->DownloadCalPoints(), 0);
  }
}

TEST_F(PeakCalOnFake, MoreThanEightyPointsEndsBeforeAnythingIsWritten) {
  use({1, 2});
  row(1, 1);
  row(2, 1);
  row(2, 2);
  // Channel 1 fits in both cases and comes first. It shows that the counts of both channels are
  // checked before the first write.
  cal_->Channel(1)->Tbl(1)->TotalCalibPoints(10);
  cal_->Channel(2)->Tbl(1)->TotalCalibPoints(30);
  cal_->Channel(2)->Tbl(2)->TotalCalibPoints(50);
  struct Case {
    const char* name;
    std::int16_t mode;
    std::int32_t result;
    const char* message;
  };
  // 50 + 30 = 80 is still allowed and 31 + 50 = 81 is not. Without appending, the existing counts
  // do not matter and the largest row has 50.
  const std::vector<Case> cases = {
      {"appended: 50 existing + 30 fit, 31 + 50 does not", 3, 1,
       "Download Calibration Points; more than 80 points on channel 2, row 2"},
      {"fresh: every row fits", 4, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    cal_->Channel(2)->Tbl(2)->TotalCalibPoints(50);
    set(1, 1, 1257, 0, 5);
    set(2, 1, 1257, 0, 50);
    set(2, 2, 1257, 0, 31);
    cal_->DownloadCalPoints(c.mode);
    EXPECT_EQ(PEKR::DownloadCalibrationPoints(), c.result);
    if (c.message == nullptr) {
      EXPECT_EQ(calls("ExecuteCommand"), std::vector<std::string>{"ExecuteCommand 0 27"});
      continue;
    }
    EXPECT_EQ(calls("Write"), std::vector<std::string>{});
    EXPECT_EQ(calls("ExecuteCommand"), std::vector<std::string>{});
    ASSERT_EQ(recorder_->messages.size(), 1u);
    EXPECT_EQ(recorder_->messages[0], std::make_pair(std::string(c.message), 48));
    // A download that went through would have stored 5 + 10 = 15 here.
    EXPECT_EQ(cal_->Channel(1)->Tbl(1)->TotalCalibPoints(), 10);
  }
  // A count the instrument cannot hold, or a count that cannot be read, writes nothing either.
  for (long bad : {81L, -1L}) {
    restart();
    set(1, 1, 1257, 0, bad);
    // With no points of its own to send, the row would add 0. 81 is refused on its own account,
    // and -1 shows that a lower bound is needed as well as the limit of 80.
    cal_->Channel(1)->Tbl(1)->TotalCalibPoints(0);
    cal_->DownloadCalPoints(3);
    EXPECT_EQ(PEKR::DownloadCalibrationPoints(), 1) << bad;
    EXPECT_EQ(calls("Write"), std::vector<std::string>{});
  }
  restart();
  fake_.SetResult("ReadParam", 1006);
  cal_->DownloadCalPoints(3);
  EXPECT_EQ(PEKR::DownloadCalibrationPoints(), 1006);
  fake_.ClearResult("ReadParam");
  EXPECT_EQ(calls("Write"), std::vector<std::string>{});
  // The parameter of the failed count read is kept.
  EXPECT_EQ(status_->StoreParmID(), 1257);
}

// ---- calibration results

TEST_F(PeakCalOnFake, ResultsReadAlarmFactorsCountsAndPointsInBlocks) {
  // A point takes three items, amount, area and level, and a list holds at most ten points: 25
  // points give 30, 30 and 15 items. Without the gate each point has parameters of its own, and
  // these name 30 points, so 45 are cut to 30.
  struct Case {
    const char* name;
    double fw;
    long count;               // points the instrument reports for row 1
    std::int16_t stored;      // TotalCalibPoints afterwards
    std::vector<std::size_t> blocks;  // item counts of the point lists
  };
  const std::vector<Case> cases = {
      {"multi-level, 25 points", kFwMultiLevel, 25, 25, {30, 30, 15}},
      {"multi-level, 80 points", kFwMultiLevel, 80, 80, {30, 30, 30, 30, 30, 30, 30, 30}},
      {"81 points: none", kFwMultiLevel, 81, 0, {}},
      {"-1 points: none", kFwMultiLevel, -1, 0, {}},
      {"no gate, 12 points", kFwNoGate, 12, 12, {30, 6}},
      {"no gate, 45 points: the 30 the parameters name", kFwNoGate, 45, 30, {30, 30, 30}},
  };
  use({1, 3});
  // These counts decide how many rows are read; no row is enabled here.
  table_->Channel(1)->TotalPeaks(2);
  table_->Channel(3)->TotalPeaks(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    set(0, 0, 1331, 0, 1);
    set(1, 1, 1322, 1.5, 0);
    set(1, 2, 1323, 2.5, 0);
    set(1, 2, 1257, 0, 3);
    set(3, 1, 1257, 0, 0);
    firmware(c.fw);
    set(1, 1, 1257, 0, c.count);
    // Point 12 of row 1 (index 11) and point 2 of row 2.
    set(1, 1, 1384, 7.5, 0, 0, 12);
    set(1, 1, 1385, 750, 0, 0, 12);
    set(1, 1, 1386, 0, 3, 0, 12);
    set(1, 1, 1288 + 11, 8.5, 0);
    set(1, 1, 1258 + 11, 850, 0);
    set(1, 1, 1340 + 11, 0, 4);
    EXPECT_EQ(PEKR::UploadCalibrationResults(), 0);
    // 1331 read as 1 is stored as -1.
    EXPECT_EQ(results_->CalibAlarm(), -1);
    const auto c1 = cal_->Channel(1);
    EXPECT_DOUBLE_EQ(c1->Tbl(1)->InitialRF(), 1.5);
    EXPECT_DOUBLE_EQ(c1->Tbl(2)->CurrentRF(), 2.5);
    EXPECT_EQ(c1->Tbl(1)->TotalCalibPoints(), c.stored);
    EXPECT_EQ(c1->Tbl(2)->TotalCalibPoints(), 3);
    // The channel keeps the largest count of its rows. With 81 or -1 reported, row 1 has 0 and row
    // 2's 3 remains.
    EXPECT_EQ(c1->FoundTotalCalibPoints(), std::max<std::int16_t>(c.stored, 3));
    // Lists: factors of channel 1 (4) and 3 (2), the counts (3), row 1's blocks, row 2's one block.
    std::vector<std::size_t> sizes;
    for (int i = 0; i < fake_.ListCount(); ++i) sizes.push_back(list(i).size());
    // Channel 1 has two rows with two factors each and channel 3 one row, hence 4 and 2. The
    // counts of the three rows share one list. Row 2's 3 points close with 9 items, and channel
    // 3's count of 0 gives no point list.
    std::vector<std::size_t> expected = {4, 2, 3};
    expected.insert(expected.end(), c.blocks.begin(), c.blocks.end());
    expected.push_back(9);
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(keys(1)[0], (PcKey{3, 0, 1, 1322}));
    EXPECT_EQ(pcParms(keys(2)), (std::vector<std::uint32_t>{1257, 1257, 1257}));
    // Index 4 exists as row 1's second block only if there were two: lists 0-2 are factors and
    // counts, and list 3 is the first block.
    if (c.blocks.size() < 2) continue;
    const auto second = keys(4);  // points 10-19 of row 1
    // The comparison is exact because both sides are the same constant. The fake holds different
    // values under the two ways of addressing, 7.5 and 8.5 for this amount, so the stored value
    // shows which one was used.
    if (c.fw == kFwMultiLevel) {
      EXPECT_EQ(second[0], (PcKey{1, 11, 1, 1384}));
      EXPECT_EQ(second[3], (PcKey{1, 12, 1, 1384}));
      EXPECT_EQ(second[5], (PcKey{1, 12, 1, 1386}));
      EXPECT_DOUBLE_EQ(c1->Tbl(1)->Amount(11), 7.5);
      EXPECT_DOUBLE_EQ(c1->Tbl(1)->Area(11), 750);
      EXPECT_EQ(c1->Tbl(1)->LevelNr(11), 3);
    } else {
      // Index 11 selects the parameters: 1288 + 11 = 1299 for the amount, 1258 + 11 = 1269 for the
      // area and 1340 + 11 = 1351 for the level. Method stays 0.
      EXPECT_EQ(second[3], (PcKey{1, 0, 1, 1299}));
      EXPECT_EQ(second[4], (PcKey{1, 0, 1, 1269}));
      EXPECT_EQ(second[5], (PcKey{1, 0, 1, 1351}));
      EXPECT_DOUBLE_EQ(c1->Tbl(1)->Amount(11), 8.5);
      EXPECT_DOUBLE_EQ(c1->Tbl(1)->Area(11), 850);
      EXPECT_EQ(c1->Tbl(1)->LevelNr(11), 4);
    }
  }
}

TEST_F(PeakCalOnFake, ResultsFailuresEndWhereTheyShould) {
  use({1, 2});
  table_->Channel(1)->TotalPeaks(1);
  // With no peaks, channel 2 adds no list, so a full run makes three: factors, counts and points.
  table_->Channel(2)->TotalPeaks(0);
  struct Case {
    const char* name;
    const char* function;
    int failAt;
    std::int32_t result;
    std::int16_t alarm;
    std::size_t lists;
  };
  // A failed alarm read does not stop the factors and counts but does hold back the points, while
  // a failed factor list stops at once. Each case returns the 1006.
  const std::vector<Case> cases = {
      {"alarm read fails: factors and counts read, no points", "ReadParam", 1, 1006, 0, 2},
      {"factor list fails: ends after its channel", "ReadParamList", 1, 1006, -1, 1},
      {"count list fails: no points", "ReadParamList", 2, 1006, -1, 2},
      {"point list fails: reported, the upload ends normally", "ReadParamList", 3, 1006, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    set(0, 0, 1331, 0, 1);
    set(1, 1, 1257, 0, 2);
    pekrtest::NthCall hook{&fake_, c.function, c.failAt, 1006};
    fake_.OnEnter(c.function, &pekrtest::NthCall::hook, &hook);
    EXPECT_EQ(PEKR::UploadCalibrationResults(), c.result);
    fake_.OnEnter(c.function, nullptr, nullptr);
    fake_.ClearResult(c.function);
    EXPECT_EQ(results_->CalibAlarm(), c.alarm);
    EXPECT_EQ(static_cast<std::size_t>(fake_.ListCount()), c.lists);
  }
}

// ---- the sequences run the real operations

TEST_F(PeakCalOnFake, TheSequencesCallThePeakTableAndCalibrationTransfers) {
  PEKR::SetPeakTableCalibration({});
  // With no channel in use, only lists without a channel remain, which leaves the settings of
  // events and calibration in that order.
  use({});
  EXPECT_EQ(PEKR::DownloadPEKRMethod(), 0);
  // Settings of events, then the calibration settings (4 to 7 items, no channel).
  ASSERT_EQ(fake_.ListCount(), 2);
  EXPECT_EQ(pcParms(keys(1)), (std::vector<std::uint32_t>{1327, 1338, 1325, 1339, 1420, 1387, 2065}));
  restart();
  set(0, 0, 1331, 0, 1);
  EXPECT_EQ(PEKR::UploadPEKRMethod(), 0);
  EXPECT_EQ(results_->CalibAlarm(), -1);
  // The trailing space in the prefix keeps the ReadParamList calls out.
  EXPECT_EQ(calls("ReadParam "), std::vector<std::string>{"ReadParam 0 0 0 1331"});
}

}  // namespace
