/*
 * Prints an instrument's application settings as one document, section by section, from the
 * normalization table to the digital inputs. Each section reads its records from p_.instrument,
 * turns codes into words through p_.names and draws with pen_ and p_.frame. Most tables are shrunk
 * by fitted() and then share headerRow() and rowsCheckedBefore(), which repeats the header after a
 * page break. The component constants have a path of their own, for which PrintEnergyMeter must
 * first set mode_ and constantsFont_. Font settings stay on the shared surface between calls, so
 * code that changes the size has to set it back.
 */
#include "AppPrint.h"

#include "EnergyTemperatures.h"

#include "ComboBoxTypeLib.h"
#include "ExportCells.h"
#include "IInstrument.h"
#include "ResultsExport.h"

namespace workbench::printing {

namespace {

constexpr double kLeft = PrintPen::kLeft;
// These counts are inclusive upper bounds for loops that start at 1. The normalization and
// constants loops skip a record that is absent; the verification, alarm and timed-relay loops pass
// each one through NeedObject, so their bounds must match what the application holds.
constexpr std::int32_t kNormRecords = 100;
constexpr std::int32_t kConstantRecords = 100;
constexpr std::int32_t kVerificationRecords = 44;
constexpr std::int32_t kAlarmRecords = 38;
constexpr std::int32_t kTimedRelayRecords = 6;
// A table's width on the narrowest paper the printouts take (A4, 210 mm) between 10-mm margins.
constexpr double kTableWidth = 190;

// The factor that brings the first `count` columns within the table width; 1 where they fit.
double fitFactor(const std::vector<double>& widths, std::int32_t count) {
  // Only the first `count` widths are added, so an optional last column that isn't printed doesn't
  // shrink the others. The alarm table's ten columns take 184.11 mm and give 1; with the eleventh
  // they take 201.11 mm and give 190 / 201.11, about 0.945.
  double sum = 0;
  for (std::size_t i = 0; i < widths.size() && static_cast<std::int32_t>(i) < count; ++i) sum += widths[i];
  return sum > kTableWidth ? kTableWidth / sum : 1.0;
}

// The sample type that stands for "all sample types" in an alarm's "Alarm On".
constexpr std::int16_t kAllSampleTypes = -2;

// Column widths of the component-constants table: "#", "Active", "Component name", "Index", then
// the constants.
constexpr double kConstantWidth = 17.636;
const std::vector<double> kConstantFixed = {8.818, 15.873, 49.383, 12.346};

// The constants after column 3, by method mode; their member names as the record has them.
enum Constant { cHsIso, cHiIso, cSfIso, cMw, cHvGpa, cHvGpaNet, cVfGpa, cSfGpa, cHvAstm, cHvAstmNet, cVfAstm,
                cSfAstm, cCompType, cDensity, cHsMol, cBj };
// Ties a header to the field printed under it, so the two can't get out of step.
struct ConstantColumn {
  const char* header;
  Constant member;
};
// The one source for the headers, widths, column count and cells of the constants, so a column
// added here appears in all of them. Equal headers don't mean equal fields: "Hs" reads cHsIso in
// mode 1 but cHsMol in mode 7. An unknown mode has no constants.
std::vector<ConstantColumn> constantColumns(std::int16_t mode) {
  switch (mode) {
    case 1: case 5: case 6: return {{"Hs", cHsIso}, {"Hi", cHiIso}, {"SF", cSfIso}, {"MW", cMw}};
    case 2:
      return {{"Hv", cHvGpa}, {"hv", cHvGpaNet}, {"Vfact.", cVfGpa}, {"SF", cSfGpa}, {"MW", cMw},
              {"COMP.Type", cCompType}};
    case 3:
      return {{"Hv", cHvAstm}, {"hv", cHvAstmNet}, {"Vfact.", cVfAstm}, {"SF", cSfAstm}, {"MW", cMw},
              {"COMP.Type", cCompType}};
    case 4: return {{"Hs(r)", cHsIso}, {"Hi(r)", cHiIso}, {"Rel.Density", cDensity}};
    case 7: return {{"SF", cSfIso}, {"MW", cMw}, {"Hs", cHsMol}, {"Bj", cBj}, {"COMP.Type", cCompType}};
    default: return {};
  }
}

// Must give one width per cell in printing order: the four fixed columns, then one for each
// constant. Mode 2 comes to 86.42 + 6 * 17.636 = 192.236 mm, slightly over the table width.
std::vector<double> constantWidths(std::int16_t mode) {
  std::vector<double> widths = kConstantFixed;
  const std::size_t columns = constantColumns(mode).size();
  for (std::size_t i = 0; i < columns; ++i) widths.push_back(kConstantWidth);
  return widths;
}

// Mode 4 gives 4 + 3 = 7. An unknown mode gives 0 and not 4, although constantWidths still returns
// the four fixed widths; fitFactor then adds up nothing and returns 1.
std::int32_t constantCount(std::int16_t mode) {
  const std::size_t columns = constantColumns(mode).size();
  return columns == 0 ? 0 : static_cast<std::int32_t>(kConstantFixed.size() + columns);
}

// Returns nullptr for an unknown mode, which the caller must test before it makes a line of it.
const char* methodLine(std::int16_t mode) {
  switch (mode) {
    case 1: return "Energy meter method: ISO 6976-1995";
    case 7: return "Energy meter method: ISO 6976-2016";
    case 2: return "Energy meter method: GPA 2172";
    case 3: return "Energy meter method: ASTM D3588";
    case 4: return "Energy meter method: GOST-22667";
    case 5: case 6: return "Energy meter method: GOST-31369";
    default: return nullptr;
  }
}

}  // namespace

// Widths and both font sizes shrink by the same factor, so the text keeps its proportion to its
// column: at 0.945 an 8-point row becomes about 7.6 points. The exact comparison works because
// fitFactor returns the literal 1.0 when the table fits.
AppPrint::Table AppPrint::fitted(Table table) {
  const double f = fitFactor(table.widths, table.count);
  if (f == 1.0) return table;
  for (double& w : table.widths) w *= f;
  table.headerSize *= f;
  table.rowSize *= f;
  return table;
}

std::string AppPrint::number(double value) const {
  return vocabulary::GeneralNumber(value, false, vocabulary::UserNumberStyle());
}

// Widening a float brings out digits it never really had: 0.1f becomes 0.10000000149 as a double.
// The value is therefore passed with true where number() passes false, so use this one for float
// fields.
std::string AppPrint::single(float value) const {
  return vocabulary::GeneralNumber(static_cast<double>(value), true, vocabulary::UserNumberStyle());
}

// Sets the body font, 10 points and not bold, which the sections count on between their tables.
void AppPrint::ResetTextFont() { pen_.Font(10, false); }

void AppPrint::title(const std::string& text) {
  pen_.Font(12, true);
  pen_.Line(text);
  ResetTextFont();
}

void AppPrint::tableRow(const Row& cells, const Table& table, bool bold) {
  pen_.TableRow(cells, table.widths, table.count, bold);
}

// Leaves the surface at the header's size, so the caller must set the row size before it prints a
// row.
void AppPrint::headerRow(const Table& table) {
  surface().FontSize(table.headerSize);
  tableRow(Row(table.headers.begin(), table.headers.end()), table, true);
}

// Nothing is printed if the printer setup returns false. The first four sections are always
// printed; the others depend on how many events, signals or inputs the configuration reports.
// EndDoc has to come last, after all sections have drawn on the document.
void AppPrint::PrintApplication() {
  if (!p_.frame.SetupPrinter(kPortrait)) return;
  const CConfig& config = NeedObject(p_.instrument.DConfig());
  p_.frame.PrintPageHeader(pdkApplication, 1);
  PrintNormalizationTable();
  pen_.NewPage();
  PrintEnergyMeter();
  pen_.NewPage();
  PrintVerification();
  pen_.NewPage();
  PrintAlarms();
  // The page break stands inside the condition, here and in the three blocks below, so a section
  // that is left out leaves no blank page.
  if (config.MaxTXEvents() > 0) {
    pen_.NewPage();
    PrintTimedRelays();
  }
  if (config.Max420mASignals() > 0) {
    pen_.NewPage();
    PrintAnalogOutputs();
  }
  if (config.MaxAnalogInputs() > 0) {
    pen_.NewPage();
    PrintAnalogInputs();
  }
  if (config.MaxDigitalInputs() > 0) {
    pen_.NewPage();
    PrintDigitalInputs();
  }
  surface().EndDoc();
}

// ---- Normalisation -----------------------------------------------------------------------------

void AppPrint::PrintNormalizationTable() {
  const CAnyApp& app = NeedObject(p_.instrument.DAppl());
  pen_.EmptyLine();
  title("Normalization table");
  // Counts the components printed, not the records read: if only records 1 and 3 have a channel,
  // record 3 is printed as component number 2.
  std::int32_t block = 0;
  for (std::int32_t n = 1; n <= kNormRecords; ++n) {
    const auto record = app.NormComp(n);
    if (!record || record->Channel() <= 0) continue;
    const CAANormRec& r = *record;
    ++block;
    const auto bridge = vocabulary::ComboBoxTypeLib::GetBridgeComponentName(r.BridgeCompNr());
    const std::vector<std::string> lines = {
        "Active: " + PrintMark(r.Enabled()),
        "Component number: " + std::to_string(block),
        "Chan.: " + std::to_string(r.Channel()),
        "Ignore: " + PrintMark(r.Ignore()),
        "Bridge component number: " + bridge.value_or(""),
        "Estimate: " + PrintMark(r.EstimatedConc()),
        "Estimate concentration: " + number(r.EstConc()),
        "Test Concentration: " + number(r.TestConc()),
        "Reference concentration peaknumber: " + std::to_string(r.EqualsOtherPeakNr()),
        "Reference peak concentration %: " + number(r.EqualsOtherPeakConcPerc()),
        "Groupnumber: " + std::to_string(r.GroupNr()),
    };
    // Called after each line, because a component's block may run over the end of a page. When
    // PageCheck reports a break, the blank line and the body font are set up again before the next
    // line.
    const auto checked = [this] {
      if (!pen_.PageCheck()) return;
      pen_.EmptyLine();
      ResetTextFont();
    };
    pen_.EmptyLine();
    surface().FontBold(true);
    pen_.Line("Peakname: " + r.PkName());
    surface().FontBold(false);
    checked();
    for (const std::string& text : lines) {
      pen_.Line(text);
      checked();
    }
  }
}

// ---- Energy meter ------------------------------------------------------------------------------

void AppPrint::PrintEnergyMeter() {
  const CAnyApp& app = NeedObject(p_.instrument.DAppl());
  const CAAEnergyMeasurement& em = NeedObject(app.EM());
  // This mode decides which lines, settings and constants are printed in the rest of the method.
  const std::int16_t mode = em.MethodMode();
  const vocabulary::ComboBoxTypeLib& names = p_.names;

  pen_.EmptyLine();
  surface().FontBold(true);
  pen_.Line("Calculation Method");
  surface().FontBold(false);
  if (const char* text = methodLine(mode)) pen_.Line(text);
  if (mode == 1 || mode == 5 || mode == 6) {
    pen_.EmptyLine();
    pen_.Line("Caloric Units Conversion Factor: " + names.GetEnergyMeterOptionName(2, em.CalorieUnits()));
  }
  // Channel and peak must both be at least 1 to name a component; with either of them at 0 only
  // the line with the X is printed. The component by difference below follows the same rule.
  if (app.PeakNrC6() >= 1 && app.ChannelNrC6() >= 1) {
    pen_.Line("Sum C6 + unidentified components: V");
    pen_.Line("Channelnumber C6: " + names.GetEnergyMeterOptionName(4, app.ChannelNrC6()));
    pen_.Line("Identify C6 component: " + names.GetEnergyMeterOptionName(3, app.PeakNrC6()));
  } else {
    pen_.Line("Sum C6 + unidentified components: X");
  }
  if (app.ChannelNrComponentByDiff() >= 1 && app.PeakNrComponentByDiff() >= 1) {
    pen_.Line("Component concentration by difference: V");
    pen_.Line("Channelnumber : " + names.GetEnergyMeterOptionName(4, app.ChannelNrComponentByDiff()));
    pen_.Line("Identify component: " + names.GetEnergyMeterOptionName(3, app.PeakNrComponentByDiff()));
  } else {
    pen_.Line("Component concentration by difference: X");
  }
  if (app.C6PlusSplit()) {
    pen_.Line("Back flush to detector C6+ Split: V");
    pen_.Line("C6 (%): " + number(app.C6Value()));
    pen_.Line("C7 (%): " + number(app.C7Value()));
    pen_.Line("C8 (%): " + number(app.C8Value()));
    pen_.Line("C9 (%): " + number(app.C9Value()));
  } else {
    pen_.Line("Back flush to detector C6+ Split: X");
  }
  // Mode 4 has no settings block. An unknown mode does get one, but with the saturated water
  // constant as its only line, since none of the inner conditions match.
  if (mode != 4) {
    pen_.EmptyLine();
    surface().FontBold(true);
    pen_.Line("Method settings");
    surface().FontBold(false);
    if (mode == 2 || mode == 3) {
      pen_.Line("Base pressure :" + number(em.BasePressure()));
      pen_.Line("Water amount (%): " + number(em.WaterAmount()));
    }
    if (mode == 1 || mode == 5 || mode == 6 || mode == 7) {
      pen_.Line("Compressibility air (Zair): " + number(em.Zair()));
      // The stored setting goes through energytemp::Kelvin first, so the number agrees with the
      // "K" printed after it.
      pen_.Line("Reference Temperature: " + number(energytemp::Kelvin(em.RefTemp())) + " K");
    }
    if (mode == 7) pen_.Line("Combustion Temperature: " + number(energytemp::Kelvin(em.CombustionTemp())) + " K");
    pen_.Line("Saturated Water Constant: " + number(em.SaturatedWaterConstant()));
  }
  pen_.EmptyLine();
  surface().FontBold(true);
  pen_.Line("Component constants");
  surface().FontBold(false);

  // The layout is fixed once for the header and every row.
  mode_ = mode;
  std::vector<double> widths = constantWidths(mode);
  const std::int32_t count = constantCount(mode);
  // In mode 2 the columns add up to 192.236 mm, so the factor is about 0.988 and the font about
  // 9.9 points. In mode 1 they take 156.964 mm and stay as they are.
  const double f = fitFactor(widths, count);
  for (double& w : widths) w *= f;
  constantsFont_ = 10 * f;
  surface().FontSize(10);
  PrintComponentConstantsHeader(widths, count);
  PrintComponentConstantsRows(widths, count);
  // The header and the rows leave the surface at constantsFont_, so the body size is restored for
  // whatever is printed next.
  surface().FontSize(10);
}

// Also called after a page break, so it sets its own font size. The four fixed headers must keep
// the order of kConstantFixed and of the cells in PrintComponentConstantsRows.
void AppPrint::PrintComponentConstantsHeader(const std::vector<double>& widths, std::int32_t count) {
  Row cells = {"#", "Active", "Component name", "Index"};
  for (const ConstantColumn& c : constantColumns(mode_)) cells.emplace_back(c.header);
  surface().FontSize(constantsFont_);
  pen_.TableRow(cells, widths, count, true);
}

// `column` is a Constant value, not a position on the page, and `record` is the number in the
// instrument's table, counted from 1. CompType is printed as a name and Bj through std::to_string;
// the other fields are formatted by number().
std::string AppPrint::componentConstant(std::int32_t column, std::int32_t record) const {
  const CAAEMCompConstRec& r = NeedObject(NeedObject(p_.instrument.DAppl()).EMComp(record));
  // Without a default label, compilers can warn when an enumerator is added and has no case here.
  // A value outside the enumeration falls through to the empty text.
  switch (static_cast<Constant>(column)) {
    case cHsIso: return number(r.Hs_iso());
    case cHiIso: return number(r.Hi_iso());
    case cSfIso: return number(r.SF_iso());
    case cMw: return number(r.MW());
    case cHvGpa: return number(r.Hv_gpa_gross());
    case cHvGpaNet: return number(r.hv_gpa_net());
    case cVfGpa: return number(r.gpa_volume_factor());
    case cSfGpa: return number(r.SF_gpa());
    case cHvAstm: return number(r.Hv_astm_gross());
    case cHvAstmNet: return number(r.hv_astm_net());
    case cVfAstm: return number(r.astm_volume_factor());
    case cSfAstm: return number(r.SF_astm());
    case cCompType: return p_.names.GetEnergyMeterOptionName(0, r.CompType());
    case cDensity: return number(r.Density());
    case cHsMol: return number(r.Hs_mol_iso());
    case cBj: return std::to_string(r.Bj());
  }
  return "";
}

void AppPrint::PrintComponentConstantsRows(const std::vector<double>& widths, std::int32_t count) {
  const CAnyApp& app = NeedObject(p_.instrument.DAppl());
  const std::vector<ConstantColumn> columns = constantColumns(mode_);
  std::int32_t row = 0;
  for (std::int32_t n = 1; n <= kConstantRecords; ++n) {
    const auto record = app.EMComp(n);
    // An index of 0 or less marks a record without a component. It is skipped without using up a
    // row number, as `row` rises only for printed rows.
    if (!record || record->Index() <= 0) continue;
    Row cells = {++row, PrintMark(record->Enabled()), p_.names.GetEnergyMeterOptionName(1, record->Index()),
                 record->Index()};
    // Passes the record number n and not `row`; the two differ as soon as a record has been
    // skipped.
    for (const ConstantColumn& c : columns) cells.emplace_back(componentConstant(c.member, n));
    surface().FontSize(constantsFont_);
    pen_.TableRow(cells, widths, count, false);
    // The check follows the row here, so a break after the very last row still prints a header on
    // the new page. rowsCheckedBefore checks ahead of each row instead.
    if (pen_.PageCheck()) {
      pen_.EmptyLine();
      surface().FontSize(10);
      PrintComponentConstantsHeader(widths, count);
    }
  }
}

// ---- Verification, alarms, timed relays, I/O ----------------------------------------------------

void AppPrint::sectionStart(const char* name) {
  pen_.EmptyLine();
  title(name);
  pen_.EmptyLine();
}

// Checking before each row means that a header is repeated only when a row follows it. The size
// goes back to 10 after each row, so the next PageCheck and the blank line work with the body size
// and not the table's. With no rows nothing is added below the caller's header.
void AppPrint::rowsCheckedBefore(const std::vector<Row>& rows, const Table& table) {
  for (const Row& cells : rows) {
    if (pen_.PageCheck()) {
      pen_.EmptyLine();
      headerRow(table);
    }
    surface().FontSize(table.rowSize);
    tableRow(cells, table, false);
    surface().FontSize(10);
  }
}

void AppPrint::PrintVerification() {
  const CAnyApp& app = NeedObject(p_.instrument.DAppl());
  sectionStart("Verification check");
  pen_.Line("Verification table enabled : " + PrintMark(app.VerfEnabled()));
  pen_.EmptyLine();
  // The widths add up to 187.002 mm, so this table keeps its full size.
  const Table table = fitted({{"#", "Active", "Param Type", "Parameter", "Min", "Max"},
                    {8.818, 15.873, 65.91, 65.91, 15.273, 15.218}, 6, 10, 10});
  headerRow(table);
  std::int32_t row = 0;
  for (std::int32_t n = 1; n <= kVerificationRecords; ++n) {
    const CAAVerificationRec& r = NeedObject(app.VerfComp(n));
    // A parameter type of 0 marks an empty entry; the numbering runs on without a gap. The alarm
    // and analog output tables leave out such entries too.
    if (r.ParamType() == 0) continue;
    const auto type = static_cast<std::int16_t>(r.ParamType());
    const std::string parameter = p_.names.GetResultParameterName(type, r.CompID());
    const Row cells = {++row, PrintMark(r.Enabled()), p_.names.GetVerificationColumnName(0, type, 0), parameter,
                       number(r.MinimumValue()), number(r.MaximumValue())};
    surface().FontSize(table.rowSize);
    tableRow(cells, table, false);
    if (pen_.PageCheck()) {
      pen_.EmptyLine();
      headerRow(table);
    }
  }
}

void AppPrint::PrintAlarms() {
  const CAnyApp& app = NeedObject(p_.instrument.DAppl());
  sectionStart("Alarms");
  pen_.Line("Alarm table enabled: " + PrintMark(app.AlarmEnabled()));
  pen_.EmptyLine();
  // Decides whether the "Invert Relay" column is printed. The rows below carry its cell in both
  // cases; the count of 10 or 11 in the table is what is passed on to the pen. Only with 11
  // columns is the table wider than 190 mm and shrunk.
  const bool invert = NeedObject(p_.instrument.ICompatibility()).CheckVersionSupportApplication(appInvertRelay, etTrueIfValid);
  const Table table = fitted({{"#", "Active", "Param Type", "Parameter", "Min", "Max", "Alarm On", "Invert Alarm", "Relay",
                     "Relay #", "Invert Relay"},
                    {8, 8.6, 45.91, 40, 8.2, 8.2, 18, 17, 8.2, 22, 17},
                    invert ? 11 : 10,
                    8,
                    8});
  headerRow(table);
  std::vector<Row> rows;
  for (std::int32_t n = 1; n <= kAlarmRecords; ++n) {
    const CAAAlarmRec& r = NeedObject(app.AlarmerComp(n));
    if (r.ParamType() == 0) continue;
    const auto type = static_cast<std::int16_t>(r.ParamType());
    std::int32_t position = 0;
    // The "all sample types" flag takes precedence over the stored sample type, which is then not
    // looked at.
    const std::int16_t sampleType = r.OutOnAllSampleTypes() ? kAllSampleTypes : r.OutOnSampleType();
    // The size is read before the row is added, so the first row gets number 1. The first argument
    // of GetParameterName picks the kind of name: 1 for the parameter type, 3 for the parameter, 0
    // for the sample type and 2 for the relay.
    rows.push_back({static_cast<std::int32_t>(rows.size() + 1), PrintMark(r.Enabled()),
                    p_.names.GetParameterName(1, type, position, 0),
                    p_.names.GetParameterName(3, r.CompID(), position, type), number(r.MinimumValue()),
                    number(r.MaximumValue()), p_.names.GetParameterName(0, sampleType, position, 0),
                    PrintMark(r.InvertAlarm()), PrintMark(r.ToRelay()), p_.names.GetParameterName(2, r.RelayNr(), position, 0),
                    PrintMark(r.InvertRelay())});
  }
  rowsCheckedBefore(rows, table);
}

void AppPrint::PrintTimedRelays() {
  const CAnyApp& app = NeedObject(p_.instrument.DAppl());
  sectionStart("Timed relays");
  const Table table = fitted({{"#", "Event", "delay [s]", "Timed Relay", "Relay State"},
                    {8.818, 45.91, 21.164, 74.365, 28.218}, 5, 8, 8});
  headerRow(table);
  std::vector<Row> rows;
  for (std::int32_t n = 1; n <= kTimedRelayRecords; ++n) {
    const CAATXEvents& r = NeedObject(app.TX(n));
    // Entries with an event of 0 or less are left out, and the rest are numbered without gaps.
    if (r.EventID() <= 0) continue;
    rows.push_back({static_cast<std::int32_t>(rows.size() + 1), p_.names.GetTimedRelayColumnName(0, r.EventID()),
                    r.ActionTimeSeconds(), p_.names.GetTimedRelayColumnName(1, r.RelayNr()),
                    p_.names.GetTimedRelayColumnName(2, r.RelayActivated() ? 1 : 0)});
  }
  rowsCheckedBefore(rows, table);
}

void AppPrint::PrintAnalogOutputs() {
  CAnyApp& app = NeedObject(p_.instrument.DAppl());
  const std::int32_t outputs = NeedObject(p_.instrument.DConfig()).Max420mASignals();
  sectionStart("Analog outputs");
  // Support for this feature brings in two things together: the two "Ignore" lines above the table
  // and the ninth column, "Startup Signal%".
  const bool ignore =
      NeedObject(p_.instrument.ICompatibility()).CheckVersionSupportApplication(appIgnoreZeroConc, etTrueIfValid);
  // The value follows where the label ended.
  const auto setting = [this](const std::string& label, bool value) {
    p_.frame.PrintTextAt(kLeft, surface().CurrentY(), label, false, false);
    p_.frame.PrintTextAt(surface().CurrentX(), surface().CurrentY(), PrintMark(value), true, false);
  };
  setting("Analog output table enabled: ", app.IOEnabled());
  if (ignore) {
    setting("Ignore Zero peak concentrations: ", app.IOIgnoreZeroConc());
    setting("Ignore out of range peak concentrations: ", app.IOIgnoreOutOfRangeConc());
  }
  pen_.EmptyLine();
  // Too wide in both forms: eight columns take 196.31 mm and are scaled by about 0.968, nine take
  // 217.51 mm and are scaled by about 0.874, which brings the 8-point text down to about 7.
  const Table table = fitted({{"Analog Chan", "Param Type", "Parameter", "Low Signal X1", "High Signal X2", "Output% Y1",
                     "Output% Y2", "Update On", "Startup Signal%"},
                    {17.3, 45.91, 40, 20.2, 21.2, 17.2, 17.2, 17.3, 21.2},
                    ignore ? 9 : 8,
                    8,
                    8});
  headerRow(table);
  std::vector<Row> rows;
  for (std::int32_t n = 1; n <= outputs; ++n) {
    const auto record = app.IOComp(n);
    if (!record) break;  // the configuration reports more outputs than the application holds
    CAAAnalogOutRec& r = *record;
    if (r.ParamType() == 0) continue;
    const auto type = static_cast<std::int16_t>(r.ParamType());
    // Replaces a negative sample type with 0 in the instrument's own record, not in a copy, which
    // is why `app` isn't const in this method. It has to come before the lookup below, which reads
    // the value back.
    if (r.OutOnSampleType() < 0) r.OutOnSampleType(0);
    const std::string updateOn = p_.names.GetAnalogOutputColumnName(0, r.OutOnSampleType(), 0);
    rows.push_back({"Channel " + std::to_string(rows.size() + 1), p_.names.GetAnalogOutputColumnName(1, type, 0),
                    p_.names.GetAnalogOutputColumnName(3, r.CompID(), type), number(r.LowConc()),
                    number(r.HighConc()), single(r.LowSignal()), single(r.HighSignal()), updateOn,
                    single(r.StartupSignal())});
  }
  rowsCheckedBefore(rows, table);
}

void AppPrint::PrintAnalogInputs() {
  const CAnyApp& app = NeedObject(p_.instrument.DAppl());
  const std::int32_t inputs = NeedObject(p_.instrument.DConfig()).MaxAnalogInputs();
  sectionStart("Analog inputs");
  const Table table = fitted({{"Chan.", "Gain", "Offset"}, {15, 24.671, 24.671}, 3, 10, 8});
  headerRow(table);
  std::vector<Row> rows;
  for (std::int32_t n = 1; n <= inputs; ++n) {
    // No entry is filtered out here, so n is both the record number and the channel printed. The
    // loop ends at the first absent record, even if the configuration reports more inputs.
    const auto record = app.AnalIn(n);
    if (!record) break;
    rows.push_back({n, number(record->ScaleFac()), number(record->Offset())});
  }
  rowsCheckedBefore(rows, table);
}

void AppPrint::PrintDigitalInputs() {
  const CAnyApp& app = NeedObject(p_.instrument.DAppl());
  const std::int32_t inputs = NeedObject(p_.instrument.DConfig()).MaxDigitalInputs();
  sectionStart("Digital inputs");
  const Table table = fitted({{"Digital Input", "Function"}, {79.365, 52.91}, 2, 10, 8});
  headerRow(table);
  std::vector<Row> rows;
  for (std::int32_t n = 1; n <= inputs; ++n) {
    const auto record = app.DI(n);
    if (!record) break;
    // GetIOPointName sets this as well as returning the name, so the call needs a statement of its
    // own before the row is built. A negative position adds a question mark: input 3 with a point
    // named P reads "3(P )", or "3(P ? )" when the position is negative.
    std::int32_t position = 0;
    const std::string point = p_.names.GetIOPointName(static_cast<std::int16_t>(n), position, 3);
    rows.push_back({std::to_string(n) + "(" + point + (position < 0 ? " ? )" : " )"),
                    vocabulary::ComboBoxTypeLib::GetDigitalInputFunctionName(0, record->DIAssignedFunction())});
  }
  rowsCheckedBefore(rows, table);
}

}  // namespace workbench::printing
