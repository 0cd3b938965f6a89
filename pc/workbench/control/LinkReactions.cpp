/*
 * Forwards the questions and requests of the event reactions to objects reached from the
 * InstrumentLink root. Both classes hold nothing but the root reference and fetch the object they
 * need on each call, so no status or setting is cached here. Results of file services and of a
 * stream selection go back as plain numbers for the caller to judge.
 */
#include "LinkReactions.h"

#include "CAppStatus.h"
#include "DocumentPaths.h"
#include "Generic.h"
#include "IAutomation.h"
#include "IOspreyAPI.h"
#include "KeldaData.h"
#include "MethodRecords.h"
#include "ParamStoreBridge.h"

namespace workbench::control {

std::int32_t LinkReactionInstrument::RunMode() const { return root_.DAppStatus()->RunMode(); }
bool LinkReactionInstrument::GCConnected() const { return root_.DAppStatus()->GCConnected(); }
bool LinkReactionInstrument::EmuMode() const { return root_.DAppStatus()->EmuMode(); }
bool LinkReactionInstrument::ProAlreadyRunningDetected() const {
  return root_.DAppStatus()->ProAlreadyRunningDetected();
}
bool LinkReactionInstrument::StoreStatusIntoParamStore() const { return root_.DConfig()->StoreStatusIntoParamStore(); }
bool LinkReactionInstrument::ExportToFile() const { return root_.DMethEnh()->ExportToFile(); }
void LinkReactionInstrument::UpdateExternalStatus() { root_.IParamStore()->UpdateExternalStatus(); }
// The automation call gives a result object; only its number is passed on, and 0 means the stream
// was selected.
std::int32_t LinkReactionInstrument::SelectStreamManually(std::int32_t stream) {
  return root_.IAutomation()->SelectStreamManually(stream).value;
}
std::string LinkReactionInstrument::ExportFolder() const {
  return Generic::StripNulls(root_.IKeldaData()->DKeldaDFilePaths()->ExportFilePath());
}

// IOspreyAPI takes its names by reference; copies keep the caller's.
std::int32_t LinkInstrumentFiles::FtpGetFile(const std::string& remote, const std::string& local) {
  std::string r = remote, l = local;
  return root_.IOspreyAPI()->FtpGetFile(r, l);
}
// The local name comes first here and in RFILECopy, but second in FtpGetFile. Both are strings, so
// a swapped call would still compile.
std::int32_t LinkInstrumentFiles::FtpPutFile(const std::string& local, const std::string& remote) {
  std::string l = local, r = remote;
  return root_.IOspreyAPI()->FtpPutFile(l, r);
}
std::int32_t LinkInstrumentFiles::RFILECopy(const std::string& local, const std::string& remote,
                                            std::int32_t direction) {
  std::string l = local, r = remote;
  return root_.IOspreyAPI()->RFILECopy(l, r, direction);
}
std::int32_t LinkInstrumentFiles::RFILEDelete(const std::string& remote) {
  std::string r = remote;
  return root_.IOspreyAPI()->RFILEDelete(r);
}

}  // namespace workbench::control
