#include "DocumentStandIns.h"

namespace workbench {

namespace {
void record(const CallLog& log, const std::string& call) {
  if (log) log->push_back(call);
}
}  // namespace

void ChromDataStandIn::note(const std::string& call) { record(log_, "ChromData." + call); }

// The record is stored before the redraw because the dialog's labels are written from the run
// information as it is at that moment. Nothing is redrawn until SetChromHeader has given both
// pointers, or while the dialog is closed.
void ChromDataStandIn::runInfoChanged(const ChromRunInfo& info) {
  runInfo_ = info;
  if (gui_ && chromHeader_ && gui_->Show().ChromHeader()) chromHeader_->SetLUI();
}

std::int32_t ChromDataStandIn::OpenChromData(const std::string& file) {
  note("OpenChromData " + file);
  // A scripted failure (non-zero) keeps the record of the chromatogram opened before.
  if (openResult == 0) runInfoChanged(fileRunInfo);
  return openResult;
}

std::int32_t ChromDataStandIn::OpenChromDataFile(const std::string& file) {
  note("OpenChromDataFile " + file);
  if (openResult == 0) runInfoChanged(fileRunInfo);
  return openResult;
}

std::string ChromDataStandIn::SaveChromData(const std::string& file, bool readRunInfo) {
  note("SaveChromData " + file + (readRunInfo ? " True" : " False"));
  if (readRunInfo) runInfoChanged(instrumentRunInfo);
  return reportName;
}

std::int32_t ChromDataStandIn::ImportNimbraAsc(const std::string& file, std::int32_t channel, std::int32_t factor) {
  note("ImportNimbraAsc " + file + " " + std::to_string(channel) + " " + std::to_string(factor));
  // The record is zeroed whatever importResult says, so a scripted import failure still leaves it
  // cleared.
  runInfoChanged(ChromRunInfo{});
  return importResult;
}

std::int32_t ChromDataStandIn::ImportTallisAsc(const std::string& file) {
  note("ImportTallisAsc " + file);
  runInfoChanged(ChromRunInfo{});
  return importResult;
}

std::string ChromDataStandIn::GetPeakLabel(std::int32_t channel, std::int32_t k) const {
  // Channels count from 1 and the array from 0: channel 2 with k 0 reads peakNames[1][0]. With two
  // names there, k 2 is past the end and gives an empty label.
  if (channel < 1 || channel > 4 || k < 0) return {};
  const std::vector<std::string>& names = peakNames[channel - 1];
  return static_cast<std::size_t>(k) < names.size() ? names[static_cast<std::size_t>(k)] : std::string();
}

void ChromDataStandIn::ExportToNimbraAsc(const std::string& file, std::int32_t channel) {
  note("ExportToNimbraAsc " + file + " " + std::to_string(channel));
}

void ChromDataStandIn::ExportToTallisAsc(const std::string& file) { note("ExportToTallisAsc " + file); }

void ChromDataStandIn::ExportToIntegrateConsole(const std::string& file) {
  note("ExportToIntegrateConsole " + file);
  // The file name is one argument as it stands: blanks or shell characters in it stay in the name.
  if (console_ && !consoleProgram_.empty()) console_->Start(consoleProgram_, {file});
}

void NimbraTextFileStandIn::note(const std::string& call) const { record(log_, "dlgNimbraTextFile." + call); }

void NimbraTextFileStandIn::SetImportExportText(bool bImport) {
  note(std::string("SetImportExportText ") + (bImport ? "True" : "False"));
}
void NimbraTextFileStandIn::ShowModal() { note("ShowModal"); }
// The answer does not depend on ShowModal; setting channel to 0 plays a Cancel.
std::int32_t NimbraTextFileStandIn::ChannelSelected() const { return channel; }
std::int32_t NimbraTextFileStandIn::MultiplyFactor() const { return factor; }
void NimbraTextFileStandIn::Unload() { note("Unload"); }

void BatchExportStandIn::ShowModeless() { record(log_, "frmBatchExportResults.ShowModeless"); }
void BatchExportStandIn::SetNormalState() { record(log_, "frmBatchExportResults.SetNormalState"); }

void ReprocessStandIn::SetLUI() {
  record(log_, "frmReprocess.SetLUI");
  // Clearing the flag is part of the port's contract for SetLUI, so callers need not do it
  // themselves.
  gui_.Modified().Reprocess(false);
}

void ReprocessStandIn::SaveReprocessList(const std::string& file) {
  record(log_, "frmReprocess.SaveReprocessList " + file);
}

}  // namespace workbench
