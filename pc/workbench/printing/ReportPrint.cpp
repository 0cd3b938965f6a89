/*
 * Prints two landscape reports from an instrument's results: a table of the integrated peaks, and
 * an application report with sample, energy, alarm, condition and component sections. Each public
 * entry sets up the printer, prints the page header, lets its helpers write down the page, then
 * ends the document. The helpers fetch results through Need, and a MissingResult stops the report
 * in one place, where failed closes the document and passes on the message. The sections share the
 * surface's current position and font, and lowestLine_, which records how far down the two
 * side-by-side columns reach, so their order matters.
 */
#include "ReportPrint.h"

#include "AnyApp.h"
#include "AppReportFill.h"
#include "AppReportLater.h"
#include "AppSettingRecords.h"
#include "AutomationStatus.h"
#include "Calibration.h"
#include "ComboBoxTypeLib.h"
#include "ConfigRecords.h"
#include "GenericNumber.h"
#include "IAutomation.h"
#include "IntegrationEvents.h"
#include "StatusRecords.h"
#include "Compatibility.h"
#include "EMResults.h"
#include "EnergyMethods.h"
#include "Generic.h"
#include "IInstrument.h"
#include "PEKRResults.h"
#include "ReportNumbers.h"
#include "SampleResults.h"

#include <cmath>
#include <functional>
#include <vector>

namespace workbench::printing {

using results::Need;

namespace {

constexpr double kLeft = PrintPen::kLeft;
constexpr double kTableSize = 7;
constexpr double kBodySize = 10;
// The integration table walks channels 1 to 4 and needs a result object for each, even for a
// channel without peaks.
constexpr std::int32_t kChannels = 4;
// The run type that switches the response factor columns from the factors used to the newly
// calibrated ones, in both reports.
constexpr std::uint8_t kCalibrationRun = 1;
constexpr std::uint8_t kFieldLevel = 8;  // the level whose factor is the Rw factor
// Values of CalcMethod(). These two methods share the three-column energy block (actual, dry,
// saturated), the base and reference conditions, and the GPM column.
constexpr std::uint8_t kGpa = 2;
constexpr std::uint8_t kAstm = 3;

// Eighteen headings, in the same order as IntegrationWidths() and the cells of peakCells(); a
// column added or moved in one has to change in all three. The empty heading at index 15 is filled
// in for each print, as it depends on the run type.
const char* const kIntegrationHeadings[] = {
    "#",          "Chan.",     "Peak #",      "Peakname",  "ESTD",    "Ret. [s]",
    "PeakRRT[s]", "Area [x10nV*S]", "Height [x10nV]", "Width[s]", "Sep.Code", "Validation",
    "Pk Start[s]", "Pk End[s]", "Asym 5%",    "",          "InitRF Alarm", "CurrRF Alarm"};
constexpr std::size_t kRfColumn = 15;

// Held as a std::string so that a literal can be joined to it with +, as the condition labels do.
const std::string kDegree = "\xC2\xB0";  // the degree sign
constexpr std::uint8_t kGostR7 = 1;

// A number with the decimals in the user's locale ("-" when not a number).
std::string fixed(double value, std::int16_t decimals) { return WorkbenchGeneric::FormatNumber(value, decimals); }

// Names a result for the message of a MissingResult: where(2, 5) gives "Channel(2).Peak(5)", and
// where(2, 0) gives "Channel(2)", because peaks count from 1 and 0 stands for the channel itself.
std::string where(std::int32_t ch, std::int32_t peak) {
  return "Channel(" + std::to_string(ch) + ")" + (peak > 0 ? ".Peak(" + std::to_string(peak) + ")" : "");
}

}  // namespace

// The column widths in millimetres, 266.8 in total, one for each heading. The vector is built on
// the first call and lives until the program ends, so callers may keep the reference.
const std::vector<double>& ReportPrint::IntegrationWidths() {
  static const std::vector<double> widths = {8,    8.8,  8.8,  32,   15,   10.1, 15.5, 23, 23,
                                             10,   12.9, 13.1, 13.8, 13.8, 13.2, 15.8, 16, 14};
  return widths;
}

// The argument has been moved from once p_ is built, so the other members read p_ instead. Members
// are initialised in the order the class declares them, which means p_ must stay declared before
// pen_ and sources_.
ReportPrint::ReportPrint(Parts parts)
    : p_(std::move(parts)), pen_(p_.frame, pdkNone), sources_(results::ReportSourcesOf(p_.instrument)) {}

// Ends the document first, so that what was already printed is closed before the error is
// reported. The error callback is optional. The parameter hides the helper function of the same
// name; here it is the name of the report method, giving for example
// "PrintReports.PrintIntegrationReport: " and then the missing result.
void ReportPrint::failed(const char* where, const std::string& what) {
  surface().EndDoc();
  if (p_.errorList) p_.errorList(std::string("PrintReports.") + where + ": " + what);
}

// ---- Integration report ------------------------------------------------------------------------

void ReportPrint::PrintIntegrationReport() {
  // When the printer can't be set up, nothing has been output yet, so the method leaves without
  // EndDoc and without an error entry.
  if (!p_.frame.SetupPrinter(kLandscape)) return;
  const std::vector<double>& widths = IntegrationWidths();
  const auto count = static_cast<std::int32_t>(widths.size());
  try {
    p_.frame.PrintPageHeader(pdkIntegrationReport, 1);
    PrintIntegrationPeakHeader(widths, count);
    PrintIntegrationPeakRows(widths, count);
  } catch (const results::MissingResult& missing) {
    // failed() already ends the document, hence the return before the EndDoc below.
    failed("PrintIntegrationReport", missing.what());
    return;
  }
  surface().EndDoc();
}

// Runs once at the top of the table and again after each page break between rows, so it sets its
// own font size rather than relying on the one left by the page header.
void ReportPrint::PrintIntegrationPeakHeader(const std::vector<double>& widths, std::int32_t count) {
  pen_.EmptyLine();
  surface().FontSize(kTableSize);
  // A copy for this print, so the shared heading table keeps its empty entry.
  std::vector<PrintCell> headings(std::begin(kIntegrationHeadings), std::end(kIntegrationHeadings));
  const CAnyAppSampleResults& sample = Need(sources_.sample, "DAppRslt");
  // The three cases here must match those in peakCells(), or the heading would name another factor
  // than the one printed under it: used RF for ordinary runs, Rw for calibration level 8, new RF
  // for the other calibration levels.
  if (sample.RunType() != kCalibrationRun)
    headings[kRfColumn] = "Used RF";
  else
    headings[kRfColumn] = sample.CalLevel() == kFieldLevel ? "Rw" : "New RF";
  pen_.TableRow(headings, widths, count, true);
}

// Builds one table row. The number runs on through all channels, while channel and index count
// from 1 and address the peak. Values that need fixed decimals are turned into text here; the
// integers and flags go to PrintCell as they are.
std::vector<PrintCell> ReportPrint::peakCells(std::int32_t number, std::int32_t channel, std::int32_t index) {
  const CPEKRResults& results = Need(sources_.pekr, "DPEKRrslt");
  // The channel is checked before its peak is asked for, so the error names the first level that
  // is missing.
  const CPEKRPeakResult& peak = Need(Need(results.Channel(channel), where(channel, 0)).Peak(index), where(channel, index));
  const CAnyAppSampleResults& sample = Need(sources_.sample, "DAppRslt");
  std::string rf;
  if (sample.RunType() != kCalibrationRun)
    rf = vocabulary::ScientificNumber(peak.UsedRF());
  else if (sample.CalLevel() == kFieldLevel)
    rf = vocabulary::ReportNumber(peak.RwFactor(), 6);
  else
    rf = vocabulary::ScientificNumber(peak.NewRF());
  // The order is that of kIntegrationHeadings. The casts on the last two values make them boolean
  // cells whatever type the getters return.
  return {number,
          channel,
          peak.PeakID(),
          Generic::StripNulls(peak.PeakName()),
          vocabulary::ReportNumber(peak.ESTD(), 6),
          vocabulary::ReportNumber(peak.Ret(), 2),
          vocabulary::ReportNumber(peak.PeakRRT(), 4),
          vocabulary::ReportNumber(peak.Area(), 4),
          vocabulary::ReportNumber(peak.Height(), 4),
          vocabulary::ReportNumber(peak.Width(), 4),
          vocabulary::SeparationCodeText(peak.SeparationCode()),
          peak.Verification(),
          vocabulary::ReportNumber(peak.PeakStartTime(), 2),
          vocabulary::ReportNumber(peak.PeakEndTime(), 2),
          vocabulary::ReportNumber(peak.Assymetry(), 4),
          rf,
          static_cast<bool>(peak.InitialRFAlarm()),
          static_cast<bool>(peak.CurrentRFAlarm())};
}

// Prints the channels one after another, with an empty line between those that have peaks. The row
// number isn't reset per channel: with 3 peaks on channel 1 and 2 on channel 2, the second
// channel's rows are 4 and 5.
void ReportPrint::PrintIntegrationPeakRows(const std::vector<double>& widths, std::int32_t count) {
  surface().FontSize(kTableSize);
  std::int32_t number = 0;
  bool earlier = false;
  const CPEKRResults& results = Need(sources_.pekr, "DPEKRrslt");
  for (std::int32_t ch = 1; ch <= kChannels; ++ch) {
    const std::int32_t peaks = Need(results.Channel(ch), where(ch, 0)).PeaksDetected();
    // Only a channel that has peaks and follows another with peaks gets the separating line, so
    // empty channels leave no gap and the table doesn't start with one.
    if (peaks > 0 && earlier) {
      pen_.EmptyLine();
      if (p_.frame.CheckPageBreak(pdkIntegrationReport)) {
        surface().Print("", true);
        // The size is set again because starting a page prints the page header in between.
        surface().FontSize(kTableSize);
      }
    }
    if (peaks > 0) earlier = true;
    for (std::int32_t i = 1; i <= peaks; ++i) {
      ++number;
      pen_.TableRow(peakCells(number, ch, i), widths, count, false);
      // Checked after each row, so a page changes between rows and the headings are repeated
      // before the next one.
      if (p_.frame.CheckPageBreak(pdkIntegrationReport)) {
        PrintIntegrationPeakHeader(widths, count);
        surface().FontSize(kTableSize);
      }
    }
  }
  surface().FontSize(kBodySize);
}

// ---- Application report heading row -----------------------------------------------------------

void ReportPrint::PrintAppReportPeakHeader(double y) {
  // Prints the headings of the component table from height y. The choice of columns depends on run
  // type, calibration level, version support and energy method; PrintComponentRow repeats the same
  // tests for its cells, so a change to one needs the same change in the other.
  surface().FontBold(true);
  surface().FontSize(kTableSize);
  surface().CurrentY(y);
  pen_.EmptyLine();
  surface().CurrentX(kLeft);

  const CAnyAppSampleResults& sample = Need(sources_.sample, "DAppRslt");
  const bool calibration = sample.RunType() == kCalibrationRun;
  const bool levels = sample.TotalCalibLevels() > 1;
  const bool field = calibration && sample.CalLevel() == kFieldLevel;
  // A heading and the distance to the next column. The first eight steps equal those
  // PrintComponentRow passes to cellAt and add up to 140.164, so the response factor column starts
  // 140.164 mm right of kLeft in headings and rows alike.
  struct Step {
    const char* heading;
    double step;
  };
  // The compositions in mole percent; the headings fit their 18-mm columns.
  std::vector<Step> row = {{"#", 8.818},     {"Chan.", 12.346},     {"Peakname", 25}, {"ESTD [%]", 18},
                           {"Norm. [%]", 18}, {"Ret. [s]", 19}, {"Area", 19},     {"Height", 20}};
  // Outside calibration there is one factor column: the field factor Rw when the method has
  // several calibration levels, else the plain RF. The row picks its value by the same count.
  if (!calibration) {
    row.push_back({levels ? "Rw" : "RF", 39});
  } else if (field) {
    row.push_back({"Rw", 0});
  } else {
    row.push_back({levels ? "New RF (lin.coef)" : "New RF", 21});
    // The deviations from the last and the initial RF are printed only for a single-level
    // calibration with the check turned on.
    if (sample.TotalCalibLevels() == 1 && Need(sources_.calibration, "DMethCalib").CalibCheck()) {
      row.push_back({"RF% to Last RF (Last RF)", 39});
      row.push_back({"RF% to Init.RF (Init.RF)", 39});
    }
  }
  // The weight column depends on version support alone; GPM also needs one of the two methods that
  // calculate it.
  if (Need(sources_.compatibility, "ICompatibility").CheckVersionGPA_ASTM_VOLUME_FACTOR_Support(etTrueIfValid)) {
    row.push_back({"Weight %", 14});
    const std::uint8_t method = Need(sources_.energy, "DAppEmRslt").CalcMethod();
    if (method == kGpa || method == kAstm) row.push_back({"GPM", 16});
  }
  for (const Step& s : row) {
    p_.frame.PrintTextAt(surface().CurrentX(), surface().CurrentY(), s.heading, false, true);
    surface().CurrentX(surface().CurrentX() + s.step);
  }
  // The headings all leave the line open; this empty text ends it.
  p_.frame.PrintTextAt(surface().CurrentX(), surface().CurrentY(), "", true, true);
  // Font settings stay on the surface, so bold has to be turned off here or the table rows would
  // print bold too.
  surface().FontBold(false);
  surface().FontSize(kBodySize);
}

// ---- Application report ------------------------------------------------------------------------

void ReportPrint::PrintApplicationReport() {
  if (!p_.frame.SetupPrinter(kLandscape)) return;
  // The member outlives a print. Without the reset, a longer report printed earlier would push
  // this one's lower sections down.
  lowestLine_ = 0;
  try {
    p_.frame.PrintPageHeader(pdkApplicationReport, 1);
    PrintAppReportBody();
  } catch (const results::MissingResult& missing) {
    failed("PrintApplicationReport", missing.what());
    return;
  }
  surface().EndDoc();
}

// Sample and energy blocks come first because they stand side by side under the page header;
// everything after them uses the full width below. The component table comes last, as its length
// depends on the number of peaks.
void ReportPrint::PrintAppReportBody() {
  // With a disabled application the report ends after the first sample lines. That isn't an error:
  // the caller still ends the document normally.
  if (!PrintAppReportSampleBlock()) return;
  PrintAppReportEnergyBlock();
  // A short energy block (no method, GOST 22667) ends above the sample block: the lines below go on
  // under both columns rather than over the sample block.
  if (surface().CurrentY() < lowestLine_) surface().CurrentY(lowestLine_);
  PrintAppReportAlarmItems();
  PrintAppReportConditions();
  PrintComponentTable();
}

// Lists the alarm parameters whose flag is set in the sample, with the name and type of each.
void ReportPrint::PrintAppReportAlarmItems() {
  constexpr std::int32_t kParameterTypeNames = 1;
  constexpr std::int32_t kParameterNames = 3;
  const CAnyAppSampleResults& sample = Need(sources_.sample, "DAppRslt");
  // The flags count from 0, while the label and the alarm table count from 1: flag 0 is "Alarm
  // Item 1" and reads AlarmerComp(1).
  for (std::int32_t i = 0; i < sample.TotalAlarmParms(); ++i) {
    if (!sample.AlarmParams(i)) continue;
    const std::string label = "Alarm Item " + std::to_string(i + 1);
    const ComRef<CAAAlarmRec> record = Need(sources_.application, "DAppl").AlarmerComp(i + 1);
    // A flag beyond the alarm table: the item is listed without a parameter to name.
    if (!record || !p_.names) {
      leftLine(label, "");
      continue;
    }
    const std::int16_t type = record->ParamType();
    std::int32_t position = 0;
    // The first argument selects which list of names is searched. The line holds the parameter
    // name and the type name, joined by a comma.
    leftLine(label, p_.names->GetParameterName(kParameterNames, record->CompID(), position, type) + "," +
                        p_.names->GetParameterName(kParameterTypeNames, type, position, 0));
  }
}

// Prints one line of a two-column block. Layout 1 is the right column with a label and four cells;
// any other value is the left column, which uses only the first two cells.
void ReportPrint::PrintReportLine(const std::string& label, const std::string& cell1, const std::string& cell2,
                                  std::int16_t layout, bool sectionStart, const std::string& cell3,
                                  const std::string& cell4) {
  const bool right = layout == 1;
  const double labelX = right ? 99.946 : 10;
  // Both section titles start 3 mm under the page header whatever was printed before, which puts
  // the energy block beside the sample block: a header ending at 40 gives 43 for both.
  if (sectionStart) surface().CurrentY(p_.frame.HeaderBottom() + 3);
  // Set on each line, so the line after a title goes back to normal weight.
  surface().FontBold(sectionStart);
  // Read once, so that all cells share one height even if printing moves the current position.
  const double y = surface().CurrentY();
  p_.frame.PrintTextAt(labelX, y, label, false, true, 8);
  if (right) {
    p_.frame.PrintTextAt(150.51, y, cell1, false, true);
    p_.frame.PrintTextAt(172.256, y, cell2, false, true);
    p_.frame.PrintTextAt(207.529, y, cell3, false, true);
    // The last cell ends the line, so it is printed even when its text is empty.
    p_.frame.PrintTextAt(242.802, y, cell4, true, true);
  } else {
    p_.frame.PrintTextAt(45.746, y, cell1, false, true);
    p_.frame.PrintTextAt(45.746, y, cell2, true, true);
  }
  // Keeps the lowest position reached by either column, rounded to a whole number: 57.4 is kept as
  // 57. PrintAppReportBody and the component table start from it.
  const double now = surface().CurrentY();
  if (now > lowestLine_) lowestLine_ = static_cast<std::int32_t>(std::lround(now));
}

// Prints the left column. Returns false when an application is disabled, after the lines that
// describe the run itself and before any that report application results.
bool ReportPrint::PrintAppReportSampleBlock() {
  const CAnyAppSampleResults& sample = Need(sources_.sample, "DAppRslt");
  PrintReportLine("SAMPLE", "", "", 0, true);
  // The form the report window shows (05/03/2024 14:07:09), not bare numbers ("19:46:1").
  leftLine("Sampling Time", results::SamplingTimeText(sample));
  leftLine("Run Number", std::to_string(sample.AnalysisCounter()));
  // The lookup gets a local variable, and the test below reads RunType() afresh, so the lookup
  // can't influence it.
  std::int32_t runType = sample.RunType();
  leftLine("Run Type", Need(sources_.automation, "IAutomation").GetRunTypeByName(runType));
  leftLine("Calibration Level", std::to_string(sample.CalLevel()));
  if (sample.RunType() == kCalibrationRun) {
    // The version is asked only for calibration method 1; for the others a missing compatibility
    // interface isn't an error at this point.
    const bool gost = sample.CalibrationMethod() == kGostR7 &&
                      Need(sources_.compatibility, "ICompatibility")
                          .CheckVersionGOSTCalibration(mbLongAddGOSTCalibration, etTrueIfValid);
    leftLine("Calibration method", gost ? "GOST-R7" : "Default");
    // A GOST calibration has its own status texts; the default one knows just two, "Failed" for
    // any calibration alarm other than 0 and "OK".
    leftLine("Calibration status", gost ? results::GostCalibrationStatusText(sample.CalibrationStatus())
                                        : Need(sources_.pekr, "DPEKRrslt").CalibAlarm() != 0 ? "Failed" : "OK");
  }
  if (Need(sources_.integrationEvents, "DMethIntEvents").AnyAppDisabled()) return false;
  // This is the stream stored with the sample, and it is listed only when an autosampler is
  // configured. "Current Stream #" further down is the valve position taken from the automation
  // status.
  if (Need(sources_.config, "DConfig").AutoSamplerIndex() != 0) leftLine("Stream Number", std::to_string(sample.Stream()));
  const CAnyApp& application = Need(sources_.application, "DAppl");
  if (application.AlarmEnabled()) leftLine("Alarm Status", sample.OveralAlarm() ? "Alarm" : "OK");
  if (application.VerfEnabled()) leftLine("Verification Status", sample.OveralVerification() ? "Failed" : "Approved");
  leftLine("Sum ESTD", fixed(sample.SumUnnormConc(), 4));
  leftLine("Sum Estimates ", fixed(sample.SumEstimatedConc(), 4));
  leftLine("Sum Areas ", fixed(sample.SumTotalArea(), 4));
  if (application.MetUseBridgeComps()) {
    leftLine("Bridge Comp Factor #1 ", fixed(sample.FactorBridgeComp1(), 5));
    leftLine("Bridge Comp Factor #2 ", fixed(sample.FactorBridgeComp2(), 5));
  }
  leftLine("Total Peaks", std::to_string(sample.TotalPeaks()));
  leftLine("Is Startup Run", sample.IsStartupRun() ? "True" : "False");
  leftLine("Unknown Peaks", std::to_string(sample.UnknowPeaks()));
  leftLine("Current Stream #", std::to_string(Need(sources_.automationStatus, "DAutomStatus").ValvePos()));
  leftLine("", "");
  return true;
}

// Prints the right column, starting again at the top beside the sample block. The calculation
// method decides the rest: none, one value (4), actual, dry and saturated (2 and 3), or dry and
// saturated (1, 5, 6 and 7).
void ReportPrint::PrintAppReportEnergyBlock() {
  PrintReportLine("ENERGY", "", "", 1, true);
  const CAnyAppEMResults& r = Need(sources_.energy, "DAppEmRslt");
  // Fetched before the method is looked at, so a missing energy setup stops the report even when
  // no method is selected.
  const CAAEnergyMeasurement& em = Need(Need(sources_.application, "DAppl").EM(), "DAppl.EM");
  const std::uint8_t method = r.CalcMethod();
  // The unit takes the first cell and the values the other three, under the captions of the
  // "Calc.Method" line.
  auto line = [this](const std::string& label, const std::string& unit, const std::string& a, const std::string& b,
                     const std::string& c) { PrintReportLine(label, unit, a, 1, false, b, c); };
  // Method 0 leaves only a dash under the title, and an unknown method leaves the title alone.
  // Cases that break go on to the values below.
  switch (method) {
    case 0: line("Calc.Method", "", "-", "", ""); return;
    case 1: line("Calc.Method", "ISO 6976-1995", "Dry", "Saturated", ""); break;
    case 7: line("Calc.Method", "ISO 6976-2016", "Dry", "Saturated", ""); break;
    case 5: case 6: line("Calc.Method", "GOST-31369", "Dry", "Saturated", ""); break;
    case kGpa: line("Calc.Method", "GPA 2172", "Actual", "Dry", "Saturated"); break;
    case kAstm: line("Calc.Method", "ASTM D3588", "Actual", "Dry", "Saturated"); break;
    case 4: line("Calc.Method", "", "GOST-22667", "", ""); break;
    default: return;
  }
  if (method == 4) {
    const CAnyAppEMISOResults& iso = Need(r.ISO(), "DAppEmRslt.ISO");
    line("Rel.Density", "[-]", fixed(iso.RelDens_r(), 5), "", "");
    line("Hs", "[MJ/m3]", fixed(iso.Hs_r(), 5), "", "");
    line("Hi", "[MJ/m3]", fixed(iso.Hi_r(), 5), "", "");
    line("Wobbe Sup.", "[MJ/m3]", fixed(r.Wobbe(), 5), "", "");
    line("Wobbe Inf.", "[MJ/m3]", fixed(iso.WobbeInferior(), 5), "", "");
    return;
  }
  if (method == kGpa || method == kAstm) {
    const CAnyAppEMBTUResults& btu = Need(r.BTU(), "DAppEmRslt.BTU");
    // One value each for actual, dry and saturated gas, all with n decimals. The order of the
    // arguments has to follow the captions printed above.
    auto three = [&line](const std::string& label, const std::string& unit, double a, double b, double c,
                         std::int16_t n) { line(label, unit, fixed(a, n), fixed(b, n), fixed(c, n)); };
    // The saturated gas's water as the analyser's method holds it, not a fixed 1.74.
    line("Water Mole.", "[%]", fixed(em.WaterAmount(), 2), "--",
         vocabulary::ReportNumber(results::energy::ConditionsOf(em, method).saturatedWater, 2));
    three("Compressibility Zmix", "[-]", r.Compressibility(), r.Compressibility_dry(), r.Compressibility_satu(), 4);
    three("Molar Mass", "[lb/lbmol]", r.MolarMass(), r.MolarMass_dry(), r.MolarMass_satu(), 4);
    three("Relative Density,Ideal", "[-]", r.MolarMassRatio(), r.MolarMassRatio_dry(), r.MolarMassRatio_satu(), 4);
    three("Relative Density,Real", "[-]", btu.SG(), btu.SG_dry(), btu.SG_wet(), 4);
    three("Gas Density,Ideal", "[lb/ft3]", btu.Densitylbft3(), btu.Density_lbft3_dry(), btu.Density_lbft3_wet(), 4);
    three("Gas Density,Real", "[lb/ft3]", btu.Gas_density_r_act(), btu.Gas_density_r_dry(), btu.Gas_density_r_wet(), 4);
    // Volume values print with one decimal, except MMBtu, which takes the shared unit table's six:
    // one would print natural gas as 0.0.
    const results::EnergyUnit volume = results::GpaVolumeUnit(em.CalorieUnits_gpa());
    const std::int16_t vn = volume.decimals == 6 ? 6 : 1;
    // A negative number of decimals marks a unit setting without a known unit; its lines are left
    // out, since the values couldn't be labelled.
    if (volume.decimals >= 0) {
      three("Gross Heating Value(Volume,Real)", volume.text, btu.Hv_act(), btu.Hv_dry(), btu.Hv_wet(), vn);
      three("Net Heating Value(Volume,Real)", volume.text, btu.hv_act_net(), btu.hv_dry_net(), btu.hv_wet_net(), vn);
      three("Gross Heating Value(Volume,Ideal)", volume.text, btu.Hv_i(), btu.Hv_i_dry(), btu.Hv_i_wet(), vn);
      three("Net Heating Value(Volume,Ideal)", volume.text, btu.hv_i_net(), btu.hv_i_dry_net(), btu.hv_i_wet_net(), vn);
    }
    const results::EnergyUnit mass = results::GpaMassUnit(em.CalorieUnits_gpa_mass());
    if (mass.decimals >= 0) {
      three("Gross Heating Value(Mass)", mass.text, btu.Hv_mass_act(), btu.Hv_mass_dry(), btu.Hv_mass_wet(), 1);
      if (method == kAstm)
        three("Net Heating Value(Mass)", mass.text, btu.hv_mass_act_net(), btu.hv_mass_dry_net(), btu.hv_mass_wet_net(), 1);
    }
    // The molar heating values, like the net one by mass above, are printed for ASTM D3588 only.
    if (method == kAstm) {
      three("Gross Heating Value(Molar)", "[KJ/mol]", btu.Hv_mol_act(), btu.Hv_mol_dry(), btu.Hv_mol_wet(), 1);
      three("Net Heating Value(Molar)", "[KJ/mol]", btu.hv_mol_act_net(), btu.hv_mol_dry_net(), btu.hv_mol_wet_net(), 1);
    }
    line("Gross Heating Value(MJ/Real m^3)", "[MJ/m3]", fixed(btu.Hv_act_MJm3(), 1), " ", "");
    line("Net Heating Value(MJ/Real m^3)", "[MJ/m3]", fixed(btu.hv_act_MJm3_net(), 1), " ", "");
    // The analyser converts the Wobbe index with the heating values: it takes their unit, as the
    // report window shows it.
    if (volume.decimals >= 0)
      three("Wobbe Index,Real", volume.text, r.Wobbe(), r.Wobbe_dry(), r.Wobbe_satu(),
            static_cast<std::int16_t>(volume.decimals));
    three("Spec.Volume,Real", "[ft3/lbm]", btu.SpecVolume(), btu.SpecificVolume_dry(), btu.SpecificVolume_wet(), 4);
    three("GPM Total,Real", "[gal/1000ft3]", btu.gpm_total(), btu.Total_gpm_dry(), btu.Total_gpm_wet(), 3);
    // The lines below need the ISO results, which this method doesn't use.
    return;
  }
  // ISO 6976 and GOST 31369: dry and saturated.
  const CAnyAppEMISOResults& iso = Need(r.ISO(), "DAppEmRslt.ISO");
  // One value each for dry and saturated gas; the last cell stays empty because these methods have
  // no actual column.
  auto two = [&line](const std::string& label, const std::string& unit, double dry, double wet, std::int16_t n) {
    line(label, unit, fixed(dry, n), fixed(wet, n), "");
  };
  line("Water Mole.", "[%]", "--", vocabulary::ReportNumber(results::energy::ConditionsOf(em, method).saturatedWater, 2), "");
  two("Compressibility", "[-]", r.Compressibility(), r.Compressibility_satu(), 4);
  two("Molar Mass", "[kg/kmol]", r.MolarMass(), r.MolarMass_satu(), 4);
  two("Relative Density,Ideal", "[-]", r.MolarMassRatio(), iso.RelDens_i_satu(), 4);
  two("Relative Density,Real", "[-]", iso.RelDens_r(), iso.RelDens_r_satu(), 4);
  two("Gas Density,Ideal", "[kg/m3]", iso.AbsDens_i(), iso.AbsDens_i_satu(), 4);
  two("Gas Density,Real", "[kg/m3]", iso.AbsDens_r(), iso.AbsDens_r_satu(), 4);
  const results::EnergyUnit volume = results::IsoVolumeUnit(em.CalorieUnits());
  // Without a known volume unit the heating values by volume and the Wobbe lines are dropped.
  // Those by mass and by mole have fixed units and print in any case.
  const bool known = volume.decimals >= 0;
  if (known) {
    two("Superior Heating Value (Volume Real)", volume.text, iso.Hs_r(), iso.Hs_r_satu(), 2);
    two("Inferior Heating Value (Volume Real)", volume.text, iso.Hi_r(), iso.Hi_r_satu(), 2);
    two("Superior Heating Value (Volume Ideal)", volume.text, iso.Hs_i(), iso.Hs_i_satu(), 2);
    two("Inferior Heating Value (Volume Ideal)", volume.text, iso.Hi_i(), iso.Hi_i_satu(), 2);
  }
  two("Superior Heating Value(Mass)", "[MJ/kg]", iso.Hs_mass(), iso.Hs_mass_satu(), 2);
  two("Inferior Heating Value(Mass)", "[MJ/kg]", iso.Hi_mass(), iso.Hi_mass_satu(), 2);
  two("Superior Heating Value(Molar)", "[kJ/mol]", iso.Hs_mol(), iso.Hs_mol_satu(), 2);
  two("Inferior Heating Value(Molar)", "[kJ/mol]", iso.Hi_mol(), iso.Hi_mol_satu(), 2);
  if (!known) return;
  // Values in kWh are smaller than in MJ by a factor of 3.6, so they get a third decimal: 14.8274
  // prints as 14.827. The test compares the unit's text, so it depends on the exact spelling in
  // the unit table.
  const std::int16_t wn = volume.text == "[kWh/m3]" ? 3 : 2;
  two("Wobbe Index (Real )", volume.text, r.Wobbe(), r.Wobbe_satu(), wn);
  two("Wobbe Index inferior", volume.text, iso.WobbeInferior(), iso.Wobbe_Inf_satu(), wn);
  // Only ISO 6976-2016 adds the ideal-gas Wobbe index.
  if (method == 7) {
    two("Wobbe Index (Ideal)", volume.text, r.Wobbe_dry_ideal(), r.Wobbe_satu_ideal(), wn);
    two("Wobbe Index inferior (Ideal)", volume.text, r.Wobbe_dry_inf_ideal(), r.Wobbe_satu_inf_ideal(), wn);
  }
}

// A filter is on when its setting starts with a number other than 0. A setting that doesn't exist
// reads as "0", and without a settings store all filters are off, so every peak is listed.
bool ReportPrint::filterOn(const char* name) const {
  if (!p_.settings) return false;
  const std::string text = RegAccess::GetRegString(*p_.settings, RegAccess::kKey, name, "0");
  return WorkbenchGeneric::LeadingNumber(text) != 0;
}

// Prints a cell on the current line and moves x on by the column step, not by the width of the
// text, so columns stay aligned with the headings.
void ReportPrint::cellAt(double& x, const std::string& text, double step) {
  p_.frame.PrintTextAt(x, surface().CurrentY(), text, false, true);
  x += step;
}

// Collects the rows as callbacks before printing any, then numbers them by their place in that
// list. Hidden peaks therefore leave no gaps, and the group totals continue the count.
void ReportPrint::PrintComponentTable() {
  PrintAppReportPeakHeader(lowestLine_);
  const bool hideNonAppl = filterOn(RegAccess::kHideNonApplPks);
  const bool hideIgnored = filterOn(RegAccess::kHideIgnoredApplPks);
  const CAnyAppSampleResults& sample = Need(sources_.sample, "DAppRslt");
  // The rows first (peaks, then group totals), so that the table knows its last two.
  std::vector<std::function<void(std::int16_t)>> rows;
  bool complete = true;
  // A missing peak is still queued, and its row raises the error when its turn comes. With Peak(2)
  // missing out of five, rows 0 and 1 print, row 2 throws, and peaks 3 and 4 and the group totals
  // aren't queued.
  for (std::int32_t i = 0; i < sample.TotalPeaks() && complete; ++i) {
    // A missing peak ends the table where it stands: the rows before it print first.
    complete = static_cast<bool>(sample.Peak(i));
    if (complete) {
      const CAnyAppPeakResults& peak = *sample.Peak(i);
      if (hideNonAppl && peak.PeakIndexInNormMethod() <= 0) continue;
      if (hideIgnored && peak.IsIgnoreComp()) continue;
    }
    // The index is captured by value because the callback runs after the loop has moved on.
    rows.push_back([this, i](std::int16_t row) { PrintComponentRow(row, i); });
  }
  // Groups count from 0 here and from 1 on paper; those without a positive ESTD sum get no row.
  for (std::int16_t g = 0; g <= 9 && complete; ++g)
    if (sample.GroupESTD(g) > 0) rows.push_back([this, g](std::int16_t row) { PrintGroupTotalsRow(row, g); });
  double step = 0;  // the height of a row, as the last one printed on its page took
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // The last row never stands alone on a page: when the last but one would fill this page, both
    // go to the next.
    if (k + 2 == rows.size() && step > 0 && surface().CurrentY() + step >= p_.frame.PageLimit()) {
      // Moving to the limit makes the check below break the page now. With a limit of 190 and rows
      // of 4, a last-but-one row due at 187 would reach 191, so it moves over together with the
      // last.
      surface().CurrentY(p_.frame.PageLimit());
      if (p_.frame.CheckPageBreak(pdkApplicationReport)) pen_.EmptyLine();
    }
    const double before = surface().CurrentY();
    rows[k](static_cast<std::int16_t>(k));
    // A row that ended with a page break leaves the position higher up on the new page; the
    // difference says nothing about its height, so the earlier step is kept.
    if (surface().CurrentY() > before) step = surface().CurrentY() - before;
  }
}

// Prints one peak under the headings of PrintAppReportPeakHeader, using the same tests for the
// optional columns. The row index is the place in the printed table, while the peak index
// addresses the sample's results.
void ReportPrint::PrintComponentRow(std::int16_t rowIndex, std::int32_t peakIndex) {
  const CAnyAppSampleResults& sample = Need(sources_.sample, "DAppRslt");
  const CAnyAppPeakResults& peak = Need(sample.Peak(peakIndex), "DAppRslt.Peak(" + std::to_string(peakIndex) + ")");
  auto positive = [](double v) { return WorkbenchGeneric::ToPositiveSingle(v); };
  surface().FontSize(kTableSize);
  double x = kLeft;
  cellAt(x, std::to_string(rowIndex + 1), 8.818);
  cellAt(x, std::to_string(peak.Channel()), 12.346);
  cellAt(x, peak.PeakName(), 25);
  cellAt(x, fixed(peak.UnnormConc(), 6), 18);
  cellAt(x, fixed(peak.NormConc(), 6), 18);
  cellAt(x, fixed(peak.Retention(), 2), 19);
  cellAt(x, fixed(peak.Area(), 4), 19);
  cellAt(x, fixed(peak.Height(), 4), 20);
  if (sample.RunType() != kCalibrationRun) {
    cellAt(x, vocabulary::GeneralSingleNumber(positive(sample.TotalCalibLevels() < 2 ? peak.CurrentRF() : peak.FieldCalibFactor())),
           39);
  } else {
    std::string initialMark, currentMark, rwMark;
    // An index below 1 means the component has no peak in the integration table, so there are no
    // alarms to mark. From 1 on the peak has to exist, or the report stops.
    if (peak.PeakIndexInPEKRPeakTable() >= 1) {
      const CPEKRResults& results = Need(sources_.pekr, "DPEKRrslt");
      const CPEKRPeakResult& integration =
          Need(Need(results.Channel(peak.Channel()), where(peak.Channel(), 0)).Peak(peak.PeakIndexInPEKRPeakTable()),
               where(peak.Channel(), peak.PeakIndexInPEKRPeakTable()));
      if (integration.InitialRFAlarm()) initialMark = "ERR";
      if (integration.CurrentRFAlarm()) currentMark = "ERR";
      if (integration.RwAlarm()) rwMark = "ERR";
    }
    // The deviation in percent of the reference: a new RF of 1.05 against 1.00 gives 5. The guard
    // avoids a division by zero.
    auto deviation = [&](double reference) {
      float d = positive(peak.NewRF()) - positive(reference);
      if (positive(reference) > 0) d = d * 100 / positive(reference);
      return d;
    };
    if (sample.CalLevel() != kFieldLevel) {
      cellAt(x, vocabulary::GeneralSingleNumber(positive(peak.NewRF())), 21);
      if (sample.TotalCalibLevels() == 1 && Need(sources_.calibration, "DMethCalib").CalibCheck()) {
        auto deviationCell = [&](double reference, const std::string& mark) {
          // Written as a negation so that a value that isn't a number also prints "0" instead of a
          // percentage.
          if (!(positive(reference) > 0)) return std::string("0");
          return fixed(deviation(reference), 3) + "% " + mark + " (" + vocabulary::GeneralSingleNumber(positive(reference)) + ")";
        };
        // Last RF first, then initial RF, as in the headings; each carries its own alarm mark.
        cellAt(x, deviationCell(peak.CurrentRF(), currentMark), 39);
        cellAt(x, deviationCell(peak.InitialRF(), initialMark), 39);
      } else {
        // Step 0 leaves x where it is, since the headings have no deviation columns in this case
        // either.
        cellAt(x, "", 0);
      }
    } else {
      cellAt(x, vocabulary::GeneralSingleNumber(positive(peak.FieldCalibFactor())) + " " + rwMark, 21);
    }
  }
  if (Need(sources_.compatibility, "ICompatibility").CheckVersionGPA_ASTM_VOLUME_FACTOR_Support(etTrueIfValid)) {
    // A dash stands for a share that is zero or negative, so it isn't mistaken for a measured
    // 0.0000.
    cellAt(x, peak.WeightPercentage() > 0 ? fixed(peak.WeightPercentage(), 4) : "-", 14);
    const std::uint8_t method = Need(sources_.energy, "DAppEmRslt").CalcMethod();
    if (method == kGpa || method == kAstm) cellAt(x, peak.GPM() > 0 ? fixed(peak.GPM(), 4) : "-", 16);
  }
  // The cells leave the line open; this ends the row, and only then can the page be checked.
  p_.frame.PrintTextAt(x, surface().CurrentY(), "", true, true);
  if (p_.frame.CheckPageBreak(pdkApplicationReport)) pen_.EmptyLine();
  surface().FontSize(kBodySize);
}

// Places a group's ESTD and normalised sums in the same columns as the peaks' values, 46.164 and
// 64.164 mm right of kLeft; the channel cell is left empty to keep that alignment.
void ReportPrint::PrintGroupTotalsRow(std::int16_t rowIndex, std::int16_t group) {
  const CAnyAppSampleResults& sample = Need(sources_.sample, "DAppRslt");
  double x = kLeft;
  cellAt(x, std::to_string(rowIndex + 1), 8.818);
  cellAt(x, "", 12.346);
  cellAt(x, "Totals Group " + std::to_string(group + 1), 25);
  cellAt(x, fixed(sample.GroupESTD(group), 6), 18);
  p_.frame.PrintTextAt(x, surface().CurrentY(), fixed(sample.GroupNorm(group), 6), true, true);
  if (p_.frame.CheckPageBreak(pdkApplicationReport)) pen_.EmptyLine();
}

// Prints the settings behind the energy results, then the inputs and ambient readings, then the
// site data.
void ReportPrint::PrintAppReportConditions() {
  const CAnyAppSampleResults& sample = Need(sources_.sample, "DAppRslt");
  const std::int32_t method = Need(sources_.energy, "DAppEmRslt").CalcMethod();
  // The settings the results were computed with, temperatures in kelvin; empty when not held.
  const results::energy::Conditions c = results::energy::ConditionsOf(Need(Need(sources_.application, "DAppl").EM(), "DAppl.EM"), method);
  leftLine("", "");
  leftLine("CONDITIONS", "");
  // Methods 0 and 4 have no case here and leave only the section title.
  switch (method) {
    case 1: case 5: case 6: case 7:
      leftLine("Reference temperature [K]", vocabulary::ReportNumber(c.refTempK, 2));
      leftLine("Compressibility air [-]", vocabulary::ReportNumber(c.zair, 5));
      // Only ISO 6976-2016 lists the combustion temperature and the water content.
      if (method == 7) {
        leftLine("Combustion T [K]", vocabulary::ReportNumber(c.combustionK, 2));
        leftLine("Saturated Water Constant [%]", vocabulary::ReportNumber(c.saturatedWater, 2));
      }
      break;
    case kGpa: case kAstm:
      leftLine("Base pressure [psia]", vocabulary::ReportNumber(c.basePressure, 3));
      leftLine("Base temperarure [" + kDegree + "F]", vocabulary::ReportNumber(c.baseTemp, 1));
      leftLine("Reference pressure [psia]", vocabulary::ReportNumber(c.refPressure, 3));
      break;
    default:
      break;
  }
  const CConfig& config = Need(sources_.config, "DConfig");
  leftLine("", "");
  leftLine("ENVIRONMENT", "");
  // The label counts from 1 and the stored values from 0: with four inputs, "#1" to "#4" read
  // entries 0 to 3.
  for (std::int32_t i = 1; i <= config.MaxAnalogInputs(); ++i)
    leftLine("Sampling Analog #" + std::to_string(i) + " ", fixed(sample.AnalogInputAtSampling(i - 1), 4));
  // Cabinet temperature and pressure come from the instrument's status object, not from the sample
  // like the analog and digital inputs around them.
  const CStatus& status = Need(sources_.status, "DStatus");
  leftLine("Cabinet Temperature [" + kDegree + "C]", fixed(status.CabinetTemp(), 0));
  // The screen's name for the same reading.
  leftLine("Ambient Pressure [kPa]", fixed(status.CabinetPress(), 1));
  for (std::int32_t i = 0; i < config.MaxDigitalInputs(); ++i)
    leftLine("Digital in #" + std::to_string(i + 1) + " ", sample.DigitalInput(i) ? "1" : "0");
  leftLine("", "");
  // The site data is taken from the sample results rather than from the configuration object used
  // above.
  leftLine("SITE INFO", "");
  leftLine("Customer ID", sample.CustomerID());
  leftLine("Instrument Name", sample.InstrumentName());
  leftLine("Serial Number", std::to_string(sample.InstrumentSerial()));
  leftLine("Tag Number", sample.TAGNumber());
  leftLine("Cylinder 1 Tag", sample.Cylinder1TAG());
}

}  // namespace workbench::printing
