// The local-interface domain: LEDs per instrument event, the limits of its settings and rows, and its
// persistent items in the real parameter database (also after run control loads a solution slot).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Escher.h"
#include "LUI_Bridge.h"
#include "LUI_Classes.h"
#include "ModelTrace.h"
#include "PMechFixture.h"
#include "PdbshBridge.h"
#include "RunModeOutgoing.h"
#include "TempRoot.h"

namespace {

using Strings = std::vector<std::string>;

// Runs the local-interface domain against a started parameter database, while test doubles record
// the calls that go out to the LEDs and the LCD task. The fixture registers the domain, starts the
// runtime and the database, creates the default instances and then clears the recorded calls, so a
// test sees only the calls it causes itself. The parameterized suites cover the LED events and the
// write limits, one case per fresh fixture. The persistence tests fill the display table from a
// seed, store it, overwrite the instances with another seed and compare snapshots after loading.
class LuiDomainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    XtUmlTraceReset();
    XtUmlTraceInit();
    doubles::reset();
    doubles::setResult("GetSoftwareVersion", 4.03);
    UserInitializationCalloutf();
    // The domain is registered before the runtime starts, and the instances are created only after
    // both.
    LUI_RegisterDomain();
    Escher_RuntimeInit();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root_));
    LUI_BRIDGE_InitDomain();
    // Drops the calls recorded during start-up, since the tests compare the whole call list.
    doubles::reset();
  }
  void TearDown() override {
    pmech::shutdown();
    GiveDataLock();
    // Takes the domain out of the runtime's registration again, so that the next test's SetUp
    // starts from the same state.
    Escher_RegisterDomain(LUI_DOMAIN_ID, nullptr);
    XtUmlTraceReset();
  }

  // A display table different in every field from a fresh domain.
  static void fillRows(int seed, int peakStep = 250) {
    // The seed must keep these within the limits, so it can be at most 70 here: 30 + 70 reaches
    // the back light's 100. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(LUI_BRIDGE_WriteContrast(20 + seed));
    ASSERT_TRUE(LUI_BRIDGE_WriteBacklight(30 + seed));
    ASSERT_TRUE(LUI_BRIDGE_WriteRefreshTime(5 + seed));
    ASSERT_TRUE(LUI_BRIDGE_WriteTotalRecords(seed % 30 + 1));
    for (int r = 1; r <= LUI_MAX_ROWS; ++r) {
      ASSERT_TRUE(LUI_BRIDGE_WriteParamID(r, 100 * seed + r));
      ASSERT_TRUE(LUI_BRIDGE_WriteChannelNr(r, (seed + r) % 5));
      // With seed 3 and the default step, row 1 gets 250 * 3 + 1 = 751, stored as high part 2 and
      // low byte 239.
      ASSERT_TRUE(LUI_BRIDGE_WritePeakNr(r, peakStep * seed + r));  // above 255: the high part has its own item
      ASSERT_TRUE(LUI_BRIDGE_WriteItemLineParam(r, (seed + r) % 5));
      ASSERT_TRUE(LUI_BRIDGE_WriteValueType(r, (seed + r) % 2));
    }
  }
  // A snapshot in fixed order: 4 settings, then 5 values for each of the 30 rows, 154 in all. When
  // a comparison fails, the index gives the field; index 9, for example, is the parameter ID of
  // row 2.
  static std::vector<int> table() {
    std::vector<int> t{LUI_BRIDGE_ReadContrast(), LUI_BRIDGE_ReadBacklight(), LUI_BRIDGE_ReadRefreshTime(),
                       LUI_BRIDGE_ReadTotalRecords()};
    for (int r = 1; r <= LUI_MAX_ROWS; ++r) {
      for (int v : {LUI_BRIDGE_ReadParamID(r), LUI_BRIDGE_ReadChannelNr(r), LUI_BRIDGE_ReadPeakNr(r),
                    LUI_BRIDGE_ReadItemLineParam(r), LUI_BRIDGE_ReadValueType(r)}) {
        t.push_back(v);
      }
    }
    return t;
  }

  testsupport::TempRoot root_;
  testsupport::ProcessLogCapture log_;
};

struct LedCase {
  SYS_INSTRUMENT_EVENT_t event;
  // The expected calls in order. The whole list is compared, so an extra, missing or reordered
  // call fails the case.
  Strings calls;
};

class LuiLedTest : public LuiDomainTest, public ::testing::WithParamInterface<LedCase> {};

// LED states: 0 off, 1 on, 2 blinking slowly.
INSTANTIATE_TEST_SUITE_P(
    Events, LuiLedTest,
    ::testing::Values(
        LedCase{SYS_INSTRUMENT_EVENT_INIT_e,
                {"HDW_BRIDGE_SetPowerLEDState(1)", "HDW_BRIDGE_SetReadyLEDState(0)", "HDW_BRIDGE_SetRunLEDState(0)",
                 "HDW_BRIDGE_SetErrorLEDState(0)"}},
        LedCase{SYS_INSTRUMENT_EVENT_BECOME_READY_e, {"HDW_BRIDGE_SetReadyLEDState(1)"}},
        LedCase{SYS_INSTRUMENT_EVENT_BECOME_NOT_READY_e, {"HDW_BRIDGE_SetReadyLEDState(0)"}},
        LedCase{SYS_INSTRUMENT_EVENT_START_RUN_e, {"HDW_BRIDGE_SetRunLEDState(1)"}},
        LedCase{SYS_INSTRUMENT_EVENT_RUN_STOPPED_e, {"HDW_BRIDGE_SetRunLEDState(0)"}},
        LedCase{SYS_INSTRUMENT_EVENT_ERROR_OCCURED_e, {"HDW_BRIDGE_SetErrorLEDState(1)"}},
        LedCase{SYS_INSTRUMENT_EVENT_ALL_ERRORS_CLEARED_e, {"HDW_BRIDGE_SetErrorLEDState(0)"}},
        LedCase{SYS_INSTRUMENT_EVENT_LOW_POWER_e, {"HDW_BRIDGE_SetPowerLEDState(2)"}},
        LedCase{SYS_INSTRUMENT_EVENT_POWER_OK_e, {"HDW_BRIDGE_SetPowerLEDState(1)"}}));

TEST_P(LuiLedTest, EventSetsItsLeds) {
  LUI_BRIDGE_UpdateLUI(GetParam().event);
  EXPECT_EQ(doubles::calls(), GetParam().calls);
}

// One write and the value read afterwards. For a refused write, readBack is the value from before
// the write, which is the fixture's default, or 0 for a row that does not exist.
struct LimitCase {
  const char* name;
  std::function<bool()> write;
  std::function<int()> read;
  bool accepted;
  int readBack;
};

class LuiLimitTest : public LuiDomainTest, public ::testing::WithParamInterface<LimitCase> {};

// Most limits are tested on both sides, such as contrast 100 and 101 or row 30 and 31. The refused
// cases rely on the defaults of LUI_BRIDGE_InitDomain (60, 10 and 10, otherwise 0), so a changed
// default has to be changed here as well.
INSTANTIATE_TEST_SUITE_P(
    Fields, LuiLimitTest,
    ::testing::Values(
        LimitCase{"ContrastNegative", [] { return LUI_BRIDGE_WriteContrast(-1); }, LUI_BRIDGE_ReadContrast, false, 60},
        LimitCase{"Contrast0", [] { return LUI_BRIDGE_WriteContrast(0); }, LUI_BRIDGE_ReadContrast, true, 0},
        LimitCase{"Contrast100", [] { return LUI_BRIDGE_WriteContrast(100); }, LUI_BRIDGE_ReadContrast, true, 100},
        LimitCase{"Contrast101", [] { return LUI_BRIDGE_WriteContrast(101); }, LUI_BRIDGE_ReadContrast, false, 60},
        LimitCase{"BackLight101", [] { return LUI_BRIDGE_WriteBacklight(101); }, LUI_BRIDGE_ReadBacklight, false, 10},
        LimitCase{"BackLightNegative", [] { return LUI_BRIDGE_WriteBacklight(-5); }, LUI_BRIDGE_ReadBacklight, false, 10},
        LimitCase{"RefreshTime0Kept", [] { return LUI_BRIDGE_WriteRefreshTime(0); }, LUI_BRIDGE_ReadRefreshTime, true, 0},
        LimitCase{"RefreshTimeNegative", [] { return LUI_BRIDGE_WriteRefreshTime(-1); }, LUI_BRIDGE_ReadRefreshTime, false, 10},
        LimitCase{"Total30", [] { return LUI_BRIDGE_WriteTotalRecords(30); }, LUI_BRIDGE_ReadTotalRecords, true, 30},
        LimitCase{"Total31", [] { return LUI_BRIDGE_WriteTotalRecords(31); }, LUI_BRIDGE_ReadTotalRecords, false, 0},
        LimitCase{"Row0", [] { return LUI_BRIDGE_WriteParamID(0, 102); }, [] { return LUI_BRIDGE_ReadParamID(0); }, false, 0},
        LimitCase{"Row30", [] { return LUI_BRIDGE_WriteParamID(30, 102); }, [] { return LUI_BRIDGE_ReadParamID(30); }, true, 102},
        LimitCase{"Row31", [] { return LUI_BRIDGE_WriteParamID(31, 102); }, [] { return LUI_BRIDGE_ReadParamID(31); }, false, 0},
        LimitCase{"ParamIDNegative", [] { return LUI_BRIDGE_WriteParamID(1, -1); }, [] { return LUI_BRIDGE_ReadParamID(1); }, false, 0},
        LimitCase{"Line4", [] { return LUI_BRIDGE_WriteItemLineParam(1, 4); }, [] { return LUI_BRIDGE_ReadItemLineParam(1); }, true, 4},
        LimitCase{"Line5", [] { return LUI_BRIDGE_WriteItemLineParam(1, 5); }, [] { return LUI_BRIDGE_ReadItemLineParam(1); }, false, 0},
        LimitCase{"ValueType1", [] { return LUI_BRIDGE_WriteValueType(2, 1); }, [] { return LUI_BRIDGE_ReadValueType(2); }, true, 1},
        LimitCase{"ValueType2", [] { return LUI_BRIDGE_WriteValueType(2, 2); }, [] { return LUI_BRIDGE_ReadValueType(2); }, false, 0},
        LimitCase{"Channel256", [] { return LUI_BRIDGE_WriteChannelNr(3, 256); }, [] { return LUI_BRIDGE_ReadChannelNr(3); }, false, 0},
        LimitCase{"PeakNegative", [] { return LUI_BRIDGE_WritePeakNr(3, -1); }, [] { return LUI_BRIDGE_ReadPeakNr(3); }, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The write has to run first: the read then shows whether a refusal really left the field alone.
TEST_P(LuiLimitTest, WriteKeepsItsLimits) {
  EXPECT_EQ(GetParam().write(), GetParam().accepted);
  EXPECT_EQ(GetParam().read(), GetParam().readBack);
}

TEST_F(LuiDomainTest, ContrastAndBackLightGoOutOnlyWhenChanged) {
  // 60 is the default contrast, so this write succeeds without a command. The refused 200 below
  // sends none either, which leaves two calls in the list.
  ASSERT_TRUE(LUI_BRIDGE_WriteContrast(60));  // unchanged
  ASSERT_TRUE(LUI_BRIDGE_WriteBacklight(40));
  ASSERT_FALSE(LUI_BRIDGE_WriteContrast(200));
  ASSERT_TRUE(LUI_BRIDGE_WriteContrast(70));
  EXPECT_EQ(doubles::calls(), (Strings{"SetLCDbackLight(40)", "SetLCDContrast(70)"}));
}

TEST_F(LuiDomainTest, RefreshRequestReachesTheLcdTask) {
  LUI_BRIDGE_RefreshLCDImmediate();
  EXPECT_EQ(doubles::calls(), Strings{"TriggerRefreshDisplay()"});
}

TEST_F(LuiDomainTest, WrittenTableLoadsBack) {
  fillRows(3);
  const auto written = table();
  LUI_BRIDGE_WritePersistentData();
  // Changes the instances only. The database still holds seed 3, so the final comparison can
  // succeed only if loading restores the values.
  fillRows(7);
  ASSERT_NE(table(), written);
  LUI_BRIDGE_PopulateDomain();
  EXPECT_EQ(table(), written);
}

TEST_F(LuiDomainTest, StoredValuesOutsideTheLimitsAreNotLoaded) {
  // Writes straight to the database, past the limits that the domain's own write functions apply.
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_LUI_LCD_CONTRAST_e, 500);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_LUI_LCD_TOTAL_PARAMS_e, 99);
  // Table row 0 in the database is row 1 on the panel, which is why row 1 is read back below.
  PDBSH_WriteTableByte(0, SYS_PDB_INDEX_LUI_LCD_LINE_PARAM_e, 0, 9);
  PDBSH_WriteTableByte(0, SYS_PDB_INDEX_LUI_LCD_VALUETYPE_e, 0, 7);
  // A valid item among the invalid ones shows that a refused value does not stop the others from
  // loading.
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_LUI_LCD_BACKLIGHT_e, 55);
  LUI_BRIDGE_PopulateDomain();
  EXPECT_EQ(LUI_BRIDGE_ReadContrast(), 60);
  EXPECT_EQ(LUI_BRIDGE_ReadTotalRecords(), 0);
  EXPECT_EQ(LUI_BRIDGE_ReadItemLineParam(1), 0);
  EXPECT_EQ(LUI_BRIDGE_ReadValueType(1), 0);
  EXPECT_EQ(LUI_BRIDGE_ReadBacklight(), 55);
}

// Run control loads a solution slot and populates this domain: the next write-back keeps the slot's
// display table instead of storing the old one over it. (A slot holds the peak numbers' low bytes
// only, so the peaks stay below 256 here.)
TEST_F(LuiDomainTest, LoadedSlotSurvivesTheNextWriteBack) {
  // With a step of 10 the highest peak in this test is 10 * 9 + 30 = 120, so the low byte holds
  // the whole number.
  fillRows(2, 10);
  LUI_BRIDGE_WritePersistentData();
  const auto slotTable = table();
  const std::string name = "Display slot";
  // Name positions count from 1. The 12 characters go to positions 1 to 12, and positions 13 to 20
  // are filled with 0.
  for (unsigned i = 1; i <= 20; ++i) ASSERT_EQ(0, PMechWriteSolutionName(4, i, i <= name.size() ? name[i - 1] : 0));
  ASSERT_EQ(0, PDBSH_PMechSaveMethod(4));
  // Replaces both the instances and their stored items with seed 9, so the seed 2 table now
  // survives only in the slot.
  fillRows(9, 10);
  LUI_BRIDGE_WritePersistentData();
  ASSERT_EQ(0, PDBSH_PMechLoadMethod(4));
  // The step under test. Without it the instances would still hold seed 9, and the next write-back
  // would store that over the loaded slot.
  RUNMODE_LUI_PopulateDomain();
  LUI_BRIDGE_WritePersistentData();
  // Seed 5 goes only into the instances, so the last load shows what the write-back really stored.
  fillRows(5, 10);
  LUI_BRIDGE_PopulateDomain();
  EXPECT_EQ(table(), slotTable);
}

}  // namespace
