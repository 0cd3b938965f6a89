// Data-sheet logging on the model clock: the 15-minute timer, the nine steps of a pass, the counter
// cap, failed writes, CAN boards, power fail, and sheets that are not logged.
#include <string>
#include <utility>

#include "FakeDataSheets.h"
#include "GC_Bridge.h"
#include "GC_DataSheetSections.h"
#include "InstrumentFixture.h"
#include "OsifBridge.h"

namespace {

// Each test starts with a mainboard sheet and controller and module sheets for channels 1 and 3,
// so the steps for channels 2 and 4 have nothing to write. Tests move the model clock and trigger
// the steps, then compare what the fake boards recorded with the sheet records.
class DataSheetLoggingTest : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    fakeeds::reset();
    instr_ = instrument();
    auto* main = GC_create<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER);
    *main = GC_MAINEDS{};
    main->HasIntegrity = true;
    main->NumberOfRuns = 7;
    // The fraction shows how a maximum is written: 31.6 reaches the board as 32.0, and the 250.5
    // below as 251.0, where truncation would give 31 and 250.
    main->MaxInstrumentTemp = 31.6;
    for (int n : {1, 3}) {
      channel(n);
      auto* c = GC_create<GC_CHANEDS>(GC_CHANEDS_CLASS_NUMBER);
      *c = GC_CHANEDS{};
      c->Position = n;
      c->HasIntegrity = true;
      c->MaxControllerTemp = 40.4;
      auto* m = GC_create<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER);
      *m = GC_AMEDS{};
      m->Position = n;
      m->HasIntegrity = true;
      m->NumberOfInjections = 100;
      m->MaxPressure = 250.5;
      (*GC_create<GC_COLDESCR>(GC_COLDESCR_CLASS_NUMBER) = GC_COLDESCR{}).Position = n;
    }
    GC_INTERNL_op_StartEdsLogging();
    run();
  }
  void TearDown() override {
    // The power-fail flag lives outside the fixture object, so it is cleared here or it could
    // carry over into the next test.
    OSIF_SetPowerFailSeq(false);
    InstrumentTest::TearDown();
  }
  // The timer's tick, then the eight steps that finish the pass.
  static void pass() {
    // 15 minutes are 15 * 60 * 1000 = 900000 ms, and one more passes the due time. The tick itself
    // does the mainboard's step; the other eight are two boards for each of four channels.
    advance(900001);
    run();
    for (int k = 0; k < 8; ++k) step();
  }
  static void step() {
    GC_BRIDGE_B2Trigger();
    run();
  }
  // Returned by reference so that tests can clear it. Writes pile up over passes until then.
  static std::vector<fakeeds::Boards::Write>& writes() { return fakeeds::boards().writes; }
  // Keeps the order of the writes but drops their values. Channel 0 stands for the mainboard.
  static std::vector<std::pair<int, GC_EdsField>> written() {
    std::vector<std::pair<int, GC_EdsField>> out;
    for (const auto& w : writes()) out.emplace_back(w.channel, w.field);
    return out;
  }

  GC_INSTR* instr_ = nullptr;
};

TEST_F(DataSheetLoggingTest, APassStartsOnTheTimerAndWritesOneBoardPerStep) {
  step();
  EXPECT_TRUE(writes().empty()) << "a step while waiting for the timer changes nothing";
  // Stops 1000 ms short of the due time; the 1001 ms below bring the total to 900001.
  advance(899000);
  run();
  EXPECT_TRUE(writes().empty());
  advance(1001);  // the model clock counts whole milliseconds past the due time
  run();
  using W = std::vector<std::pair<int, GC_EdsField>>;
  EXPECT_EQ((W{{0, GC_EDSF_NumberOfRuns},
               {0, GC_EDSF_SystemOperatingPeriod},
               {0, GC_EDSF_MaxInstrumentTemp},
               {0, GC_EDSF_MainLogCksm}}),
            written());
  // Steps 1-8: channel 1's controller and module, nothing for channel 2, channel 3's, nothing for 4.
  const W expected[] = {
      {{1, GC_EDSF_ChanOperatingPeriod}, {1, GC_EDSF_MaxControllerTemp}, {1, GC_EDSF_ChanLogCksm}},
      {{1, GC_EDSF_AMNumberOfInjections}, {1, GC_EDSF_AMOperatingPeriod}, {1, GC_EDSF_MaxAMPressure},
       {1, GC_EDSF_MaxAMTemperature}, {1, GC_EDSF_AMLogCksm}},
      {},
      {},
      {{3, GC_EDSF_ChanOperatingPeriod}, {3, GC_EDSF_MaxControllerTemp}, {3, GC_EDSF_ChanLogCksm}},
      {{3, GC_EDSF_AMNumberOfInjections}, {3, GC_EDSF_AMOperatingPeriod}, {3, GC_EDSF_MaxAMPressure},
       {3, GC_EDSF_MaxAMTemperature}, {3, GC_EDSF_AMLogCksm}},
      {},
      {},
  };
  for (const W& w : expected) {
    writes().clear();
    step();
    EXPECT_EQ(w, written());
  }
  writes().clear();
  step();
  EXPECT_TRUE(writes().empty()) << "the pass is over: steps wait for the next tick";

  EXPECT_EQ(1, GC_mainEds()->SystemOperatingPeriod);
  EXPECT_EQ(1, GC_chanEds(3)->OperatingPeriod);
  EXPECT_EQ(GC_INTERNL_op_CalcAMLogCksm(1), GC_amEds(1)->LogCksm);
  // Without this, at(0) below would find the first pass's writes. For the pressure, at(0) is
  // channel 1's, which is logged before channel 3's.
  writes().clear();
  pass();
  EXPECT_EQ(32.0, fakeeds::writesOf(GC_EDSF_MaxInstrumentTemp).at(0).value);
  EXPECT_EQ(251.0, fakeeds::writesOf(GC_EDSF_MaxAMPressure).at(0).value);
  EXPECT_EQ(GC_mainEds()->LogCksm, fakeeds::writesOf(GC_EDSF_MainLogCksm).at(0).value);
  EXPECT_EQ(2, GC_mainEds()->SystemOperatingPeriod);
}

TEST_F(DataSheetLoggingTest, OperatingPeriodIsHeldAtTheCap) {
  // One below the cap: the first pass counts up to 100000000, and the second leaves it there
  // instead of reaching 100000001.
  GC_amEds(1)->OperatingPeriod = 99999999;
  pass();
  EXPECT_EQ(100000000, GC_amEds(1)->OperatingPeriod);
  pass();
  EXPECT_EQ(100000000, GC_amEds(1)->OperatingPeriod);
  // The cap holds one sheet's counter only; the controller of the same channel goes on counting.
  EXPECT_EQ(2, GC_chanEds(1)->OperatingPeriod);
}

TEST_F(DataSheetLoggingTest, FailedWriteRaisesTheLoggingMessageAndIsRetriedNextPass) {
  // A marker value: finding 77 after the pass shows that a failed field write leaves the record's
  // old checksum in place.
  GC_chanEds(1)->LogCksm = 77;
  // The failure is set by field, not by channel, so it hits the controllers of both 1 and 3. That
  // is why no controller checksum is written in this pass and two are in the next.
  fakeeds::boards().failing.insert(GC_EDSF_MaxControllerTemp);
  pass();
  EXPECT_EQ(15, instr_->ErrorCode);
  EXPECT_EQ(77, GC_chanEds(1)->LogCksm);
  EXPECT_EQ(1, GC_chanEds(1)->OperatingPeriod) << "its own write succeeded";
  EXPECT_TRUE(fakeeds::writesOf(GC_EDSF_ChanLogCksm).empty());
  EXPECT_EQ(1u, fakeeds::writesOf(GC_EDSF_MainLogCksm).size()) << "the other boards are written";
  fakeeds::boards().failing.clear();
  writes().clear();
  pass();
  EXPECT_EQ(GC_INTERNL_op_CalcChannelLogCksm(1), GC_chanEds(1)->LogCksm);
  EXPECT_EQ(2u, fakeeds::writesOf(GC_EDSF_ChanLogCksm).size());
}

TEST_F(DataSheetLoggingTest, CanBoardGetsNoChecksumButTheRecordDoes) {
  doubles::setResult("HDW_CHANNEL_GetChannelIsProxy(3)", 1);
  pass();
  for (const auto& w : writes()) {
    if (w.channel == 3) {
      EXPECT_TRUE(w.isCan);
      EXPECT_NE(GC_EDSF_ChanLogCksm, w.field);
      EXPECT_NE(GC_EDSF_AMLogCksm, w.field);
    }
  }
  EXPECT_EQ(GC_INTERNL_op_CalcChannelLogCksm(3), GC_chanEds(3)->LogCksm);
  EXPECT_EQ(GC_INTERNL_op_CalcAMLogCksm(3), GC_amEds(3)->LogCksm);
  // A fresh record's checksum is zero, so this rules out a match of two zeros above.
  EXPECT_NE(0, GC_amEds(3)->LogCksm);
}

TEST_F(DataSheetLoggingTest, SheetsThatAreNotLoggedWriteNothing) {
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the cases reach the records
    // through global functions, not through the fixture's members.
    void (*setUp)();
  };
  const Case cases[] = {
      {"power fail", [] { OSIF_SetPowerFailSeq(true); }},
      {"sheets never read", [] {
         GC_mainEds()->HasIntegrity = false;
         for (int n : {1, 3}) GC_chanEds(n)->HasIntegrity = GC_amEds(n)->HasIntegrity = false;
       }},
      {"channels disabled or not installed", [] {
         // The mainboard does not depend on the channels' flags, so its sheet must be turned off
         // too for the pass to write nothing.
         GC_mainEds()->HasIntegrity = false;
         GC_channel(1)->IsDisabled = true;
         GC_channel(3)->InstalledCorrectly = false;
       }},
  };
  for (const Case& c : cases) {
    c.setUp();
    pass();
    EXPECT_TRUE(writes().empty()) << c.name;
    EXPECT_EQ(0, GC_chanEds(1)->OperatingPeriod) << c.name;
    // Undoes the power-fail and integrity changes for the next case. The channel flags of the last
    // case are restored only after the loop, so a case added behind it would run with both
    // channels still out.
    OSIF_SetPowerFailSeq(false);
    GC_mainEds()->HasIntegrity = true;
    for (int n : {1, 3}) GC_chanEds(n)->HasIntegrity = GC_amEds(n)->HasIntegrity = true;
  }
  // The steps still advanced: the next pass writes from the mainboard on.
  GC_channel(1)->IsDisabled = false;
  GC_channel(3)->InstalledCorrectly = true;
  // Only the tick, without further steps, so the first write shows where the new pass begins.
  advance(900001);
  run();
  EXPECT_EQ(GC_EDSF_NumberOfRuns, writes().at(0).field);
}

}  // namespace
