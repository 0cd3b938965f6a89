/*
 * Lays out printed pages on one shared print surface, whose position, font and colour carry over
 * from call to call. A printout passes SetupPrinter, prints a header, then places its lines and
 * table rows at the Y the previous output left behind. Header lines and table cells go through
 * PrintTextAt, so they share its positioning rules. CheckPageBreak compares the current Y with
 * PageLimit and starts the next page. PrintPageHeader keeps its lower edge in headerBottom_, which
 * PrintChromatograms uses to place the chart, so the header must be printed first.
 */
#include "PrintFrame.h"

#include "DateTimeClock.h"
#include "ChildWindows.h"
#include "FormRecords.h"
#include "IInstrument.h"
#include "MessagePort.h"
#include "RegAccess.h"
#include "WindowFrame.h"

#include <charconv>
#include <cstdio>

namespace workbench::printing {

namespace {

// Twips to millimetres, as the page limit takes them.
constexpr double kTwipsToMm = 0.017636684303351;
// Millimetres kept free at the foot of the page: A4 portrait is 16840 twips, about 297 mm, so its
// page limit is about 272 mm.
constexpr double kPageBottomMargin = 25;
// The chart of a chromatogram page: below the header, inside the page's side margins.
constexpr double kChartLeft = 10;
constexpr double kChartRight = 200;
constexpr double kChartGap = 5;

// Indexed by month minus one. The page header cuts the first three letters, so an entry needs at
// least three.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

template <class T>
std::string shortest(T value) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so r.ptr marks where the text ends.
  return std::string(buffer, r.ptr);
}

std::string twoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// Kinds that fall to the default, such as pdkChromatogram and pdkFTP, continue on a bare page
// after a page break.
bool headerOnNewPage(std::int32_t kind) {
  switch (kind) {
    case pdkConfiguration: case pdkMethod: case pdkApplication: case pdkAutomation: case pdkIntegrationReport:
    case pdkApplicationReport: case pdkModbus: case pdkReprocess:
      return true;
    default:
      return false;
  }
}

}  // namespace

PrintCell::PrintCell(double v) : text(shortest(v)) {}
PrintCell::PrintCell(float v) : text(shortest(v)) {}

std::string ShortestFloatText(float value) { return shortest(value); }

bool PrintFrame::SetupPrinter(std::int16_t orientation) {
  PrintSurface& s = p_.surface;
  s.FontName("arial");
  s.FontBold(false);
  s.FontSize(8);
  if (s.Orientation() != orientation) s.Orientation(orientation);
  switch (s.PaperSize()) {
    case kPaperLetter: case kPaperLetterSmall: case kPaperA4: case kPaperA4Small:
      return true;
    default:
      p_.messages.show(p_.applicationName() + kPaperRefused, MsgButtons::OK, MsgIcon::None, "");
      return false;
  }
}

void PrintFrame::PrintTextAt(double x, double y, const std::string& text, bool endLine, bool backToX,
                             std::int16_t fontSize, std::int32_t colour) {
  PrintSurface& s = p_.surface;
  if (colour != -1) s.ForeColor(colour);
  if (fontSize != -1) s.FontSize(fontSize);
  // Rounded to single precision once, so that the X restored below is exactly the X printed at.
  const double atX = static_cast<float>(x);
  s.CurrentX(atX);
  s.CurrentY(static_cast<float>(y));
  s.Print(text, endLine);
  // A line end sends X to 0, the edge of the printable area; this brings it back to the text's own
  // column.
  if (backToX) s.CurrentX(atX);
}

// With x = 10, widths 20 and 30 and count 2, the cells print at 10 and 30. With endLine x stays at
// 30; without it x ends at 60, ready for more cells on the same row.
void PrintFrame::PrintTableRow(double& x, double y, const std::vector<PrintCell>& texts,
                               const std::vector<double>& widths, std::int32_t count, bool endLine, bool bold) {
  p_.surface.FontBold(bold);
  for (std::int32_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // A row may hold fewer texts than count: the absent cells print as blanks and still take their
    // width, so later columns stay aligned.
    const std::string& text = at < texts.size() ? texts[at].text : std::string();
    if (i == count - 1 && endLine) {
      PrintTextAt(x, y, text, true, true);
      x = p_.surface.CurrentX();
    } else {
      PrintTextAt(x, y, text, false, true);
      x += at < widths.size() ? widths[at] : 0.0;
    }
  }
  // Bold is switched off rather than restored, so a caller that had it on must set it again.
  p_.surface.FontBold(false);
}

float PrintFrame::PageLimit() const {
  return static_cast<float>(p_.surface.PaperHeight() * kTwipsToMm - kPageBottomMargin);
}

bool PrintFrame::CheckPageBreak(std::int32_t kind) {
  // Only the Y already reached is tested, not the height of what comes next. With a limit of 272,
  // a Y of 271 still lets another row start, and that row runs into the bottom margin.
  if (p_.surface.CurrentY() < static_cast<double>(PageLimit())) return false;
  p_.surface.NewPage();
  // The channel matters only to pdkChromatogram, which gets no header here, so 1 is just a filler.
  // The header leaves the font at 10 pt, so the caller has to set its own size again.
  if (headerOnNewPage(kind)) PrintPageHeader(kind, 1);
  return true;
}

std::string PrintFrame::GetMonthText(std::int32_t month) {
  if (month < 1 || month > 12) return "0";
  return kMonths[month - 1];
}

std::string PrintFrame::configurationLine() const {
  const std::int32_t serial = p_.instrument.DConfig()->InstrInfo()->InstSerialNumber();
  // Serial number 0 leaves the header's file line blank.
  if (serial == 0) return "";
  std::string line = "Configuration of " + p_.instrumentName() + ", Serial nr :" + std::to_string(serial);
  // Serial numbers up to and including this value are marked as offline.
  if (serial <= p_.instrument.IOsprey()->ManualConfiguredInstrument()) line += ", (Offline)";
  return line;
}

std::string PrintFrame::GetPrintListText(std::int32_t kind, std::int32_t textKind) const {
  struct Entry {
    const char* title;
    const char* fileLabel;
    const std::string& (CKeldaDFiles::*file)() const;
  };
  // The position in this table is the PrintDocumentKind value, so both must keep the same order.
  // The blank entry holds place 11, pdkNone, so that pdkUSB is found at 12.
  static const Entry entries[] = {
      {"Configuration settings", nullptr, nullptr},
      {"Method", "Method file: ", &CKeldaDFiles::Method},
      {"Application settings", "Application file: ", &CKeldaDFiles::Application},
      {"Automation", "Sequence file: ", &CKeldaDFiles::Sequence},
      {"Chromatogram", "Data file: ", &CKeldaDFiles::Data},
      {"Integration report", "Integration Report file: ", &CKeldaDFiles::Data},
      {"Application report", "Application report file: ", &CKeldaDFiles::Data},
      {"SiteInfo settings", "Site info file: ", &CKeldaDFiles::SiteInfoFile},
      {"Modbus settings", "Modbus file: ", &CKeldaDFiles::ModbusTable},
      {"FTP settings", "FTP settings file: ", &CKeldaDFiles::FTPService},
      {"Reprocess table", "Reprocess file: ", &CKeldaDFiles::ReprocessFile},
      {"", nullptr, nullptr},
      {"USB settings", "USB settings file: ", &CKeldaDFiles::USBService},
  };
  if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(entries))) return "";
  const Entry& e = entries[kind];
  if (textKind == 1) return e.title;
  // Has to come before the label test: the configuration has no file label and would otherwise
  // give an empty line.
  if (kind == pdkConfiguration) return configurationLine();
  if (!e.fileLabel) return "";
  const auto files = p_.instrument.IKeldaData()->DKeldaDFiles();
  return e.fileLabel + ((*files).*e.file)();
}

void PrintFrame::printRunLines(std::int32_t channel) {
  // Without a run source the lines are printed from a default-constructed ChromRunInfo.
  const ChromRunInfo run = p_.runInfo ? p_.runInfo() : ChromRunInfo{};
  const auto channelConfig = p_.instrument.DConfig()->Channel(channel);
  const std::string name = channelConfig ? channelConfig->ChannelName() : std::string();
  std::int32_t runType = run.runType;
  const std::vector<std::string> lines = {
      "Channel " + std::to_string(channel) + ", " + name,
      "Injection Date: " + std::to_string(run.day) + " - " + GetMonthText(run.month) + " - " + std::to_string(run.year),
      "Injection time: " + twoDigits(run.hour) + " : " + twoDigits(run.minute) + " : " + twoDigits(run.second),
      "Runtype: " + p_.instrument.IAutomation()->GetRunTypeByName(runType),
      "Calibration level: " + std::to_string(run.calLevel),
      "Streamerposition: " + std::to_string(run.streamPosition),
      "Error number: " + std::to_string(run.errorNumber),
      "Cabinet temperature: " + std::to_string(run.cabinetTemperature),
      "Ambient pressure : " + ShortestFloatText(run.ambientPressure),
  };
  for (const std::string& line : lines) PrintTextAt(kHeaderX, p_.surface.CurrentY(), line, true, true);
  // The CR LF moves Y down one line and the empty rest adds nothing, which gives one blank line.
  // With endLine set it would give two.
  PrintTextAt(kHeaderX, p_.surface.CurrentY(), "\r\n", false, true);
}

void PrintFrame::PrintPageHeader(std::int32_t kind, std::int32_t channel) {
  PrintSurface& s = p_.surface;
  s.FontSize(12);
  s.CurrentX(kHeaderX);
  s.CurrentY(kHeaderY);
  s.FontBold(true);
  // Reads Y anew at each call, so every line lands below the one before it.
  const auto line = [&](const std::string& text) { PrintTextAt(kHeaderX, s.CurrentY(), text, true, true); };
  line(p_.applicationName() + " " + GetPrintListText(kind, 1));
  s.FontSize(10);
  s.FontBold(false);
  PrintTextAt(kHeaderX, s.CurrentY(), "\r\n", false, true);
  line(GetPrintListText(kind, 0));
  if (kind == pdkChromatogram) printRunLines(channel);
  // The user who logged in through the launcher, which keeps the name with the user's settings.
  std::string user = p_.loginSettings ? RegAccess::GetRegString(*p_.loginSettings, RegAccess::kKey, "last_user", "") : "";
  // The second source is asked only when the login settings are absent or hold no name; "Unknown"
  // is the last resort.
  if (user.empty()) user = RegAccess::GetRegString(p_.settings, RegAccess::kKey, "last_user", "Unknown");
  line("UserName: " + user);
  const LocalDateTime now = p_.clock.Now();
  // Takes three letters, so month 9 prints as "Sep"; a month outside 1 to 12 prints as "0".
  const std::string month = now.month >= 1 && now.month <= 12 ? std::string(kMonths[now.month - 1], 3) : "0";
  char year[16];
  std::snprintf(year, sizeof year, "%04d", now.year);
  line("Print date: " + twoDigits(now.day) + "/" + month + "/" + year + " " + twoDigits(now.hour) + ":" +
       twoDigits(now.minute));
  line(std::string(kRuleLength, '-'));
  // Whole millimetres, with halves going to the even number: 62.5 becomes 62 and 63.5 becomes 64.
  headerBottom_ = RoundHalfEven(s.CurrentY());
}

void PrintFrame::PrintChromatograms() {
  if (!SetupPrinter(kPortrait)) return;
  bool printed = false;
  bool missing = false;
  for (std::int32_t channel = 1; channel <= 4; ++channel) {
    const std::shared_ptr<ChannelEditor> window = p_.gui.ChannelData(channel);
    if (!window) {
      const auto config = p_.instrument.DConfig()->Channel(channel);
      // Only noted here, so that several closed windows lead to a single message after the loop.
      if (config && config->ChanInstalled()) missing = true;
      continue;
    }
    // The window is maximized while its page is made and gets its former state back at the end of
    // the pass.
    const std::int32_t state = window->Frame().WindowState();
    window->Frame().WindowState(kStateMaximized);
    // A page is started only between printed channels. With windows for 2 and 4 only, channel 2
    // uses the first page and one new page precedes channel 4, so no blank sheets appear.
    if (printed) p_.surface.NewPage();
    PrintPageHeader(pdkChromatogram, channel);
    // A window that does not offer a printable trace still gets its page, with the header alone.
    if (const auto* source = dynamic_cast<const results::ChromatogramPrintSource*>(window.get())) {
      // The position below the header is saved and put back, so drawing the chart does not move
      // where later text would go.
      const double x = p_.surface.CurrentX();
      const double y = p_.surface.CurrentY();
      DrawChromatogram(p_.surface, source->PrintedTrace(),
                       {kChartLeft, headerBottom_ + kChartGap, kChartRight, static_cast<double>(PageLimit())});
      p_.surface.CurrentX(x);
      p_.surface.CurrentY(y);
    }
    printed = true;
    window->Frame().WindowState(state);
  }
  if (missing) p_.messages.show(kMissingChromatograms, MsgButtons::OK, MsgIcon::Exclamation, "");
  // Reached even when no window was open; only refused paper returns without ending the document.
  p_.surface.EndDoc();
}

}  // namespace workbench::printing
