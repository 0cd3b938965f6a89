/*
 * Turns the commands the document code sends to a window into lines of text in one shared log, so
 * that a test can check their order across windows. The two getters of the channel dialog return
 * scripted fields and leave no line, so reading the answers does not disturb an expected log.
 */
#include "DocumentWindowDoubles.h"

namespace workbench {

namespace {
void record(const CallLog& log, const std::string& call) {
  // A double built with a null log still works; its calls are just dropped.
  if (log) log->push_back(call);
}
}  // namespace

void RecordingNimbraTextFile::note(const std::string& call) const { record(log_, "dlgNimbraTextFile." + call); }

void RecordingNimbraTextFile::SetImportExportText(bool bImport) {
  note(std::string("SetImportExportText ") + (bImport ? "True" : "False"));
}
void RecordingNimbraTextFile::ShowModal() { note("ShowModal"); }
std::int32_t RecordingNimbraTextFile::ChannelSelected() const { return channel; }
std::int32_t RecordingNimbraTextFile::MultiplyFactor() const { return factor; }
void RecordingNimbraTextFile::Unload() { note("Unload"); }

void RecordingBatchExport::ShowModeless() { record(log_, "frmBatchExportResults.ShowModeless"); }
void RecordingBatchExport::SetNormalState() { record(log_, "frmBatchExportResults.SetNormalState"); }

void RecordingReprocessList::SetLUI() {
  record(log_, "frmReprocess.SetLUI");
  gui_.Modified().Reprocess(false);
}

void RecordingReprocessList::SaveReprocessList(const std::string& file) {
  record(log_, "frmReprocess.SaveReprocessList " + file);
}

}  // namespace workbench
