/*
 * Gives the run cycle its view of the session: flags from the application status, sequence facts
 * from the automation status, export settings from the enhanced method, and stamps and results
 * from the sample and PEKR records. Each call starts again at the root reference, so a value
 * written through one method, such as the run count, lives in the session's object and not in this
 * class. Two methods start work through IAutomation and give back its result number.
 */
#include "LinkRunCycle.h"

#include "AutomationStatus.h"
#include "CAppStatus.h"
#include "DocumentPaths.h"
#include "Generic.h"
#include "IAutomation.h"
#include "KeldaData.h"
#include "MethodRecords.h"
#include "PEKRResults.h"
#include "SampleResults.h"
#include "StoreConfig.h"

namespace workbench::control {

std::int32_t LinkRunSession::RunMode() const { return root_.DAppStatus()->RunMode(); }
bool LinkRunSession::InRunMode() const { return root_.DAppStatus()->InRunMode(); }
void LinkRunSession::InRunMode(bool value) { root_.DAppStatus()->InRunMode(value); }
bool LinkRunSession::RequestStoreChrom() const { return root_.DAppStatus()->RequestStoreChrom(); }
void LinkRunSession::RequestStoreChrom(bool value) { root_.DAppStatus()->RequestStoreChrom(value); }
// The name goes through StripNulls because ResultsRead tests it with empty() and RunEnded hands it
// on as the file to save to.
std::string LinkRunSession::DataFile() const { return Generic::StripNulls(root_.DAppStatus()->DataFile()); }
void LinkRunSession::ClientReadyToReceive(bool value) { root_.DAppStatus()->ClientReadyToReceive(value); }
void LinkRunSession::EndOfRunDected(bool value) { root_.DAppStatus()->EndOfRunDected(value); }
bool LinkRunSession::ReprocessSingle() const { return root_.DAppStatus()->ReprocessSingle(); }
void LinkRunSession::ReprocessSingle(bool value) { root_.DAppStatus()->ReprocessSingle(value); }
bool LinkRunSession::ReprocessSequence() const { return root_.DAppStatus()->ReprocessSequence(); }
// RunCycle uses this count as a zero-based index into the reprocess list and stores it in the
// registry when a run ends, so a change of its base would affect both.
std::int32_t LinkRunSession::CountSeqRun() const { return root_.DAppStatus()->CountSeqRun(); }
void LinkRunSession::CountSeqRun(std::int32_t value) { root_.DAppStatus()->CountSeqRun(value); }
void LinkRunSession::ProAlreadyRunningDetected(bool value) { root_.DAppStatus()->ProAlreadyRunningDetected(value); }

bool LinkRunSession::PEKROff() const { return root_.DAutomStatus()->PEKROff(); }
std::int32_t LinkRunSession::SeqLevel() const { return root_.DAutomStatus()->SeqLevel(); }
// RunStarted stamps this run type on the sample record. SampleRunType and PEKRRunType read two
// other records, so the three are not interchangeable.
std::int32_t LinkRunSession::AutomationRunType() const { return root_.DAutomStatus()->RunType(); }
std::int32_t LinkRunSession::SeqValvePos() const { return root_.DAutomStatus()->SeqValvePos(); }

bool LinkRunSession::ExportToFile() const { return root_.DMethEnh()->ExportToFile(); }
bool LinkRunSession::ExportToQuillsheet() const { return root_.DMethEnh()->ExportToQuillsheet(); }
void LinkRunSession::ChromPreFix(const std::string& value) { root_.DMethEnh()->ChromPreFix(value); }
void LinkRunSession::ExportFile(const std::string& value) { root_.DMethEnh()->ExportFile(value); }
std::int32_t LinkRunSession::ChromFilesToHold() const { return root_.DMethEnh()->ChromFilesToHold(); }
void LinkRunSession::ChromFilesToHold(std::int32_t value) { root_.DMethEnh()->ChromFilesToHold(value); }
void LinkRunSession::UseRealTime(bool value) { root_.DMethEnh()->UseRealTime(value); }

void LinkRunSession::SampleInstrumentName(const std::string& name) { root_.DAppRslt()->InstrumentName(name); }
void LinkRunSession::SampleRunAndStream(std::uint8_t runType, std::uint8_t stream) {
  const auto sample = root_.DAppRslt();
  sample->RunType(runType);
  sample->Stream(stream);
}
// Splits one clock reading into six 16-bit fields: 14:05:09 is stored as hour 14, minute 5 and
// second 9. The caller passes a single reading, so the fields belong together.
void LinkRunSession::SampleInjection(const LocalDateTime& at) {
  const auto sample = root_.DAppRslt();
  sample->DayOfInjection(static_cast<std::int16_t>(at.day));
  sample->MonthOfInjection(static_cast<std::int16_t>(at.month));
  sample->YearOfInjection(static_cast<std::int16_t>(at.year));
  sample->HourOfInjection(static_cast<std::int16_t>(at.hour));
  sample->MinuteOfInjection(static_cast<std::int16_t>(at.minute));
  sample->SecondOfInjection(static_cast<std::int16_t>(at.second));
}
std::int32_t LinkRunSession::SampleRunType() const { return root_.DAppRslt()->RunType(); }
bool LinkRunSession::SampleAlarm() const { return root_.DAppRslt()->OveralAlarm(); }

// ResultsRead tests this one to decide whether the method forms need a refresh, while the
// automatic printout goes by SampleRunType.
std::int32_t LinkRunSession::PEKRRunType() const { return root_.DPEKRrslt()->RunType(); }
void LinkRunSession::ExportSampleResultsReport(const std::string& file) {
  root_.DPEKRrslt()->ExportSampleResultsReport(file);
}

std::string LinkRunSession::Title() const { return root_.IKeldaData()->DKeldaDStoreConfig()->Title(); }
std::string LinkRunSession::DataPath() const {
  std::string path = Generic::StripNulls(root_.IKeldaData()->DKeldaDFilePaths()->DataPath());
  // Callers append a bare file name, so "D:/data" becomes "D:/data/". An empty path stays empty; a
  // slash there would turn the name into one at the root.
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// IAutomation takes its arguments by reference; copies keep the caller's.
std::int32_t LinkRunSession::RecalcSingleRun(const SingleRunChoice& choice) {
  // The six fields are passed by position, so their order must match the automation call's
  // parameters here and in StartSingleRunPEKR.
  SingleRunChoice c = choice;
  return root_.IAutomation()
      ->RecalcSingleRun(c.runType, c.calLevel, c.stream, c.rfCalcMode, c.replicates, c.currentReplicate)
      .value;
}
std::int32_t LinkRunSession::StartSingleRunPEKR(const SingleRunChoice& choice) {
  SingleRunChoice c = choice;
  return root_.IAutomation()
      ->StartSingleRunPEKR(c.runType, c.calLevel, c.stream, c.rfCalcMode, c.replicates, c.currentReplicate)
      .value;
}

}  // namespace workbench::control
