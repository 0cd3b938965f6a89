// Stream results: the copy at the end of each run into its stream position's records, and the readers.
#include <cmath>

#include "AnyAppFixture.h"
#include "EmCalcRun.h"
#include "EnergyMetering.h"
#include "EnergyMeteringBridge.h"
#include "StreamResults.h"

namespace anyapptest {
namespace {

// Names and codes share one index, and a component's number in the readers is that index plus one:
// ethane is kNames[1], "C2" and component 2. A new entry must go in at the same place in both.
const char* const kNames[] = {"Methane", "Ethane", "Nitrogen"};
const char* const kCodes[] = {"C1", "C2", "N2"};

class StreamResultsTest : public AnyAppTest {
 protected:
  void SetUp() override {
    AnyAppTest::SetUp();
    method({{1, kNames[0]}, {1, kNames[1]}, {1, kNames[2]}});
    // With the set disabled, runs write no alarm records; a test that wants them enables it first.
    alarms()->Enabled = false;
  }

  static ANYAPP_ALARM* alarms() { return static_cast<ANYAPP_ALARM*>(ANYAPP_First(ANYAPP_ALARM_CLASS)); }

  // One run on a stream position: the amounts of methane, ethane, nitrogen (a negative amount: the
  // component is not found), energy metering by the method.
  void run(i_t valve, const std::vector<double>& amounts, emconst::Method m = emconst::Method::Iso1995,
           i_t calibLevel = 0, SYS_RUN_TYPE_t runType = SYS_RUN_TYPE_ANALYSIS_e) {
    std::vector<SynthPeak> synth;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      // The third value comes from the index and not from the number of peaks added, so a left-out
      // component does not shift the later ones: {90, -1, 3} gives methane 1.0 and nitrogen 3.0.
      // An amount of 0 still makes a peak.
      if (amounts[i] >= 0) synth.push_back({1, kNames[i], 1.0 + static_cast<double>(i), amounts[i]});
    }
    integration(synth);
    const emconst::Constants constants(EMCALC_CONSTANTS_DIR, m, 15, 15);
    emconst::Composition gas;
    for (const char* code : kCodes) gas.emplace_back(code, 0.0);
    emconst::RunSettings settings;
    settings.method = m;
    settings.combustionCelsius = settings.meteringCelsius = 15.0;
    emconst::configure(constants, settings, gas);
    ANYAPP_COMMAND_ANYAPP_op_Analyze(calibLevel, SYS_CALIBRATION_METHOD_DEFAULT_e, SYS_CALIBRATION_STATUS_FAILED_e,
                                     runType, true, valve);
    drain();
    // The readers are used after run(), so the result has to be back in its waiting state by here.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(ANYAPP_NormRslt()->current_state, NORMRSLT_WAITING);
  }
};

TEST_F(StreamResultsTest, EachStreamKeepsItsLatestRun) {
  run(5, {90.0, 5.0, 3.0});
  const double stream5Hs = ANYAPP_STRMRS_op_ReadStreamISOHs(5);
  const double stream5Methane = ANYAPP_STRMRS_op_ReadStreamCompNorm(1, 5);
  // A stream without a record reads 0.0, so the saved value must be positive for the later
  // comparison to show that stream 5 kept its own.
  ASSERT_GT(stream5Hs, 0.0);
  run(3, {80.0, 10.0, 8.0});
  run(3, {85.0, 8.0, 5.0});
  // Stream 3 holds its latest run, as the run's own readers give it.
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamISOHs(3), ANYAPP_EM_RSLT_op_ReadISOHs());
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamCompressibility(3), ANYAPP_EM_RSLT_op_ReadEMCompressibility());
  // Both runs on stream 3 add up to 98 (80 + 10 + 8 and 85 + 8 + 5), so the total does not tell
  // them apart; the ethane amount does, 8.0 against 10.0.
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamTotalESTD(3), 98.0);
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamCompESTD(2, 3), 8.0);
  // Normalising scales the sum to 100: 8 / 98 * 100 is about 8.163. The division is why this check
  // has a tolerance.
  EXPECT_NEAR(ANYAPP_STRMRS_op_ReadStreamCompNorm(2, 3), 8.0 / 98.0 * 100.0, 1e-12);
  int records = 0;
  ANYAPP_ForEachInstance<ANYAPP_STREAMRSLT>(ANYAPP_STREAMRSLT_CLASS, [&records](ANYAPP_STREAMRSLT* r) {
    records += r->StreamPos == 3 ? 1 : 0;
  });
  EXPECT_EQ(records, 1);
  // Stream 5 untouched; stream 4 never ran.
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamISOHs(5), stream5Hs);
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamCompNorm(1, 5), stream5Methane);
// The list macro passes three names per value, and only READER is needed here. A value added to
// the list is checked without a change to this test.
#define EXPECT_STREAM4_ZERO(FIELD, READER, BRIDGE) EXPECT_EQ(ANYAPP_STRMRS_op_ReadStream##READER(4), 0.0) << #READER;
  ANYAPP_STREAM_REALS(EXPECT_STREAM4_ZERO)
#undef EXPECT_STREAM4_ZERO
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamCompNorm(1, 4), 0.0);
  EXPECT_FALSE(ANYAPP_STRMRS_op_ReadStreamOverallAlarm(4));
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamCalorieUnits(4), 0);
}

TEST_F(StreamResultsTest, NoCopyForAnIgnoredCalibrationOrNoStreamPosition) {
  run(3, {90.0, 5.0, 3.0});
  const double hs = ANYAPP_STRMRS_op_ReadStreamISOHs(3);
  // Ethane is 20 here and was 5 before, so a copy of this run would show in both checks below.
  run(3, {70.0, 20.0, 8.0}, emconst::Method::Iso1995, 103, SYS_RUN_TYPE_CALIBRATION_e);
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamISOHs(3), hs);
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamCompESTD(2, 3), 5.0);
  for (i_t valve : {0, -1}) {
    run(valve, {70.0, 20.0, 8.0});
    EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamISOHs(valve), 0.0);
    EXPECT_EQ(ANYAPP_First(ANYAPP_STREAMRSLT_CLASS) != nullptr, true);
  }
  int records = 0;
  ANYAPP_ForEachInstance<ANYAPP_STREAMRSLT>(ANYAPP_STREAMRSLT_CLASS, [&records](ANYAPP_STREAMRSLT*) { ++records; });
  EXPECT_EQ(records, 1);
}

// ISO family: the dry values are those of the gas as analysed, the GPA/ASTM fields 0.0, and the
// saturated water content is the one the calculation used; GPA: the ISO fields 0.0.
TEST_F(StreamResultsTest, FieldsOfTheRunsMethodFamilyOnly) {
  run(2, {90.0, 5.0, 3.0});
  EXPECT_GT(ANYAPP_STRMRS_op_ReadStreamCompressibility(2), 0.0);
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamDryCompressibility(2), ANYAPP_STRMRS_op_ReadStreamCompressibility(2));
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamDryMolarMass(2), ANYAPP_STRMRS_op_ReadStreamMolarMass(2));
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamDryWobbe(2), ANYAPP_STRMRS_op_ReadStreamWobbeSuperior(2));
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamDryRelDensIdeal(2), ANYAPP_STRMRS_op_ReadStreamRelDensIdeal(2));
  // The fixed number keeps the next check from passing with 0.0 on both sides.
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamISOSatuWatMolar(2), 2.31);
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamISOSatuWatMolar(2), ANYAPP_EM_RSLT_op_ReadSatuWatMole());
  // A braced list under auto needs one type for all its entries, so only readers with the same
  // signature can be added.
  for (auto read : {ANYAPP_STRMRS_op_ReadStreamBTUHvAct, ANYAPP_STRMRS_op_ReadStreamBTUGPM,
                    ANYAPP_STRMRS_op_ReadStreamBTUZair, ANYAPP_STRMRS_op_ReadStreamActWatMolar}) {
    EXPECT_EQ(read(2), 0.0);
  }
  // The same stream runs again. Its saturated water content was 2.31 after the first run, so the
  // 0.0 expected below shows that the copy also clears the fields of the other family.
  run(2, {90.0, 5.0, 3.0}, emconst::Method::Gpa);
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamBTUHvAct(2), ANYAPP_EM_RSLT_op_ReadBTUHvAct());
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamBTUSatuHv_MASS(2), ANYAPP_EM_RSLT_op_ReadBTUHvMassWet());
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamRelDensReal(2), ANYAPP_EM_RSLT_op_ReadBTUSG());
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamDryCompressibility(2), ANYAPP_EM_RSLT_op_ReadEMDryZmix());
  EXPECT_GT(ANYAPP_STRMRS_op_ReadStreamBTUHvAct(2), 0.0);
  for (auto read : {ANYAPP_STRMRS_op_ReadStreamISOHs, ANYAPP_STRMRS_op_ReadStreamISOHi_MASS,
                    ANYAPP_STRMRS_op_ReadStreamISOSatuWatMolar, ANYAPP_STRMRS_op_ReadStreamWobbeInferior,
                    ANYAPP_STRMRS_op_ReadStreamISOWobbeSuperiorIdeal}) {
    EXPECT_EQ(read(2), 0.0);
  }
}

TEST_F(StreamResultsTest, MissingComponentHasNoRecord) {
  run(3, {90.0, 5.0, 3.0});
  ASSERT_GT(ANYAPP_STRMRS_op_ReadStreamCompNorm(2, 3), 0.0);
  // The negative amount leaves ethane out of the peaks, so its 0.0 below means that the record of
  // the run before is gone. Nitrogen keeps number 3 although only two peaks are found.
  run(3, {90.0, -1.0, 3.0});
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamCompNorm(2, 3), 0.0);
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamCompESTD(2, 3), 0.0);
  EXPECT_GT(ANYAPP_STRMRS_op_ReadStreamCompNorm(3, 3), 0.0);
}

TEST_F(StreamResultsTest, CalorieUnitsArePacked) {
  ANYAPP_EMMET* met = ANYAPP_EmMet();
  run(1, {90.0, 5.0, 3.0});
  met->CalorieUnits = static_cast<SYS_CALORIE_UNITS_t>(0);
  met->CalorieUnits_gpa = static_cast<SYS_CALORIE_UNITS_t>(5);
  met->CalorieUnits_gpa_mass = static_cast<SYS_CALORIE_UNITS_t>(10);
  run(1, {90.0, 5.0, 3.0});
  // 90 is 0x5A, or 5 * 16 + 10: the two GPA units in four bits each. CalorieUnits is 0 and adds
  // nothing, so this case does not show its place.
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamCalorieUnits(1), 90);
}

// Alarm records only while the alarm set is enabled; with it disabled the earlier records stay.
TEST_F(StreamResultsTest, AlarmRecordsWhileTheAlarmSetIsEnabled) {
  ANYAPP_ALARM* set = alarms();
  auto* high = ANYAPP_Create<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS);
  *high = ANYAPP_PARALARM{};
  high->ParamNumber = 7;
  high->AlarmStatus = true;
  run(4, {90.0, 5.0, 3.0});
  EXPECT_FALSE(ANYAPP_STRMRS_op_ReadStreamAlarmIndex(7, 4));  // disabled: no record
  set->Enabled = true;
  run(4, {90.0, 5.0, 3.0});
  EXPECT_TRUE(ANYAPP_STRMRS_op_ReadStreamAlarmIndex(7, 4));
  EXPECT_FALSE(ANYAPP_STRMRS_op_ReadStreamAlarmIndex(7, 5));
  // Both are switched off: a copy that still handled alarms would not leave a true value behind,
  // so the true read after this run shows that the old record was left alone.
  set->Enabled = false;
  high->AlarmStatus = false;
  run(4, {90.0, 5.0, 3.0});
  EXPECT_TRUE(ANYAPP_STRMRS_op_ReadStreamAlarmIndex(7, 4));
  int records = 0;
  ANYAPP_ForEachInstance<ANYAPP_STREAMALRSLT>(ANYAPP_STREAMALRSLT_CLASS, [&records](ANYAPP_STREAMALRSLT*) { ++records; });
  EXPECT_EQ(records, 1);
}

// The provided operations: same values, the six GPA/ASTM mass readers and the calorie unit by their
// own names, a trace line each.
TEST_F(StreamResultsTest, ProvidedOperationsForwardAndTrace) {
  run(2, {90.0, 5.0, 3.0}, emconst::Method::Astm);
  XtUmlEnableBridgeTrace(ANYAPP_DOMAIN_ID);
// READER and BRIDGE may differ in spelling, as BTUSatuHv_MASS and BTUSatuhv_Mass do, so the list
// has to carry both.
#define EXPECT_SAME(FIELD, READER, BRIDGE) \
  EXPECT_EQ(ANYAPP_BRIDGE_ReadStream##BRIDGE(2), ANYAPP_STRMRS_op_ReadStream##READER(2)) << #BRIDGE;
  ANYAPP_STREAM_REALS(EXPECT_SAME)
#undef EXPECT_SAME
  EXPECT_GT(ANYAPP_BRIDGE_ReadStreamBTUSatuhv_Mass(2), 0.0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadStreamCalorieUnit(2), ANYAPP_STRMRS_op_ReadStreamCalorieUnits(2));
  EXPECT_EQ(ANYAPP_BRIDGE_ReadStreamCompNorm(1, 2), ANYAPP_STRMRS_op_ReadStreamCompNorm(1, 2));
  EXPECT_EQ(ANYAPP_BRIDGE_ReadStreamCompESTD(1, 2), 90.0);
  EXPECT_FALSE(ANYAPP_BRIDGE_ReadStreamAlarmIndex(1, 2));
  EXPECT_FALSE(ANYAPP_BRIDGE_ReadStreamOverallAlarm(2));
  // The file is closed before it is read back, so that buffered lines are in it.
  XtUmlTraceCloseFile();
  const std::string trace = testsupport::readFile(root_.path("/var/halvex/trace.txt"));
  for (const char* name : {"ANYAPP_BRIDGE_ReadStreamBTUDryHv_Mass", "ANYAPP_BRIDGE_ReadStreamISOHs_MASS",
                           "ANYAPP_BRIDGE_ReadStreamCalorieUnit", "ANYAPP_BRIDGE_ReadStreamCompESTD"}) {
    EXPECT_NE(trace.find(name), std::string::npos) << name;
  }
}

// At most 199 component and 199 alarm records per stream and run.
TEST_F(StreamResultsTest, RecordsPerStreamStayBelowTwoHundred) {
  ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
  ANYAPP_ALARM* set = alarms();
  set->Enabled = true;
  // 250 is above the limit for both kinds, and peak i and alarm i share the number i, so the
  // readers can show which ones were kept.
  for (i_t i = 1; i <= 250; ++i) {
    ANYAPP_UNNORMPKRSLT* p = ANYAPP_NORMRSLT_NewPeakResult(rslt);
    p->PeakIndexInNormMet = i;
    p->NormConc = p->RawConc = 0.4;
    auto* a = ANYAPP_Create<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS);
    *a = ANYAPP_PARALARM{};
    a->ParamNumber = i;
    a->AlarmStatus = true;
  }
  rslt->SAMP_R30_Is_used_by->ValvePosition = 6;
  // The copy is called directly, without a run; it takes the stream position from the sample's
  // ValvePosition set just above.
  ANYAPP_CopyToStreamResults(rslt);
  int components = 0, alarmRecords = 0;
  ANYAPP_ForEachInstance<ANYAPP_STREAMPKRSLT>(ANYAPP_STREAMPKRSLT_CLASS, [&](ANYAPP_STREAMPKRSLT*) { ++components; });
  ANYAPP_ForEachInstance<ANYAPP_STREAMALRSLT>(ANYAPP_STREAMALRSLT_CLASS, [&](ANYAPP_STREAMALRSLT*) { ++alarmRecords; });
  EXPECT_EQ(components, 199);
  EXPECT_EQ(alarmRecords, 199);
  // Number 199 is kept and 200 is dropped, so the limit includes 199. The value is copied without
  // arithmetic, hence the exact comparison with 0.4.
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamCompNorm(199, 6), 0.4);
  EXPECT_EQ(ANYAPP_STRMRS_op_ReadStreamCompNorm(200, 6), 0.0);
  EXPECT_TRUE(ANYAPP_STRMRS_op_ReadStreamAlarmIndex(199, 6));
  EXPECT_FALSE(ANYAPP_STRMRS_op_ReadStreamAlarmIndex(200, 6));
}

}  // namespace
}  // namespace anyapptest
