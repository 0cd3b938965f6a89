#pragma once
// The instrument's files as the workbench fetches and sends them: through the remote-file service
// when the setting UseRFile is "1" or the instrument is the emulator, otherwise by FTP (a missing
// setting reads as "0"). The names on the instrument are fixed here; no credential passes through.
#include "MessagePort.h"
#include "ReactionPorts.h"
#include "RegAccess.h"

#include <cstdint>
#include <string>

namespace workbench::control {

class InstrumentFileTransfer {
 public:
  static constexpr const char* kChromFile = "CHROM.DAT";

  InstrumentFileTransfer(InstrumentFiles& files, const SettingsPort& settings, const ReactionInstrument& instrument)
      : files_(files), settings_(settings), instrument_(instrument) {}

  bool ThroughRemoteFileService() const;
  // 0 when the instrument's file was copied to the local one.
  std::int32_t Fetch(const std::string& remote, const std::string& local);
  // 0 when the local file was copied to the instrument.
  std::int32_t Send(const std::string& local, const std::string& remote);

  // The diagnostics: "SAMPRSLT.TXT" into the export folder as "samprslt.txt" and, only when that
  // came, "ERRORLOG.TXT" as "errorlog.txt". The status of the last transfer tried.
  std::int32_t FetchDiagnostics(const std::string& exportFolder);

  // ChromData.UploadChromFile: the instrument's chromatogram file to `file`; 0, or the error after
  // the warning "Error Uploading file CHROM.DAT".
  std::int32_t UploadChromFile(const std::string& file, MessagePort& messages);
  // ChromData.DownloadChromFile: the instrument's chromatogram file removed, then `file` copied
  // there; 0, or the error after the warning "Error downloading file " and the local name.
  std::int32_t DownloadChromFile(const std::string& file, MessagePort& messages);

 private:
  InstrumentFiles& files_;
  const SettingsPort& settings_;
  const ReactionInstrument& instrument_;
};

// The folder with a trailing separator ("" stays "").
std::string WithSeparator(const std::string& folder);

}  // namespace workbench::control
