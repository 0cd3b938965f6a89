#pragma once
// The reactions' ports over one session's InstrumentLink root object: its status, configuration
// and method records, its parameter store and automation fronts, and IOspreyAPI's file services.
#include "IInstrument.h"
#include "ReactionPorts.h"

namespace workbench::control {

class LinkReactionInstrument : public ReactionInstrument {
 public:
  explicit LinkReactionInstrument(IInstrument& root) : root_(root) {}
  std::int32_t RunMode() const override;
  bool GCConnected() const override;
  bool EmuMode() const override;
  bool ProAlreadyRunningDetected() const override;
  bool StoreStatusIntoParamStore() const override;
  bool ExportToFile() const override;
  void UpdateExternalStatus() override;
  std::int32_t SelectStreamManually(std::int32_t stream) override;
  std::string ExportFolder() const override;

 private:
  IInstrument& root_;
};

class LinkInstrumentFiles : public InstrumentFiles {
 public:
  explicit LinkInstrumentFiles(IInstrument& root) : root_(root) {}
  std::int32_t FtpGetFile(const std::string& remote, const std::string& local) override;
  std::int32_t FtpPutFile(const std::string& local, const std::string& remote) override;
  std::int32_t RFILECopy(const std::string& local, const std::string& remote, std::int32_t direction) override;
  std::int32_t RFILEDelete(const std::string& remote) override;

 private:
  IInstrument& root_;
};

}  // namespace workbench::control
