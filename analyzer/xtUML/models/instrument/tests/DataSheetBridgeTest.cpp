// The data-sheet bridges over in-memory board ports: reads from the records and their values for a
// channel without records, the guarded writes (refusals, record found before any board access,
// conversions, section checksums, CAN boards), the zone gains and the detector's values.
#include <cmath>
#include <functional>
#include <string>

#include "CapturedLog.h"
#include "FakeDataSheets.h"
#include "GC_Bridge.h"
#include "GC_DataSheetBridge.h"
#include "GC_DataSheetSections.h"
#include "InstrumentFixture.h"
#include "OsifBridge.h"

namespace {

using Strings = std::vector<std::string>;

// Fixture with one main sheet and complete records for channels 1 and 2. Channel 3 is left without
// records on purpose, and tests use it for the fallback values and refusals. The boards are
// in-memory fakes, whose writes and chosen failures are reached through fakeeds::boards().
class DataSheetTest : public InstrumentTest {
 protected:
  // The base set-up runs first, then the fake boards are reset, because they live outside the
  // fixture and would otherwise carry writes and failures over from an earlier test. Service mode
  // is switched on so that guarded writes pass unless a test turns it off.
  void SetUp() override {
    InstrumentTest::SetUp();
    fakeeds::reset();
    instr_ = instrument();
    instr_->InServiceMode = true;
    *GC_create<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER) = GC_MAINEDS{};
    // Assigning a value-initialised record zeroes it, which the checksum examples rely on.
    // Position is set after that assignment, since the assignment would overwrite it.
    for (int n : {1, 2}) {
      channel(n);
      (*GC_create<GC_CHANEDS>(GC_CHANEDS_CLASS_NUMBER) = GC_CHANEDS{}).Position = n;
      (*GC_create<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER) = GC_AMEDS{}).Position = n;
      (*GC_create<GC_COLDESCR>(GC_COLDESCR_CLASS_NUMBER) = GC_COLDESCR{}).Position = n;
    }
  }
  // The power-fail flag is not part of the fixture, so it is cleared here to keep a test that sets
  // it from making later writes refuse.
  void TearDown() override {
    OSIF_SetPowerFailSeq(false);
    InstrumentTest::TearDown();
  }
  // The result is keyed by the call's text including its argument: makeCan(2) affects the question
  // for channel 2 and leaves channel 1 a directly driven board.
  static void makeCan(int n) { doubles::setResult("HDW_CHANNEL_GetChannelIsProxy(" + std::to_string(n) + ")", 1); }
  // Returns the live list by reference, so a test can clear it between steps and count just the
  // writes that follow.
  static std::vector<fakeeds::Boards::Write>& writes() { return fakeeds::boards().writes; }

  GC_INSTR* instr_ = nullptr;
};

// Worked examples of the checksum rule, and what a -1 and a changed description character do.
TEST_F(DataSheetTest, SectionChecksumFoldsEveryByteOfTheCoveredValues) {
  // 1000 is 0x03E8, and 0xE8 ^ 0x03 gives 0xEB. The temperature 45.5 rounds to 46, or 0x2E, and
  // 0xEB ^ 0x2E is 0xC5, which is 197. The other covered values are zero and add nothing.
  GC_CHANEDS* c = GC_chanEds(1);
  c->OperatingPeriod = 1000;
  c->MaxControllerTemp = 45.5;
  EXPECT_EQ(197, GC_INTERNL_op_CalcChannelLogCksm(1));
  // 258 is 0x0102, so its bytes fold to 3, and 3 ^ 5 gives 6. A value above 255 is used to show
  // that the higher bytes count too.
  GC_AMEDS* m = GC_amEds(1);
  m->NumberOfInjections = 258;
  m->OperatingPeriod = 5;
  EXPECT_EQ(6, GC_INTERNL_op_CalcAMLogCksm(1));
  m->MaxTemperature = -1.4;  // rounds to -0.9 -> 0: nothing
  // The bytes of -1 are all 0xFF, and an even number of them cancels under exclusive or. What
  // remains is the 5 of the operating period.
  m->NumberOfInjections = -1;
  EXPECT_EQ(5 ^ 0, GC_INTERNL_op_CalcAMLogCksm(1)) << "-1 adds nothing";

  // The character is still zero here, so setting it changes the sum by exactly its own code. The
  // second expectation is again relative to this starting value and not to the sum with 'A', which
  // shows that the sum is recomputed from the record.
  const i_t before = GC_INTERNL_op_CalcAMROCksm(1);
  GC_colDescr(1)->Character[7] = 'A';
  EXPECT_EQ(before ^ 'A', GC_INTERNL_op_CalcAMROCksm(1));
  GC_colDescr(1)->Character[7] = 'z';
  EXPECT_EQ(before ^ 'z', GC_INTERNL_op_CalcAMROCksm(1));

  // Channel 3 has no records, and computing a part-2 checksum for it gives 0. Reading the stored
  // one gives -1, as the next test shows for the module's configuration.
  EXPECT_EQ(0, GC_INTERNL_op_CalcChannelConfig2Cksm(3));
  EXPECT_EQ(0, GC_INTERNL_op_CalcAMConfig2Cksm(3));
  EXPECT_EQ(0, GC_INTERNL_op_CalcAMReadOnly2Cksm(3));
}

// The fallback differs by value: a maximum temperature reads -1, an operating period 0 and an
// injector type OTHER. Changing one to match another would change what callers see for an absent
// channel.
TEST_F(DataSheetTest, ChannelWithoutRecordsReadsTheFixedValues) {
  EXPECT_EQ(-1.0, GC_CHANEDSB_op_ReadChannelMaxTemp(3));
  EXPECT_EQ(0.0, GC_CHANEDSB_op_ReadChannelOperatingPeriod(3));
  EXPECT_FALSE(GC_CHANEDSB_op_ReadChannelEGCConfig(3));
  EXPECT_EQ(-1, GC_CHANEDSB_op_ReadChannelPCBType(3));
  EXPECT_EQ(SYS_DET_TYPE_NONE_e, GC_AMEDSB_op_ReadAnalyticalModuleDetectorType(3));
  EXPECT_EQ(SYS_INJ_TYPE_OTHER_e, GC_AMEDSB_op_ReadAnalyticalModuleInjectorType(3));
  EXPECT_EQ(-1.0, GC_AMEDSB_op_ReadAnalyticalModuleMaxColumnTemp(3));
  EXPECT_EQ(0.0, GC_AMEDSB_op_ReadAnalyticalModuleOperatingPeriod(3));
  EXPECT_EQ(0, GC_AMEDSB_op_ReadAnalyticalModuleColDescrChar(3, 0));
  EXPECT_EQ(-1, GC_BRIDGE_ReadAnalyticalModuleConfigPart2Cksm(3));
  // The 9s are markers. They must survive both calls, because a reader that returns -1 for a
  // missing record leaves its output arguments alone.
  r_t k[7] = {9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(-1, GC_CHANEDSB_op_ReadPressCtrlParams(3, &k[0], &k[1], &k[2], &k[3], &k[4], &k[5], &k[6]));
  EXPECT_EQ(-1, GC_AMEDSB_op_ReadAnalyticalModuleTZoneControlParams(3, &k[0], &k[1], &k[2], &k[3], SYS_TZONE_COLUMN_e));
  for (r_t v : k) EXPECT_EQ(9.0, v) << "outputs untouched";
  EXPECT_TRUE(writes().empty());
}

// Every guarded write, by its interface form: refused outside service mode and during a power
// fail, with no board access; the pressure offset is refused only by a power fail.
struct GuardedWrite {
  const char* name;
  // Holding the call as a function lets the same table run under different guards, with nothing
  // executed while the table is built.
  std::function<bool()> call;
  // The result expected when service mode is off, which also says whether a board write is
  // expected then.
  bool outsideServiceMode;
};

// The arguments are valid ones for existing records, so a refusal can come from nothing but the
// guard under test. A new row must keep to this, since the power-fail test also expects each row
// to succeed once the flag is cleared.
std::vector<GuardedWrite> guardedWrites() {
  return {
      {"HeatedSampleLine", [] { return GC_BRIDGE_WriteHeatedSampleLineInstalled(true); }, false},
      {"InstrumentPCBType", [] { return GC_BRIDGE_WriteInstrumentPCBType(7); }, false},
      {"InstrumentMaxTemp", [] { return GC_BRIDGE_WriteInstrumentMaxTemp(40.0); }, false},
      {"InstrumentRepairDate", [] { return GC_BRIDGE_WriteInstrumentRepairDate(1, 2, 3); }, false},
      {"MainUserDatum", [] { return GC_BRIDGE_WriteMainUserDatum(4, 5); }, false},
      {"ChannelOperatingPeriod", [] { return GC_BRIDGE_WriteChannelOperatingPeriod(1, 2.0); }, false},
      {"ChannelUserDatum", [] { return GC_BRIDGE_WriteChannelUserDatum(1, 4, 5); }, false},
      {"NewStyle", [] { return GC_CHANEDSB_op_WriteChannelNewStylePressureControl(1, true); }, false},
      {"PressCtrlParams", [] { return GC_CHANEDSB_op_WritePressCtrlParams(1, 1, 2, 3, 4, 5, 6, 7); }, false},
      {"ModuleSerial", [] { return GC_BRIDGE_WriteAnalyticalModuleSerialNumber(1, 77); }, false},
      {"BoostFactor", [] { return GC_BRIDGE_WriteAnalyticalModuleTCDBoostFactor(5, 1); }, false},
      {"Backflush", [] { return GC_BRIDGE_WriteAnalyticalModuleBackflushInstalled(true, 1); }, false},
      {"DescrChar", [] { return GC_BRIDGE_WriteAnalyticalModuleColDescrChar(1, 'x', 3); }, false},
      {"ZoneGains", [] { return GC_AMEDSB_op_WriteAnalyticalModuleTZoneControlParams(1, 1, 2, 3, 4, SYS_TZONE_COLUMN_e); },
       false},
      {"PressureOffset", [] { return GC_BRIDGE_WriteChannelPressureOffset(1, 12); }, true},
  };
}

// One flag checks both the answer and the board access, so a write that returned false after
// touching the board would still fail the test. The list is cleared for each row so that an
// earlier row's write is not counted again.
TEST_F(DataSheetTest, WritesOutsideServiceModeAreRefusedButThePressureOffset) {
  instr_->InServiceMode = false;
  for (const GuardedWrite& w : guardedWrites()) {
    writes().clear();
    EXPECT_EQ(w.outsideServiceMode, w.call()) << w.name;
    EXPECT_EQ(w.outsideServiceMode, !writes().empty()) << w.name;
  }
  // 12 is the offset passed in the table's last row, so the permitted write did reach the record.
  // The type code 7 from the refused row did not.
  EXPECT_EQ(12, GC_chanEds(1)->PressureOffset);
  EXPECT_EQ(0, GC_mainEds()->PCBType);
}

// Service mode stays on here, so the power-fail flag alone causes the refusals, the pressure
// offset included.
TEST_F(DataSheetTest, PowerFailRefusesEveryWrite) {
  OSIF_SetPowerFailSeq(true);
  for (const GuardedWrite& w : guardedWrites()) EXPECT_FALSE(w.call()) << w.name;
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(0, GC_chanEds(1)->PressureOffset);
  OSIF_SetPowerFailSeq(false);
  // Running the same table again with the flag cleared proves that the calls are otherwise
  // acceptable and that the refusals above did not come from bad arguments.
  for (const GuardedWrite& w : guardedWrites()) EXPECT_TRUE(w.call()) << w.name;
}

// Covers the different ways a real number becomes the stored integer. The value sent to the board
// and the value read back are both checked, because the conversion loses precision.
TEST_F(DataSheetTest, ConversionsOfHoursAndTemperatures) {
  // Hours are stored in quarter hours: 10.3 x 4 is 41.2, stored as 41, and 41 / 4 reads back as
  // 10.25.
  ASSERT_TRUE(GC_BRIDGE_WriteChannelOperatingPeriod(1, 10.3));
  EXPECT_EQ(41, GC_chanEds(1)->OperatingPeriod);
  EXPECT_EQ(41.0, fakeeds::writesOf(GC_EDSF_ChanOperatingPeriod).at(0).value);
  EXPECT_EQ(10.25, GC_BRIDGE_ReadChannelOperatingPeriod(1));

  // The instrument maximum is rounded to the nearest degree, so 45.5 becomes 46.
  ASSERT_TRUE(GC_BRIDGE_WriteInstrumentMaxTemp(45.5));
  EXPECT_EQ(46.0, fakeeds::writesOf(GC_EDSF_MaxInstrumentTemp).at(0).value);
  EXPECT_EQ(46, GC_BRIDGE_ReadInstrumentMaxTemp());

  // The column maximum drops its fraction instead of rounding: 120.9 becomes 120, where the module
  // maximum below turns 120.5 into 121.
  ASSERT_TRUE(GC_BRIDGE_WriteAnalyticalModuleMaxColumnTemp(1, 120.9));
  EXPECT_EQ(120.0, fakeeds::writesOf(GC_EDSF_AMMaxColumnTemp).at(0).value);
  EXPECT_EQ(120.0, GC_BRIDGE_ReadAnalyticalModuleMaxColumnTemp(1));

  ASSERT_TRUE(GC_BRIDGE_WriteAnalyticalModuleMaxTemp(1, 120.5));
  EXPECT_EQ(121.0, fakeeds::writesOf(GC_EDSF_MaxAMTemperature).at(0).value);
  EXPECT_EQ(121.0, GC_BRIDGE_ReadAnalyticalModuleMaxTemp(1));

  // Adding a half and cutting the fraction turns -1.5 into -1, where rounding halves away from
  // zero would give -2. The same -1 is what a channel without a record reads.
  ASSERT_TRUE(GC_BRIDGE_WriteChannelMaxTemp(1, -1.5));
  EXPECT_EQ(-1.0, GC_BRIDGE_ReadChannelMaxTemp(1));
}

// A directly driven board gets the field, then the section's checksum as the record now computes it.
TEST_F(DataSheetTest, DirectBoardWriteUpdatesRecordAndWritesTheSectionChecksum) {
  // 512 is 0x0200, a value whose low byte is zero, so it changes the checksum through its second
  // byte.
  ASSERT_TRUE(GC_BRIDGE_WriteChannelPCBType(2, 512));
  EXPECT_EQ(512, GC_BRIDGE_ReadChannelPCBType(2));
  // The count is asserted before the entries are indexed. The order matters as well: the checksum
  // must follow the field, as it is computed from the record that already holds the new value.
  ASSERT_EQ(2u, writes().size());
  EXPECT_EQ(GC_EDSF_ChanPCBType, writes()[0].field);
  EXPECT_EQ(2, writes()[0].channel);
  EXPECT_FALSE(writes()[0].isCan);
  EXPECT_EQ(GC_EDSF_ChanROCksm, writes()[1].field);
  EXPECT_EQ(GC_INTERNL_op_CalcChannelROCksm(2), writes()[1].value);
  EXPECT_EQ(GC_INTERNL_op_CalcChannelROCksm(2), GC_BRIDGE_ReadChannelROCksm(2));
  // Without this check the two comparisons above would also pass if both checksums were zero.
  EXPECT_NE(0, GC_BRIDGE_ReadChannelROCksm(2));

  // The arguments are day, month and year. The installation date belongs to the main configuration
  // section, so that section's checksum is the one written after it.
  ASSERT_TRUE(GC_BRIDGE_WriteInstrumentFirstInstallDate(24, 12, 26));
  EXPECT_EQ(24, GC_BRIDGE_ReadInstrumentFirstInstallDay());
  EXPECT_EQ(12, GC_BRIDGE_ReadInstrumentFirstInstallMonth());
  EXPECT_EQ(26, GC_BRIDGE_ReadInstrumentFirstInstallYear());
  EXPECT_EQ(GC_INTERNL_op_CalcMainConfigCksm(), fakeeds::writesOf(GC_EDSF_MainConfigCksm).at(0).value);
}

// A failed checksum write fails the operation after the field changed; the record keeps its old
// checksum (the board's now stale one is reported at the next start-up).
TEST_F(DataSheetTest, FailedChecksumWriteKeepsTheRecordsChecksum) {
  // 99 is a marker that the test can recognise afterwards, when the record's checksum must not
  // have been replaced.
  GC_amEds(1)->ROCksm = 99;
  // Just the checksum field is made to fail, so the serial number itself is accepted by the board
  // and stored in the record before the operation answers false.
  fakeeds::boards().failing.insert(GC_EDSF_AMROCksm);
  EXPECT_FALSE(GC_BRIDGE_WriteAnalyticalModuleSerialNumber(1, 4242));
  EXPECT_EQ(4242, GC_amEds(1)->SerialNumber);
  EXPECT_EQ(99, GC_amEds(1)->ROCksm);
  // A failed field write changes nothing at all.
  fakeeds::boards().failing = {GC_EDSF_AMSerialNumber};
  EXPECT_FALSE(GC_BRIDGE_WriteAnalyticalModuleSerialNumber(1, 5));
  EXPECT_EQ(4242, GC_amEds(1)->SerialNumber);
}

TEST_F(DataSheetTest, CanChannelWritesThroughTheProxyAndSendsNoChecksum) {
  // Must come before the writes, as the kind of board is what decides the path they take. Channel
  // 1 remains a direct board for the contrast further down.
  makeCan(2);
  ASSERT_TRUE(GC_BRIDGE_WriteCHPScaleCode(2, 3));
  // A single write means that no checksum was sent. The record's own checksum is nevertheless
  // brought up to date, as the next expectations show.
  ASSERT_EQ(1u, writes().size());
  EXPECT_TRUE(writes()[0].isCan);
  EXPECT_EQ(GC_EDSF_ChanCHPScaleCode, writes()[0].field);
  EXPECT_EQ(GC_INTERNL_op_CalcChannelConfigCksm(2), GC_BRIDGE_ReadChannelConfigCksm(2));
  EXPECT_NE(0, GC_BRIDGE_ReadChannelConfigCksm(2));

  writes().clear();
  // For a CAN channel a user datum reads as 0 and its write answers false, for the controller and
  // the module alike, although index 5 is accepted on a direct board.
  EXPECT_EQ(0, GC_BRIDGE_ReadChannelUserDatum(2, 5));
  EXPECT_FALSE(GC_BRIDGE_WriteChannelUserDatum(2, 5, 1));
  EXPECT_EQ(0, GC_BRIDGE_ReadAnalyticalModuleUserDatum(2, 5));
  EXPECT_FALSE(GC_BRIDGE_WriteAnalyticalModuleUserDatum(2, 5, 1));
  EXPECT_TRUE(writes().empty()) << "no user data on a CAN board";

  // The column's low-thermal-mass flag is a CAN board's only.
  EXPECT_FALSE(GC_BRIDGE_WriteAnalyticalModuleColumnIsLTM(1, true));
  EXPECT_TRUE(writes().empty());
  ASSERT_TRUE(GC_BRIDGE_WriteAnalyticalModuleColumnIsLTM(2, true));
  EXPECT_TRUE(GC_BRIDGE_ReadAnalyticalModuleColumnIsLTM(2));
  // The flag is covered by the second part of the protected section, so that part's checksum
  // changes in the record. The board again receives one write and no checksum.
  EXPECT_EQ(GC_INTERNL_op_CalcAMReadOnly2Cksm(2), GC_BRIDGE_ReadAnalyticalModuleROPart2Cksm(2));
  EXPECT_EQ(1u, writes().size());
}

TEST_F(DataSheetTest, UserDataOfADirectBoardAreReadAndWrittenOnce) {
  // 511 is the highest accepted index, as 512 is refused in the bad-input test. User data belong
  // to no checksummed section here: one write is recorded and no checksum follows.
  ASSERT_TRUE(GC_BRIDGE_WriteAnalyticalModuleUserDatum(1, 511, 0x5A));
  EXPECT_EQ(1u, writes().size());
  EXPECT_EQ(0x5A, GC_BRIDGE_ReadAnalyticalModuleUserDatum(1, 511));
}

TEST_F(DataSheetTest, OneFailedParameterWriteSendsAllAndChangesNoRecordValue) {
  // Kp gets a value of its own, so that the test can tell a kept value from one overwritten by the
  // 3 passed below.
  GC_chanEds(1)->PressCtrlKp = 0.5;
  // The failing field is fourth in sending order, so a write loop that stopped at the first
  // failure would leave fewer than seven entries.
  fakeeds::boards().failing.insert(GC_EDSF_ChanPressCtrlKd_ff);
  EXPECT_FALSE(GC_CHANEDSB_op_WritePressCtrlParams(1, 7, 6, 5, 4, 3, 2, 1));
  // The sending order starts with Kp and differs from the argument order, in which Kp is fifth.
  // Seven entries also mean that no checksum was sent after the failure.
  const GC_EdsField order[] = {GC_EDSF_ChanPressCtrlKp,     GC_EDSF_ChanPressCtrlKi,     GC_EDSF_ChanPressCtrlKp_ff,
                               GC_EDSF_ChanPressCtrlKd_ff,  GC_EDSF_ChanPressCtrlPLimit, GC_EDSF_ChanPressCtrlILimit,
                               GC_EDSF_ChanPressCtrlFFLimit};
  ASSERT_EQ(7u, writes().size());
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(order[k], writes()[k].field) << k;
  // The reader fills its outputs in the same order as the writer takes its arguments, so v[4] is
  // Kp. The values 7 to 1 were accepted in part by the board, yet none of them may appear in the
  // record.
  r_t v[7];
  ASSERT_EQ(0, GC_CHANEDSB_op_ReadPressCtrlParams(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]));
  EXPECT_EQ(0.5, v[4]) << "Kp kept";
  for (int k : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(0.0, v[k]) << k;

  // With the failure removed, the same call stores all seven values. They are distinct, so two
  // swapped parameters would show, and the section checksum must be the last write.
  fakeeds::boards().failing.clear();
  writes().clear();
  ASSERT_TRUE(GC_CHANEDSB_op_WritePressCtrlParams(1, 7, 6, 5, 4, 3, 2, 1));
  ASSERT_EQ(0, GC_CHANEDSB_op_ReadPressCtrlParams(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]));
  EXPECT_EQ((std::vector<r_t>{7, 6, 5, 4, 3, 2, 1}), std::vector<r_t>(v, v + 7));
  EXPECT_EQ(GC_INTERNL_op_CalcChannelConfig2Cksm(1), GC_BRIDGE_ReadChannelConfigPart2Cksm(1));
  EXPECT_EQ(GC_EDSF_ChanConfig2Cksm, writes().back().field);
}

// Zone table: which gains a zone reads and writes; a zone without gains reads -1 and zeros.
TEST_F(DataSheetTest, ZoneGainsByZone) {
  // Every gain gets a different number, so a zone that reads another zone's field is caught.
  GC_AMEDS* m = GC_amEds(1);
  m->ColKp = 1, m->ColKi = 2, m->ColKd = 3, m->ColFF = 4;
  m->InjKp = 5, m->InjKi = 6, m->InjKd = 7;
  m->InjXferKp = 8, m->InjXferKi = 9, m->InjXferKd = 10;
  m->DetXferKp = 11, m->DetXferKi = 12, m->DetXferKd = 13;
  m->RefKp = 14, m->RefKi = 15, m->RefKd = 16, m->RefFF = 17;
  // result is what the reader returns: 0 for a zone with gains and -1 for one without. The gains
  // are listed as Kp, Ki, Kd, Kff, while the reader takes its outputs as kd, kff, ki, kp.
  struct Row {
    SYS_TZONE_t zone;
    i_t result;
    r_t kp, ki, kd, kff;
  };
  // The column and the reference have a feed-forward gain. The injector and the two transfer zones
  // have none, and their fourth value must read 0.
  const Row rows[] = {{SYS_TZONE_COLUMN_e, 0, 1, 2, 3, 4},
                      {SYS_TZONE_INJECTOR_e, 0, 5, 6, 7, 0},
                      {SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e, 0, 8, 9, 10, 0},
                      {SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e, 0, 11, 12, 13, 0},
                      {SYS_TZONE_COLUMN_REFERENCE_e, 0, 14, 15, 16, 17},
                      {SYS_TZONE_SAMPLELINE_e, -1, 0, 0, 0, 0},
                      {SYS_TZONE_INLET1_e, -1, 0, 0, 0, 0}};
  for (const Row& r : rows) {
    // Starting from -9 proves that the zeros are really written, even when the answer is -1. That
    // differs from a channel without records, where the outputs stay untouched.
    r_t kd = -9, kff = -9, ki = -9, kp = -9;
    EXPECT_EQ(r.result, GC_AMEDSB_op_ReadAnalyticalModuleTZoneControlParams(1, &kd, &kff, &ki, &kp, r.zone)) << r.zone;
    EXPECT_EQ((std::vector<r_t>{r.kp, r.ki, r.kd, r.kff}), (std::vector<r_t>{kp, ki, kd, kff})) << r.zone;
  }

  // Kept to show that a gain write leaves the protected section's checksum alone.
  const i_t ro = m->ROCksm;
  // The arguments are Kd 0.3, Kff 0.4, Ki 0.2 and Kp 0.1, but the board receives Kp, Ki, Kd and
  // Kff in that order, followed by the checksum of the second configuration part.
  ASSERT_TRUE(GC_AMEDSB_op_WriteAnalyticalModuleTZoneControlParams(1, 0.3, 0.4, 0.2, 0.1, SYS_TZONE_COLUMN_e));
  EXPECT_EQ((std::vector<GC_EdsField>{GC_EDSF_ColumnKp, GC_EDSF_ColumnKi, GC_EDSF_ColumnKd, GC_EDSF_ColumnKff,
                                      GC_EDSF_Config2Cksm}),
            [] {
              std::vector<GC_EdsField> f;
              for (const auto& w : fakeeds::boards().writes) f.push_back(w.field);
              return f;
            }());
  EXPECT_EQ(0.4, m->ColFF);
  EXPECT_EQ(GC_INTERNL_op_CalcAMConfig2Cksm(1), m->Config2Cksm);
  EXPECT_EQ(ro, m->ROCksm);
  writes().clear();
  // The injector has no feed-forward gain, so the 0.4 is not sent and the call still succeeds.
  ASSERT_TRUE(GC_AMEDSB_op_WriteAnalyticalModuleTZoneControlParams(1, 0.3, 0.4, 0.2, 0.1, SYS_TZONE_INJECTOR_e));
  EXPECT_EQ(4u, writes().size()) << "three gains and the checksum";
  writes().clear();
  EXPECT_FALSE(GC_AMEDSB_op_WriteAnalyticalModuleTZoneControlParams(1, 1, 1, 1, 1, SYS_TZONE_SAMPLELINE_e));
  EXPECT_TRUE(writes().empty());
}

TEST_F(DataSheetTest, DetectorValuesReachTheDetectorDomain) {
  // The two operations order their arguments differently: the boost factor takes the value and
  // then the channel, the filament resistance the channel and then the value. The recorded calls
  // below keep the same orders.
  ASSERT_TRUE(GC_BRIDGE_WriteAnalyticalModuleTCDBoostFactor(6, 2));
  ASSERT_TRUE(GC_BRIDGE_WriteAnalyticalModuleFilamentResistance(2, 48));
  EXPECT_EQ(Strings{"TCD_BRIDGE_SetBoostFactor(6,2)"}, doubles::callsTo("TCD_BRIDGE_SetBoostFactor"));
  EXPECT_EQ(Strings{"TCD_BRIDGE_SetFilamentResistance(2,48)"}, doubles::callsTo("TCD_BRIDGE_SetFilamentResistance"));
  EXPECT_EQ(6, GC_BRIDGE_ReadAnalyticalModuleTCDBoostFactor(2));
  EXPECT_EQ(48, GC_BRIDGE_ReadAnalyticalModuleFilamentResistance(2));
  // Told once the record holds it, even when the checksum write then fails.
  fakeeds::boards().failing.insert(GC_EDSF_AMROCksm);
  EXPECT_FALSE(GC_BRIDGE_WriteAnalyticalModuleTCDBoostFactor(7, 2));
  // The count rises from one to two although the write answered false, because the detector is
  // told before the checksum is sent.
  EXPECT_EQ(2u, doubles::callsTo("TCD_BRIDGE_SetBoostFactor").size());
  // Not told when the board refused the value.
  fakeeds::boards().failing = {GC_EDSF_AMTCDBoostFactor};
  // Assigning the failing set above replaced the checksum failure with one of the field itself.
  // The record is then not updated and the count stays at two.
  EXPECT_FALSE(GC_BRIDGE_WriteAnalyticalModuleTCDBoostFactor(8, 2));
  EXPECT_EQ(2u, doubles::callsTo("TCD_BRIDGE_SetBoostFactor").size());
}

// Bad client input touches no board, changes no record and answers false (or 0).
TEST_F(DataSheetTest, BadClientInputTouchesNoBoard) {
  struct Case {
    const char* name;
    std::function<bool()> call;
  };
  // Several rows sit just past a limit: channel 16, user datum 512 and description index 40, whose
  // last accepted neighbours are 511 and 39 for the two indexes. For the hours, 1e12 is far beyond
  // a 32-bit count of quarter hours, and a NaN has no integer form.
  const Case cases[] = {
      {"pressure offset of channel 17", [] { return GC_BRIDGE_WriteChannelPressureOffset(17, 5); }},
      {"pressure offset of channel 16", [] { return GC_BRIDGE_WriteChannelPressureOffset(16, 5); }},
      {"pressure offset of channel -1", [] { return GC_BRIDGE_WriteChannelPressureOffset(-1, 5); }},
      {"channel 3 without records", [] { return GC_BRIDGE_WriteChannelPCBType(3, 5); }},
      {"user datum 512", [] { return GC_BRIDGE_WriteChannelUserDatum(1, 512, 1); }},
      {"user datum -1", [] { return GC_BRIDGE_WriteMainUserDatum(-1, 1); }},
      {"module user datum of channel 17", [] { return GC_BRIDGE_WriteAnalyticalModuleUserDatum(17, 0, 1); }},
      {"description index 40", [] { return GC_BRIDGE_WriteAnalyticalModuleColDescrChar(1, 'a', 40); }},
      {"description character 300", [] { return GC_BRIDGE_WriteAnalyticalModuleColDescrChar(1, 300, 0); }},
      {"detector type 9", [] { return GC_BRIDGE_WriteAnalyticalModuleDetectorType(1, static_cast<SYS_DET_TYPE_t>(9)); }},
      {"injector type 2", [] { return GC_BRIDGE_WriteAnalyticalModuleInjectorType(1, static_cast<SYS_INJ_TYPE_t>(2)); }},
      {"hours not finite", [] { return GC_BRIDGE_WriteChannelOperatingPeriod(1, std::nan("")); }},
      {"hours beyond 32 bits", [] { return GC_BRIDGE_WriteInstrumentOperatingPeriod(1e12); }},
      {"part-2 versions", [] { return GC_BRIDGE_WriteAnalyticalModuleStructVerRWpart2(1, 2); }},
  };
  // The list is not cleared between rows, as it must stay empty throughout. A stray write would
  // therefore also fail the rows after it.
  for (const Case& c : cases) {
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_TRUE(writes().empty()) << c.name;
  }
  // A read cannot report a refusal, so a bad index or channel yields 0, which is also a possible
  // stored value.
  EXPECT_EQ(0, GC_BRIDGE_ReadChannelUserDatum(1, 512));
  EXPECT_EQ(0, GC_BRIDGE_ReadChannelUserDatum(17, 0));
  EXPECT_EQ(0, GC_BRIDGE_ReadAnalyticalModuleColDescrChar(1, 40));
  EXPECT_TRUE(writes().empty()) << "nor a board read";
  EXPECT_EQ(0, GC_chanEds(1)->PressureOffset);
  EXPECT_EQ(0, GC_amEds(1)->DetectorType);
}

// Integrity: a consistent sheet raises nothing; a flipped section raises exactly its message with
// its channel; a sheet of zeros passes the checksums and raises the two version messages.
class DataSheetIntegrityTest : public DataSheetTest {
 protected:
  // The expected structure versions are all set to 1, as a sheet's versions are compared with them
  // when it is read. Channel 2 gets one description character, so that the description adds
  // something other than zero to the module's protected checksum.
  void SetUp() override {
    DataSheetTest::SetUp();
    auto* versions = GC_create<GC_EDSSPEC>(GC_EDSSPEC_CLASS_NUMBER);
    versions->Main_EDS_RW = versions->Main_EDS_RO = versions->Chan_EDS_RW = versions->Chan_EDS_RO = versions->AM_EDS_RW = versions->AM_EDS_RO = 1;
    fakeeds::boards().description[2].Character[0] = 'C';
  }
};

// The baseline for the two tests below: with matching versions and checksums the error code stays
// 0 and each sheet is marked as having integrity.
TEST_F(DataSheetIntegrityTest, ConsistentSheetsRaiseNothing) {
  EXPECT_TRUE(GC_INTERNL_op_ReadInstrumentEDS());
  EXPECT_TRUE(GC_INTERNL_op_ReadChanControllerEDS(2));
  EXPECT_TRUE(GC_INTERNL_op_ReadAnalModuleEDS(2));
  EXPECT_EQ(0, instr_->ErrorCode);
  EXPECT_TRUE(GC_mainEds()->HasIntegrity);
  EXPECT_TRUE(GC_chanEds(2)->HasIntegrity);
  EXPECT_TRUE(GC_amEds(2)->HasIntegrity);
  // Reading the module sheet also brings its description into the record, which is where this
  // character is read from.
  EXPECT_EQ('C', GC_BRIDGE_ReadAnalyticalModuleColDescrChar(2, 0));
  EXPECT_EQ(2002, GC_BRIDGE_ReadAnalyticalModulePCBSerialNumber(2));
}

TEST_F(DataSheetIntegrityTest, AFlippedSectionRaisesExactlyItsMessage) {
  struct Row {
    const char* name;
    // Damages one value on the fake boards. The exclusive or flips a single bit, so the result
    // differs from the stored checksum whatever that was.
    std::function<void(fakeeds::Boards&)> flip;
    std::function<bool()> read;
    int code;  // channel x 1000 + message
    bool onConsistentSheet;  // a version is damaged on a sheet whose checksums match it
  };
  // Main-board codes have no channel part, so 44 stands alone, while 2046 is channel 2 x 1000 +
  // 46. The last row changes the description and expects 2043, the same as a damaged protected
  // section, because that checksum covers the description.
  const Row rows[] = {
      {"main RW version", [](fakeeds::Boards& b) { b.main.StructVerRW = 2; }, GC_INTERNL_op_ReadInstrumentEDS, 44, true},
      {"main RO version", [](fakeeds::Boards& b) { b.main.StructVerRO = 3; }, GC_INTERNL_op_ReadInstrumentEDS, 45, true},
      {"main config", [](fakeeds::Boards& b) { b.main.ConfigCksm ^= 1; }, GC_INTERNL_op_ReadInstrumentEDS, 35, false},
      {"main log", [](fakeeds::Boards& b) { b.main.LogCksm ^= 1; }, GC_INTERNL_op_ReadInstrumentEDS, 36, false},
      {"main protected", [](fakeeds::Boards& b) { b.main.ROCksm ^= 1; }, GC_INTERNL_op_ReadInstrumentEDS, 37, false},
      {"chan RW", [](fakeeds::Boards& b) { b.controller[2].StructVerRW = 0; }, [] { return GC_INTERNL_op_ReadChanControllerEDS(2); }, 2046, true},
      {"chan RO", [](fakeeds::Boards& b) { b.controller[2].StructVerRO = 0; }, [] { return GC_INTERNL_op_ReadChanControllerEDS(2); }, 2047, true},
      {"chan config", [](fakeeds::Boards& b) { b.controller[2].ConfigCksm ^= 4; }, [] { return GC_INTERNL_op_ReadChanControllerEDS(2); }, 2038, false},
      {"chan log", [](fakeeds::Boards& b) { b.controller[2].LogCksm ^= 4; }, [] { return GC_INTERNL_op_ReadChanControllerEDS(2); }, 2039, false},
      {"chan protected", [](fakeeds::Boards& b) { b.controller[2].ROCksm ^= 4; }, [] { return GC_INTERNL_op_ReadChanControllerEDS(2); }, 2040, false},
      {"module RW", [](fakeeds::Boards& b) { b.module[2].StructVerRW = 5; }, [] { return GC_INTERNL_op_ReadAnalModuleEDS(2); }, 2048, true},
      {"module RO", [](fakeeds::Boards& b) { b.module[2].StructVerRO = 5; }, [] { return GC_INTERNL_op_ReadAnalModuleEDS(2); }, 2049, true},
      {"module config", [](fakeeds::Boards& b) { b.module[2].ConfigCksm ^= 8; }, [] { return GC_INTERNL_op_ReadAnalModuleEDS(2); }, 2041, false},
      {"module log", [](fakeeds::Boards& b) { b.module[2].LogCksm ^= 8; }, [] { return GC_INTERNL_op_ReadAnalModuleEDS(2); }, 2042, false},
      {"module protected", [](fakeeds::Boards& b) { b.module[2].ROCksm ^= 8; }, [] { return GC_INTERNL_op_ReadAnalModuleEDS(2); }, 2043, false},
      {"module description", [](fakeeds::Boards& b) { b.description[2].Character[39] = 'q'; }, [] { return GC_INTERNL_op_ReadAnalModuleEDS(2); }, 2043, false},
  };
  for (const Row& r : rows) {
    // The previous row left damaged sheets and checksum stamping switched off, so every row starts
    // from fresh boards.
    fakeeds::reset();
    fakeeds::Boards& b = fakeeds::boards();
    // Read once consistent, keep those checksums, then damage the sheet.
    b.main = GC_MAINEDS{}, b.main.StructVerRW = b.main.StructVerRO = 1;
    // A version is itself covered by a checksum. Damaging it before the reads below lets the
    // stamped checksum match it, so the version message is the only one raised.
    if (r.onConsistentSheet) r.flip(b);
    GC_MAINEDS main = b.main;
    ASSERT_TRUE(GC_EDS_PORT_ReadMainboard(&main));
    GC_CHANEDS controller{};
    ASSERT_TRUE(GC_EDS_PORT_ReadChannelController(2, false, &controller));
    GC_AMEDS module{};
    ASSERT_TRUE(GC_EDS_PORT_ReadAnalyticalModule(2, false, &module));
    // The sheets just read carry their stamped checksums. Storing them back makes those the
    // boards' own values, so that stamping can be turned off.
    b.main = main, b.controller[2] = controller, b.module[2] = module;
    // Must precede the flip: with stamping still on, the next read would supply matching checksums
    // and hide the damage.
    b.stampChecksums = false;
    if (!r.onConsistentSheet) r.flip(b);
    // The code of the previous row would otherwise remain and could be mistaken for this row's
    // result.
    instr_->ErrorCode = 0;
    testsupport::ThreadLogCapture log;
    // A damaged section does not fail the read. It answers true and reports the damage through the
    // error code.
    EXPECT_TRUE(r.read()) << r.name;
    EXPECT_EQ(r.code, instr_->ErrorCode) << r.name;
    // Channel messages are written with their channel: exactly one of them.
    EXPECT_EQ(r.code > 1000 ? 1u : 0u, log.count("incorrect, chan=")) << r.name << log.text();
  }
}

TEST_F(DataSheetIntegrityTest, SheetsOfZerosRaiseOnlyTheVersionMessages) {
  fakeeds::Boards& b = fakeeds::boards();
  b.main = GC_MAINEDS{};
  b.controller[2] = GC_CHANEDS{};
  b.module[2] = GC_AMEDS{};
  // Clears the character placed by SetUp. Left in, it would make the computed protected checksum
  // differ from the stored zero.
  b.description[2] = GC_COLDESCR{};
  // With stamping off the stored checksums stay zero, which equals the exclusive or of zero bytes.
  // The versions are 0 where 1 is expected, so they are what gets reported.
  b.stampChecksums = false;
  // The protected-version message comes last of the five; no checksum message follows it.
  EXPECT_TRUE(GC_INTERNL_op_ReadInstrumentEDS());
  EXPECT_EQ(45, instr_->ErrorCode);
  // Capturing starts after the main sheet was read, so the log holds the messages of the
  // controller and the module: two versions each, four in all.
  testsupport::ThreadLogCapture log;
  EXPECT_TRUE(GC_INTERNL_op_ReadChanControllerEDS(2));
  EXPECT_TRUE(GC_INTERNL_op_ReadAnalModuleEDS(2));
  EXPECT_EQ(4u, log.count("incorrect, chan=")) << log.text();
  // The narrower text is found as often as the wider one above, so all four channel messages
  // concern versions and none a checksum.
  EXPECT_EQ(4u, log.count("struct incorrect, chan=")) << log.text();
  // The module is read last and its protected version is reported last, which leaves 2 x 1000 +
  // 49.
  EXPECT_EQ(2049, instr_->ErrorCode);
}

}  // namespace
