/*
 * Logs each data-service call that takes a file, then gives back what the test scripted where a
 * result is due. Opens, saves and imports can also replace the current run information, through
 * one shared step that refreshes the header dialog while it is shown. Peak labels are looked up
 * without logging.
 */
#include "DocumentDoubles.h"

namespace workbench {

namespace {
// A null log drops the call, so the double also works without one.
void record(const CallLog& log, const std::string& call) {
  if (log) log->push_back(call);
}
}  // namespace

void RecordingChromData::note(const std::string& call) { record(log_, "ChromData." + call); }

void RecordingChromData::runInfoChanged(const ChromRunInfo& info) {
  // Stored before the refresh, so a dialog that reads RunInfo() from SetLUI gets the new values.
  runInfo_ = info;
  if (gui_ && chromHeader_ && gui_->Show().ChromHeader()) chromHeader_->SetLUI();
}

std::int32_t RecordingChromData::OpenChromData(const std::string& file) {
  note("OpenChromData " + file);
  // A nonzero result leaves the earlier run information and the dialog as they were.
  if (openResult == 0) runInfoChanged(fileRunInfo);
  return openResult;
}

std::int32_t RecordingChromData::OpenChromDataFile(const std::string& file) {
  note("OpenChromDataFile " + file);
  if (openResult == 0) runInfoChanged(fileRunInfo);
  return openResult;
}

std::string RecordingChromData::SaveChromData(const std::string& file, bool readRunInfo) {
  note("SaveChromData " + file + (readRunInfo ? " True" : " False"));
  if (readRunInfo) runInfoChanged(instrumentRunInfo);
  return reportName;
}

std::int32_t RecordingChromData::ImportNimbraAsc(const std::string& file, std::int32_t channel, std::int32_t factor) {
  note("ImportNimbraAsc " + file + " " + std::to_string(channel) + " " + std::to_string(factor));
  // Cleared whatever importResult holds, so a nonzero result does not keep the earlier run
  // information.
  runInfoChanged(ChromRunInfo{});
  return importResult;
}

std::int32_t RecordingChromData::ImportTallisAsc(const std::string& file) {
  note("ImportTallisAsc " + file);
  runInfoChanged(ChromRunInfo{});
  return importResult;
}

std::string RecordingChromData::GetPeakLabel(std::int32_t channel, std::int32_t k) const {
  // Channels count from 1 but k from 0: channel 2 with k 0 reads peakNames[1][0]. Out of range
  // gives an empty name.
  if (channel < 1 || channel > 4 || k < 0) return {};
  const std::vector<std::string>& names = peakNames[channel - 1];
  return static_cast<std::size_t>(k) < names.size() ? names[static_cast<std::size_t>(k)] : std::string();
}

void RecordingChromData::ExportToNimbraAsc(const std::string& file, std::int32_t channel) {
  note("ExportToNimbraAsc " + file + " " + std::to_string(channel));
}

void RecordingChromData::ExportToTallisAsc(const std::string& file) { note("ExportToTallisAsc " + file); }

void RecordingChromData::ExportToIntegrateConsole(const std::string& file) {
  note("ExportToIntegrateConsole " + file);
  // The file name is one argument as it stands: blanks or shell characters in it stay in the name.
  if (console_ && !consoleProgram_.empty()) console_->Start(consoleProgram_, {file});
}

}  // namespace workbench
