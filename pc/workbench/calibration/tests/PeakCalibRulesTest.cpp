// The peak calibration window's rules over real calibration objects: the settings panel read and
// written back, the GOST, levels and calibration-check rules, the peak list and the download codes.
#include "IInstrument.h"
#include "PeakCalibRules.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace workbench::calibration;

namespace peakcalibtest {

// Stores values in a real instrument's method and channel, runs the panel rules over them, and
// compares what the controls show with what is written back. The usual path is LoadPanel for the
// firmware-dependent rows, ShowSettings to fill the controls, a change to panel fields in place of
// typing, then WriteSettings. The last two can change the panel they are given, so the order
// matters. PanelKit hands out references into its own instrument and must outlive them; loops over
// stored settings build a new kit per case so no value carries over. The peak list and download
// codes have separate tests.
struct PanelKit {
  ComRef<IInstrument> root = createObject<IInstrument>();
  frametest::UserLocale locale{"C"};
  CMethodCalibration& method() { return *root->DMethCalib(); }
  CChannelCalibration& channel() { return *root->DMethCalib()->Channel(2); }
};

// The method starts with CalibrationMethod 1, which firmware without GOST cannot keep: LoadPanel
// itself stores 0 and reports false through the optional, before ShowSettings or WriteSettings is
// called.
TEST(PeakCalibPanel, LoadWithoutGostFirmwareWritesNoGostAndRaisesFalse) {
  PanelKit kit;
  kit.method().CalibrationMethod(1);
  std::optional<bool> raised;
  const CalibSettingsPanel panel = LoadPanel({false, true, false}, kit.method(), &raised);
  EXPECT_FALSE(panel.gostRowVisible);
  EXPECT_EQ(kit.method().CalibrationMethod(), 0);
  ASSERT_TRUE(raised.has_value());
  EXPECT_FALSE(*raised);
  EXPECT_TRUE(panel.changelistVisible);
  EXPECT_FALSE(panel.estimateRowVisible);

  // With GOST firmware LoadPanel raises nothing, so the optional stays empty; empty and false are
  // different answers. The second firmware flag decides the change list button and the third the
  // estimate row, here both the reverse of the first load.
  std::optional<bool> none;
  const CalibSettingsPanel full = LoadPanel({true, false, true}, kit.method(), &none);
  EXPECT_TRUE(full.gostRowVisible);
  EXPECT_FALSE(none.has_value());
  EXPECT_FALSE(full.changelistVisible);
  EXPECT_TRUE(full.estimateRowVisible);
}

// Stored settings → shown controls → written values, one row a case.
TEST(PeakCalibPanel, StoredSettingsShowAndWriteBack) {
  // One row runs from stored channel values through optional typing to the values expected after
  // WriteSettings. A field that is not typed into must come back as stored, which is why 7 and
  // 12.5 recur in the written columns.
  struct Case {
    const char* what;
    std::int16_t calibType;
    double rf;
    std::string retText;  // typed after SetLUI ("keep": leave as shown)
    std::string rwText;
    bool shownRelative;
    // External standard is written as 2 whatever was stored: types 0, 1 and 3 all end as 2.
    std::int16_t writtenType;
    // A negative factor means relative and is written as -1, so a stored -0.5 does not survive the
    // round trip. Zero and positive factors return unchanged.
    double writtenRf;
    // Empty, negative or too large text gives 0 instead of being clamped: "40000" does not fit 16
    // bits and becomes 0, while "32766" is stored as typed.
    std::int16_t writtenRet;
    // The Rw limit is read more loosely than the retention update: "15abc" gives its leading 15,
    // and "abc" gives 0.
    double writtenRw;
  };
  const std::vector<Case> cases{
      {"type 0 shows external standard", 0, 2.5, "keep", "keep", false, 2, 2.5, 7, 12.5},
      {"type 3 written as 2", 3, 0, "keep", "keep", false, 2, 0, 7, 12.5},
      {"relative -0.5", 1, -0.5, "keep", "keep", true, 2, -1, 7, 12.5},
      {"relative -1", 1, -1, "keep", "keep", true, 2, -1, 7, 12.5},
      {"empty retention", 1, 1, "", "keep", false, 2, 1, 0, 12.5},
      {"negative retention", 1, 1, "-5", "keep", false, 2, 1, 0, 12.5},
      {"retention too big", 1, 1, "40000", "keep", false, 2, 1, 0, 12.5},
      {"retention 32766", 1, 1, "32766", "keep", false, 2, 1, 32766, 12.5},
      {"rw leading number", 1, 1, "keep", "15abc", false, 2, 1, 7, 15},
      {"rw no number", 1, 1, "keep", "abc", false, 2, 1, 7, 0},
      // Shown and stored back without losing digits.
      {"factor of seven digits", 1, 0.1234375, "keep", "keep", false, 2, 0.1234375, 7, 12.5},
      {"factor above a million", 1, 1234567.5, "keep", "keep", false, 2, 1234567.5, 7, 12.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PanelKit kit;
    kit.channel().CalibrationType(c.calibType);
    kit.channel().RFUnknownPeaks(c.rf);
    kit.channel().RetTimeUpdatePerc(7);
    // These five members are stored with values opposite to those expected after the write, so the
    // checks at the end prove that WriteSettings resets them and did not just find them at their
    // defaults.
    kit.channel().UseRef(true);
    kit.channel().InverseRF(true);
    kit.channel().ManualCoeffUpdateLock(true);
    kit.channel().NormalizeYesNo(true);
    kit.channel().NormalizeToPerc(100);
    kit.method().LimitRwPerc(12.5);
    const CalibFirmware fw{true, true, true};
    CalibSettingsPanel panel = LoadPanel(fw, kit.method());
    // A marker put in before ShowSettings. An absolute factor replaces it, as the written 2.5 of
    // the first case shows; a relative one must leave it alone.
    panel.rfText = "9";
    ShowSettings(panel, fw, kit.method(), kit.channel());
    EXPECT_EQ(panel.calibType, CalibSettingsPanel::kExternalStandard);
    EXPECT_EQ(panel.rfRelative, c.shownRelative);
    EXPECT_EQ(panel.rfTextVisible(), !c.shownRelative);
    if (c.shownRelative) {
      EXPECT_EQ(panel.rfText, "9");  // the box keeps its text
    }
    if (c.retText != "keep") panel.retUpdateText = c.retText;
    if (c.rwText != "keep") panel.rwLimitText = c.rwText;
    WriteSettings(panel, fw, kit.method(), kit.channel());
    EXPECT_EQ(kit.channel().CalibrationType(), c.writtenType);
    EXPECT_DOUBLE_EQ(kit.channel().RFUnknownPeaks(), c.writtenRf);
    EXPECT_EQ(kit.channel().RetTimeUpdatePerc(), c.writtenRet);
    EXPECT_DOUBLE_EQ(kit.method().LimitRwPerc(), c.writtenRw);
    // The correction is also visible: WriteSettings puts "0" into the emptied box, so panel and
    // stored value agree afterwards.
    if (c.retText.empty()) {
      EXPECT_EQ(panel.retUpdateText, "0");
    }
    // The fixed values of members without a control.
    EXPECT_FALSE(kit.channel().UseRef());
    EXPECT_FALSE(kit.channel().InverseRF());
    EXPECT_FALSE(kit.channel().ManualCoeffUpdateLock());
    EXPECT_FALSE(kit.channel().NormalizeYesNo());
    EXPECT_EQ(kit.channel().NormalizeToPerc(), 0);
  }
}

// The stored factor is set to 3 after ShowSettings, so the final 0 can come only from
// WriteSettings reading the empty box. The box itself is filled with "0" as well.
TEST(PeakCalibPanel, EmptyAbsoluteFactorBecomesZero) {
  PanelKit kit;
  const CalibFirmware fw{true, true, true};
  CalibSettingsPanel panel = LoadPanel(fw, kit.method());
  ShowSettings(panel, fw, kit.method(), kit.channel());
  panel.rfRelative = false;
  panel.rfText = "";
  kit.channel().RFUnknownPeaks(3);
  WriteSettings(panel, fw, kit.method(), kit.channel());
  EXPECT_EQ(panel.rfText, "0");
  EXPECT_DOUBLE_EQ(kit.channel().RFUnknownPeaks(), 0);
}

TEST(PeakCalibPanel, StoredIndexOutsideItsListKeepsThePreviousItem) {
  struct Case {
    std::int16_t mode, factor, runType, levels;
    // The levels list is indexed from 0 while the method stores a count, so 7 stored levels are
    // shown as index 6.
    std::int16_t shownMode, shownFactor, shownRun, shownLevels;
  };
  // The first row holds values that have an item in their lists. The second goes one past them and
  // the third below them (0 levels would be index -1); both must leave the items set before
  // ShowSettings.
  const std::vector<Case> cases{
      {1, 2, 7, 7, 1, 2, 7, 6},
      {2, 3, 8, 8, 1, 1, 3, 2},
      {-1, -1, -1, 0, 1, 1, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PanelKit kit;
    const CalibFirmware fw{true, true, true};
    CalibSettingsPanel panel = LoadPanel(fw, kit.method());
    // These stand for the items selected earlier. They are set between LoadPanel and ShowSettings
    // because ShowSettings is the call that must keep or replace them.
    panel.responseMode = 1;
    panel.factorType = 1;
    panel.runType = 3;
    panel.levelsIndex = 2;
    kit.channel().ResponseMode(c.mode);
    kit.channel().FactorType(c.factor);
    kit.method().RetUpdateRunType(c.runType);
    kit.method().TotalCalibLevels(c.levels);
    ShowSettings(panel, fw, kit.method(), kit.channel());
    EXPECT_EQ(panel.responseMode, c.shownMode);
    EXPECT_EQ(panel.factorType, c.shownFactor);
    EXPECT_EQ(panel.runType, c.shownRun);
    EXPECT_EQ(panel.levelsIndex, c.shownLevels);
  }
}

// A ticked GOST box overrides the stored settings: index 0 stands for one level, so the 4 levels
// and both checks set here are lost once WriteSettings stores the locked controls.
TEST(PeakCalibPanel, GostTickedLocksLevelsAndClearsChecks) {
  PanelKit kit;
  const CalibFirmware fw{true, true, true};
  kit.method().CalibrationMethod(1);
  kit.method().TotalCalibLevels(4);
  kit.method().CalibCheck(true);
  kit.method().InitialRFRun(true);
  CalibSettingsPanel panel = LoadPanel(fw, kit.method());
  // ShowSettings returns the GOST state to announce, here true because the stored
  // CalibrationMethod is 1.
  const std::optional<bool> raised = ShowSettings(panel, fw, kit.method(), kit.channel());
  ASSERT_TRUE(raised.has_value());
  EXPECT_TRUE(*raised);
  EXPECT_TRUE(panel.gost);
  EXPECT_EQ(panel.levelsIndex, 0);
  EXPECT_FALSE(panel.levelsEnabled);
  EXPECT_FALSE(panel.calibCheck);
  EXPECT_FALSE(panel.calibCheckEnabled);
  EXPECT_FALSE(panel.initialRun);
  EXPECT_FALSE(panel.initialEnabled);
  WriteSettings(panel, fw, kit.method(), kit.channel());
  EXPECT_EQ(kit.method().TotalCalibLevels(), 1);
  EXPECT_FALSE(kit.method().CalibCheck());
  EXPECT_FALSE(kit.method().InitialRFRun());
  EXPECT_EQ(kit.method().CalibrationMethod(), 1);

  // Cleared again: the controls take input and CalibrationMethod is written at once.
  panel.gost = false;
  // The return value is the new GOST state. No WriteSettings follows, so the stored 0 checked next
  // comes from this call.
  EXPECT_FALSE(ApplyGostCalibration(panel, kit.method()));
  EXPECT_EQ(kit.method().CalibrationMethod(), 0);
  EXPECT_TRUE(panel.levelsEnabled);
  EXPECT_TRUE(panel.calibCheckEnabled);
  EXPECT_TRUE(panel.initialEnabled);
}

// Step 14 hides the Rw row without multi-level firmware; the levels rule shows it with more than one level.
TEST(PeakCalibPanel, RwLimitRowByLevelsAndCheck) {
  // Visibility depends on the level count being above 1, and enabling on the calibration check
  // alone. With 1 level and the check on, the row is therefore hidden yet enabled.
  struct Case {
    bool multiLevel;
    std::int16_t levels;
    bool check;
    bool visible, enabled;
  };
  const std::vector<Case> cases{
      {false, 3, false, true, false},
      {false, 2, false, true, false},
      {false, 1, true, false, true},
      {true, 3, true, true, true},
      {true, 3, false, true, false},
      {true, 1, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.multiLevel) + " " + std::to_string(c.levels) + " " + std::to_string(c.check));
    PanelKit kit;
    const CalibFirmware fw{false, c.multiLevel, false};
    kit.method().TotalCalibLevels(c.levels);
    kit.method().CalibCheck(c.check);
    CalibSettingsPanel panel = LoadPanel(fw, kit.method());
    ShowSettings(panel, fw, kit.method(), kit.channel());
    EXPECT_EQ(panel.rwLimitVisible, c.visible);
    EXPECT_EQ(panel.rwLimitEnabled, c.enabled);
    EXPECT_TRUE(panel.initialRowVisible);
  }
  // The check rule needs a panel and no instrument, so it is called here on a default panel and
  // must follow the tick in both directions.
  CalibSettingsPanel panel;
  panel.calibCheck = true;
  ApplyCalibCheckRule(panel);
  EXPECT_TRUE(panel.rwLimitEnabled);
  panel.calibCheck = false;
  ApplyCalibCheckRule(panel);
  EXPECT_FALSE(panel.rwLimitEnabled);
}

TEST(PeakCalibPanel, Caption) { EXPECT_EQ(PeakCalibrationCaption(3), "Review Peak Calibration: Channel 3"); }

// Row 3 has a name but is given no PeakID, row 5 has the negative ID -3, and row 30 lies past the
// last listed row; all three are left out. The entries keep their table row, so the third one
// carries row 4.
TEST(PeakCalibList, DefinedPeaksOfRowsOneTo29CarryTheirRow) {
  PanelKit kit;
  auto table = kit.root->DMethPkTable()->Channel(2);
  for (std::int32_t row : {1, 2, 4, 29, 30}) {
    // The ID differs from the row (row 4 gets 14), so an entry carrying the ID in place of the row
    // would fail.
    table->Tbl(row)->PeakID(static_cast<std::int16_t>(10 + row));
    table->Tbl(row)->PkName("P" + std::to_string(row));
  }
  table->Tbl(3)->PkName("gap");
  table->Tbl(5)->PkName("negative");
  table->Tbl(5)->PeakID(-3);
  const std::vector<PeakListEntry> list = PeakListOf(table.get());
  ASSERT_EQ(list.size(), 4u);
  const std::vector<std::pair<std::string, std::int32_t>> want{{"P1", 1}, {"P2", 2}, {"P4", 4}, {"P29", 29}};
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(list[k].name, want[k].first);
    EXPECT_EQ(list[k].row, want[k].second);
  }
  // A null table is accepted and gives an empty list, as does a channel without defined peaks.
  EXPECT_TRUE(PeakListOf(nullptr).empty());
  EXPECT_TRUE(PeakListOf(kit.root->DMethPkTable()->Channel(1).get()).empty());
}

// The first four options are their own codes 0 to 3 and ignore the level text, so "abc" passes
// with ClearAndAdd. The level options add the level to a base: ClearLevelAndAdd with 8 gives 100 +
// 8 = 108, ClearLevel with 3 gives 200 + 3 = 203.
TEST(AddCalPoints, CodesByOptionAndLevel) {
  frametest::UserLocale locale{"C"};
  using O = AddCalPointsOption;
  struct Case {
    O option;
    const char* level;
    int code;  // -1: refused
  };
  // Spaces around a level are accepted, but a fraction, a sign, other text or a number outside 1
  // to 8 is refused.
  const std::vector<Case> cases{
      {O::None, "1", 0},           {O::ClearAndAdd, "abc", 1},      {O::ClearAll, "", 2},
      {O::Append, "0", 3},         {O::ClearLevelAndAdd, "1", 101}, {O::ClearLevelAndAdd, "8", 108},
      {O::ClearLevel, "3", 203},   {O::ClearLevel, " 3 ", 203},     {O::ClearLevel, "abc", -1},
      {O::ClearLevel, "", -1},     {O::ClearLevelAndAdd, "0", -1},  {O::ClearLevel, "9", -1},
      {O::ClearLevel, "-1", -1},   {O::ClearLevel, "2.5", -1},      {O::ClearLevelAndAdd, "255", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.option)) + " '" + c.level + "'");
    const AddCalPointsAnswer a = AddCalPointsCode(c.option, c.level);
    if (c.code < 0) {
      // An answer carries either a code or a refusal text, never both, so a caller can test the
      // code alone.
      EXPECT_FALSE(a.code.has_value());
      EXPECT_EQ(a.refusal, "Enter a level from 1 to 8.");
    } else {
      ASSERT_TRUE(a.code.has_value());
      EXPECT_EQ(*a.code, c.code);
      EXPECT_TRUE(a.refusal.empty());
    }
  }
}

}  // namespace peakcalibtest
