// The application interface with its real alarm, verification, window and configuration classes:
// the value catalogue, alarm and verification evaluation, relays, the data-available window on the
// model's fake clock, the readers and writers, set-up and the bridge forms.
#include <cmath>
#include <functional>
#include <limits>

#include "AnyAppFixture.h"
#include "AnyAppOperations.h"
#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "ApplicationServices.h"
#include "EnergyMetering.h"
#include "InterfaceBridge.h"
#include "ModelTimers.h"

namespace anyapptest {
namespace {

// Drives the real interface classes on the fake clock, with the helpers below setting up alarm
// rows and results. ASSERT_TRUE inside a helper returns only from that helper: the failure is
// recorded, but the calling test runs on with a half-written row.
class InterfaceTest : public TimedAnyAppTest {
 protected:
  // One alarm row watching (type, number) with the given limits, for all sample types.
  static void alarmRow(i_t n, i_t type, i_t number, r_t min, r_t max, bool invert = false) {
    // Goes through the public writers, so the values pass the same range checks as a user's. The
    // relay is not touched here; a test that wants one calls relay() as well.
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmParamType(n, type));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmCompID(n, number));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmMinValue(n, min));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmMaxValue(n, max));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmInvert(n, invert ? 1 : 0));
    // Each call sets the row back to all sample types. A test that wants one sample type has to
    // write that after alarmRow(), or its setting is lost.
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmOnAllSampleTypes(n, 1));
  }
  static void enableAlarms(i_t total) {
    // Both settings matter: the set must be activated, and only rows numbered up to the total are
    // evaluated.
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmActivated(1));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmTotalParams(total));
  }
  static void relay(i_t n, i_t relayNr, bool invert = false) {
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmToRelay(n, 1));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmRelayNr(n, relayNr));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmInvertRelay(n, invert ? 1 : 0));
  }
  static void evaluate(SYS_RUN_TYPE_t runType = SYS_RUN_TYPE_ANALYSIS_e) {
    // Calls the evaluation directly, without a cycle or queued events, so the row statuses and
    // relay calls can be checked as soon as it returns.
    ANYAPP_ALARM_op_EvaluateRun(ANYAPP_AlarmSet(), runType);
  }
  // Writes the result field behind catalogue pair (3, 1), the value most alarm tests here watch. A
  // later full cycle replaces it with the sum of the synthetic peaks.
  static void setSumEstd(r_t v) { ANYAPP_NormRslt()->SumUnnormConcs = v; }
  static std::string lastRelayCall() {
    const auto calls = doubles::callsTo("HDW_BRIDGE_SetDigitalChannel");
    // The recorded text holds the arguments, for example "(3,1)" for relay 3 closed. With no call
    // recorded it gives an empty string, because back() on an empty vector is undefined; the
    // comparison then simply fails.
    return calls.empty() ? "" : calls.back();
  }
};

// ---- Value catalogue ----------------------------------------------------------------------------

struct CatalogueFixture {
  // Plain pointers to instances that belong to the domain; the fixture neither owns nor frees
  // them.
  ANYAPP_EMRSLT* em;
  ANYAPP_ISORSLT* iso;
  ANYAPP_BTURSLT* btu;
};

// Every real field of the energy results gets its own value, so a pair routed to the wrong reader
// answers the wrong number.
CatalogueFixture fillResults(SYS_EM_CALC_METHOD_t method) {
  // The energy result already exists after set-up and is only looked up, while the ISO and BTU
  // results are created here. Call this once per test, since a second call would create further
  // instances.
  CatalogueFixture f{static_cast<ANYAPP_EMRSLT*>(ANYAPP_First(ANYAPP_EMRSLT_CLASS)),
                     ANYAPP_Create<ANYAPP_ISORSLT>(ANYAPP_ISORSLT_CLASS), ANYAPP_Create<ANYAPP_BTURSLT>(ANYAPP_BTURSLT_CLASS)};
  // The method decides which field some shared readers use. ReadEMDryZmix is expected to answer
  // Compressibility in the ISO test but dry_Compressibility in the ASTM test, and the dry molar
  // mass and Wobbe readers differ in the same way.
  f.em->CalculatedMethod = method;
  double v = 1.5;
  // v grows before it is stored, so the first field gets 2.5 and these ten end at 11.5. No field
  // is 0.0, so a reader that falls back to zero is noticed, and halves are exact in binary, which
  // lets the tests compare with EXPECT_EQ.
  for (r_t* p : {&f.em->Compressibility, &f.em->MolarMass, &f.em->MolarMassRatio, &f.em->Wobbe, &f.em->Satu_MolarMass,
                 &f.em->Satu_Compressibility, &f.em->Satu_wobbe, &f.em->dry_wobbe, &f.em->dry_Compressibility,
                 &f.em->dry_MolarMass}) {
    *p = (v += 1.0);
  }
  ANYAPP_ISORSLT& i = *f.iso;
  // v runs on from the block above, so these thirty fields get 12.5 to 41.5 and share no value
  // with the energy result. The order in the list does not matter, only that each field appears
  // once.
  for (r_t* p : {&i.Hs_i, &i.Hi_i, &i.Dens_i, &i.RelDens_i, &i.Hs_r, &i.Hi_r, &i.Dens_r, &i.RelDens_r, &i.WobbeInferior,
                 &i.Hi_m, &i.Hs_m, &i.Hs_mol, &i.Hi_mol, &i.Satu_Hs_i, &i.Satu_Hi_i, &i.Satu_Dens_i, &i.Satu_RelDens_i,
                 &i.Satu_Dens_r, &i.Satu_RelDens_r, &i.Satu_Hs_r, &i.Satu_Hi_r, &i.Satu_WobbeInferior, &i.Satu_Hi_m,
                 &i.Satu_Hs_m, &i.Satu_Hi_mol, &i.Satu_Hs_mol, &i.WobbeSuperior_i, &i.Satu_WobbeSuperior_i,
                 &i.WobbeInferior_i, &i.Satu_WobbeInferior_i}) {
    *p = (v += 1.0);
  }
  ANYAPP_BTURSLT& b = *f.btu;
  // Starts at 42.5, above the other two objects. A field left out of this list would keep its
  // initial value, and the test could no longer tell it from other such fields.
  for (r_t* p : {&b.Hv_i, &b.SG_i, &b.Hv_actual, &b.Hv_dry, &b.Hv_wet, &b.SG, &b.Density_lbft3, &b.SpecificVolume,
                 &b.Hv_act_MJM3, &b.ZAir, &b.hv_actual, &b.hv_dry, &b.hv_wet, &b.hv_i, &b.hv_act_MJM3, &b.total_gpm,
                 &b.Hv_i_dry, &b.Hv_i_wet, &b.hv_i_dry, &b.hv_i_wet, &b.Hv_mass_actual, &b.Hv_mol_actual,
                 &b.Hv_mass_dry, &b.Hv_mol_dry, &b.Hv_mass_wet, &b.Hv_mol_wet, &b.hv_mass_actual, &b.hv_mass_dry,
                 &b.hv_mass_wet, &b.hv_mol_actual, &b.hv_mol_dry, &b.hv_mol_wet, &b.SG_dry, &b.SG_wet,
                 &b.Density_lbft3_dry, &b.Density_lbft3_wet, &b.gas_density_r_actual, &b.gas_density_r_dry,
                 &b.gas_density_r_wet, &b.SpecificVolume_dry, &b.SpecificVolume_wet, &b.total_gpm_dry,
                 &b.total_gpm_wet, &b.Hv_dry_MJM3, &b.hv_dry_MJM3, &b.Hv_wet_MJM3, &b.hv_wet_MJM3}) {
    *p = (v += 1.0);
  }
  return f;
}

TEST_F(InterfaceTest, IsoListReachesEveryResult) {
  const CatalogueFixture f = fillResults(SYS_EM_CALC_METHOD_EM_ISO_e);
  const ANYAPP_ISORSLT& i = *f.iso;
  const ANYAPP_EMRSLT& e = *f.em;
  // Listed in catalogue order, so number n is expected at index n - 1. The fields themselves are
  // compared, not literals, which keeps the test independent of the values fillResults() hands
  // out.
  const r_t expected[] = {e.Compressibility, e.MolarMass, i.RelDens_i, i.RelDens_r, i.Dens_i, i.Dens_r, i.Hs_i, i.Hs_r,
                          i.Hs_m, i.Hs_mol, i.Hi_i, i.Hi_r, i.Hi_m, i.Hi_mol, e.Wobbe, i.WobbeInferior,
                          e.Satu_Compressibility, e.Satu_MolarMass, i.Satu_RelDens_i, i.Satu_RelDens_r, i.Satu_Dens_i,
                          i.Satu_Dens_r, i.Satu_Hs_i, i.Satu_Hs_r, i.Satu_Hs_m, i.Satu_Hs_mol, i.Satu_Hi_i,
                          i.Satu_Hi_r, i.Satu_Hi_m, i.Satu_Hi_mol, e.Satu_wobbe, i.Satu_WobbeInferior,
                          i.WobbeSuperior_i, i.Satu_WobbeSuperior_i, i.WobbeInferior_i, i.Satu_WobbeInferior_i};
  for (i_t n = 1; n <= 36; ++n) {
    // The energy types are offered to alarms, verification and analog outputs alike, so each
    // number must give the same result whoever asks.
    for (auto use : {ANYAPP_CatalogueUse::Alarm, ANYAPP_CatalogueUse::Verification, ANYAPP_CatalogueUse::AnalogOutput}) {
      const ANYAPP_CatalogueValue v = ANYAPP_CATALOGUE_Read(SYS_PARAM_TYPE_EM_ISO_GOST_31369_e, n, use);
      EXPECT_TRUE(v.known) << n;
      EXPECT_EQ(v.value, expected[n - 1]) << "ISO number " << n;
    }
  }
  // One past the table's 36 entries, which must be refused before the reader array is indexed.
  EXPECT_FALSE(ANYAPP_CATALOGUE_Read(SYS_PARAM_TYPE_EM_ISO_GOST_31369_e, 37, ANYAPP_CatalogueUse::Alarm).known);
}

TEST_F(InterfaceTest, GpaAstmListReachesEveryResult) {
  const CatalogueFixture f = fillResults(SYS_EM_CALC_METHOD_EM_ASTM_e);
  const ANYAPP_BTURSLT& b = *f.btu;
  const ANYAPP_EMRSLT& e = *f.em;
  // SG_i appears in each of the three blocks, at 3, 22 and 41, because the results hold a single
  // ideal relative density. Any other repeated field here would point to a mistake in the list.
  const r_t expected[] = {
      // Act 1-19
      e.Compressibility, e.MolarMass, b.SG_i, b.SG, b.Density_lbft3, b.gas_density_r_actual, b.Hv_i, b.Hv_actual,
      b.Hv_mass_actual, b.Hv_mol_actual, b.hv_i, b.hv_actual, b.hv_mass_actual, b.hv_mol_actual, e.Wobbe,
      b.SpecificVolume, b.total_gpm, b.Hv_act_MJM3, b.hv_act_MJM3,
      // Dry 20-38
      e.dry_Compressibility, e.dry_MolarMass, b.SG_i, b.SG_dry, b.Density_lbft3_dry, b.gas_density_r_dry, b.Hv_i_dry,
      b.Hv_dry, b.Hv_mass_dry, b.Hv_mol_dry, b.hv_i_dry, b.hv_dry, b.hv_mass_dry, b.hv_mol_dry, e.dry_wobbe,
      b.SpecificVolume_dry, b.total_gpm_dry, b.Hv_dry_MJM3, b.hv_dry_MJM3,
      // Sat 39-57
      e.Satu_Compressibility, e.Satu_MolarMass, b.SG_i, b.SG_wet, b.Density_lbft3_wet, b.gas_density_r_wet, b.Hv_i_wet,
      b.Hv_wet, b.Hv_mass_wet, b.Hv_mol_wet, b.hv_i_wet, b.hv_wet, b.hv_mass_wet, b.hv_mol_wet, e.Satu_wobbe,
      b.SpecificVolume_wet, b.total_gpm_wet, b.Hv_wet_MJM3, b.hv_wet_MJM3,
      // 58
      b.ZAir};
  // The loop crosses both block borders, 19 to 20 and 38 to 39, and ends on 58, which the
  // catalogue answers outside its table.
  for (i_t n = 1; n <= 58; ++n) {
    const ANYAPP_CatalogueValue v = ANYAPP_CATALOGUE_Read(SYS_PARAM_TYPE_EM_GPA_ASTM_e, n, ANYAPP_CatalogueUse::Alarm);
    EXPECT_TRUE(v.known) << n;
    EXPECT_EQ(v.value, expected[n - 1]) << "GPA/ASTM number " << n;
  }
  EXPECT_FALSE(ANYAPP_CATALOGUE_Read(SYS_PARAM_TYPE_EM_GPA_ASTM_e, 59, ANYAPP_CatalogueUse::Alarm).known);
}

TEST_F(InterfaceTest, SampleComponentAndStatusEntriesReachTheirValues) {
  // Two components make 2 the last valid number for types 1 and 2, so the cases below expect
  // component 3 to be unknown.
  method({{1, "Methane"}, {1, "Ethane"}});
  ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
  for (i_t c = 1; c <= 2; ++c) {
    ANYAPP_UNNORMPKRSLT* p = ANYAPP_NORMRSLT_NewPeakResult(rslt);
    // Ties the peak result to its method component, which is how a component number finds its
    // concentrations. Component 1 gets 10.0 raw and 11.0 normalised, component 2 gets 20.0 and
    // 21.0, so raw and normalised cannot be confused.
    p->PeakIndexInNormMet = c;
    p->RawConc = 10.0 * c;
    p->NormConc = 10.0 * c + 1.0;
  }
  for (i_t g = 1; g <= 10; ++g) {
    auto* group = ANYAPP_Create<ANYAPP_GROUP>(ANYAPP_GROUP_CLASS);
    group->GroupNr = g;
    // ESTD runs from 101 to 110 and Norm from 201 to 210. The ends of the catalogue ranges then
    // show plainly: (3, 13) is 110, the last ESTD, and (3, 14) is 201, the first Norm.
    group->ESTD = 100.0 + g;
    group->Norm = 200.0 + g;
    ANYAPP_GROUP_R39_Link(rslt, group);
  }
  rslt->SumUnnormConcs = 99.5;
  rslt->SumEstimatedConcs = 0.25;
  rslt->CalcBridgeFactor1 = 1.125;
  // The total and the unknown count differ so that number 24 shows which one it read: 7 for an
  // alarm, 3 for a verification.
  rslt->TotalPeaks = 7;
  rslt->UnknownPeaks = 3;
  rslt->PEKRCalibAlarm = true;
  // Entry (4, 2) reports a stream that is not OK, so false here has to come out as 1.0.
  rslt->CycleSample.StreamOK = false;
  ANYAPP_VerfSet()->OverallVerfFailureStatus = true;
  ANYAPP_AlarmSet()->InstrumentError = true;
  ANYAPP_AlarmSet()->StartRunError = true;
  ANYAPP_AlarmSet()->OverallAlarmStatus = true;
  doubles::setResult("GC_BRIDGE_ReadCabinetTempStatus", 41);
  doubles::setResult("GC_BRIDGE_ReadCabinetPressStatus", 101.3);
  // Entry (5, 1) is still expected at 0.0 below: the catalogue asks for the computed sampling
  // signal, and no run takes place in this test.
  doubles::setResult("GC_BRIDGE_ReadExternalAnalogInput", 2.0);
  using U = ANYAPP_CatalogueUse;
  struct Case {
    i_t type, number;
    U use;
    bool known;
    double value;
  };
  // The types are written as plain numbers, which also pins the numbering itself. The cases cover
  // the first and last number of most ranges, numbers just outside them, and types asked for by a
  // use that is not offered them. The final three types, 0, 13 and -1, are offered to nobody.
  const Case cases[] = {
      {1, 1, U::Alarm, true, 10.0},        {1, 2, U::Verification, true, 20.0}, {2, 2, U::AnalogOutput, true, 21.0},
      {1, 3, U::Alarm, false, 0.0},        {1, 0, U::Alarm, false, 0.0},        {3, 1, U::Alarm, true, 99.5},
      {3, 2, U::Alarm, true, 0.25},        {3, 3, U::Alarm, true, 1.125},       {3, 4, U::Alarm, true, 101.0},
      {3, 13, U::Alarm, true, 110.0},      {3, 14, U::Alarm, true, 201.0},      {3, 23, U::Verification, true, 210.0},
      {3, 24, U::Alarm, true, 7.0},        {3, 24, U::Verification, true, 3.0}, {3, 25, U::Verification, true, 7.0},
      {3, 25, U::Alarm, false, 0.0},       {3, 24, U::AnalogOutput, false, 0.0}, {4, 1, U::Alarm, true, 1.0},
      {4, 2, U::Alarm, true, 1.0},         {4, 3, U::Alarm, true, 1.0},         {4, 4, U::Alarm, true, 1.0},
      {4, 1, U::Verification, false, 0.0}, {4, 5, U::Alarm, false, 0.0},       {5, 1, U::Alarm, true, 0.0},
      {5, 7, U::Alarm, false, 0.0},        {8, 1, U::Alarm, true, 1.0},         {8, 2, U::AnalogOutput, true, 41.0},
      {8, 3, U::Alarm, true, 101.3},       {8, 1, U::Verification, false, 0.0}, {9, 1, U::Alarm, true, 0.0},
      {9, 17, U::Alarm, false, 0.0},       {9, 1, U::AnalogOutput, false, 0.0}, {10, 0, U::Alarm, true, 1.0},
      {11, 1, U::AnalogOutput, true, 1.0}, {11, 1, U::Alarm, false, 0.0},       {12, 0, U::Alarm, true, 1.0},
      {12, 1, U::Alarm, false, 0.0},       {0, 0, U::Alarm, false, 0.0},        {13, 1, U::Alarm, false, 0.0},
      {-1, 1, U::Alarm, false, 0.0},
  };
  for (const Case& c : cases) {
    const ANYAPP_CatalogueValue v = ANYAPP_CATALOGUE_Read(c.type, c.number, c.use);
    EXPECT_EQ(v.known, c.known) << c.type << "/" << c.number;
    // The value is checked for unknown pairs as well: they have to carry 0.0, not a leftover
    // reading.
    EXPECT_DOUBLE_EQ(v.value, c.value) << c.type << "/" << c.number;
  }
}

// ---- Alarms -------------------------------------------------------------------------------------

TEST_F(InterfaceTest, ValueAgainstLimitsInvertedAndNot) {
  // One row is reused for all cases, so its status has to be cleared as well as set as the loop
  // goes on. Both limits belong to the permitted range: 1.0 and 2.0 raise no alarm normally, but
  // do when inverted, where being inside is the alarm.
  struct Case {
    double value;
    bool invert;
    bool inAlarm;
  };
  // Limits 1.0 to 2.0.
  const Case cases[] = {{0.999, false, true}, {1.0, false, false}, {1.5, false, false}, {2.0, false, false},
                        {2.001, false, true}, {0.999, true, false}, {1.0, true, true},   {1.5, true, true},
                        {2.0, true, true},    {2.001, true, false}};
  enableAlarms(1);
  for (const Case& c : cases) {
    alarmRow(1, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 1, 1.0, 2.0, c.invert);
    setSumEstd(c.value);
    evaluate();
    EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), c.inAlarm ? 1 : 0) << c.value << " invert " << c.invert;
    // With a single row in use the overall status must follow it both ways.
    EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadOverallAlarmStatus(), c.inAlarm ? 1 : 0);
  }
}

TEST_F(InterfaceTest, UnknownPairIsNeverAnAlarm) {
  // The two rows catch different slips. Row 1 would go into alarm if the filler value 0.0 were
  // compared with its limits; row 2 would if an unknown value counted as within limits and the
  // inversion were then applied.
  enableAlarms(2);
  alarmRow(1, SYS_PARAM_TYPE_PARAM_NONE_e, 0, 1.0, 2.0);                 // 0.0 is below the limit
  alarmRow(2, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 99, 1.0, 2.0, true);  // inverted, 0.0 outside
  evaluate();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(2), 0);
}

TEST_F(InterfaceTest, SampleTypeDecidesWhichRowsAreEvaluated) {
  struct Case {
    bool allTypes;
    SYS_RUN_TYPE_t rowType;
    SYS_RUN_TYPE_t runType;
    bool evaluated;
  };
  // The row's own type matches, the row's own type differs, and all types are accepted although
  // the row's type differs.
  const Case cases[] = {{false, SYS_RUN_TYPE_CALIBRATION_e, SYS_RUN_TYPE_CALIBRATION_e, true},
                        {false, SYS_RUN_TYPE_CALIBRATION_e, SYS_RUN_TYPE_ANALYSIS_e, false},
                        {true, SYS_RUN_TYPE_CALIBRATION_e, SYS_RUN_TYPE_VERIFICATION_e, true}};
  for (const Case& c : cases) {
    // The first case leaves row 1 in alarm. Without this reset the second case could not show that
    // its row was left alone, since an unevaluated row may simply hold its old status.
    ANYAPP_ALARM_op_ResetAllAlarms();
    enableAlarms(1);
    alarmRow(1, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 1, 0.0, 1.0);
    // Must follow alarmRow(), which has just set this flag to 1.
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmOnAllSampleTypes(1, c.allTypes ? 1 : 0));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmSampleType(1, c.rowType));
    // 5.0 is above the limit of 1.0, so the status becomes 1 exactly when the row is evaluated.
    setSumEstd(5.0);
    evaluate(c.runType);
    EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), c.evaluated ? 1 : 0) << c.allTypes << c.rowType << c.runType;
  }
}

TEST_F(InterfaceTest, OnlyTheRowsInUseAreEvaluatedTheOthersKept) {
  enableAlarms(5);
  // Rows 3 and 4 are in use but not configured, which the evaluation has to cope with.
  for (i_t n : {1, 2, 5}) alarmRow(n, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 1, 0.0, 1.0);
  setSumEstd(5.0);
  evaluate();
  ASSERT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(5), 1);
  // Lowering the count takes row 5 out of use without deleting it, so its settings and its last
  // status are expected to survive.
  ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmTotalParams(2));
  // Inside the limits, so any row that is evaluated now clears. Row 5 staying at 1 therefore
  // proves that it was skipped.
  setSumEstd(0.5);
  evaluate();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(2), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(5), 1);  // kept, not evaluated
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmParamType(5), SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadOverallAlarmStatus(), 0);  // only rows in use count
}

TEST_F(InterfaceTest, DisabledSetOrIgnoredCalibrationRunAnswersAtOnceAndKeepsStatuses) {
  method({{1, "Methane", 100.0}});
  // A cycle gives a sum of 50.0. That is outside the first limits of 0 to 1 but inside the later 0
  // to 1000, so any evaluation after the change would clear the row.
  integration({{1, "Methane", 1.0, 50.0}});
  enableAlarms(1);
  alarmRow(1, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 1, 0.0, 1.0);
  setSumEstd(5.0);
  evaluate();
  ASSERT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 1);
  ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmMaxValue(1, 1000.0));  // would clear it if evaluated
  ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmActivated(0));
  runCycle();  // the cycle only completes when the alarm set answers
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 1);
  ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmActivated(1));
  // Called directly because analyse() always passes 0 as the first argument, while this run passes
  // 101. The set is enabled again by now, so only the kind of run can explain the status staying
  // at 1.
  ANYAPP_COMMAND_ANYAPP_op_Analyze(101, SYS_CALIBRATION_METHOD_DEFAULT_e, SYS_CALIBRATION_STATUS_FAILED_e,
                                   SYS_RUN_TYPE_CALIBRATION_e, true, 1);
  drain();
  ASSERT_EQ(ANYAPP_NormRslt()->current_state, NORMRSLT_WAITING);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 1);
  runCycle();  // an ordinary run evaluates again
  // 50.0 lies within 0 to 1000, so the row clears. This shows that the earlier 1s were kept
  // statuses and not a row stuck in alarm.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 0);
}

TEST_F(InterfaceTest, RelaySharedByTwoRowsStaysInAlarmWhileEitherIs) {
  enableAlarms(2);
  alarmRow(1, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 1, 0.0, 1.0);
  // Row 2 watches the estimated sum, number 2, so the two rows can be moved in and out of alarm
  // separately.
  alarmRow(2, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 2, 0.0, 1.0);
  relay(1, 3);
  relay(2, 3);
  setSumEstd(5.0);
  ANYAPP_NormRslt()->SumEstimatedConcs = 5.0;
  evaluate();
  EXPECT_EQ(lastRelayCall(), "HDW_BRIDGE_SetDigitalChannel(3,1)");
  setSumEstd(0.5);  // row 1 clears, row 2 still in alarm
  evaluate();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 0);
  // Row 1 has cleared, yet the last command for relay 3 is still to close it, because the relay
  // follows both rows together.
  EXPECT_EQ(lastRelayCall(), "HDW_BRIDGE_SetDigitalChannel(3,1)");
  ANYAPP_NormRslt()->SumEstimatedConcs = 0.5;
  evaluate();
  EXPECT_EQ(lastRelayCall(), "HDW_BRIDGE_SetDigitalChannel(3,0)");
}

TEST_F(InterfaceTest, InvertedRelayIsDeEnergisedInAlarm) {
  enableAlarms(1);
  alarmRow(1, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 1, 0.0, 1.0);
  relay(1, 4, true);
  setSumEstd(5.0);
  evaluate();
  // The second argument is the contact's state: the inverted relay is opened (0) in alarm and
  // closed (1) without one, the reverse of the test above.
  EXPECT_EQ(lastRelayCall(), "HDW_BRIDGE_SetDigitalChannel(4,0)");
  setSumEstd(0.5);
  evaluate();
  EXPECT_EQ(lastRelayCall(), "HDW_BRIDGE_SetDigitalChannel(4,1)");
}

TEST_F(InterfaceTest, RefusedRelayLeavesTheRowInAlarm) {
  enableAlarms(1);
  alarmRow(1, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 1, 0.0, 1.0);
  relay(1, 1);
  // Makes the hardware double refuse the switch request, whichever relay is asked for.
  doubles::setResult("HDW_BRIDGE_SetDigitalChannel", 0);
  setSumEstd(5.0);
  evaluate();
  evaluate();
  // The alarm status comes from the value alone and must not depend on whether the relay could be
  // switched.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 1);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_SetDigitalChannel"), 2u);  // tried each time, logged once
  EXPECT_TRUE(ANYAPP_AlarmRow(1)->RelayRefusalLogged);
}

TEST_F(InterfaceTest, InstrumentErrorEdgesSetAndClearTheirRow) {
  enableAlarms(2);
  // With both limits at 0.0 the row is in alarm whenever the error flag reads 1.0.
  alarmRow(1, SYS_PARAM_TYPE_GC_INST_STATUS_e, 1, 0.0, 0.0);
  alarmRow(2, SYS_PARAM_TYPE_OVERAL_ALARM_STATUS_e, 0, 0.0, 0.0);
  relay(1, 2);
  // Nothing is evaluated or drained between this call and the checks, so the status change itself
  // must update the rows, the overall status and the relay.
  ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(true);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(2), 1);  // any alarm follows
  EXPECT_EQ(lastRelayCall(), "HDW_BRIDGE_SetDigitalChannel(2,1)");
  evaluate();  // a run does not re-read the error row
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 1);
  ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(false);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 0);
  // Row 2 watches the overall status, so it must not keep that status alive by its own alarm. Once
  // row 1 clears, both have to fall.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(2), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadOverallAlarmStatus(), 0);
  EXPECT_EQ(lastRelayCall(), "HDW_BRIDGE_SetDigitalChannel(2,0)");
}

TEST_F(InterfaceTest, StartRunErrorUntilTheNextRunStarts) {
  enableAlarms(1);
  // Type 12 has the single number 0, and limits of 0.0 turn a set error flag into an alarm.
  alarmRow(1, SYS_PARAM_TYPE_START_RUN_ERROR_e, 0, 0.0, 0.0);
  ANYAPP_BRIDGE_AcceptStartRunError();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 1);
  // The error clears when the run starts, before any result of that run is evaluated.
  ANYAPP_BRIDGE_AcceptRunStarted();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 0);
}

TEST_F(InterfaceTest, PresetAndResetCommandsPutRelaysInTheirNoAlarmState) {
  enableAlarms(2);
  alarmRow(1, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 1, 0.0, 1.0);
  alarmRow(2, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 1, 0.0, 1.0);
  relay(1, 5);
  relay(2, 6, true);
  setSumEstd(5.0);
  evaluate();
  // Forgets the relay calls made by the evaluation, so the exact list below holds only those of
  // the preset.
  doubles::reset();
  ANYAPP_BRIDGE_PresetAlarmRelays();
  // The no-alarm state depends on the row: the plain relay 5 is opened, the inverted relay 6 is
  // closed.
  EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_SetDigitalChannel"),
            (std::vector<std::string>{"HDW_BRIDGE_SetDigitalChannel(5,0)", "HDW_BRIDGE_SetDigitalChannel(6,1)"}));
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 1);  // 32 keeps the statuses
  doubles::reset();
  ANYAPP_BRIDGE_ResetAllAlarms();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(1), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(2), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadOverallAlarmStatus(), 0);
  // The reset clears the statuses and also switches both relays once more.
  EXPECT_EQ(doubles::count("HDW_BRIDGE_SetDigitalChannel"), 2u);
}

// ---- Verification -------------------------------------------------------------------------------

TEST_F(InterfaceTest, VerificationRunReportsItsChecks) {
  // One component and one peak of amount 50.0 give simple figures for both checks: a sum of 50.0
  // and a total of one peak.
  method({{1, "Methane", 100.0}});
  integration({{1, "Methane", 1.0, 50.0}});
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfActivated(1));
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfTotalParams(2));
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfParamType(1, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e));
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfCompID(1, 1));  // Sum ESTD: 50
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfMinValue(1, 40.0));
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfMaxValue(1, 60.0));
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfParamType(2, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e));
  // 25 is the total peak count only when a verification asks; an alarm row with this number would
  // be unknown.
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfCompID(2, 25));  // total peaks: 1
  // Equal limits ask for exactly one peak, which works because a value on a limit passes.
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfMinValue(2, 1.0));
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfMaxValue(2, 1.0));
  // The cycle gets past its checking step only when the verification set sends its event back, so
  // reaching the waiting state is itself part of the test.
  runCycle(SYS_RUN_TYPE_VERIFICATION_e);
  // The argument is 1 for a run whose checks passed and 0 for a failed one. The calls pile up over
  // the test, so only the latest is compared.
  EXPECT_EQ(doubles::callsTo("RUNMODE_BRIDGE_AnalysisCompleted").back(), "RUNMODE_BRIDGE_AnalysisCompleted(1)");
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadOverallVerfStatus(), 0);

  // The sum of 50.0 is now above the maximum of 49.0, while row 2 still passes. One failing row is
  // enough to fail the set.
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfMaxValue(1, 49.0));  // one check fails
  runCycle(SYS_RUN_TYPE_VERIFICATION_e);
  EXPECT_EQ(doubles::callsTo("RUNMODE_BRIDGE_AnalysisCompleted").back(), "RUNMODE_BRIDGE_AnalysisCompleted(0)");
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadVerfIndex(1), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadVerfIndex(2), 0);

  // Widened so that row 1 would pass if it were checked again. Its status staying at 1 shows that
  // the analysis run checked nothing.
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfMaxValue(1, 60.0));
  runCycle(SYS_RUN_TYPE_ANALYSIS_e);  // analysis runs check nothing: the latest verification stands
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadVerfIndex(1), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadOverallVerfStatus(), 1);

  // Back to a limit that would fail, so the good result below can only come from the set being
  // disabled. The disabled check still runs and writes false into each row, which clears the old
  // failure.
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfMaxValue(1, 49.0));
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfActivated(0));  // disabled: nothing fails
  runCycle(SYS_RUN_TYPE_VERIFICATION_e);
  EXPECT_EQ(doubles::callsTo("RUNMODE_BRIDGE_AnalysisCompleted").back(), "RUNMODE_BRIDGE_AnalysisCompleted(1)");
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadVerfIndex(1), 0);
}

// ---- Data-available window ----------------------------------------------------------------------

TEST_F(InterfaceTest, WindowOpensForItsTimeAndClosesEarlyOnEvent2) {
  // The window's length in seconds, written before the window opens because its timer is started
  // with it.
  ANYAPP_NRM_MET_op_WriteDCSSyncTime(10);
  ANYAPP_SYNCDCS* w = ANYAPP_Window();
  Escher_SendEvent(Escher_NewxtUMLEvent(w, &ANYAPP_SYNCDCSevent2c));  // closed: dropped
  Escher_SendEvent(Escher_NewxtUMLEvent(w, &ANYAPP_SYNCDCSevent1c));
  drain();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadDataAvailable(), 1);
  // The first read fetches the flag and clears it. ReadDataAvailable() just before did not, or
  // this read would already give 0.
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable(), 1);  // 2201 reads 1, then 0
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable(), 0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable2(), 1);  // 2238 on its own flag
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable2(), 0);
  advanceSeconds(5.0);
  Escher_SendEvent(Escher_NewxtUMLEvent(w, &ANYAPP_SYNCDCSevent1c));  // open: dropped, no new timer
  drain();
  // Still the one timer from the first opening. A second would outlive the window's own expiry.
  EXPECT_EQ(TIM_active_count(), 1u);
  // 9.9 seconds since the opening, just before the end. The next step reaches 10.1, and the window
  // closing there shows that the event at 5 seconds did not extend it to 15.
  advanceSeconds(4.9);
  EXPECT_EQ(w->current_state, SYNCDCS_OPEN);
  EXPECT_TRUE(w->DataAvailable2 == false && w->DataAvailable == false);  // cleared by the reads
  advanceSeconds(0.2);
  EXPECT_EQ(w->current_state, SYNCDCS_CLOSED);
  EXPECT_EQ(TIM_active_count(), 0u);

  // Opens the window a second time, now with its data flag unread, so that the early close can be
  // seen to clear the flag itself.
  Escher_SendEvent(Escher_NewxtUMLEvent(w, &ANYAPP_SYNCDCSevent1c));
  drain();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadDataAvailable(), 1);
  Escher_SendEvent(Escher_NewxtUMLEvent(w, &ANYAPP_SYNCDCSevent2c));
  drain();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadDataAvailable(), 0);
  EXPECT_EQ(TIM_active_count(), 0u);  // its timer cancelled
}

TEST_F(InterfaceTest, ChainRunsWithTheRealClassesAndOpensTheWindow) {
  method({{1, "Methane", 100.0}});
  integration({{1, "Methane", 1.0, 50.0}});
  ANYAPP_NRM_MET_op_WriteDCSSyncTime(30);
  EXPECT_FALSE(ANYAPP_BRGTEST_ReadAnalyzeState());
  analyse();
  // True before any event has been dispatched, so the command itself marks the analysis as
  // running; the queued chain takes the mark away again.
  EXPECT_TRUE(ANYAPP_BRGTEST_ReadAnalyzeState());
  drain();
  ASSERT_EQ(ANYAPP_NormRslt()->current_state, NORMRSLT_WAITING);
  EXPECT_FALSE(ANYAPP_BRGTEST_ReadAnalyzeState());
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_AnalysisCompleted"), 1u);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable(), 1);
  advanceSeconds(30.0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadDataAvailable(), 0);
}

// ---- Readers, writers and safe forms -------------------------------------------------------------

TEST_F(InterfaceTest, AlarmReadersForPresentAndMissingRows) {
  // The set exists from the start, so its two settings read 0, not -1. Row 3 does not exist yet,
  // and its readers answer -1 except for the sample type, the parameter type and the alarm status,
  // which answer 0.
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmActivated(), 0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmTotalParams(), 0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmOnAllSampleTypes(3), -1);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmSampleType(3), 0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmParamType(3), 0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmCompID(3), -1);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmMinValue(3), -1.0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmMaxValue(3), -1.0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmInvert(3), -1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAlarmIndex(3), 0);
  enableAlarms(3);
  // Each field gets a value that differs from its missing-row answer, including a negative
  // fraction as the minimum, so a reader that ignores the row is noticed.
  alarmRow(3, SYS_PARAM_TYPE_EM_GPA_ASTM_e, 58, -2.5, 7.25, true);
  ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmOnAllSampleTypes(3, 0));
  ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmSampleType(3, SYS_RUN_TYPE_VERIFICATION_e));
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmActivated(), 1);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmTotalParams(), 3);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmOnAllSampleTypes(3), 0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmSampleType(3), SYS_RUN_TYPE_VERIFICATION_e);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmParamType(3), SYS_PARAM_TYPE_EM_GPA_ASTM_e);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmCompID(3), 58);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmMinValue(3), -2.5);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmMaxValue(3), 7.25);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmInvert(3), 1);
  EXPECT_FALSE(ANYAPP_BRIDGE_ReadAnyAppDisabled());
  ANYAPP_BRIDGE_WriteAnyAppDisabled(true);
  EXPECT_TRUE(ANYAPP_BRIDGE_ReadAnyAppDisabled());
  // Removes the set itself, after which even the activation and the row count answer -1. The
  // disabled flag was written as true above and reads false now, its answer without a
  // configuration.
  ANYAPP_COMMAND_ANYAPP_op_DestroyDomain();  // no instances left: the stated values
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmActivated(), -1);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmTotalParams(), -1);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAlarmCompID(3), -1);
  EXPECT_FALSE(ANYAPP_BRIDGE_ReadAnyAppDisabled());
  EXPECT_FALSE(ANYAPP_BRGTEST_ReadAnalyzeState());
}

TEST_F(InterfaceTest, WritersRefuseWhatTheRowsCannotHold) {
  // A limit that is not a number would switch a check off without notice, as comparing anything
  // with NaN by < or > gives false. The writers therefore have to refuse it.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<bool()> write;
    bool accepted;
  };
  // Mostly pairs on either side of a bound: 38 alarm rows, 44 verification rows, parameter types
  // up to 12. The order counts, because the accepted writes come before the refused ones for the
  // same setting and the reads after the loop expect the accepted values to have survived.
  const Case cases[] = {
      {"alarm count 38", [] { return ANYAPP_ALARM_op_WriteAlarmTotalParams(38); }, true},
      {"alarm count 39", [] { return ANYAPP_ALARM_op_WriteAlarmTotalParams(39); }, false},
      {"alarm count -1", [] { return ANYAPP_ALARM_op_WriteAlarmTotalParams(-1); }, false},
      {"verf count 44", [] { return ANYAPP_VERF_op_WriteVerfTotalParams(44); }, true},
      {"verf count 45", [] { return ANYAPP_VERF_op_WriteVerfTotalParams(45); }, false},
      {"alarm row 0", [] { return ANYAPP_ALARM_op_WriteAlarmCompID(0, 1); }, false},
      {"alarm row 38", [] { return ANYAPP_ALARM_op_WriteAlarmCompID(38, 1); }, true},
      {"alarm row 39", [] { return ANYAPP_ALARM_op_WriteAlarmCompID(39, 1); }, false},
      {"verf row 44", [] { return ANYAPP_VERF_op_WriteVerfCompID(44, 1); }, true},
      {"verf row 45", [] { return ANYAPP_VERF_op_WriteVerfCompID(45, 1); }, false},
      {"type 12", [] { return ANYAPP_ALARM_op_WriteAlarmParamType(1, 12); }, true},
      {"type 13", [] { return ANYAPP_ALARM_op_WriteAlarmParamType(1, 13); }, false},
      {"verf type -1", [] { return ANYAPP_VERF_op_WriteVerfParamType(1, -1); }, false},
      {"sample type 4", [] { return ANYAPP_ALARM_op_WriteAlarmSampleType(1, 4); }, false},
      {"NaN minimum", [nan] { return ANYAPP_ALARM_op_WriteAlarmMinValue(1, nan); }, false},
      {"infinite maximum", [inf] { return ANYAPP_ALARM_op_WriteAlarmMaxValue(1, inf); }, false},
      {"NaN verf maximum", [nan] { return ANYAPP_VERF_op_WriteVerfMaxValue(1, nan); }, false},
      {"relay 256", [] { return ANYAPP_ALARM_op_WriteAlarmRelayNr(1, 256); }, false},
      {"flag 2", [] { return ANYAPP_ALARM_op_WriteAlarmInvert(1, 2); }, false},
      {"counter 1999999999", [] { return ANYAPP_CFG_op_WriteAnalysisCounter(1999999999); }, true},
      {"counter 2000000000", [] { return ANYAPP_CFG_op_WriteAnalysisCounter(2000000000); }, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.write(), c.accepted) << c.what;
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmTotalParams(), 38);  // refused writes changed nothing
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmParamType(1), 12);
  // No minimum was ever accepted for row 1, only NaN offered, so it still holds its initial 0.0.
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmMinValue(1), 0.0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadAnalysisCounter(), 1999999999);
}

TEST_F(InterfaceTest, DefaultSettingsLeaveEverySetDisabledAndEmpty) {
  enableAlarms(2);
  alarmRow(1, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 1, 0.0, 1.0);
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfActivated(1));
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfTotalParams(1));
  // Creates verification row 1 with a number, so that the -1 read after the defaults shows the
  // row's setting is gone.
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfCompID(1, 3));
  ANYAPP_IF_op_SetDefaultSettings();
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmActivated(), 0);
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmTotalParams(), 0);
  // -1 is what the reader answers for a row that does not exist, so the old row must not remain
  // with its former number.
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmCompID(1), -1);
  EXPECT_EQ(ANYAPP_VERF_op_ReadVerfActivated(), 0);
  EXPECT_EQ(ANYAPP_VERF_op_ReadVerfTotalParams(), 0);
  EXPECT_EQ(ANYAPP_VERF_op_ReadVerfCompID(1), -1);
}

// The whole default method: the normalisation without components, the energy metering's ISO defaults
// with 13 rows, the alarm and analog-output sets disabled and empty; the inputs keep their wiring.
TEST_F(InterfaceTest, DefaultMethodReplacesEveryPart) {
  // Each part is first moved away from its default, for example the energy method to GPA with 2
  // rows. Otherwise a part that the command forgot would still pass.
  ASSERT_TRUE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(3));
  ASSERT_TRUE(ANYAPP_NRM_MET_op_WriteNormChannel(2, 4));
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_EM_GPA_e));
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(2));
  enableAlarms(2);
  ASSERT_TRUE(ANYAPP_IO_op_WriteDITotalChannels(4));
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutActivated(1));
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutTotalParams(2));
  ANYAPP_COMMAND_ANYAPP_op_SetDefaultMethod();
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormTotalComponents(), 0);
  EXPECT_EQ(ANYAPP_NRM_MET_op_ReadNormChannel(2), -1);
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMCalcMet(), SYS_EM_CALC_METHOD_EM_ISO_e);
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMTotalComponents(), 13);
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmActivated(), 0);
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmTotalParams(), 0);
  EXPECT_EQ(ANYAPP_IO_op_ReadAnalogOutActivated(), 0);
  EXPECT_EQ(ANYAPP_IO_op_ReadAnalogOutTotalParams(), 0);
  EXPECT_EQ(ANYAPP_IO_op_ReadDITotalChannels(), 4);
}

TEST_F(InterfaceTest, DestroyAndInitGiveAFreshDomain) {
  enableAlarms(1);
  ANYAPP_NRM_MET_op_WriteDCSSyncTime(10);
  // Opens the window so that a timer is running when the domain is destroyed.
  Escher_SendEvent(Escher_NewxtUMLEvent(ANYAPP_Window(), &ANYAPP_SYNCDCSevent1c));
  drain();
  ASSERT_EQ(TIM_active_count(), 1u);
  ANYAPP_BRGTEST_DestroyDomain();
  // The timer has to go with its window, or it would later expire for an instance that no longer
  // exists.
  EXPECT_EQ(TIM_active_count(), 0u);
  EXPECT_EQ(ANYAPP_NormRslt(), nullptr);
  EXPECT_EQ(ANYAPP_BRIDGE_InitDomain(), 0);
  EXPECT_EQ(ANYAPP_BRIDGE_InitDomain(), 0);  // a second call adds nothing
  // The extent holds a single alarm set, so the second initialisation did not create another.
  EXPECT_EQ(Escher_ClassExtent(ANYAPP_DOMAIN_ID, ANYAPP_ALARM_CLASS)->active.head->next, nullptr);
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmActivated(), 0);
  ASSERT_NE(ANYAPP_NormRslt(), nullptr);
  // The objects must also be linked again, not only created, as the cycle needs its alarm set to
  // answer.
  EXPECT_EQ(ANYAPP_NormRslt()->ALARM_R14_Is_used_by, ANYAPP_AlarmSet());
  // A whole cycle on the rebuilt domain shows that its events and links work, beyond the objects
  // merely being there.
  runCycle();
}

TEST_F(InterfaceTest, AutomationStoppedMarksTheSample) {
  ANYAPP_BRIDGE_AcceptAutomationStopped();
  EXPECT_TRUE(ANYAPP_Samp()->AutomationStopping);
}

TEST_F(InterfaceTest, ProvidedOperationsWriteTheirBridgeTrace) {
  // Has to be switched on before the calls, since a call made earlier would leave no line to find.
  XtUmlEnableBridgeTrace(ANYAPP_DOMAIN_ID);
  // Pairs each operation with the name its trace must contain. Arguments and results are of no
  // interest here, so the rows need not exist and the return values are dropped.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"ANYAPP_BRIDGE_ReadAlarmActivated", [] { ANYAPP_BRIDGE_ReadAlarmActivated(); }},
      {"ANYAPP_BRIDGE_ReadAlarmTotalParams", [] { ANYAPP_BRIDGE_ReadAlarmTotalParams(); }},
      {"ANYAPP_BRIDGE_ReadAlarmOnAllSampleTypes", [] { ANYAPP_BRIDGE_ReadAlarmOnAllSampleTypes(1); }},
      {"ANYAPP_BRIDGE_ReadAlarmSampleType", [] { ANYAPP_BRIDGE_ReadAlarmSampleType(1); }},
      {"ANYAPP_BRIDGE_ReadAlarmParamType", [] { ANYAPP_BRIDGE_ReadAlarmParamType(1); }},
      {"ANYAPP_BRIDGE_ReadAlarmCompID", [] { ANYAPP_BRIDGE_ReadAlarmCompID(1); }},
      {"ANYAPP_BRIDGE_ReadAlarmMinValue", [] { ANYAPP_BRIDGE_ReadAlarmMinValue(1); }},
      {"ANYAPP_BRIDGE_ReadAlarmMaxValue", [] { ANYAPP_BRIDGE_ReadAlarmMaxValue(1); }},
      {"ANYAPP_BRIDGE_ReadAlarmInvert", [] { ANYAPP_BRIDGE_ReadAlarmInvert(1); }},
      {"ANYAPP_BRIDGE_WriteAlarmMinValue", [] { ANYAPP_BRIDGE_WriteAlarmMinValue(1, 1.0); }},
      {"ANYAPP_BRIDGE_ReadVerfMaxValue", [] { ANYAPP_BRIDGE_ReadVerfMaxValue(1); }},
      {"ANYAPP_BRIDGE_WriteVerfTotalParams", [] { ANYAPP_BRIDGE_WriteVerfTotalParams(1); }},
      {"ANYAPP_BRIDGE_ReadAnyAppDisabled", [] { ANYAPP_BRIDGE_ReadAnyAppDisabled(); }},
      {"ANYAPP_BRIDGE_WriteAnyAppDisabled", [] { ANYAPP_BRIDGE_WriteAnyAppDisabled(false); }},
      {"ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange", [] { ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(false); }},
      {"ANYAPP_BRIDGE_AcceptStartRunError", [] { ANYAPP_BRIDGE_AcceptStartRunError(); }},
      {"ANYAPP_BRIDGE_AcceptRunStarted", [] { ANYAPP_BRIDGE_AcceptRunStarted(); }},
      {"ANYAPP_BRIDGE_AcceptAutomationStopped", [] { ANYAPP_BRIDGE_AcceptAutomationStopped(); }},
      {"ANYAPP_BRIDGE_PresetAlarmRelays", [] { ANYAPP_BRIDGE_PresetAlarmRelays(); }},
      {"ANYAPP_BRIDGE_ResetAllAlarms", [] { ANYAPP_BRIDGE_ResetAllAlarms(); }},
      {"ANYAPP_BRGTEST_ReadAnalyzeState", [] { ANYAPP_BRGTEST_ReadAnalyzeState(); }},
      {"ANYAPP_BRIDGE_InitDomain", [] { ANYAPP_BRIDGE_InitDomain(); }},
  };
  for (const auto& call : calls) call.second();
  // Closed before reading, so that everything written has reached the file.
  XtUmlTraceCloseFile();
  const std::string trace = testsupport::readFile(root_.path("/var/halvex/trace.txt"));
  // Looks only for the name anywhere in the trace, not for its order or arguments. A longer name
  // that contains a shorter one would satisfy the shorter as well, so keep that in mind when
  // adding operations.
  for (const auto& call : calls) EXPECT_NE(trace.find(call.first), std::string::npos) << call.first;
}

}  // namespace
}  // namespace anyapptest
