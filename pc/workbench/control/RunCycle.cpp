/*
 * Carries out what the workbench does as a run starts, ends and delivers its results, and as
 * stored runs are reprocessed or a running session is taken over. RunStarted stamps the sample
 * record, RunEnded closes a run without PEKR, and ResultsRead reports, exports and draws the
 * results. StartReprocessing must come before the first ReprocessNextRun, since it resets the
 * count that selects the list line. That count and the flags live in the session port; only the
 * number of automatic printouts is kept here.
 */
#include "RunCycle.h"

#include "DocumentPorts.h"
#include "EventHandler.h"
#include "Generic.h"
#include "InstrumentLinkEnums.h"
#include "ReprocessList.h"

#include <cctype>

namespace workbench::control {

namespace {

constexpr const char* kUploadTemp = "UplTemp.kdat";
constexpr const char* kReprocessPrefix = "Reproc_";
constexpr const char* kReprocessExport = "Reproc.txt";
constexpr const char* kTakeOverPrefix = "Diag_";
constexpr const char* kTakeOverExport = "Diag.txt";
constexpr std::int32_t kTakeOverFilesToHold = 50;
constexpr std::int32_t kCalibrationRun = 1;
// The engine ends the reprocessing on any non-zero result; this one follows its own message.
constexpr std::int32_t kListError = -1;

// Val() of the text: its leading decimal number (sign allowed), 0 when there is none or it is too large.
std::int32_t leadingNumber(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  // Steps past the sign whether it is a plus or a minus. Leading blanks are not skipped, so " 5"
  // gives 0 while "-12abc" gives -12.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Checked after each digit, so the 64-bit value can never overflow: "2147483648" gives 0, and
    // so does the same number with a minus sign.
    if (value > INT32_MAX) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

bool endsWithDataExtension(const std::string& path) {
  static const std::string kExtension = ".kdat";
  // A path that is nothing but the extension has no file name and is refused. This also keeps the
  // index below from going under zero.
  if (path.size() <= kExtension.size()) return false;
  for (std::size_t i = 0; i < kExtension.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - kExtension.size() + i])) != kExtension[i])
      return false;
  return true;
}

// ClientReadyToReceive true again however the results reaction ends.
struct ReadyAgain {
  RunSession& session;
  ~ReadyAgain() {
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    try {
      session.ClientReadyToReceive(true);
    } catch (...) {
    }
  }
};

}  // namespace

// A calibration run that also raises an alarm gives one printout, not two. The count is raised by
// ResultsRead and cleared by AutomationStarted.
bool AutoPrintDue(const AutoPrints& prints, std::int32_t sampleRunType, bool alarm) {
  if (prints.printed >= AutoPrints::kLimit) return false;
  return (prints.onCalibration && sampleRunType == kCalibrationRun) || (prints.onAlarm && alarm);
}

std::string ResultsFileName(const std::string& dataFile, bool reprocessed) {
  const std::size_t slash = dataFile.find_last_of("/\\");
  const std::size_t dot = dataFile.find_last_of('.');
  // A dot counts only after the last slash: "a.b/run1" has no extension and gives
  // "a.b/run1.krslt", while "run1.kdat" gives "run1.krslt", or "run1_reproc.krslt" when
  // reprocessed.
  const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasDot ? dataFile.substr(0, dot) : dataFile) + (reprocessed ? "_reproc.krslt" : ".krslt");
}

std::int32_t OpenReprocessList(const std::string& list, std::int32_t n, std::string& line, MessagePort& messages) {
  // One entry per run: a fresh reader reads the list as it is now.
  dataio::ReprocessListReader reader;
  return reader.OpenReprocessList(list, n, line, messages);
}

// Channels are numbered from 1 and the facts from 0. The number is not checked here, so callers
// must pass a valid one.
bool RunCycle::used(std::int32_t channel) const {
  const ChannelFacts c = p_.link.Channels()[static_cast<std::size_t>(channel - 1)];
  return c.installed && !c.disabled;
}

// False only for an open window that is maximized, which then keeps its size; a channel without a
// window gives true.
bool RunCycle::restore(std::int32_t channel) const {
  const std::shared_ptr<ChannelEditor> w = p_.gui.ChannelData(channel);
  return !(w && w->Frame().WindowState() == kStateMaximized);
}

EditorWindow* RunCycle::open(FormKind kind) const { return FindOpen(p_.windows, p_.gui, kind); }

void RunCycle::exportResults() {
  const std::string target = p_.output.ResultsExportTarget();
  if (!target.empty()) p_.output.ExportResultsToFile(target);
}

SingleRunChoice RunCycle::choice() const {
  const CStartRun& s = p_.settings.StartRun();
  return {s.SampleType(), s.CalLevel(), s.StreamNr(), s.RFCalcMode(), s.Replicates(), s.CurrentReplicate()};
}

void RunCycle::RunAboutToStart() {
  if (EditorWindow* w = open(FormKind::InstMethod)) w->SetMethodSettings();
  ShowUsedChannelWindows();
  UnloadUnconfiguredChannelWindows();
}

void RunCycle::RunStarted() {
  if (p_.session.RunMode() != armResearch) return;
  if (p_.session.ExportToFile()) {
    p_.output.ExportRunStatusToFile();
    p_.output.ExportInstrumentStatusToFile("START");
  }
  // With PEKR on, the sample record is left unstamped. The status export above happens in either
  // case.
  if (!p_.session.PEKROff()) return;
  p_.output.RunInfoCalibLevel(static_cast<std::uint8_t>(p_.session.SeqLevel()));
  // One reading, so the stamp cannot straddle a change of minute or day.
  p_.session.SampleInjection(p_.clock.Now());
  p_.session.SampleRunAndStream(static_cast<std::uint8_t>(p_.session.AutomationRunType()),
                                static_cast<std::uint8_t>(p_.session.SeqValvePos()));
}

void RunCycle::RunEnded() {
  if (p_.session.InRunMode()) p_.session.InRunMode(false);
  if (p_.session.PEKROff()) {
    if (p_.session.RequestStoreChrom()) {
      // The request is cleared before saving, so it is served once. With PEKR on it stays set
      // here, and ResultsRead can serve it after drawing.
      p_.session.RequestStoreChrom(false);
      p_.output.SaveChromData(p_.session.DataFile());
    }
    if (EditorWindow* w = open(FormKind::MetAdvanced)) w->GetProperties();
    if (p_.session.ExportToFile()) {
      exportResults();
      if (p_.session.RunMode() == armResearch) p_.output.ExportInstrumentStatusToFile("END");
    }
  }
  // Stored after every run, with or without PEKR, so that TakeOver can carry on with the count.
  RegAccess::SetRegString(p_.machine, RegAccess::kKey, RegAccess::kDataCount,
                          std::to_string(p_.session.CountSeqRun()));
}

// The result is written only when the chromatogram is uploaded; on the other path the caller's
// value stays as it was.
void RunCycle::ResultsRead(std::int32_t& result) {
  p_.session.ClientReadyToReceive(false);
  const ReadyAgain ready{p_.session};
  p_.session.SampleInstrumentName(Generic::StripNulls(p_.session.Title()));
  if (EditorWindow* w = open(FormKind::IntegrationReport)) w->SetSampleResults();
  if (p_.session.PEKRRunType() == kCalibrationRun) p_.frame.RefreshMethodForms();
  if (EditorWindow* w = open(FormKind::AnyAppReport)) w->SetSampleResults();
  if (EditorWindow* w = open(FormKind::MetAdvanced)) w->GetProperties();
  if (p_.session.ExportToFile()) exportResults();
  if (p_.session.ExportToQuillsheet()) p_.output.ExportRunToQuillsheet();

  std::string dataFile = p_.session.DataFile();
  // Without a data file, or for a single reprocessed run, the upload goes to a temporary file in
  // the data path. The report name follows it: "UplTemp.kdat" gives "UplTemp.krslt".
  if (dataFile.empty() || p_.session.ReprocessSingle()) {
    dataFile = p_.session.DataPath() + kUploadTemp;
    p_.session.EndOfRunDected(false);
  }
  try {
    p_.session.ExportSampleResultsReport(ResultsFileName(dataFile, p_.session.ReprocessSequence()));
  } catch (const std::exception&) {
    // The report is written with errors ignored.
  }

  // Here the chromatogram has to be fetched from the instrument and opened. Otherwise the results
  // are drawn on the windows already open.
  if ((p_.session.RunMode() == armReadOnly && !p_.session.ReprocessSequence()) ||
      p_.settings.StartRun().RecalcSingleRun()) {
    p_.files.Data(dataFile);
    result = p_.output.UploadChromFile(dataFile);
    if (result == 0) {
      result = p_.output.OpenChromData(dataFile);
      p_.view.MainAppCaption();
    }
    // Cleared only now, because the choice of the data file above still needed the flag.
    p_.session.ReprocessSingle(false);
  } else {
    p_.output.ClearChannelsForReprocess();
    p_.output.DrawPeakAnnotations();
    p_.output.DrawPeakMarkers();
    p_.output.DrawBaselines();
    p_.output.DrawPeakWindowMarkers();
    p_.output.DisplayChartTexts();
    if (p_.session.RequestStoreChrom()) {
      p_.session.RequestStoreChrom(false);
      p_.output.SaveChromData(p_.session.DataFile());
    }
  }

  if (AutoPrintDue(prints_, p_.session.SampleRunType(), p_.session.SampleAlarm())) {
    p_.output.PrintApplicationReport();
    ++prints_.printed;
  }
}

void RunCycle::AutomationStarted() { prints_.printed = 0; }

void RunCycle::RecalculateRun(std::int32_t& result) {
  result = p_.session.RecalcSingleRun(choice());
  if (result != 0)
    p_.messages.show("Start integration Error " + std::to_string(result), MsgButtons::OK, MsgIcon::None, "");
}

void RunCycle::StartSingleRun(std::int32_t& result) {
  result = p_.session.StartSingleRunPEKR(choice());
  if (result != 0)
    p_.messages.show("Start Single Run Error " + std::to_string(result), MsgButtons::OK, MsgIcon::None, "");
}

void RunCycle::StartReprocessing() {
  p_.session.ChromPreFix(kReprocessPrefix);
  p_.session.ExportFile(kReprocessExport);
  p_.session.CountSeqRun(0);
}

void RunCycle::ReprocessNextRun(std::int32_t& result) {
  const std::int32_t n = p_.session.CountSeqRun();
  std::string line;
  result = OpenReprocessList(Generic::StripNulls(p_.files.ReprocessFile()), n, line, p_.messages);
  if (result != 0) return;
  line = Generic::StripNulls(line);
  // Only a stored run goes to the analyser: a line naming anything else ends the sequence before
  // anything is opened or sent.
  if (!endsWithDataExtension(line) || !ChromDataPort::HasFile(line)) {
    p_.messages.show("Reprocess list, line " + std::to_string(n + 1) + ": \"" + line +
                         "\" is no chromatogram data file (.kdat). The reprocessing ends.",
                     MsgButtons::OK, MsgIcon::Exclamation, "");
    result = kListError;
    return;
  }
  p_.files.Data(line);
  result = p_.output.OpenChromData(line);
  if (result == 0) result = p_.output.DownloadChromFile(line);
}

// Picks up a session that is already running. In read-only mode the remembered names and count are
// set aside for the "Diag" names, 50 files to hold and a count of 0.
void RunCycle::TakeOver() {
  p_.session.ProAlreadyRunningDetected(false);
  CStartRun& start = p_.settings.StartRun();
  const bool readOnly = p_.session.RunMode() == armReadOnly;
  // A remembered name that could not be part of a file name is replaced like an empty one.
  const std::string prefix = Generic::StripNulls(start.ChromFilePrefix());
  const std::string exportFile = Generic::StripNulls(start.ExportFile());
  p_.session.ChromPreFix(readOnly || !EventHandler::IsPlainFileName(prefix) ? kTakeOverPrefix : prefix);
  p_.session.UseRealTime(start.UseRealTime());
  p_.session.ExportFile(readOnly || !EventHandler::IsPlainFileName(exportFile) ? kTakeOverExport : exportFile);
  p_.session.ChromFilesToHold(start.KeepRuns());
  // Reads back the number just set from KeepRuns. A 0 there also means 50 files and a fresh count;
  // otherwise the count continues from the registry, with "0" as the default.
  if (readOnly || p_.session.ChromFilesToHold() == 0) {
    p_.session.ChromFilesToHold(kTakeOverFilesToHold);
    p_.session.CountSeqRun(0);
  } else {
    p_.session.CountSeqRun(
        leadingNumber(RegAccess::GetRegString(p_.machine, RegAccess::kKey, RegAccess::kDataCount, "0")));
  }
  p_.commands.ControlMainMenu(true);
  if (!readOnly) start.FullAutomation(true);
}

void RunCycle::ShowUsedChannelWindows() {
  for (std::int32_t c = 1; c <= 4; ++c)
    if (used(c)) p_.frame.ShowChannelWindow(c, restore(c));
}

void RunCycle::UnloadUnconfiguredChannelWindows() {
  for (std::int32_t c = 1; c <= 4; ++c) {
    // Used channels keep their windows; for the rest, a window is closed only if one exists.
    if (used(c)) continue;
    if (const std::shared_ptr<ChannelEditor> w = p_.gui.ChannelData(c)) p_.windows.Close(*w);
  }
}

void RunCycle::PrepareTeechartForStartOfRun(std::int32_t channel) {
  p_.commands.ControlMainMenu(true);
  // The range is tested before used(), which would otherwise index outside the channel facts. The
  // main menu has been updated by then, even for an unused channel.
  if (channel < 1 || channel > 4 || !used(channel)) {
    if (p_.log) *p_.log << "Run start: channel " << channel << " is not used; its points are not shown\n";
    return;
  }
  p_.frame.EmptyChannelWindow(channel, restore(channel));
}

}  // namespace workbench::control
