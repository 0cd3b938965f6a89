// The normalisation method stored in the parameter database and loaded again after a restart.
#include "AnyAppFixture.h"
#include "PMechFixture.h"
#include "PdbshBridge.h"
#include "EnergyMetering.h"

namespace anyapptest {
namespace {

// Stores the normalisation method and the energy-metering settings, restarts the database on the
// same files and compares what is loaded. The tests call the Store and Load operations of the
// classes directly, so restart() has to commit by itself and deliberately loads nothing; each test
// loads afterwards. snapshot() covers the method and emSnapshot() the energy metering, both as
// text taken before the store and again after the load.
class MethodPersistenceTest : public AnyAppTest {
 protected:
  // The base fixture comes first because its root_ is where the database is started.
  void SetUp() override {
    AnyAppTest::SetUp();
    doubles::setResult("GetSoftwareVersion", 4.03);
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root_));
  }
  void TearDown() override {
    pmech::shutdown();
    AnyAppTest::TearDown();
  }

  // Commits, ends the database, starts it again on the same files and builds a fresh domain.
  void restart() {
    // The tests store without committing, so the commit is made here. It must come before the wait
    // and the shutdown, or the stored values would not be sure to reach the files.
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PDBSH_PMechCommit());
    ASSERT_TRUE(pmech::waitWriterIdle(10000));
    pmech::shutdown();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PMechStartup());
    Escher_RuntimeInit();
    Escher_InitializeDomains();
    // Shows that the new domain starts empty and that nothing has been loaded yet, so whatever a
    // test reads later comes from its own load call.
    ASSERT_EQ(ANYAPP_NRM_MET_op_ReadNormTotalComponents(), 0);
  }

  // Every setting of the method and of its components as one comparable text.
  static std::string snapshot() {
    std::string s;
    auto add = [&](double v) { s += std::to_string(v) + ","; };
    add(ANYAPP_NRM_MET_op_ReadNormTotalComponents());
    add(ANYAPP_NRM_MET_op_ReadNormUseBridgeComp());
    add(ANYAPP_NRM_MET_op_ReadChannelC6());
    add(ANYAPP_NRM_MET_op_ReadPeakNrC6());
    add(ANYAPP_NRM_MET_op_ReadC6PlusSplit());
    for (i_t k = 1; k <= 4; ++k) add(ANYAPP_NRM_MET_op_ReadC6PlusSplitRatio(k));
    // These four settings are read from the instance itself; the flags among them become 0 or 1 in
    // the text.
    const ANYAPP_NORMMET* met = ANYAPP_NormMet();
    add(met->EnableComponentByDiff);
    add(met->ChannelNrComponentByDiff);
    add(met->PeakNrComponentByDiff);
    add(met->UseEstimateConcentrationsVerfCal);
    for (i_t c = 1; c <= ANYAPP_NRM_MET_op_ReadNormTotalComponents(); ++c) {
      s += "|";
      add(ANYAPP_NRM_MET_op_ReadNormChannel(c));
      add(ANYAPP_NRM_MET_op_ReadNormPEKRPkTableNr(c));
      // The name is compared letter by letter as numbers over its full fixed length, so leftovers
      // behind the end of a short name would show as well.
      for (i_t k = 1; k <= ANYAPP_NAME_LENGTH; ++k) add(ANYAPP_NRM_MET_op_ReadNormPeakName(k, c));
      add(ANYAPP_NRM_MET_op_ReadNormBridgeCompNr(c));
      add(ANYAPP_NRM_MET_op_ReadNormIgnoreComp(c));
      add(ANYAPP_NRM_MET_op_ReadNormUseEstimateConc(c));
      add(ANYAPP_NRM_MET_op_ReadNormEstimateConc(c));
      add(ANYAPP_NRM_MET_op_ReadNormTestConc(c));
      add(ANYAPP_NRM_MET_op_ReadNormRefPeakNr(c));
      add(ANYAPP_NRM_MET_op_ReadNormRefPeakConcPerc(c));
      add(ANYAPP_NRM_MET_op_ReadGroupNr(c));
      add(ANYAPP_NRM_MET_op_ReadExcludeFromC6Summation(c));
    }
    return s;
  }
};

TEST_F(MethodPersistenceTest, StoredSettingsLoadEqualAfterARestart) {
  // The rows differ in kind: the first has a bridge number and a group, the second is ignored and
  // has an estimate of 0.75, and the third leaves everything after its concentration at the
  // defaults.
  method({{1, "Methane", 85.0, false, false, 0, 1, 2}, {2, "Nitrogen", 3.0, true, true, 0.75, 0, 0, true},
          {3, "neo-Pentane", 0.125}});
  ANYAPP_NRM_MET_op_WriteNormPEKRPkTableNr(1, 17);
  ANYAPP_NRM_MET_op_WriteNormRefPeakNr(3, 1);
  ANYAPP_NRM_MET_op_WriteNormRefPeakConcPerc(3, 0.5);
  ANYAPP_NRM_MET_op_WriteNormUseBridgeComp(1);
  ANYAPP_NRM_MET_op_WriteChannelC6(3);
  ANYAPP_NRM_MET_op_WritePeakNrC6(3);
  ANYAPP_NRM_MET_op_WriteC6PlusSplit(SYS_ON_OFF_ON_e);
  // Only the second ratio is changed, so a load that mixed up the four positions would be seen.
  ANYAPP_NRM_MET_op_WriteC6PlusSplitRatio(2, 33.25);
  ANYAPP_NORMMET* met = ANYAPP_NormMet();
  met->EnableComponentByDiff = true;
  met->ChannelNrComponentByDiff = 2;
  met->PeakNrComponentByDiff = 2;
  met->UseEstimateConcentrationsVerfCal = true;
  const std::string before = snapshot();
  ANYAPP_NRM_MET_op_StorePersistentData();
  restart();
  ANYAPP_NRM_MET_op_LoadPersistentData();
  EXPECT_EQ(snapshot(), before);
  // Two empty methods would also compare equal; the count of three rules that out.
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormTotalComponents(), 3);
}

// Puts a count into the database that the table cannot hold and expects the load to refuse it as a
// whole, not to cut it down to 100.
TEST_F(MethodPersistenceTest, StoredCountAboveHundredLoadsNoComponents) {
  method({{1, "Methane", 85.0}});
  ANYAPP_NRM_MET_op_StorePersistentData();
  // Written after the store so that it replaces the count of 1. The commit in restart() then saves
  // it together with the stored component.
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_APP_TOTAL_METHOD_PEAKS_e, 101);
  restart();
  ANYAPP_NRM_MET_op_LoadPersistentData();
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormTotalComponents(), 0);
  // Component 1 is still in the database, but with the count refused it is not created, so its
  // channel reads -1.
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormChannel(1), -1);
  // A hundred is the table's size and loads.
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_APP_TOTAL_METHOD_PEAKS_e, 100);
  // This load runs in the same session as the refused one. Component 1 comes back with its channel
  // 1, so the refusal left the stored rows alone.
  ANYAPP_NRM_MET_op_LoadPersistentData();
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormTotalComponents(), 100);
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormChannel(1), 1);
}

// Every energy-metering setting and every constant of every row as one comparable text.
std::string emSnapshot() {
  std::string s;
  auto add = [&](double v) {
    char buf[40];
    // 17 significant digits identify a double exactly, so even the smallest change shows. The
    // longest such number has 24 characters and, with the comma and the closing zero, fits well
    // into 40.
    std::snprintf(buf, sizeof buf, "%.17g,", v);
    s += buf;
  };
  add(ANYAPP_EM_METBRG_op_ReadEMCalcMet());
  add(ANYAPP_EM_METBRG_op_ReadEMCalorieUnits());
  add(ANYAPP_EM_METBRG_op_ReadEMTotalComponents());
#define ADD_SETTING(NAME, CLASS, FIELD) add(ANYAPP_EM_METBRG_op_Read##NAME());
  // The list macro expands ADD_SETTING once per setting, so a setting added to the list joins the
  // snapshot without a change here. The test below writes through the same list.
  ANYAPP_EM_METBRG_REALS(ADD_SETTING)
#undef ADD_SETTING
  for (i_t c = 1; c <= ANYAPP_EM_METBRG_op_ReadEMTotalComponents(); ++c) {
    s += "|";
    add(ANYAPP_EM_CONSTS_op_ReadEM_IndexNormMet(c));
    add(ANYAPP_EM_CONSTS_op_ReadEM_IsAir(c));
    add(ANYAPP_EM_CONSTS_op_ReadEM_IsWater(c));
    add(ANYAPP_EM_CONSTS_op_ReadISO_BJ(c));
#define ADD_CONST(NAME, FIELD) add(ANYAPP_EM_CONSTS_op_Read##NAME(c));
    // ADD_CONST uses the loop variable c, so this expansion must stay inside the loop.
    ANYAPP_EM_CONSTS_REALS(ADD_CONST)
#undef ADD_CONST
  }
  return s;
}

// Gives each listed setting and constant its own value, so two exchanged fields cannot compare
// equal.
TEST_F(MethodPersistenceTest, EnergyMeteringSettingsAndRowsSurviveARestart) {
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_EM_ISO_2016_e));
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalorieUnits(SYS_CALORIE_UNITS_KWH_M3_e));
  double v = 1.0;
// The assignment yields the new value, so each expansion writes 1.25 more than the last: 2.25,
// 3.5, 4.75 and so on.
#define WRITE_SETTING(NAME, CLASS, FIELD) ANYAPP_EM_METBRG_op_Write##NAME(v += 1.25);
  ANYAPP_EM_METBRG_REALS(WRITE_SETTING)
#undef WRITE_SETTING
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(3));
  for (i_t c = 1; c <= 3; ++c) {
    ANYAPP_EM_CONSTS_op_WriteEM_IndexNormMet(c, 10 + c);
    ANYAPP_EM_CONSTS_op_WriteISO_BJ(c, 2 * c);
// Continues from the last setting and keeps rising across the rows, so no constant repeats. The
// step is 1/512, which a double holds exactly, so no rounding creeps into the sums.
#define WRITE_CONST(NAME, FIELD) ANYAPP_EM_CONSTS_op_Write##NAME(c, v += 0.001953125);
    ANYAPP_EM_CONSTS_REALS(WRITE_CONST)
#undef WRITE_CONST
  }
  // Air and water are marked in different rows, so a mix-up of the flags or of the rows would
  // show.
  ANYAPP_EM_CONSTS_op_WriteEM_IsAir(2, 1.0);
  ANYAPP_EM_CONSTS_op_WriteEM_IsWater(3, 1);
  const std::string before = emSnapshot();
  ANYAPP_EM_METBRG_op_StorePersistentData();
  restart();
  // The fresh domain has no rows, so the three found at the end must come from the load.
  ASSERT_EQ(ANYAPP_EM_METBRG_op_ReadEMTotalComponents(), 0);
  ANYAPP_EM_METBRG_op_LoadPersistentData();
  EXPECT_EQ(emSnapshot(), before);
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMTotalComponents(), 3);
}

}  // namespace
}  // namespace anyapptest
