/*
 * Fills the stream report's sample and peak grids from the shared result objects. SetSampleResults
 * sets the grids up, stops if the report is disabled, and otherwise calls fill, which writes the
 * sample block, then the energy and conditions blocks beside it, then the peaks. The sample block
 * must be complete first, because each of its rows sends the other two blocks back to row 0. A
 * missing object throws MissingResult out of whichever helper needed it, and SetSampleResults
 * turns that into an error list line.
 */
#include "StreamReport.h"

#include "AnyApp.h"
#include "AppReportLater.h"
#include "AppSettingRecords.h"
#include "ComboBoxTypeLib.h"
#include "EMResults.h"
#include "EnergyMethods.h"
#include "IntegrationEvents.h"
#include "ReportNumbers.h"
#include "SampleResults.h"

namespace workbench::results {

namespace {

constexpr const char* kForm = "frmStreamReport";
// Each entry gives the columns for label, unit, value, value2 and value3. The energy block thus
// puts its label in column 2 and its third value in column 6, and the conditions start at column
// 7.
constexpr SampleBlocks::Map kBlocks = {{{0, -1, 1, -1, -1}, {2, 3, 4, 5, 6}, {7, 8, 9, -1, -1}}};
constexpr std::int16_t kSample = 0, kEnergy = 1, kConditions = 2;
constexpr std::int32_t kParameterTypeNames = 1, kParameterNames = 3;


std::string num(double value, int decimals) { return vocabulary::ReportNumber(value, static_cast<std::int16_t>(decimals)); }

}  // namespace

// Splits the code into its high byte and the two halves of its low byte: 565 gives 565 / 256 = 2,
// (565 - 512) / 16 = 3 and 565 % 16 = 5. The code must not be negative, or the parts would be too.
StreamUnitCode SplitStreamUnitCode(std::int32_t code) {
  const std::int32_t iso = code / 256;
  return {iso, (code - iso * 256) / 16, code % 16};
}

StreamReport::StreamReport(ReportSources sources, const vocabulary::ComboBoxTypeLib& names, ErrorListPort errorList)
    : sources_(std::move(sources)), names_(names), errorList_(std::move(errorList)), blocks_(kBlocks) {}

void StreamReport::AddSampleRow(const std::string& label, const std::string& value, const std::string& unit,
                                std::int16_t block, bool heading, const std::string& value2,
                                const std::string& value3) {
  // The order changes here: this method takes the value before the unit, while Texts holds the
  // unit first.
  blocks_.Write(grids_.Sample(), block, heading, {label, unit, value, value2, value3});
}

// True means a complete fill. False means either that the report is disabled or that an object was
// missing, and just the second case is logged.
bool StreamReport::SetSampleResults() {
  try {
    grids_.InitGrid();
    // If the events object itself is missing, the throw comes before the assignment and
    // peaksVisible_ keeps its earlier value.
    peaksVisible_ = !Need(sources_.integrationEvents, "DMethIntEvents").AnyAppDisabled();
    if (!peaksVisible_) return false;
    fill();
  } catch (const MissingResult& missing) {
    // For a missing energy object the line reads "frmStreamReport.SetSampleResults: no result
    // object DAppEmRslt".
    if (errorList_) errorList_(std::string(kForm) + ".SetSampleResults: " + missing.what());
    return false;
  }
  return true;
}

void StreamReport::fill() {
  const CAnyAppEMResults& em = Need(sources_.energy, "DAppEmRslt");
  // The cast to 16 unsigned bits keeps the code non-negative: a stored -1 becomes 65535 and splits
  // into 255, 15 and 15.
  const StreamUnitCode units = SplitStreamUnitCode(static_cast<std::uint16_t>(em.StreamCalorieUnit()));
  const CAnyAppSampleResults& sample = Need(sources_.sample, "DAppRslt");
  const CAnyApp& app = Need(sources_.application, "DAppl");

  // The heading puts the block counters back, so a repeated fill starts on row 0 again. The three
  // objects above are fetched before it, so a missing one stops the fill with no row written.
  AddSampleRow("SAMPLE", "", "", kSample, true);
  AddSampleRow("Stream #", std::to_string(sample.SpecificStream()), "", kSample, false);
  AddSampleRow("Sum ESTD", num(sample.StreamTotalESTD(), 5), "", kSample, false);
  if (app.AlarmEnabled()) AddSampleRow("Alarm Status", sample.StreamAlarmStatus() ? "Alarm" : "OK", "", kSample, false);
  // Alarm items count from 1, and a skipped item keeps its number: with items 1 and 3 set, the
  // labels are "Alarm Item 1" and "Alarm Item 3".
  for (std::int32_t i = 1; i <= app.AlarmTotalComp(); ++i) {
    if (!sample.StreamAlarmParms(i)) continue;
    // A missing record ends the whole fill here, so energy, conditions and peaks are not written
    // either.
    const CAAAlarmRec& record = Need(app.AlarmerComp(i), "DAppl.AlarmerComp");
    std::int32_t position = 0;
    const std::int16_t type = record.ParamType();
    AddSampleRow("Alarm Item " + std::to_string(i),
                 names_.GetParameterName(kParameterNames, record.CompID(), position, type) + "," +
                     names_.GetParameterName(kParameterTypeNames, type, position, 0),
                 "", kSample, false);
  }
  energy(units);
  conditions();
  for (std::int16_t n = 0; n < sample.TotalPeaks(); ++n) addPeakRow(n, n);
}

// Writes two value columns (dry, saturated) for the ISO group and three (actual, dry, saturated)
// for the GPA group. A method in neither group gets at most the method line under the heading.
void StreamReport::energy(const StreamUnitCode& units) {
  AddSampleRow("ENERGY", "", "", kEnergy, true);
  const CAnyAppEMResults& em = Need(sources_.energy, "DAppEmRslt");
  const CAAEnergyMeasurement& set = Need(Need(sources_.application, "DAppl").EM(), "DAppl.EM");
  const std::int16_t method = set.MethodMode();
  const auto row = [this](const std::string& label, const std::string& unit, const std::string& v,
                          const std::string& v2 = "", const std::string& v3 = "") {
    AddSampleRow(label, v, unit, kEnergy, false, v2, v3);
  };
  // This line doubles as the column caption: the method's name goes into the unit column and the
  // names of the states stand over the values. An unknown method writes no such line.
  switch (method) {
    case energy::kNone: row("Calc.Method", "", "-"); break;
    case energy::kIso1995: row("Calc.Method", "ISO 6976-1995", "DRY", "SATURATED"); break;
    case energy::kIso2016: row("Calc.Method", "ISO 6976-2016", "DRY", "SATURATED"); break;
    case energy::kGpa: row("Calc.Method", "GPA 2172", "Actual", "DRY", "SATURATED"); break;
    case energy::kAstm: row("Calc.Method", "ASTM D3588", "Actual", "DRY", "SATURATED"); break;
    case energy::kGost31369a:
    case energy::kGost31369b: row("Calc.Method", "GOST 31369", "DRY", "SATURATED"); break;
    default: break;
  }
  const auto two = [&row](const std::string& label, const std::string& unit, double dry, double sat, int d) {
    row(label, unit, num(dry, d), num(sat, d));
  };
  const auto three = [&row](const std::string& label, const std::string& unit, double act, double dry, double sat,
                            int d) { row(label, unit, num(act, d), num(dry, d), num(sat, d)); };
  if (energy::IsoGroup(method)) {
    const CAnyAppEMISOResults& iso = Need(em.ISO(), "DAppEmRslt.ISO");
    // Dry gas has no water by definition, hence the fixed "0"; the saturated figure is the
    // configured constant, not a result.
    row("Water Mole%", "[%]", "0", num(set.SaturatedWaterConstant(), 2));
    // In this branch the values without a suffix fill the dry column, whereas in the GPA branch
    // the same calls fill the actual column.
    two("Compressibility", "[-]", em.StreamCompressibility(), em.StreamCompressibility_satu(), 4);
    two("Molar Mass", "[kg/kmol]", em.StreamMolarMass(), em.StreamMolarMass_satu(), 4);
    two("Relative Density,Ideal", "[-]", em.StreamMolarMassRatio(), iso.StreamRelDens_i_satu(), 4);
    two("Relative Density,Real,", "[-]", iso.StreamRelDens_r(), iso.StreamRelDens_r_satu(), 4);
    two("Gas Density,Ideal", "[kg/m3]", iso.StreamAbsDens_i(), iso.StreamAbsDens_i_satu(), 4);
    two("Gas Density,Real", "[kg/m3]", iso.StreamAbsDens_r(), iso.StreamAbsDens_r_satu(), 4);
    // Volume values and Wobbe indices in the unit the stream was computed with.
    const EnergyUnit volume = IsoVolumeUnit(units.iso);
    // Negative decimals mean that there is no unit to print for this code, so the rows that depend
    // on it are left out. The mass and molar rows below have fixed units and stay.
    if (volume.decimals >= 0) {
      const int d = volume.decimals;
      two("Superior Heating Value(Volume Real)", volume.text, iso.StreamHs_r(), iso.StreamHs_r_satu(), d);
      two("Inferior Heating Value(Volume Real)", volume.text, iso.StreamHi_r(), iso.StreamHi_r_satu(), d);
      two("Superior Heating Value(Volume Ideal)", volume.text, iso.StreamHs_i(), iso.StreamHs_i_satu(), d);
      two("Inferior Heating Value(Volume Ideal)", volume.text, iso.StreamHi_i(), iso.StreamHi_i_satu(), d);
    }
    two("Superior Heating Value(Mass)", "[MJ/kg]", iso.StreamHs_mass(), iso.StreamHs_mass_satu(), 2);
    two("Inferior Heating Value(Mass)", "[MJ/kg]", iso.StreamHi_mass(), iso.StreamHi_mass_satu(), 2);
    two("Superior Heating Value(Molar)", "[KJ/mol]", iso.StreamHs_mol(), iso.StreamHs_mol_satu(), 2);
    two("Inferior Heating Value(Molar)", "[KJ/mol]", iso.StreamHi_mol(), iso.StreamHi_mol_satu(), 2);
    if (volume.decimals >= 0) {
      const int d = volume.decimals;
      two("Wobbe Index (Real )", volume.text, em.StreamWobbe(), em.StreamWobbe_satu(), d);
      two("Wobbe Index inferior", volume.text, iso.StreamWobbeInferior(), iso.StreamWobbe_Inf_satu(), d);
      // Asks the results' CalcMethod, not the configured MethodMode that chose this branch, so the
      // ideal Wobbe rows depend on both.
      if (em.CalcMethod() == energy::kIso2016) {
        two("Wobbe Index (Ideal)", volume.text, em.StreamWobbe_dry_ideal(), em.StreamWobbe_satu_ideal(), d);
        two("Wobbe Index inferior (Ideal)", volume.text, em.StreamWobbe_dry_inf_ideal(),
            em.StreamWobbe_satu_inf_ideal(), d);
      }
    }
  } else if (energy::GpaGroup(method)) {
    const CAnyAppEMBTUResults& b = Need(em.BTU(), "DAppEmRslt.BTU");
    row("Water Mole%", "[%]", num(em.StreamWatMolar(), 2), "0", num(set.SaturatedWaterConstant(), 2));
    three("Compressibility", "[-]", em.StreamCompressibility(), em.StreamCompressibility_dry(),
          em.StreamCompressibility_satu(), 4);
    three("Molar Mass", "[kg/kmol]", em.StreamMolarMass(), em.StreamMolarMass_dry(), em.StreamMolarMass_satu(), 4);
    three("Relative Density,Ideal,", "[-]", em.StreamMolarMassRatio(), em.StreamMolarMassRatio_dry(),
          em.StreamMolarMassRatio_satu(), 4);
    three("Relative Density,Real,", "[-]", b.StreamSG(), b.StreamSG_dry(), b.StreamSG_wet(), 4);
    three("Gas Density,Ideal", "[lbm/ft3]", b.StreamDensitylbft3(), b.StreamDensity_lbft3_dry(),
          b.StreamDensity_lbft3_wet(), 4);
    three("Gas Density,Real", "[lbm/ft3]", b.StreamGas_density_r_act(), b.StreamGas_density_r_dry(),
          b.StreamGas_density_r_wet(), 4);
    // The volume part 0 means the first GPA code.
    const EnergyUnit volume = GpaVolumeUnit(units.gpa == 0 ? 5 : units.gpa);
    if (volume.decimals >= 0) {
      const int d = volume.decimals;
      three("Gross Heating Value(Volume Real)", volume.text, b.StreamHv_act(), b.StreamHv_dry(), b.StreamHv_wet(), d);
      three("Net Heating Value(Volume Real)", volume.text, b.Streamhv_act_net(), b.Streamhv_dry_net(),
            b.Streamhv_wet_net(), d);
      three("Gross Heating Value(Volume Ideal)", volume.text, b.StreamHv_i(), b.StreamHv_i_dry(), b.StreamHv_i_wet(),
            d);
      three("Net Heating Value(Volume Ideal)", volume.text, b.Streamhv_i_net(), b.Streamhv_i_dry_net(),
            b.Streamhv_i_wet_net(), d);
    }
    // A mass part of 0 falls back to 10, much as the volume part falls back to 5. The two are
    // checked separately, so one group of rows can appear without the other.
    const EnergyUnit mass = GpaMassUnit(units.gpaMass == 0 ? 10 : units.gpaMass);
    if (mass.decimals >= 0)
      three("Gross Heating Value(Mass)", mass.text, b.StreamHv_mass(), b.StreamHv_mass_dry(), b.StreamHv_mass_wet(),
            1);
    // ASTM D3588 adds the net mass value and both molar values to the rows that it shares with GPA
    // 2172.
    if (method == energy::kAstm) {
      if (mass.decimals >= 0)
        three("Net Heating Value(Mass)", mass.text, b.Streamhv_mass_net(), b.Streamhv_mass_dry_net(),
              b.Streamhv_mass_wet_net(), 1);
      three("Gross Heating Value(Molar)", "[KJ/mol]", b.StreamHv_mol(), b.StreamHv_mol_dry(), b.StreamHv_mol_wet(), 1);
      three("Net Heating Value(Molar)", "[KJ/mol]", b.Streamhv_mol_net(), b.Streamhv_mol_dry_net(),
            b.Streamhv_mol_wet_net(), 1);
    }
    // The labels differ in case alone: "Hv" is the gross value and "hv" the net one. Their unit is
    // fixed, so they appear whatever the volume unit is.
    three("Hv MJ/M3", "[MJ/m3]", b.StreamHv_act_MJm3(), b.StreamHv_dry_MJm3(), b.StreamHv_wet_MJm3(), 1);
    three("hv MJ/M3", "[MJ/m3]", b.Streamhv_act_MJm3_net(), b.Streamhv_dry_MJm3_net(), b.Streamhv_wet_MJm3_net(), 1);
    if (volume.decimals >= 0)
      three("Wobbe Index, Real", volume.text, em.StreamWobbe(), em.StreamWobbe_dry(), em.StreamWobbe_satu(),
            volume.decimals);
    three("Spec.Volime,Real", "[ft3/lbm]", b.StreamSpecVolume(), b.StreamSpecificVolume_dry(),
          b.StreamSpecificVolume_wet(), 4);
    three("GPM total,Real", "[gal/1000ft3]", b.StreamTotal_gpm(), b.StreamTotal_gpm_dry(), b.StreamTotal_gpm_wet(), 3);
  }
}

// Its counter was put back by the last sample row, so the heading lands on row 0 beside the other
// two headings. A method in neither group leaves the heading alone.
void StreamReport::conditions() {
  AddSampleRow("CONDITIONS", "", "", kConditions, true);
  const CAAEnergyMeasurement& set = Need(Need(sources_.application, "DAppl").EM(), "DAppl.EM");
  const std::int16_t method = set.MethodMode();
  const auto row = [this](const std::string& label, const std::string& unit, const std::string& value) {
    AddSampleRow(label, value, unit, kConditions, false);
  };
  if (energy::IsoGroup(method)) {
    row("Reference temperature", "[K]", num(energytemp::Kelvin(set.RefTemp()), 2));
    row("Compressibility air", "[-]", num(set.Zair(), 5));
    if (method == energy::kIso2016) row("Combustion T", "[K]", num(energytemp::Kelvin(set.CombustionTemp()), 2));
  } else if (energy::GpaGroup(method)) {
    row("Base pressure", "[psia]", num(set.BasePressure(), 3));
    // The degree sign is given as its two UTF-8 bytes. The literal is split before the F, which
    // would otherwise be read as another hex digit of the escape.
    row("Base temperarure", "[\xC2\xB0" "F]", num(set.BaseTemp(), 1));
    row("Reference pressure", "[psia]", num(set.RefPressure(), 3));
  }
}

void StreamReport::addPeakRow(std::int16_t number, std::int32_t index) {
  const CAnyAppPeakResults& peak = Need(Need(sources_.sample, "DAppRslt").Peak(index), "DAppRslt.Peak");
  ReportGrid& grid = grids_.Peaks();
  // The peak goes into the last row, which is still empty, and a new empty row is added after it.
  // With 2 rows, the peak fills row 1 and the grid then has 3. ReportCopyText relies on this when
  // it drops the last row.
  const int row = grid.Rows() - 1;
  grid.AddRow();
  // The number comes in counted from 0 and is shown from 1.
  grid.SetText(row, 0, std::to_string(number + 1));
  grid.SetText(row, 1, std::to_string(peak.Channel()));
  grid.SetText(row, 2, peak.PeakName());
  grid.SetText(row, 3, num(peak.StreamUnnormConc(), 6));
  // The order of the tests matters: a peak with both flags shows the bridged text even when it has
  // an index in the normalisation method. Without the flags, an index of 0 gives a dash instead of
  // a concentration.
  if (peak.IsIgnoreComp() && peak.IsBridgeComp())
    grid.SetText(row, 4, "bridged comp.");
  else if (peak.PeakIndexInNormMethod() != 0)
    grid.SetText(row, 4, num(peak.StreamNormConc(), 6));
  else
    grid.SetText(row, 4, "-");
}

}  // namespace workbench::results
