/*
 * Writes the energy rows into block 1, the conditions, environment and site rows into block 2, and
 * the peak and group rows into the peak grid. Energy and Conditions both take the calculation
 * method from the energy results and let it choose the rows, so the two sections describe the same
 * method. Unit codes from the application's energy settings pass through the three unit lookups,
 * whose negative decimals tell the row writers to leave a group out. PeakRows only decides which
 * rows appear and how they are numbered; the cells are written through ApplicationReportFill.
 */
#include "AppReportLater.h"

#include "AnyApp.h"
#include "AppSettingRecords.h"
#include "ConfigRecords.h"
#include "EMResults.h"
#include "EnergyMethods.h"
#include "EnergyUnits.h"
#include "IOsprey.h"
#include "ReportNumbers.h"
#include "SampleResults.h"
#include "StatusRecords.h"

namespace workbench::results {

namespace {

// Block numbers handed to AddSampleRow as its fourth argument; the SAMPLE rows use block 0.
constexpr std::int16_t kEnergyBlock = 1;
constexpr std::int16_t kLowerBlock = 2;
// Fills a column that has no value for the quantity, such as the water content of dry gas.
constexpr const char* kNoValue = "--";
// Kept apart from the unit letter on purpose: inside one literal, the F or C that follows would be
// read as another hex digit of the escape.
const std::string kDegree = "\xC2\xB0";  // U+00B0


// Writes block-1 rows of one section.
struct EnergyRows {
  // Held by reference, so an EnergyRows must not outlive the report; Energy creates one on its
  // stack for a single section.
  ApplicationReport& report;
  // Unused value columns stay empty, which lets one-, two- and three-column methods share this
  // writer.
  void row(const std::string& label, const std::string& unit, const std::string& v, const std::string& v2 = "",
           const std::string& v3 = "") const {
    report.AddSampleRow(label, unit, v, kEnergyBlock, 0, v2, v3);
  }
  // Dry goes in the first value column and saturated in the second, matching the headings
  // methodRow writes for the ISO and GOST-31369 methods.
  void two(const std::string& label, const std::string& unit, double dry, double saturated, int decimals) const {
    row(label, unit, num(dry, decimals), num(saturated, decimals));
  }
  // Here the first column is the actual gas, and dry and saturated move one column to the right.
  // Using two() for a GPA or ASTM row would put its values under the wrong headings.
  void three(const std::string& label, const std::string& unit, double actual, double dry, double saturated,
             int decimals) const {
    row(label, unit, num(actual, decimals), num(dry, decimals), num(saturated, decimals));
  }
  static std::string num(double v, int decimals) { return vocabulary::ReportNumber(v, static_cast<std::int16_t>(decimals)); }
};

// The values of this row serve as column headings for the rows below it, so each case has to agree
// with the writer used for that method: two() for Dry/Saturated, three() for Actual/Dry/Saturated.
// GOST-22667 has a single column and shows its name there. A method without a case gets no row.
void methodRow(const EnergyRows& w, std::uint8_t method) {
  switch (method) {
    case energy::kNone: w.row("Calc.Method", "", "-"); break;
    case energy::kIso1995: w.row("Calc.Method", "ISO 6976-1995", "Dry", "Saturated"); break;
    case energy::kIso2016: w.row("Calc.Method", "ISO 6976-2016", "Dry", "Saturated"); break;
    case energy::kGpa: w.row("Calc.Method", "GPA 2172", "Actual", "Dry", "Saturated"); break;
    case energy::kAstm: w.row("Calc.Method", "ASTM D3588", "Actual", "Dry", "Saturated"); break;
    case energy::kGost22667: w.row("Calc.Method", "", "GOST-22667"); break;
    case energy::kGost31369a:
    case energy::kGost31369b: w.row("Calc.Method", "GOST-31369", "Dry", "Saturated"); break;
    default: break;
  }
}

// Both result objects and the energy settings are fetched before the first row, and the method
// also selects which set of conditions supplies the saturated water content.
void isoRows(const EnergyRows& w, const ReportSources& s, std::uint8_t method) {
  const CAnyAppEMResults& em = Need(s.energy, "DAppEmRslt");
  const CAnyAppEMISOResults& iso = Need(em.ISO(), "DAppEmRslt.ISO");
  const CAAEnergyMeasurement& set = Need(Need(s.application, "DAppl").EM(), "DAppl.EM");
  w.row("Water Mole.", "[%]", kNoValue, EnergyRows::num(energy::ConditionsOf(set, method).saturatedWater, 2));
  w.two("Compressibility", "[-]", em.Compressibility(), em.Compressibility_satu(), 4);
  w.two("Molar Mass", "[kg/kmol]", em.MolarMass(), em.MolarMass_satu(), 4);
  w.two("Relative Density,Ideal", "[-]", em.MolarMassRatio(), iso.RelDens_i_satu(), 4);
  w.two("Relative Density,Real", "[-]", iso.RelDens_r(), iso.RelDens_r_satu(), 4);
  w.two("Gas Density,Ideal", "[kg/m3]", iso.AbsDens_i(), iso.AbsDens_i_satu(), 4);
  w.two("Gas Density,Real", "[kg/m3]", iso.AbsDens_r(), iso.AbsDens_r_satu(), 4);
  // The unit is looked up before each group: a code without a text drops only that group.
  EnergyUnit unit = IsoVolumeUnit(set.CalorieUnits());
  // Decimals of -1 mark a code without a unit text. With code 2, for example, the four rows carry
  // "[kWh/m3]".
  if (unit.decimals >= 0) {
    w.two("Superior Heating Value (Volume Real)", unit.text, iso.Hs_r(), iso.Hs_r_satu(), unit.decimals);
    w.two("Inferior Heating Value (Volume Real)", unit.text, iso.Hi_r(), iso.Hi_r_satu(), unit.decimals);
    w.two("Superior Heating Value (Volume Ideal)", unit.text, iso.Hs_i(), iso.Hs_i_satu(), unit.decimals);
    w.two("Inferior Heating Value (Volume Ideal)", unit.text, iso.Hi_i(), iso.Hi_i_satu(), unit.decimals);
  }
  // Mass and molar values have fixed units, so they stand outside the volume unit check and appear
  // for any CalorieUnits code.
  w.two("Superior Heating Value(Mass)", "[MJ/kg]", iso.Hs_mass(), iso.Hs_mass_satu(), 2);
  w.two("Inferior Heating Value(Mass)", "[MJ/kg]", iso.Hi_mass(), iso.Hi_mass_satu(), 2);
  w.two("Superior Heating Value(Molar)", "[kJ/mol]", iso.Hs_mol(), iso.Hs_mol_satu(), 2);
  w.two("Inferior Heating Value(Molar)", "[kJ/mol]", iso.Hi_mol(), iso.Hi_mol_satu(), 2);
  unit = IsoVolumeUnit(set.CalorieUnits());
  if (unit.decimals >= 0) {
    w.two("Wobbe Index (Real )", unit.text, em.Wobbe(), em.Wobbe_satu(), unit.decimals);
    w.two("Wobbe Index inferior", unit.text, iso.WobbeInferior(), iso.Wobbe_Inf_satu(), unit.decimals);
  }
  // The ideal-gas Wobbe rows belong to ISO 6976-2016 alone; the other methods handled here end
  // with the real-gas ones.
  if (method != energy::kIso2016) return;
  unit = IsoVolumeUnit(set.CalorieUnits());
  if (unit.decimals >= 0) {
    w.two("Wobbe Index (Ideal)", unit.text, em.Wobbe_dry_ideal(), em.Wobbe_satu_ideal(), unit.decimals);
    w.two("Wobbe Index inferior (Ideal)", unit.text, em.Wobbe_dry_inf_ideal(), em.Wobbe_satu_inf_ideal(),
          unit.decimals);
  }
}

// Serves both GPA 2172 and ASTM D3588. The two share most rows, and the ASTM extras are picked out
// by testing the method.
void gpaRows(const EnergyRows& w, const ReportSources& s, std::uint8_t method) {
  const CAnyAppEMResults& em = Need(s.energy, "DAppEmRslt");
  const CAnyAppEMBTUResults& b = Need(em.BTU(), "DAppEmRslt.BTU");
  const CAAEnergyMeasurement& set = Need(Need(s.application, "DAppl").EM(), "DAppl.EM");
  // Actual water comes from the settings and saturated water from the method's conditions; the dry
  // column has none to show.
  w.row("Water Mole.", "[%]", EnergyRows::num(set.WaterAmount(), 2), kNoValue,
        EnergyRows::num(energy::ConditionsOf(set, method).saturatedWater, 2));
  w.three("Compressibility Zmix", "[-]", em.Compressibility(), em.Compressibility_dry(), em.Compressibility_satu(), 4);
  w.three("Molar Mass", "[kg/kmol]", em.MolarMass(), em.MolarMass_dry(), em.MolarMass_satu(), 4);
  w.three("Relative Density,Ideal", "[-]", em.MolarMassRatio(), em.MolarMassRatio_dry(), em.MolarMassRatio_satu(), 4);
  w.three("Relative Density,Real", "[-]", b.SG(), b.SG_dry(), b.SG_wet(), 4);
  w.three("Gas Density,Ideal", "[lbm/ft3]", b.Densitylbft3(), b.Density_lbft3_dry(), b.Density_lbft3_wet(), 4);
  w.three("Gas Density,Real", "[lbm/ft3]", b.Gas_density_r_act(), b.Gas_density_r_dry(), b.Gas_density_r_wet(), 4);

  // Volume and mass units are separate settings with separate codes, so a code without a text in
  // one does not remove the rows of the other.
  const EnergyUnit volume = GpaVolumeUnit(set.CalorieUnits_gpa());
  if (volume.decimals >= 0) {
    const int d = volume.decimals;
    w.three("Gross Heating Value(Volume,Real)", volume.text, b.Hv_act(), b.Hv_dry(), b.Hv_wet(), d);
    w.three("Net Heating Value(Volume,Real)", volume.text, b.hv_act_net(), b.hv_dry_net(), b.hv_wet_net(), d);
    w.three("Gross Heating Value(Volume,Ideal)", volume.text, b.Hv_i(), b.Hv_i_dry(), b.Hv_i_wet(), d);
    w.three("Net Heating Value(Volume,Ideal)", volume.text, b.hv_i_net(), b.hv_i_dry_net(), b.hv_i_wet_net(), d);
  }
  const EnergyUnit mass = GpaMassUnit(set.CalorieUnits_gpa_mass());
  if (mass.decimals >= 0) {
    w.three("Gross Heating Value(Mass)", mass.text, b.Hv_mass_act(), b.Hv_mass_dry(), b.Hv_mass_wet(), 1);
    // The net mass value needs both a known mass unit and the ASTM method; GPA 2172 shows the
    // gross one only.
    if (method == energy::kAstm)
      w.three("Net Heating Value(Mass)", mass.text, b.hv_mass_act_net(), b.hv_mass_dry_net(), b.hv_mass_wet_net(), 1);
  }
  if (method == energy::kAstm) {
    w.three("Gross Heating Value(Molar)", "[KJ/mol]", b.Hv_mol_act(), b.Hv_mol_dry(), b.Hv_mol_wet(), 1);
    w.three("Net Heating Value(Molar)", "[KJ/mol]", b.hv_mol_act_net(), b.hv_mol_dry_net(), b.hv_mol_wet_net(), 1);
  }
  // Always in MJ/m3, whichever volume unit is configured, and therefore not tied to
  // volume.decimals.
  w.three("Gross Heating Value(MJ/Real m^3)", "[MJ/m3]", b.Hv_act_MJm3(), b.Hv_dry_MJm3(), b.Hv_wet_MJm3(), 1);
  w.three("Net Heating Value(MJ/Real m^3)", "[MJ/m3]", b.hv_act_MJm3_net(), b.hv_dry_MJm3_net(), b.hv_wet_MJm3_net(),
          1);
  // The Wobbe index shares the volume unit of the heating values. The check is repeated only
  // because other rows stand in between.
  if (volume.decimals >= 0)
    w.three("Wobbe Index,Real", volume.text, em.Wobbe(), em.Wobbe_dry(), em.Wobbe_satu(), volume.decimals);
  w.three("Spec.Volume,Real", "[ft3/lbm]", b.SpecVolume(), b.SpecificVolume_dry(), b.SpecificVolume_wet(), 4);
  w.three("GPM Total,Real", "[gal/1000ft3]", b.gpm_total(), b.Total_gpm_dry(), b.Total_gpm_wet(), 3);
}

// GOST-22667 has one value per quantity and fixed units, so no unit code is looked up and the
// second and third columns stay empty.
void gostRows(const EnergyRows& w, const ReportSources& s) {
  const CAnyAppEMResults& em = Need(s.energy, "DAppEmRslt");
  const CAnyAppEMISOResults& iso = Need(em.ISO(), "DAppEmRslt.ISO");
  w.row("Rel.Density", "[-]", EnergyRows::num(iso.RelDens_r(), 5));
  w.row("Hs", "[MJ/m3]", EnergyRows::num(iso.Hs_r(), 2));
  w.row("Hi", "[MJ/m3]", EnergyRows::num(iso.Hi_r(), 2));
  w.row("Wobbe Sup.", "[MJ/m3]", EnergyRows::num(em.Wobbe(), 2));
  w.row("Wobbe Inf.", "[MJ/m3]", EnergyRows::num(iso.WobbeInferior(), 2));
}

}  // namespace

EnergyUnit IsoVolumeUnit(std::int32_t code) {
  static const char* const texts[] = {"[MJ/m3]", "[kJ/m3]", "[kWh/m3]", "[kCal/m3]", "[Btu/ft3]"};
  // The decimals decide whether the code is valid, and the array is indexed only afterwards. The
  // rule H codes and this array must therefore be extended together. Code 3 gives "[kCal/m3]".
  const int decimals = vocabulary::EnergyDecimals(vocabulary::EnergyUnitRule::H, code);
  if (decimals < 0) return {};
  return {texts[code], decimals};
}

EnergyUnit GpaVolumeUnit(std::int32_t code) {
  static const char* const texts[] = {"[Btu/ft3]", "[Btu/m3]", "[MMBtu/ft3]", "[MMBtu/m3]", "[MJ/m3]"};
  // Same pattern as IsoVolumeUnit, with rule G and codes that start at 5: code 5 reads texts[0],
  // "[Btu/ft3]", and code 9 reads texts[4], "[MJ/m3]".
  const int decimals = vocabulary::EnergyDecimals(vocabulary::EnergyUnitRule::G, code);
  if (decimals < 0) return {};
  return {texts[code - 5], decimals};
}

// gpaRows tests these decimals only for being non-negative and prints with its own literal 1, so a
// change of precision has to be made there as well.
EnergyUnit GpaMassUnit(std::int32_t code) {
  if (code == 10) return {"[Btu/lbm]", 1};
  if (code == 11) return {"[MJ/kg]", 1};
  return {};
}

void AppReportLater::Energy(ApplicationReport& report, const ReportSources& s) {
  report.AddSampleRow("ENERGY", "", "", kEnergyBlock, 1);
  const EnergyRows w{report};
  // Taken from the results rather than the settings, so the rows match the method that produced
  // the values.
  const std::uint8_t method = Need(s.energy, "DAppEmRslt").CalcMethod();
  methodRow(w, method);
  // A method that none of these three tests accepts leaves the section with its heading and, at
  // most, the method row.
  if (energy::IsoGroup(method)) isoRows(w, s, method);
  if (energy::GpaGroup(method)) gpaRows(w, s, method);
  if (method == energy::kGost22667) gostRows(w, s);
}

void AppReportLater::Conditions(ApplicationReport& report, const ReportSources& s) {
  auto heading = [&report](const char* text) { report.AddSampleRow(text, "", "", kLowerBlock, 1); };
  auto row = [&report](const std::string& label, const std::string& unit, const std::string& value) {
    report.AddSampleRow(label, unit, value, kLowerBlock, 0);
  };
  heading("CONDITIONS");
  const std::uint8_t method = Need(s.energy, "DAppEmRslt").CalcMethod();
  // Conditions are looked up only for methods of the two groups. For others the CONDITIONS heading
  // stands alone.
  if (energy::IsoGroup(method) || energy::GpaGroup(method)) {
    const energy::Conditions c =
        energy::ConditionsOf(Need(Need(s.application, "DAppl").EM(), "DAppl.EM"), method);
    if (energy::IsoGroup(method)) {
      row("Reference temperature", "[K]", vocabulary::ReportNumber(c.refTempK, 2));
      row("Compressibility air", "[-]", vocabulary::ReportNumber(c.zair, 5));
      // Of the ISO-type methods, only ISO 6976-2016 shows its combustion temperature.
      if (method == energy::kIso2016) row("Combustion T", "[K]", vocabulary::ReportNumber(c.combustionK, 2));
    } else {
      row("Base pressure", "[psia]", vocabulary::ReportNumber(c.basePressure, 3));
      row("Base temperarure", "[" + kDegree + "F]", vocabulary::ReportNumber(c.baseTemp, 1));
      row("Reference pressure", "[psia]", vocabulary::ReportNumber(c.refPressure, 3));
    }
  }

  // Blank rows in block 2 separate its three sections.
  row("", "", "");
  heading("ENVIRONMENT");
  // The configuration sets how many rows each loop below writes, while the sample holds the
  // values. Labels count from 1 and the accessors from 0: "Digital in #3" reads DigitalInput(2).
  const CConfig& config = Need(s.config, "DConfig");
  const CAnyAppSampleResults& sample = Need(s.sample, "DAppRslt");
  // Configured counts beyond the stored values read 0.
  for (std::int32_t n = 1; n <= config.MaxAnalogInputs(); ++n)
    row("Sampling Analog #" + std::to_string(n) + " ", "", vocabulary::ReportNumber(sample.AnalogInputAtSampling(n - 1), 4));
  // Cabinet temperature and pressure come from the status object, unlike the inputs and outputs
  // around them, which come from the sample.
  const CStatus& status = Need(s.status, "DStatus");
  row("Cabinet Temperature", "[" + kDegree + "C]", vocabulary::ReportNumber(status.CabinetTemp(), 0));
  // The status holds the pressure in the configured unit.
  row("Ambient Pressure", "[" + Need(s.osprey, "IOsprey").GetPressureDim() + "]",
      vocabulary::ReportNumber(status.CabinetPress(), 1));
  for (std::int32_t n = 1; n <= config.MaxDigitalInputs(); ++n)
    row("Digital in #" + std::to_string(n) + " ", "", sample.DigitalInput(n - 1) ? "1" : "0");
  for (std::int32_t n = 1; n <= config.Max420mASignals(); ++n)
    row("Analog out% #" + std::to_string(n) + " ", "", vocabulary::ReportNumber(sample.ComputedAnalogOutputs(n - 1), 2));

  row("", "", "");
  heading("SITE INFO");
  // Site texts are read from the sample, so the report shows the identification stored with this
  // result.
  row("Customer ID", "", sample.CustomerID());
  row("Instrument Name", "", sample.InstrumentName());
  row("Serial Number", "", std::to_string(sample.InstrumentSerial()));
  row("Tag Number", "", sample.TAGNumber());
  row("Cylinder 1 Tag", "", sample.Cylinder1TAG());
}

void AppReportLater::PeakRows(ApplicationReport& report, const ReportSources& s, const ApplicationReportFill& rows) {
  const CAnyAppSampleResults& sample = Need(s.sample, "DAppRslt");
  // Counts the rows written, while i counts the peaks. If the second of three peaks is hidden,
  // peaks 0 and 2 are written as rows 0 and 1 and appear as "1" and "2", without a gap.
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < sample.TotalPeaks(); ++i) {
    const CAnyAppPeakResults& peak = Need(sample.Peak(i), "DAppRslt.Peak(" + std::to_string(i) + ")");
    // An index of 0 or less means the peak has no entry in the normalisation method.
    if (report.HideNonApplPks() && peak.PeakIndexInNormMethod() <= 0) continue;
    if (report.HideIgnoredApplPks() && peak.IsIgnoreComp()) continue;
    rows.AddPeakRow(report, s, n++, i);
  }
  // Group rows continue the numbering of the peaks. Groups whose ESTD total is zero or negative
  // are left out.
  for (std::int16_t g = 0; g < 10; ++g)
    if (sample.GroupESTD(g) > 0.0f) rows.AddGroupRow(report, s, n++, g);
}

}  // namespace workbench::results
