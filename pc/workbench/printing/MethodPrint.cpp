/*
 * Prints the instrument's method as one job and reads everything from the instrument's objects.
 * PrintMethod sets the order of the sections and closes the job. Text goes out either through
 * pen_, as lines and table rows, or through p_.frame at explicit x and y positions; both work on
 * one surface with one cursor, so the order of the calls is the order on paper. Channels are
 * numbered from 1 to 4 throughout. The channel, event, calibration point and peak tables watch for
 * a full page and repeat their header row on the next one.
 */
#include "MethodPrint.h"

#include "ComboBoxTypeLib.h"
#include "GenericNumber.h"
#include "IInstrument.h"
#include "MethodText.h"

namespace workbench::printing {

namespace {

constexpr double kLeft = PrintPen::kLeft;
const std::string kDegree = "\xC2\xB0";  // the degree sign
constexpr std::int32_t kChannels = 4;
constexpr std::int32_t kPeakRows = 29;
constexpr std::int32_t kResearchMode = 4;  // EAppRunMode armResearch
// The advanced settings list the export categories the results export writes (0-8).
constexpr std::int32_t kExportCategories = 9;

// Column widths, not positions: a table row starts at 10 mm and adds them up, so the headings
// stand at 10, 59.383, 92.383, 125.383 and 158.383.
const std::vector<double> kChannelColumns = {49.383, 33, 33, 33, 33};
// Absolute x positions of the four channel cells in the instrument table. They must follow
// kChannelColumns, whose headings begin at 59.383, 92.383 and so on; a changed width there needs
// the same shift here.
const double kChannelCells[kChannels] = {59, 92, 125, 158};
const std::vector<double> kPointColumns = {60, 28.218, 15.873, 28.218, 28.218};
// One caption column and four peak columns, 35 + 4 x 37 = 183 mm in all. The four peak columns
// match the limit of 4 that the peak block passes to peakRows.
const std::vector<double> kPeakColumns = {35, 37, 37, 37, 37};
// Absolute positions, unlike the width lists above: the event table places each cell itself and
// does not go through TableRow.
const double kEventColumns[] = {10, 18.818, 34.691, 91.038, 119.256};

std::string number(double value) { return WorkbenchGeneric::DoubleText(value); }
std::string single(float value) { return WorkbenchGeneric::SingleText(value); }
// Takes a double down to single precision before it becomes text, so the digits printed are those
// of a float and not the longer tail of the double.
std::string toSingle(double value) { return single(WorkbenchGeneric::ToSingle(WorkbenchGeneric::CellValue(value))); }
std::string onOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

void MethodPrint::lineFeed() { surface().Print("", true); }

// The event, calibration and advanced sections print a "not installed" text when this is false,
// whereas the peak identification leaves the channel out altogether.
bool MethodPrint::installed(std::int32_t channel) const {
  return NeedObject(NeedObject(p_.instrument.DConfig()).Channel(channel)).ChanInstalled();
}

void MethodPrint::PrintMethod() {
  if (!p_.frame.SetupPrinter(kPortrait)) return;
  // Page 1 gets its header straight from the frame; the later pages are opened through pen_, which
  // was built with the same document kind.
  p_.frame.PrintPageHeader(pdkMethod, 1);
  PrintInstrumentMethod();
  pen_.NewPage();
  PrintIntegrationEvents();
  // No new page is asked for before this call, because the peak identification opens its own; one
  // here as well would add a page with no table on it.
  PrintPeakIdentification();
  pen_.NewPage();
  PrintCalibration();
  pen_.NewPage();
  PrintAdvancedSettings();
  // The job is closed here and not in the last section, because PrintAdvancedSettings returns
  // early outside research mode and the document must still end.
  surface().EndDoc();
}

// ---- Instrument Method -------------------------------------------------------------------------

void MethodPrint::PrintInstrumentMethod() {
  pen_.EmptyLine();
  pen_.Font(12, true);
  p_.frame.PrintTextAt(kLeft, surface().CurrentY(), "Instrument Method", false, true);
  pen_.Font(10, false);
  PrintGeneralSettings();
  PrintChannelParameters();
}

void MethodPrint::PrintGeneralSettings() {
  const CMethod& method = NeedObject(p_.instrument.DMethod());
  const CConfig& config = NeedObject(p_.instrument.DConfig());
  pen_.Font(10, true);
  // The heading is set 8.818 mm below the cursor, which leaves a gap under the section title
  // without printing an empty line.
  p_.frame.PrintTextAt(kLeft, surface().CurrentY() + 8.818, "General instrument settings", false, true);
  pen_.Font(10, false);
  pen_.EmptyLine();
  pen_.Line("Sample time [s]: " + std::to_string(method.SamplingTime()) + " sec");
  // Label and value are printed in two steps on the same line: the value starts at the CurrentX
  // that the label leaves behind, so nothing may be printed between the two calls.
  p_.frame.PrintTextAt(kLeft, surface().CurrentY(), "Sample Line temperature [" + kDegree + "C]: ", false, false);
  const std::string inlet =
      config.HeatedSampleInlet() ? std::to_string(method.SampleInletTemp()) + kDegree + "C" : "Not Installed";
  p_.frame.PrintTextAt(surface().CurrentX(), surface().CurrentY(), inlet, true, false);
  pen_.Line("Stabilizing time [s]: " + std::to_string(method.StabilizingTime()) + " sec");
}

void MethodPrint::PrintChannelHeaderRow() {
  pen_.Font(10, true);
  pen_.TableRow({"Parameter", "Channel 1", "Channel 2", "Channel 3", "Channel 4"}, kChannelColumns, true);
  pen_.Font(10, false);
}

// Works in two passes. The first looks at the four channels and finds out which optional features
// are present; the second prints the rows, leaving out those whose feature no installed channel
// has. The cell texts come from small functions in a row table, so a new parameter needs one more
// entry there and no change to the printing loop.
void MethodPrint::PrintChannelParameters() {
  pen_.EmptyLine();
  pen_.Font(10, true);
  pen_.Line("Channel Specific parameters");
  pen_.Font(10, false);
  PrintChannelHeaderRow();

  const CMethod& method = NeedObject(p_.instrument.DMethod());
  const CConfig& config = NeedObject(p_.instrument.DConfig());
  // Holds pointers into the configuration and method objects, not copies, so those objects must
  // stay as they are until the table is printed.
  struct Channel {
    bool installed;
    const CChannelConfig* config;
    const CChannelMethod* method;
  };
  std::vector<Channel> channels;
  // Each flag becomes true as soon as one installed channel has the feature, and then the row is
  // printed for all four columns. With a heated injector on channel 2 only, the injector row shows
  // a temperature there and "n/a" for the other installed channels.
  bool pressure = false, programmed = false, injectorHeat = false, backflush = false;
  for (std::int32_t n = 1; n <= kChannels; ++n) {
    const CChannelConfig& c = NeedObject(config.Channel(n));
    const CChannelMethod& m = NeedObject(method.Channel(n));
    channels.push_back({c.ChanInstalled(), &c, &m});
    // The entry is stored before this test so that channels keeps four elements and index n - 1
    // stays valid; a channel that is not installed just has no say in which rows appear.
    if (!c.ChanInstalled()) continue;
    pressure = pressure || c.Egc();
    // A programmed pressure counts only together with Egc, so a program flag set in the method of
    // a channel without Egc does not bring up the time and rise rows.
    programmed = programmed || (c.Egc() && m.EgcProgrammed());
    injectorHeat = injectorHeat || c.InjHeatEnabled();
    backflush = backflush || c.BackflushEnabled();
  }
  const std::string unit = NeedObject(p_.instrument.IOsprey()).GetPressureDim();
  const auto na = std::string("n/a");
  const auto tcd = [](const CChannelConfig& c) { return c.DetectorType() == 0; };
  const auto prog = [](const CChannelConfig& c, const CChannelMethod& m) { return c.Egc() && m.EgcProgrammed(); };

  // The cell functions capture the locals above by reference, so the table may be used only inside
  // this function. A cell is called for installed channels alone, but it must itself answer "n/a"
  // when its channel lacks the feature, because the row may be shown for another channel's sake.
  struct Row {
    std::string label;
    bool shown;
    std::function<std::string(std::int32_t, const CChannelConfig&, const CChannelMethod&)> cell;
  };
  const std::vector<Row> rows = {
      {"Column temperature [" + kDegree + "C] ", true,
       [](std::int32_t, const CChannelConfig&, const CChannelMethod& m) { return std::to_string(m.ColTemp()); }},
      {"Injector temperature [" + kDegree + "C] ", injectorHeat,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         return c.InjHeatEnabled() ? std::to_string(m.InjTemp()) : na;
       }},
      {"Injection time [ms]", true,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         // This row leaves the cell blank for a detector type other than 0, where the TCD rows
         // further down write "n/a".
         return tcd(c) ? std::to_string(m.InjTime()) : std::string();
       }},
      {"Backflush to vent time [s]", backflush,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         return c.BackflushEnabled() ? number(m.BFTime()) : na;
       }},
      {"Detector type", true,
       [](std::int32_t, const CChannelConfig& c, const CChannelMethod&) {
         return std::string(c.DetectorType() == 2 ? "DMD detector" : "TCD detector");
       }},
      {"Detector State", true,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         // The same DetectorOn flag reads differently by detector: On or Off for type 0, Analysis
         // or Tuning for the others.
         if (tcd(c)) return onOff(m.DetectorOn());
         return std::string(m.DetectorOn() ? "Analysis" : "Tuning");
       }},
      {"TCD Invert signal", true,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         return tcd(c) ? onOff(m.InvertSignal()) : na;
       }},
      {"TCD Sensitivity", true,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         std::int16_t code = m.Sensitivity();
         return tcd(c) ? NeedObject(p_.instrument.IOsprey()).GetSensitivity(code) : na;
       }},
      {"TCD Limit Check", true,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         return tcd(c) ? onOff(m.LimitCheckON()) : na;
       }},
      {"Pressure mode", pressure,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         if (!c.Egc()) return na;
         return std::string(m.EgcProgrammed() ? "Programmed" : "Static");
       }},
      {"Initial Pressure", pressure,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         return c.Egc() ? std::to_string(m.EgcInitP()) : na;
       }},
      {"Initial Time [s]", programmed,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         return prog(c, m) ? std::to_string(m.EgcInitTime()) : na;
       }},
      {"Pressure rise [" + unit + "/min]", programmed,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         return prog(c, m) ? std::to_string(m.EgcRiseP()) : na;
       }},
      {"Final Pressure [" + unit + "]", programmed,
       [&](std::int32_t, const CChannelConfig& c, const CChannelMethod& m) {
         return prog(c, m) ? std::to_string(m.EgcFinalP()) : na;
       }},
      {"Calculated final time [s]", programmed,
       [&](std::int32_t n, const CChannelConfig& c, const CChannelMethod& m) {
         std::int32_t channel = n;
         return prog(c, m) ? single(NeedObject(p_.instrument.IOsprey()).GetCalcPressureFinalTime(channel)) : na;
       }},
      {"RunTime [s]", true,
       [](std::int32_t, const CChannelConfig&, const CChannelMethod& m) { return std::to_string(m.Runtime()); }},
  };

  // "Not Installed" appears once per missing channel, in the first printed row, and the cells
  // below it stay blank. That row is the column temperature, which is always shown. The flag falls
  // only after all four cells, so several missing channels are each marked.
  bool first = true;
  for (const Row& row : rows) {
    if (!row.shown) continue;
    p_.frame.PrintTextAt(kLeft, surface().CurrentY(), row.label, false, true);
    for (std::int32_t n = 1; n <= kChannels; ++n) {
      const Channel& ch = channels[static_cast<std::size_t>(n - 1)];
      std::string text;
      if (ch.installed)
        text = row.cell(n, *ch.config, *ch.method);
      else if (first)
        text = "Not Installed";
      p_.frame.PrintTextAt(kChannelCells[n - 1], surface().CurrentY(), text, false, true);
    }
    first = false;
    // The test comes after a row and before moving down: either the next row starts a new page
    // under a repeated header, or the cursor goes down one line. Doing both would leave a gap
    // below the header.
    if (pen_.NextLineReachesLimit()) {
      pen_.NewPage();
      surface().FontSize(10);
      PrintChannelHeaderRow();
    } else {
      pen_.EmptyLine();
    }
  }
  pen_.EmptyLine();
}

// ---- Integration events and advanced settings --------------------------------------------------

void MethodPrint::SetTableFont() { surface().FontSize(10); }

void MethodPrint::PrintEventHeaderRow() {
  pen_.Font(10, true);
  const char* const headings[] = {"#", "Active", "Event ID", "Start Time"};
  for (std::size_t i = 0; i < 4; ++i)
    p_.frame.PrintTextAt(kEventColumns[i], surface().CurrentY(), headings[i], false, true);
  p_.frame.PrintTextAt(kEventColumns[4], surface().CurrentY(), "Value", true, false);
  pen_.Font(10, false);
}

void MethodPrint::PrintIntegrationEvents() {
  const CMethodIntegrationEvents& events = NeedObject(p_.instrument.DMethIntEvents());
  // Run after each channel line and each event row. When PageCheck reports a new page, the
  // headings are printed again and the font size is set back for the rows that follow.
  const auto check = [this] {
    if (!pen_.PageCheck()) return;
    PrintEventHeaderRow();
    SetTableFont();
  };
  pen_.Font(12, true);
  pen_.Line("Integration Events ");
  pen_.Font(10, false);
  for (std::int32_t n = 1; n <= kChannels; ++n) {
    lineFeed();
    if (!installed(n)) {
      pen_.Font(10, true);
      pen_.Line("Channel " + std::to_string(n) + " Not installed");
      pen_.Font(10, false);
      check();
      continue;
    }
    pen_.Font(10, true);
    pen_.Line("Channel " + std::to_string(n));
    pen_.Font(10, false);
    check();
    const CChannelMethIntEvents& channel = NeedObject(events.Channel(n));
    // Numbers the printed events from 0 and counts only the slots in use. With events in slots 1
    // and 4, the rows are numbered 0 and 1.
    std::int32_t counter = 0;
    for (std::int32_t i = 1; i <= 30; ++i) {
      const CMethIntEventRecord& e = NeedObject(channel.Events(i));
      // The 30 slots may have gaps, so an empty one is skipped and does not end the loop.
      if (e.EventID() <= 0) continue;
      // The height is read once, so that all five cells of the event share one line whatever the
      // printing does to the cursor.
      const double y = surface().CurrentY();
      p_.frame.PrintTextAt(kEventColumns[0], y, std::to_string(counter), false, true);
      p_.frame.PrintTextAt(kEventColumns[1], y, PrintMark(e.Enabled()), false, true);
      p_.frame.PrintTextAt(kEventColumns[2], y, vocabulary::ComboBoxTypeLib::GetIntegrationEventName(e.EventID()), false, true);
      p_.frame.PrintTextAt(kEventColumns[3], y, single(e.StartTime()), false, true);
      p_.frame.PrintTextAt(kEventColumns[4], y, single(e.Value()), true, false);
      ++counter;
      check();
    }
  }
}

void MethodPrint::PrintAdvancedSettings() {
  if (!p_.frame.SetupPrinter(kPortrait)) return;
  const CMethodEnhanced& enhanced = NeedObject(p_.instrument.DMethEnh());
  pen_.EmptyLine();
  pen_.Font(12, true);
  pen_.Line("Method Advanced Settings");
  pen_.Font(10, false);
  pen_.EmptyLine();
  if (enhanced.ExportToFile()) {
    pen_.Line("Export functionality activated: Yes");
    pen_.Line("File exported to : " + enhanced.ExportFile());
    pen_.EmptyLine();
    pen_.Line("Exported params");
    bool any = false;
    for (std::int32_t k = 0; k < kExportCategories; ++k) {
      // The same test as the results export, so the list shows what is written.
      if (NeedObject(enhanced.Param(k)).ParamID() != 1) continue;
      pen_.Line("\t-" + Method::GetExportName(k));
      any = true;
    }
    // Keeps the list from ending in a bare heading when export is on but no category is selected.
    if (!any) pen_.Line("\t-n/a");
  } else {
    pen_.Line("Export functionality activated : No");
    pen_.Line("File exported to : n/a");
  }
  if (NeedObject(p_.instrument.DAppStatus()).RunMode() != kResearchMode) return;

  lineFeed();
  pen_.Font(10, true);
  pen_.Line("Advanced R&D Export functionality");
  pen_.Font(10, false);
  lineFeed();
  p_.frame.PrintTextAt(0, surface().CurrentY(),
                       std::string("Export function to Quillsheet activated : ") +
                           (enhanced.ExportToQuillsheet() ? "Yes" : "No"),
                       true, false);
  lineFeed();
  // The block below is printed column by column: first the captions downwards, then each channel
  // from this height again. The height belongs to the current page, so captions and values have to
  // stay on one page to line up.
  const double top = surface().CurrentY();
  pen_.Font(10, true);
  pen_.Line("Parameter");
  pen_.Font(10, false);
  // The order of these captions must match the order of the values in the channel loop; nothing
  // but the line count ties a value to its caption.
  for (const char* label : {"PEKR On/Off", "Noise reduction", "Relative Threshold", "Compute Baseline",
                            "Spike Reduction", "Delta time", "Delay time"})
    pen_.Line(label);
  const CMethodIntegrationEvents& events = NeedObject(p_.instrument.DMethIntEvents());
  for (std::int32_t n = 1; n <= kChannels; ++n) {
    // Gives 59.383, 92.383, 125.383 and 158.383, the same places as the channel headings of the
    // kChannelColumns tables.
    const double x = 59.383 + 33.0 * (n - 1);
    surface().CurrentY(top);
    const bool on = installed(n);
    pen_.Font(10, true);
    p_.frame.PrintTextAt(x, surface().CurrentY(), on ? "Channel " + std::to_string(n) : "Not installed", true, true);
    pen_.Font(10, false);
    // Only the heading is printed for a missing channel, so the cursor then stands just below it
    // and not at the foot of the block. Text added after the loop would have to set its own
    // height.
    if (!on) continue;
    const CChannelMethIntEvents& c = NeedObject(events.Channel(n));
    // PEKROnOff is read from the object shared by all channels, so its value is the same in every
    // column; the other six are the channel's own.
    for (const std::string& value :
         {onOff(events.PEKROnOff()), std::to_string(c.NoiseReduction()), std::to_string(c.RelativeThreshold()),
          std::to_string(c.ComputeBaseline()), number(c.SpikeReduction()), toSingle(c.DeltaTime()),
          number(c.DelayTime())})
      p_.frame.PrintTextAt(x, surface().CurrentY(), value, true, true);
  }
}

// ---- Calibration -------------------------------------------------------------------------------

void MethodPrint::PrintCalibPointHeaderRow(const std::vector<double>& widths, std::int32_t count) {
  pen_.Font(10, true);
  pen_.TableRow({"Peakname", "Point #", "Level", "Amount", "Area"}, widths, count, true);
  pen_.Font(10, false);
}

void MethodPrint::PrintCalibration() {
  const CMethodCalibration& calibration = NeedObject(p_.instrument.DMethCalib());
  const CMethodPeakTable& peaks = NeedObject(p_.instrument.DMethPkTable());
  pen_.EmptyLine();
  pen_.Font(12, true);
  pen_.Line("Method peak calibration");
  pen_.Font(10, true);
  pen_.EmptyLine();
  pen_.Line("Calibration settings");
  pen_.Font(10, false);
  if (calibration.TotalCalibLevels() > 0)
    pen_.Line("Total Calibration levels : " + vocabulary::ComboBoxTypeLib::GetCalibrationOptionName(4, calibration.TotalCalibLevels()));
  pen_.Line("Calibration Check alarm : " + onOff(calibration.CalibCheck()));
  pen_.Line("Initial Calibration : " + onOff(calibration.InitialRFRun()));
  pen_.Line("Update Retention on : " + vocabulary::ComboBoxTypeLib::GetCalibrationOptionName(3, calibration.RetUpdateRunType()));
  pen_.Line("Download RF Coeffincient : " + onOff(calibration.DownloadRFCoeff()));

  pen_.EmptyLine();
  pen_.TableRow({"Parameter", "Channel 1", "Channel 2", "Channel 3", "Channel 4"}, kChannelColumns, true);
  using Cell = std::function<std::string(const CChannelCalibration&)>;
  // The first argument of GetCalibrationOptionName picks the list of names: 0, 1 and 2 for these
  // rows, 3 and 4 for the settings above. The second is the code stored in the calibration.
  const std::pair<const char*, Cell> rows[] = {
      {"Response mode", [](const CChannelCalibration& c) { return vocabulary::ComboBoxTypeLib::GetCalibrationOptionName(0, c.ResponseMode()); }},
      {"Calibration mode", [](const CChannelCalibration& c) { return vocabulary::ComboBoxTypeLib::GetCalibrationOptionName(1, c.CalibrationType()); }},
      {"R.F. TYPE", [](const CChannelCalibration& c) { return vocabulary::ComboBoxTypeLib::GetCalibrationOptionName(2, c.FactorType()); }},
      {"R.F. unknown peak",
       [](const CChannelCalibration& c) {
         // The sign carries the mode: a negative factor means relative and its size is not
         // printed, while zero and above are printed as an absolute factor.
         return c.RFUnknownPeaks() < 0 ? std::string("Rel.") : "Abs. " + number(c.RFUnknownPeaks());
       }},
      {"Retention update perc", [](const CChannelCalibration& c) { return std::to_string(c.RetTimeUpdatePerc()); }},
  };
  bool first = true;
  for (const auto& [label, cell] : rows) {
    std::vector<PrintCell> cells = {label};
    for (std::int32_t n = 1; n <= kChannels; ++n)
      cells.emplace_back(installed(n) ? cell(NeedObject(calibration.Channel(n))) : first ? "Not Installed" : "");
    pen_.TableRow(cells, kChannelColumns, false);
    first = false;
  }

  surface().FontSize(10);
  const auto count = static_cast<std::int32_t>(kPointColumns.size());
  for (std::int32_t n = 1; n <= kChannels; ++n) {
    pen_.PageCheck();
    pen_.EmptyLine();
    if (!installed(n)) {
      pen_.PageCheck();
      pen_.Font(10, true);
      pen_.Line("Channel " + std::to_string(n) + " Not installed");
      pen_.Font(10, false);
      continue;
    }
    pen_.PageCheck();
    pen_.Line("Channel " + std::to_string(n));
    pen_.PageCheck();
    PrintCalibPointHeaderRow(kPointColumns, count);
    const CChannelMethPeakTable& table = NeedObject(peaks.Channel(n));
    const CChannelCalibration& channel = NeedObject(calibration.Channel(n));
    // Row p of the peak table and row p of the channel's calibration belong to the same peak, so
    // both are read with one index. A peak without calibration points prints no row.
    for (std::int32_t p = 1; p <= kPeakRows; ++p) {
      const CMethPeakTableRecord& peak = NeedObject(table.Tbl(p));
      if (peak.PeakID() <= 0) continue;
      if (pen_.PageCheck()) PrintCalibPointHeaderRow(kPointColumns, count);
      const CPeakCalibrationRslt& points = NeedObject(channel.Tbl(p));
      for (std::int32_t j = 0; j < points.TotalCalibPoints(); ++j) {
        // A break inside a peak's points also repeats the peak name above the headings, whereas
        // the break tested before the first point repeats the headings alone.
        if (pen_.PageCheck()) {
          pen_.EmptyLine();
          pen_.Line(peak.PkName());
          PrintCalibPointHeaderRow(kPointColumns, count);
        }
        // Points are stored from 0 and printed from 1.
        pen_.TableRow({peak.PkName(), j + 1, std::to_string(points.LevelNr(j)),
                  WorkbenchGeneric::FormatNumber(points.Amount(j), 6),
                  WorkbenchGeneric::FormatNumber(points.Area(j), 6)},
                 kPointColumns, false);
      }
    }
  }
}

// ---- Peak identification -----------------------------------------------------------------------

void MethodPrint::SetTableFontBold(bool bold) { pen_.Font(10, bold); }

// Returns row numbers in rising order, with a start below 1 taken as 1. With peaks in rows 2, 5,
// 6, 9 and 12 and a limit of 4, start 1 gives 2, 5, 6, 9 and start 10 gives 12 alone; an empty
// result means that no peak is left.
std::vector<std::int32_t> MethodPrint::peakRows(std::int32_t channel, std::int32_t start, std::size_t limit) const {
  const CChannelMethPeakTable& table = NeedObject(NeedObject(p_.instrument.DMethPkTable()).Channel(channel));
  std::vector<std::int32_t> rows;
  for (std::int32_t p = std::max(start, 1); p <= kPeakRows && rows.size() < limit; ++p)
    if (NeedObject(table.Tbl(p)).PeakID() > 0) rows.push_back(p);
  return rows;
}

void MethodPrint::PrintPeakIdentification() {
  // Overwrites the shared selection before anything is printed, so this path prints every row of
  // the block whatever was ticked before, and the flags stay set afterwards.
  p_.selection.ColumnFlags.fill(true);
  pen_.NewPage();
  pen_.EmptyLine();
  pen_.Font(12, true);
  pen_.Line("Peak Identification Table");
  pen_.Font(10, false);
  bool first = true;
  for (std::int32_t n = 1; n <= kChannels; ++n) {
    if (!installed(n)) continue;
    // The first installed channel shares the page with the title; each later one starts a new
    // page.
    if (!first) pen_.NewPage();
    first = false;
    pen_.EmptyLine();
    SetTableFontBold(true);
    pen_.Line("Channel " + std::to_string(n));
    SetTableFontBold(false);
    const auto count = static_cast<std::int32_t>(kPeakColumns.size());
    // PrintPeakBlock moves start to the last row it printed, and the loop's increment steps past
    // it. With peaks in rows 2, 5, 6, 9 and 12, the first block sets start to 9, the second begins
    // at 10 and prints row 12, and the call from 13 finds nothing and ends the loop.
    for (std::int32_t start = 1; start <= kPeakRows; ++start)
      if (PrintPeakBlock(n, kPeakColumns, count, start)) break;
  }
}

void MethodPrint::PrintPeakBlockHeader(std::int32_t channel, const std::vector<double>& widths, std::int32_t count,
                                       std::int32_t start) {
  const CChannelMethPeakTable& table = NeedObject(NeedObject(p_.instrument.DMethPkTable()).Channel(channel));
  pen_.PageCheck();
  pen_.EmptyLine();
  SetTableFontBold(true);
  std::vector<PrintCell> cells = {"Peakname"};
  // Looks up the peaks again with the same start and limit as the block, which is what keeps each
  // name above its own values. The two limits must be changed together.
  for (std::int32_t p : peakRows(channel, start, 4)) cells.emplace_back(NeedObject(table.Tbl(p)).PkName());
  pen_.TableRow(cells, widths, count, true);
  SetTableFontBold(false);
}

bool MethodPrint::PrintPeakBlock(std::int32_t channel, const std::vector<double>& widths, std::int32_t count,
                                 std::int32_t& start) {
  if (start < 1) start = 1;
  const std::vector<std::int32_t> rows = peakRows(channel, start, 4);
  if (rows.empty()) return true;
  const CChannelMethPeakTable& table = NeedObject(NeedObject(p_.instrument.DMethPkTable()).Channel(channel));
  std::vector<const CMethPeakTableRecord*> peaks;
  for (std::int32_t p : rows) peaks.push_back(&NeedObject(table.Tbl(p)));

  using Cell = std::function<std::string(const CMethPeakTableRecord&)>;
  // Turns a getter of the record into a cell function, so the eight level rows need no lambda
  // each. It accepts only const getters that return double.
  const auto levelRow = [](double (CMethPeakTableRecord::*level)() const) {
    return Cell([level](const CMethPeakTableRecord& r) { return number((r.*level)()); });
  };
  // The position in this table is also the index into ColumnFlags, so entries may not be reordered
  // or inserted without changing the selection to match. Index 0 is "Active" and 23 the last. Of
  // the two "Manual RF" rows, the first marks whether the factor is used and the second gives its
  // value.
  const std::pair<const char*, Cell> table24[] = {
      {"Active", [](const CMethPeakTableRecord& r) { return PrintMark(r.Enabled()); }},
      {"ID", [](const CMethPeakTableRecord& r) { return std::to_string(r.PeakID()); }},
      {"Ret. time", [](const CMethPeakTableRecord& r) { return single(r.RetTime()); }},
      {"Rel.Ret. Window", [](const CMethPeakTableRecord& r) { return std::to_string(r.RetWindow()); }},
      {"Abs. Ret Window", [](const CMethPeakTableRecord& r) { return single(r.AbsWindow()); }},
      {"Ref", [](const CMethPeakTableRecord& r) { return PrintMark(r.RefPeak()); }},
      {"Select mode", [](const CMethPeakTableRecord& r) { return vocabulary::ComboBoxTypeLib::GetPeakTableOptionName(0, r.SelectMode()); }},
      {"Rel.Ret. Peak", [](const CMethPeakTableRecord& r) { return PrintMark(r.RRTPeakNumber() == 1); }},
      {"Level 1", levelRow(&CMethPeakTableRecord::Level1)},
      {"Level 2", levelRow(&CMethPeakTableRecord::Level2)},
      {"Level 3", levelRow(&CMethPeakTableRecord::Level3)},
      {"Level 4", levelRow(&CMethPeakTableRecord::Level4)},
      {"Level 5", levelRow(&CMethPeakTableRecord::Level5)},
      {"Level 6", levelRow(&CMethPeakTableRecord::Level6)},
      {"Level 7", levelRow(&CMethPeakTableRecord::Level7)},
      {"Level Corr", levelRow(&CMethPeakTableRecord::LevelField)},
      {"Curve Type", [](const CMethPeakTableRecord& r) { return vocabulary::ComboBoxTypeLib::GetPeakTableOptionName(1, r.Model()); }},
      {"Through Origin", [](const CMethPeakTableRecord& r) { return PrintMark(r.ForceThruOrigin()); }},
      {"RF OtherPeak", [](const CMethPeakTableRecord& r) { return std::to_string(r.UseRFfromOther()); }},
      {"Intercept Coeff.", [](const CMethPeakTableRecord& r) { return toSingle(r.InterceptCoeff()); }},
      {"Linear Coeff.", [](const CMethPeakTableRecord& r) { return toSingle(r.LinearCoeff()); }},
      {"Quadratic Coeff.", [](const CMethPeakTableRecord& r) { return toSingle(r.QuadraticCoeff()); }},
      {"Manual RF", [](const CMethPeakTableRecord& r) { return PrintMark(r.UseManualRF()); }},
      {"Manual RF", [](const CMethPeakTableRecord& r) { return number(r.ManualRF()); }},
  };

  PrintPeakBlockHeader(channel, widths, count, start);
  for (std::size_t k = 0; k < std::size(table24); ++k) {
    // A row whose column the print selection leaves out is not printed.
    if (!p_.selection.ColumnFlags[k]) continue;
    if (pen_.PageCheck()) {
      pen_.EmptyLine();
      PrintPeakBlockHeader(channel, widths, count, start);
    }
    std::vector<PrintCell> cells = {table24[k].first};
    // One cell per peak in the block; a last block of two peaks gives three cells, caption
    // included, although count stays 5.
    for (const CMethPeakTableRecord* peak : peaks) cells.emplace_back(table24[k].second(*peak));
    pen_.TableRow(cells, widths, count, false);
  }
  // Set only after the last row, because a page break inside the loop prints the header again from
  // start; moving it earlier would put the wrong peak names over the values.
  start = rows.back();
  return false;
}

}  // namespace workbench::printing
