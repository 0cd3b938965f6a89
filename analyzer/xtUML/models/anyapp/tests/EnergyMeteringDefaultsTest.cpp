// The built-in default energy-metering method and the traced provided operations of the
// energy-metering readers and writers.
#include <string>

#include "AnyAppFixture.h"
#include "ConstantsFile.h"
#include "EnergyMetering.h"
#include "EnergyMeteringBridge.h"

namespace anyapptest {
namespace {

// Checks the built-in default method and the ANYAPP_BRIDGE_ functions that wrap the
// energy-metering readers and writers. The two tests of the default load first store other
// settings or surplus rows, so a check passes only if the load replaces them. The rows are
// compared with values that the harness reads itself from the constants files, not through the
// domain. The two bridge tests are a pair: one enables tracing before its first call and finds the
// function names in the trace file, the other leaves it off. Both close the trace before they read
// it back.
class EnergyMeteringDefaultsTest : public AnyAppTest {};

TEST_F(EnergyMeteringDefaultsTest, DefaultMethodSettings) {
  // These three values differ from the defaults expected below, so the reads prove that the load
  // overwrites stored settings; the water amount, for example, must go from 3.0 back to 0.0.
  ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_EM_GPA_e);
  ANYAPP_EM_METBRG_op_WriteEMCalorieUnits(SYS_CALORIE_UNITS_KJ_M3_e);
  ANYAPP_EM_METBRG_op_WriteEMWaterAmount(3.0);
  ANYAPP_EM_METBRG_SetDefaultMethod();
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMCalcMet(), SYS_EM_CALC_METHOD_EM_ISO_e);
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMCalorieUnits(), SYS_CALORIE_UNITS_MJ_M3_e);
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMTotalComponents(), 13);
  struct Case {
    const char* name;
    r_t (*read)();
    double value;
  } const cases[] = {
      {"WaterAmount", ANYAPP_EM_METBRG_op_ReadEMWaterAmount, 0.0},
      {"ISORefPressure", ANYAPP_EM_METBRG_op_ReadISORefPressure, 1.01325},
      {"ISORefTemperature", ANYAPP_EM_METBRG_op_ReadISORefTemperature, 25.0},
      {"ISOBasePressure", ANYAPP_EM_METBRG_op_ReadISOBasePressure, 0.0},
      {"ISOBaseTemperature", ANYAPP_EM_METBRG_op_ReadISOBaseTemperature, 25.0},
      {"ISOZAir", ANYAPP_EM_METBRG_op_ReadISOZAir, 0.99941},
      {"ISOCombustionTemperature", ANYAPP_EM_METBRG_op_ReadISOCombustionTemperature, 25.0},
      {"ISOSaturatedWaterConc", ANYAPP_EM_METBRG_op_ReadISOSaturatedWaterConc, 2.31},
      {"GPAHvRefPressure", ANYAPP_EM_METBRG_op_ReadGPAHvRefPressure, 14.696},
      {"GPABasePressure", ANYAPP_EM_METBRG_op_ReadGPABasePressure, 14.65},
      {"GPABaseTemperature", ANYAPP_EM_METBRG_op_ReadGPABaseTemperature, 60.0},
      {"GPA_Pwater", ANYAPP_EM_METBRG_op_ReadGPA_Pwater, 0.2564},
      {"GPASaturatedWaterConc", ANYAPP_EM_METBRG_op_ReadGPASaturatedWaterConc, 1.74},
      {"ASTMHvRefPressure", ANYAPP_EM_METBRG_op_ReadASTMHvRefPressure, 14.696},
      {"ASTMBasePressure", ANYAPP_EM_METBRG_op_ReadASTMBasePressure, 14.696},
      {"ASTMBaseTemperature", ANYAPP_EM_METBRG_op_ReadASTMBaseTemperature, 60.0},
      {"ASTM_Pwater", ANYAPP_EM_METBRG_op_ReadASTM_Pwater, 0.25636},
      {"ASTMSaturatedWaterConc", ANYAPP_EM_METBRG_op_ReadASTMSaturatedWaterConc, 1.74},
  };
  // Exact comparison is right here because the defaults are stored literals and not calculated;
  // the name tells which row of the table failed.
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.value) << c.name;
  EXPECT_EQ(ANYAPP_EmMet()->ISOMET_R203_contains->PAir, 1.292923);
}

// The rows are the constants files' ISO 6976:1995 values at 25 degC combustion and 20 degC metering,
// read here by the harness's own loader.
TEST_F(EnergyMeteringDefaultsTest, DefaultRowsAreTheIso1995ValuesOfTheConstantsFiles) {
  // Twenty rows exist before the load, so it has to remove rows 14 to 20 as well as fill the first
  // thirteen.
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(20));
  ANYAPP_EM_METBRG_SetDefaultMethod();
  const emconst::Constants iso(EMCALC_CONSTANTS_DIR, emconst::Method::Iso1995, 25.0, 20.0);
  // The order is part of the check: the code at position k of this list must be row k + 1, and
  // that row must point to method component k + 1.
  const char* const codes[] = {"C1", "C2", "C3", "iC4", "nC4", "iC5", "nC5", "nC6", "nC7", "nC8", "nC9", "N2", "CO2"};
  i_t n = 0;
  for (const char* code : codes) {
    ++n;
    SCOPED_TRACE(code);
    // ASSERT ends the test at the first wrong code, since the values compared after it would
    // belong to another component.
    ASSERT_STREQ(ANYAPP_EM_DefaultRowCode(n), code);
    const emconst::RowValues v = iso.row(code);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_IndexNormMet(n), n);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_MW(n), v.MW);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadISO_SF(n), v.SF);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadISO_Hs(n), v.Hs);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadISO_Hi(n), v.Hi);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadISO_Hs_mol(n), v.HsMol);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadISO_Hi_mol(n), v.HiMol);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadISO_Hs_mass(n), v.HsMass);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadISO_Hi_mass(n), v.HiMass);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadISO_Density(n), v.Density);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadISO_BJ(n), v.hydrogenAtoms);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_IsAir(n), 0);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_IsWater(n), 0);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadGPA_Hv(n), 0.0);
  }
  EXPECT_EQ(ANYAPP_EM_DefaultRowCode(14), nullptr);
  EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_MW(14), -1.0);  // the earlier rows beyond 13 are gone
  // Loading the default twice leaves thirteen rows, not twenty-six.
  ANYAPP_EM_METBRG_SetDefaultMethod();
  int count = 0;
  // The instances themselves are counted, because the stored total could read 13 while rows of the
  // first load were still there.
  ANYAPP_ForEachInstance<ANYAPP_METCOMPS>(ANYAPP_METCOMPS_CLASS, [&count](ANYAPP_METCOMPS*) { ++count; });
  EXPECT_EQ(count, 13);
}

TEST_F(EnergyMeteringDefaultsTest, BridgeFormsForwardAndTrace) {
  // The bridge writes below go to rows 2, 3 and 4, which exist only once the default method is
  // loaded.
  ANYAPP_EM_METBRG_SetDefaultMethod();
  // Tracing has to be on before the first bridge call, because the end of the test looks for the
  // names of these calls in the file.
  XtUmlEnableBridgeTrace(ANYAPP_DOMAIN_ID);
  // Every real constant and setting: written through its provided operation, read back both ways.
  double v = 1.0;
// The value rises by one before each write, so the first constant gets 2.0, the next 3.0 and so
// on, and a reader that returns another field gives a different number. FIELD goes unused; it is
// there because the list macro passes two arguments.
#define CHECK_CONST(NAME, FIELD)                                        \
  v += 1.0;                                                             \
  EXPECT_TRUE(ANYAPP_BRIDGE_Write##NAME(2, v)) << #NAME;                \
  EXPECT_EQ(ANYAPP_EM_CONSTS_op_Read##NAME(2), v) << #NAME;             \
  EXPECT_EQ(ANYAPP_BRIDGE_Read##NAME(2), v) << #NAME;
  ANYAPP_EM_CONSTS_REALS(CHECK_CONST)
#undef CHECK_CONST
#define CHECK_SETTING(NAME, CLASS, FIELD)                           \
  v += 1.0;                                                         \
  EXPECT_TRUE(ANYAPP_BRIDGE_Write##NAME(v)) << #NAME;               \
  EXPECT_EQ(ANYAPP_EM_METBRG_op_Read##NAME(), v) << #NAME;          \
  EXPECT_EQ(ANYAPP_BRIDGE_Read##NAME(), v) << #NAME;
  ANYAPP_EM_METBRG_REALS(CHECK_SETTING)
#undef CHECK_SETTING
  EXPECT_TRUE(ANYAPP_BRIDGE_WriteEM_IndexNormMet(3, 9));
  EXPECT_EQ(ANYAPP_BRIDGE_ReadEM_IndexNormMet(3), 9);
  EXPECT_TRUE(ANYAPP_BRIDGE_WriteEM_IsWater(3, 1));
  EXPECT_EQ(ANYAPP_BRIDGE_ReadEM_IsWater(3), 1);
  // The air flag is written as a real number but read back as an integer, unlike the water flag,
  // which is an integer both ways.
  EXPECT_TRUE(ANYAPP_BRIDGE_WriteEM_IsAir(4, 1.0));
  EXPECT_EQ(ANYAPP_BRIDGE_ReadEM_IsAir(4), 1);
  EXPECT_TRUE(ANYAPP_BRIDGE_WriteISO_BJ(4, 7));
  EXPECT_EQ(ANYAPP_BRIDGE_ReadISO_BJ(4), 7);
  // 101 is refused, so the total must still be the 13 of the default load.
  EXPECT_FALSE(ANYAPP_BRIDGE_WriteEMTotalComponents(101));
  EXPECT_EQ(ANYAPP_BRIDGE_ReadEMTotalComponents(), 13);
  EXPECT_TRUE(ANYAPP_BRIDGE_WriteEMCalcMet(SYS_EM_CALC_METHOD_EM_GPA_e));
  EXPECT_EQ(ANYAPP_BRIDGE_ReadEMCalcMet(), SYS_EM_CALC_METHOD_EM_GPA_e);
  EXPECT_TRUE(ANYAPP_BRIDGE_WriteEMCalorieUnits_GPA(SYS_CALORIE_UNITS_BTU_M3_e));
  EXPECT_EQ(ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA(), SYS_CALORIE_UNITS_BTU_M3_e);
  // No cycle runs in this test, so the result readers give zero; they are called so that their
  // names reach the trace too.
  EXPECT_EQ(ANYAPP_BRIDGE_ReadEMTotalComps(), 0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadEMPkParams(1, 3), 0.0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadISOHs(), 0.0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadEMDryWobbe(), 0.0);
  XtUmlTraceCloseFile();
  const std::string trace = testsupport::readFile(root_.path("/var/halvex/trace.txt"));
  // A sample of writers and readers from the constants, the settings and the results stands for
  // the whole set.
  for (const char* name : {"ANYAPP_BRIDGE_WriteGPA_VolumeFactor", "ANYAPP_BRIDGE_ReadASTM_hv_mol",
                           "ANYAPP_BRIDGE_WriteASTMSaturatedWaterConc", "ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA",
                           "ANYAPP_BRIDGE_ReadEMPkParams", "ANYAPP_BRIDGE_ReadISOHs", "ANYAPP_BRIDGE_ReadEMDryWobbe"}) {
    EXPECT_NE(trace.find(name), std::string::npos) << name;
  }
}

TEST_F(EnergyMeteringDefaultsTest, BridgeFormsAreSilentWithoutTracing) {
  // The call still returns its value; only the trace entry depends on tracing being enabled.
  EXPECT_EQ(ANYAPP_BRIDGE_ReadEMCalcMet(), SYS_EM_CALC_METHOD_EM_ISO_e);
  XtUmlTraceCloseFile();
  EXPECT_EQ(testsupport::readFile(root_.path("/var/halvex/trace.txt")).find("ANYAPP_BRIDGE_ReadEMCalcMet"),
            std::string::npos);
}

}  // namespace
}  // namespace anyapptest
