#pragma once
// What the reactions to InstrumentLink's events reach outside the frame: the session's objects
// (ReactionInstrument), the instrument's files by FTP or the remote-file service (InstrumentFiles)
// and the export folder's files (ExportFiles). The program gives the ones over the session
// (LinkReactions.h); tests give recording fakes.
#include <cstdint>
#include <string>

namespace workbench::control {

class ReactionInstrument {
 public:
  virtual ~ReactionInstrument() = default;
  virtual std::int32_t RunMode() const = 0;                // CAppStatus.RunMode (EAppRunMode)
  virtual bool GCConnected() const = 0;                    // CAppStatus.GCConnected
  virtual bool EmuMode() const = 0;                        // CAppStatus.EmuMode
  virtual bool ProAlreadyRunningDetected() const = 0;      // CAppStatus.ProAlreadyRunningDetected
  virtual bool StoreStatusIntoParamStore() const = 0;      // CConfig.StoreStatusIntoParamStore
  virtual bool ExportToFile() const = 0;                   // CMethodEnhanced.ExportToFile
  virtual void UpdateExternalStatus() = 0;                 // IParamStore.UpdateExternalStatus
  virtual std::int32_t SelectStreamManually(std::int32_t stream) = 0;  // IAutomation; 0 when selected
  virtual std::string ExportFolder() const = 0;            // CKeldaDFilePaths.ExportFilePath ("" when unset)
};

// IOspreyAPI's file services; each gives 0 on success. Direction of RFILECopy: 1 PC to instrument,
// 2 instrument to PC.
class InstrumentFiles {
 public:
  static constexpr std::int32_t kToInstrument = 1;
  static constexpr std::int32_t kToPC = 2;
  virtual ~InstrumentFiles() = default;
  virtual std::int32_t FtpGetFile(const std::string& remote, const std::string& local) = 0;
  virtual std::int32_t FtpPutFile(const std::string& local, const std::string& remote) = 0;
  virtual std::int32_t RFILECopy(const std::string& local, const std::string& remote, std::int32_t direction) = 0;
  virtual std::int32_t RFILEDelete(const std::string& remote) = 0;
};

// The export folder's files that the reactions add to.
class ExportFiles {
 public:
  virtual ~ExportFiles() = default;
  // "ErrorList.txt": deleted first when asked, then one line with the time and the text.
  virtual void AddToErrorList(const std::string& text, bool deleteFirst) = 0;
  // "inststatus.txt": one line of the instrument's status under the tag ("STATUS", ...).
  virtual void ExportInstrumentStatusToFile(const std::string& tag) = 0;
};

}  // namespace workbench::control
