#pragma once
// Application report fixtures on a real instrument session: its shared result objects filled field
// by field, the real name tables, and a stand-in for the report's later sections that writes one
// energy and one conditions heading and every peak and positive group through the fill's writers.
#include "AnyApp.h"
#include "AppReportLater.h"
#include "AppSettingRecords.h"
#include "AppReportFill.h"
#include "AutomationStatus.h"
#include "Calibration.h"
#include "ComboBoxTypeLib.h"
#include "ConfigRecords.h"
#include "EMResults.h"
#include "IInstrument.h"
#include "IntegrationEvents.h"
#include "PEKRResults.h"
#include "PeakTable.h"
#include "SampleResults.h"
#include "StatusRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace apptest {

// Firmware with the weight-percentage column and the older alarm parameter names, and without it.
constexpr double kFirmwareWithWeight = 3.3029795;
constexpr double kFirmwareWithoutWeight = 3.2;

struct Session {
  ComRef<IInstrument> root = createObject<IInstrument>();
  workbench::vocabulary::InstrumentIOPoints io{*root};
  workbench::vocabulary::ComboBoxTypeLib names{*root, io};
  workbench::results::ReportSources sources = workbench::results::ReportSourcesOf(*root);

  CAnyAppSampleResults& sample() const { return *sources.sample; }
  CAnyApp& app() const { return *sources.application; }
  void firmware(double version) const { root->DConfig()->InstrInfo()->MPUFirmware(version); }
  void run(std::uint8_t runType, std::uint8_t method, std::uint8_t level, std::int16_t levels) const {
    sample().RunType(runType);
    sample().CalibrationMethod(method);
    sample().CalLevel(level);
    sample().TotalCalibLevels(levels);
  }
  void calibCheck(bool on) const { sources.calibration->CalibCheck(on); }
  void energyMethod(std::uint8_t method) const { sources.energy->CalcMethod(method); }
  void sampler(std::int16_t kind) const { sources.config->AutoSamplerIndex(kind); }
  void applicationOff(bool off) const { sources.integrationEvents->AnyAppDisabled(off); }
  // An alarm table record (from 1).
  void alarmRecord(std::int32_t n, std::uint8_t type, std::int16_t id) const {
    app().AlarmerComp(n)->ParamType(type);
    app().AlarmerComp(n)->CompID(id);
  }
};

struct PeakData {
  const char* name;
  std::int32_t channel;
  double unnorm, norm;
  float retention;
  double area, height;
  std::int16_t normIndex, group;
  bool ignored, bridged;
  std::int16_t peakTableRow;  // PeakIndexInPEKRPeakTable
  double newRF, currentRF, initialRF, fieldFactor, weight, gpm;
};

inline void Peak(const Session& s, std::int32_t i, const PeakData& d) {
  CAnyAppPeakResults& p = *s.sample().Peak(i);
  p.PeakName(d.name);
  p.Channel(d.channel);
  p.UnnormConc(d.unnorm);
  p.NormConc(d.norm);
  p.Retention(d.retention);
  p.Area(d.area);
  p.Height(d.height);
  p.PeakIndexInNormMethod(d.normIndex);
  p.GroupNr(d.group);
  p.IsIgnoreComp(d.ignored);
  p.IsBridgeComp(d.bridged);
  p.PeakIndexInPEKRPeakTable(d.peakTableRow);
  p.NewRF(d.newRF);
  p.CurrentRF(d.currentRF);
  p.InitialRF(d.initialRF);
  p.FieldCalibFactor(d.fieldFactor);
  p.WeightPercentage(d.weight);
  p.GPM(d.gpm);
}

// Peak-table record `row` of a channel points to integration result `result`, whose alarms are set.
inline void Integrated(const Session& s, std::int32_t ch, std::int32_t row, std::int16_t result, bool initialAlarm,
                       bool currentAlarm, bool rwAlarm) {
  s.sources.peakTable->Channel(ch)->Tbl(row)->IndexPEKRRslt(result);
  if (result < 1) return;
  CPEKRPeakResult& r = *s.sources.pekr->Channel(ch)->Peak(result);
  r.InitialRFAlarm(initialAlarm);
  r.CurrentRFAlarm(currentAlarm);
  r.RwAlarm(rwAlarm);
}

// The sample rows every fixture shares: 05/03/2024 14:07:09, run 4711, valve at 5.
inline void CommonSample(const Session& s) {
  CAnyAppSampleResults& r = s.sample();
  r.DayOfInjection(5);
  r.MonthOfInjection(3);
  r.YearOfInjection(2024);
  r.HourOfInjection(14);
  r.MinuteOfInjection(7);
  r.SecondOfInjection(9);
  r.AnalysisCounter(4711);
  r.SumUnnormConc(99.87654321);
  r.SumEstimatedConc(0);
  r.SumTotalArea(123456.78912);
  r.FactorBridgeComp1(1.0f);
  r.FactorBridgeComp2(0.987654f);
  r.UnknowPeaks(1);
  s.sources.automationStatus->ValvePos(5);
}

// A calibration run with the check on, over the common sample.
inline void CalibrationRun(const Session& s, std::uint8_t method, std::uint8_t level, std::int16_t levels,
                           double firmware) {
  CommonSample(s);
  s.run(1, method, level, levels);
  s.calibCheck(true);
  s.firmware(firmware);
}

inline void Group(const Session& s, std::int16_t group, float estd, float norm) {
  s.sample().GroupESTD(group, estd);
  s.sample().GroupNorm(group, norm);
}

// An analysis with three calibration levels, relay streams, alarms on, verification off, bridge
// components, alarm items 1 and 3 active, the weight-percentage firmware and GPA 2172.
inline void AnalysisFixture(const Session& s) {
  CommonSample(s);
  s.run(0, 0, 0, 3);
  s.firmware(kFirmwareWithWeight);
  s.energyMethod(2);
  s.sampler(1);
  s.sample().Stream(4);
  s.app().AlarmEnabled(true);
  s.sample().OveralAlarm(true);
  s.app().VerfEnabled(false);
  s.sample().OveralVerification(true);
  s.app().MetUseBridgeComps(true);
  s.sample().TotalAlarmParms(4);
  s.sample().AlarmParams(0, true);
  s.sample().AlarmParams(2, true);
  s.alarmRecord(1, 6, 2);
  s.alarmRecord(2, 1, 1);
  s.alarmRecord(3, 3, 24);
  s.sample().TotalPeaks(3);
  Peak(s, 0, {"Methane", 1, 90.123456789, 90.5, 35.456f, 12345.67891, 456.789, 1, 0, false, false, 1, 0, 1.5e-6, 0, 1.02,
              80.25, 0});
  Peak(s, 1, {"Nitrogen", 1, 1.5, 1.6, 20.0f, 100, 10, 2, 0, true, true, 2, 0, 0, 0, 0, -1, 1.23456});
  Peak(s, 2, {"Unknown", 2, 0.25, 0.3, 99.994f, 5.5, 0.5, 0, 2, false, false, 0, 0, 0, 0, 2.5e-7, 0.5, 3});
  Group(s, 0, 90.5f, 91.0f);
  Group(s, 2, 0.75f, 0.8f);
  Group(s, 9, 1.5f, 1.25f);
}

// A default calibration at level 1 of one level with the check on: a stream-selector valve that
// failed its check, verification on, no alarm items, a calibration alarm, old firmware. The peaks
// show the response-factor changes: none, alarms and a last factor of 0, no peak-table row and a
// negative new factor, a record without an integration result.
inline void OneLevelCalibrationFixture(const Session& s) {
  CalibrationRun(s, 0, 1, 1, kFirmwareWithoutWeight);
  s.energyMethod(2);
  s.sampler(2);
  s.sample().Stream(3);
  s.sample().StreamName("Line A");
  s.sample().StreamOK(false);
  s.app().VerfEnabled(true);
  s.sample().OveralVerification(false);
  s.sources.pekr->CalibAlarm(3);
  s.sample().TotalAlarmParms(0);
  s.sample().TotalPeaks(4);
  Peak(s, 0, {"Methane", 1, 90, 90, 35, 1000, 100, 1, 0, false, false, 1, 1.1, 1.0, 1.0, 0, 0, 0});
  Peak(s, 1, {"Ethane", 1, 5, 5, 60, 200, 20, 2, 0, false, false, 2, 2.0, 0, 2.5, 0, 0, 0});
  Peak(s, 2, {"Propane", 2, 1, 1, 80, 50, 5, 3, 0, false, false, 0, -3, 1.0, 0, 0, 0, 0});
  Peak(s, 3, {"Butane", 2, 0.5, 0.5, 120, 25, 2, 4, 0, false, false, 3, 1e-5, 1e-5, 1e-5, 0, 0, 0});
  Integrated(s, 1, 1, 1, false, false, false);
  Integrated(s, 1, 2, 2, true, true, false);
  Integrated(s, 2, 3, 0, true, true, true);
}

// A default calibration at level 2 of three levels: linear-coefficient factors, no stream row,
// calibration OK, firmware with weight percentages, ISO 6976-2016 (no GPM).
inline void MultiLevelCalibrationFixture(const Session& s) {
  CalibrationRun(s, 0, 2, 3, 4.03312);
  s.energyMethod(7);
  s.sampler(0);
  s.sources.pekr->CalibAlarm(0);
  s.sample().TotalPeaks(2);
  Peak(s, 0, {"Methane", 1, 91.5, 91.4, 35.25f, 1000.5, 100.25, 1, 0, false, false, 1, 1.234567, 1.2, 1.1, 0, 91.2, 0});
  Peak(s, 1, {"Ethane", 1, 4.5, 4.4, 60.5f, 200.25, 20.5, 2, 1, false, false, 2, 2.5, 2.4, 2.3, 0, 0, 0});
  Integrated(s, 1, 1, 1, false, true, false);
  Integrated(s, 1, 2, 2, false, false, false);
  Group(s, 1, 4.5f, 4.4f);
}

// A default calibration at the field level 8: "Rw" factors with and without their alarm.
inline void FieldLevelCalibrationFixture(const Session& s) {
  CalibrationRun(s, 0, 8, 3, kFirmwareWithoutWeight);
  s.sampler(1);
  s.sample().Stream(1);
  s.sample().TotalPeaks(2);
  Peak(s, 0, {"Methane", 1, 90, 90, 35, 1000, 100, 1, 0, false, false, 1, 1.5, 1.4, 1.3, 1.02, 0, 0});
  Peak(s, 1, {"Ethane", 1, 5, 5, 60, 200, 20, 2, 0, false, false, 2, 2.5, 2.4, 2.3, 1.02, 0, 0});
  Integrated(s, 1, 1, 1, true, true, true);
  Integrated(s, 1, 2, 2, true, true, false);
}

// A GOST-R7 calibration in progress at level 1 of one level with the check on.
inline void GostR7Fixture(const Session& s) {
  CalibrationRun(s, 1, 1, 1, kFirmwareWithoutWeight);
  s.sample().CalibrationStatus(2);
  s.sample().TotalPeaks(1);
  Peak(s, 0, {"Methane", 1, 90, 90, 35, 1000, 100, 1, 0, false, false, 1, 1.05, 1.0, 1.0, 0, 0, 0});
  Integrated(s, 1, 1, 1, false, true, false);
}

struct Fixture {
  const char* name;
  void (*fill)(const Session&);
};

inline const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> all = {{"analysis", AnalysisFixture},
                                           {"calibration-one-level", OneLevelCalibrationFixture},
                                           {"calibration-multi-level", MultiLevelCalibrationFixture},
                                           {"calibration-field-level", FieldLevelCalibrationFixture},
                                           {"calibration-gost-r7", GostR7Fixture}};
  return all;
}

// The later sections' sources: every energy result a number of its own (k + 0.123456789, k counting
// members in table order), so a cell in a golden text names the member behind it; the settings,
// conditions, cabinet readings, inputs, outputs and site identity; four peaks (one application peak,
// one outside the method, one ignored, one both) and two positive groups.
struct EnergyUnits {
  std::int16_t iso, gpa, gpaMass;
};
constexpr EnergyUnits kUnitsIn{2, 7, 11};    // kWh/m3, MMBtu/ft3, MJ/kg
constexpr EnergyUnits kUnitsOut{7, 4, 12};   // no texts: their rows are left out

inline void LaterFixture(const Session& s, std::uint8_t method, EnergyUnits units) {
  CommonSample(s);
  s.run(0, 0, 0, 1);
  s.energyMethod(method);
  CAnyAppEMResults& em = *s.sources.energy;
  CAnyAppEMISOResults& iso = *em.ISO();
  CAnyAppEMBTUResults& b = *em.BTU();
  double k = 0;
  auto v = [&k] { return ++k + 0.123456789; };
  em.Compressibility(v()); em.Compressibility_dry(v()); em.Compressibility_satu(v());
  em.MolarMass(v()); em.MolarMass_dry(v()); em.MolarMass_satu(v());
  em.MolarMassRatio(v()); em.MolarMassRatio_dry(v()); em.MolarMassRatio_satu(v());
  em.Wobbe(v()); em.Wobbe_dry(v()); em.Wobbe_satu(v());
  em.Wobbe_dry_ideal(v()); em.Wobbe_satu_ideal(v()); em.Wobbe_dry_inf_ideal(v()); em.Wobbe_satu_inf_ideal(v());
  iso.RelDens_i_satu(v()); iso.RelDens_r(v()); iso.RelDens_r_satu(v());
  iso.AbsDens_i(v()); iso.AbsDens_i_satu(v()); iso.AbsDens_r(v()); iso.AbsDens_r_satu(v());
  iso.Hs_r(v()); iso.Hs_r_satu(v()); iso.Hi_r(v()); iso.Hi_r_satu(v());
  iso.Hs_i(v()); iso.Hs_i_satu(v()); iso.Hi_i(v()); iso.Hi_i_satu(v());
  iso.Hs_mass(v()); iso.Hs_mass_satu(v()); iso.Hi_mass(v()); iso.Hi_mass_satu(v());
  iso.Hs_mol(v()); iso.Hs_mol_satu(v()); iso.Hi_mol(v()); iso.Hi_mol_satu(v());
  iso.WobbeInferior(v()); iso.Wobbe_Inf_satu(v());
  b.SG(v()); b.SG_dry(v()); b.SG_wet(v());
  b.Densitylbft3(v()); b.Density_lbft3_dry(v()); b.Density_lbft3_wet(v());
  b.Gas_density_r_act(v()); b.Gas_density_r_dry(v()); b.Gas_density_r_wet(v());
  b.Hv_act(v()); b.Hv_dry(v()); b.Hv_wet(v());
  b.hv_act_net(v()); b.hv_dry_net(v()); b.hv_wet_net(v());
  b.Hv_i(v()); b.Hv_i_dry(v()); b.Hv_i_wet(v());
  b.hv_i_net(v()); b.hv_i_dry_net(v()); b.hv_i_wet_net(v());
  b.Hv_mass_act(v()); b.Hv_mass_dry(v()); b.Hv_mass_wet(v());
  b.hv_mass_act_net(v()); b.hv_mass_dry_net(v()); b.hv_mass_wet_net(v());
  b.Hv_mol_act(v()); b.Hv_mol_dry(v()); b.Hv_mol_wet(v());
  b.hv_mol_act_net(v()); b.hv_mol_dry_net(v()); b.hv_mol_wet_net(v());
  b.Hv_act_MJm3(v()); b.Hv_dry_MJm3(v()); b.Hv_wet_MJm3(v());
  b.hv_act_MJm3_net(v()); b.hv_dry_MJm3_net(v()); b.hv_wet_MJm3_net(v());
  b.SpecVolume(v()); b.SpecificVolume_dry(v()); b.SpecificVolume_wet(v());
  b.gpm_total(v()); b.Total_gpm_dry(v()); b.Total_gpm_wet(v());

  CAAEnergyMeasurement& set = *s.app().EM();
  set.MethodMode(method);  // the application the results were computed with
  set.WaterAmount(0.125);
  set.SaturatedWaterConstant(1.875);
  set.CalorieUnits(units.iso);
  set.CalorieUnits_gpa(units.gpa);
  set.CalorieUnits_gpa_mass(units.gpaMass);
  set.RefTemp(288.15);
  set.Zair(0.99958);
  set.CombustionTemp(298.15);
  set.BasePressure(14.696);
  set.BaseTemp(60);
  set.RefPressure(14.73);

  CConfig& config = *s.sources.config;
  config.MaxAnalogInputs(2);
  config.MaxDigitalInputs(2);
  config.Max420mASignals(1);
  s.sample().AnalogInputAtSampling(0, 1.5f);
  s.sample().AnalogInputAtSampling(1, 4.25f);
  s.sample().DigitalInput(1, true);
  s.sample().ComputedAnalogOutputs(0, 12.0f);
  s.sources.status->CabinetTemp(41);
  s.sources.status->CabinetPress(101.325);
  s.sample().CustomerID("Gas Co");
  s.sample().InstrumentName("GC North");
  s.sample().InstrumentSerial(20071234);
  s.sample().TAGNumber("AT-101");
  s.sample().Cylinder1TAG("CYL-7");

  s.sample().TotalPeaks(4);
  Peak(s, 0, {"Methane", 1, 90, 90.5, 35, 1000, 100, 1, 0, false, false, 0, 0, 1, 0, 0, 0, 0});
  Peak(s, 1, {"Unknown", 1, 0.5, 0, 40, 5, 1, 0, 0, false, false, 0, 0, 1, 0, 0, 0, 0});
  Peak(s, 2, {"Nitrogen", 2, 1.5, 1.6, 20, 100, 10, 2, 1, true, false, 0, 0, 1, 0, 0, 0, 0});
  Peak(s, 3, {"Oxygen", 2, 0.1, 0, 25, 2, 1, -1, 1, true, false, 0, 0, 1, 0, 0, 0, 0});
  Group(s, 0, 0.0f, 0.0f);
  Group(s, 1, 1.6f, 1.6f);
  Group(s, 4, -1.0f, 0.0f);
  Group(s, 9, 90.5f, 90.5f);
}

// The later sections as a stand-in: a heading each in blocks 1 and 2, then every peak and every
// group with a positive total, numbered on.
class LaterSections : public workbench::results::AppReportLaterSections {
 public:
  std::vector<std::string> calls;
  void Energy(workbench::results::ApplicationReport& report, const workbench::results::ReportSources&) override {
    calls.push_back("Energy");
    report.AddSampleRow("ENERGY", "", "", 1, 1);
  }
  void Conditions(workbench::results::ApplicationReport& report, const workbench::results::ReportSources&) override {
    calls.push_back("Conditions");
    report.AddSampleRow("CONDITIONS", "", "", 2, 1);
  }
  void PeakRows(workbench::results::ApplicationReport& report, const workbench::results::ReportSources& s,
                const workbench::results::ApplicationReportFill& rows) override {
    calls.push_back("PeakRows");
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < s.sample->TotalPeaks(); ++i) rows.AddPeakRow(report, s, n++, i);
    for (std::int16_t g = 0; g < 10; ++g)
      if (s.sample->GroupESTD(g) > 0) rows.AddGroupRow(report, s, n++, g);
  }
};

}  // namespace apptest
