/*
 * Copies files between the PC and the instrument by one of two routes. Fetch and Send choose the
 * route anew for each file, so a changed setting applies from the next transfer. The chromatogram
 * and diagnostics methods build on them and pass on their status, where 0 is success.
 */
#include "InstrumentFileTransfer.h"

namespace workbench::control {

std::string WithSeparator(const std::string& folder) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
  return folder + "/";
}

bool InstrumentFileTransfer::ThroughRemoteFileService() const {
  return RegAccess::UseRFile(settings_) || instrument_.EmuMode();
}

std::int32_t InstrumentFileTransfer::Fetch(const std::string& remote, const std::string& local) {
  // RFILECopy takes the local name first in both directions and the last argument sets the
  // direction; the FTP calls take the source first, so the order of names differs between the
  // routes.
  if (ThroughRemoteFileService()) return files_.RFILECopy(local, remote, InstrumentFiles::kToPC);
  return files_.FtpGetFile(remote, local);
}

std::int32_t InstrumentFileTransfer::Send(const std::string& local, const std::string& remote) {
  if (ThroughRemoteFileService()) return files_.RFILECopy(local, remote, InstrumentFiles::kToInstrument);
  return files_.FtpPutFile(local, remote);
}

std::int32_t InstrumentFileTransfer::FetchDiagnostics(const std::string& exportFolder) {
  const std::string folder = WithSeparator(exportFolder);
  const std::int32_t results = Fetch("SAMPRSLT.TXT", folder + "samprslt.txt");
  // A failure here ends the work, and the error log is not tried.
  if (results != 0) return results;
  return Fetch("ERRORLOG.TXT", folder + "errorlog.txt");
}

std::int32_t InstrumentFileTransfer::UploadChromFile(const std::string& file, MessagePort& messages) {
  const std::int32_t status = Fetch(kChromFile, file);
  if (status != 0) messages.show(std::string("Error Uploading file ") + kChromFile, MsgButtons::OK, MsgIcon::Exclamation, "");
  return status;
}

std::int32_t InstrumentFileTransfer::DownloadChromFile(const std::string& file, MessagePort& messages) {
  // A missing file on the instrument is no failure; FTP replaces the file as it stores it.
  if (ThroughRemoteFileService()) files_.RFILEDelete(kChromFile);
  const std::int32_t status = Send(file, kChromFile);
  if (status != 0) messages.show("Error downloading file " + file, MsgButtons::OK, MsgIcon::Exclamation, "");
  return status;
}

}  // namespace workbench::control
