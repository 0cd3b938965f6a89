#pragma once
// The start-up's ports on the real objects: InstrumentLink's root object and its event engine
// front, and the port layer's named events (kept open until this object goes).
#include "DocumentPorts.h"
#include "IInstrument.h"
#include "NamedEvent.h"
#include "ShellPorts.h"

#include <memory>
#include <vector>

namespace workbench {

class LinkSession : public SessionPort {
 public:
  explicit LinkSession(IInstrument& root) : root_(root) {}
  bool Startup(const std::string& command, const std::string& appPath) override;
  bool Shutdown() override;
  std::int32_t ConfiguredSerial() const override;
  CAppStatus& Status() override;
  CKeldaDFiles& Files() override;
  std::array<std::string, 4> IPAddress() const override;
  bool UsbStorageSupported() const override;
  std::int32_t OpenDocument(StartupDocument kind, std::string& name, std::string& message) override;
  // The start-up's open of the current data file goes to the chromatogram data module (made after
  // the session); until it is set, nothing is filled.
  void SetChromData(ChromDataPort* chromData) { chromData_ = chromData; }
  void OpenChromData(const std::string& name) override;

 private:
  IInstrument& root_;
  // Held for the session: the record the start-up writes its handles into.
  ComRef<CAppStatus> status_;
  ComRef<CKeldaDFiles> files_;
  ChromDataPort* chromData_ = nullptr;
};

class LinkEngine : public EnginePort {
 public:
  LinkEngine(ComRef<IEventControl> front, ComRef<IInstrument> root)
      : front_(std::move(front)), root_(std::move(root)) {}
  void Startup() override { front_->Startup(root_); }
  void Shutdown() override { front_->Shutdown(); }
  bool Running() const override { return front_->Running(); }
  void EnableStatusEvents(bool value) override { front_->EnableInstumentStatusEvents(value); }
  bool StatusEventsEnabled() const override { return front_->EnableInstumentStatusEvents(); }
  void UpdateInterval(std::int32_t seconds) override { front_->UpdateIntervalInstrStat(seconds); }
  std::int32_t AddEvent(std::int32_t eventId, std::int32_t priority, const EventData& data) override {
    return front_->AddEvent(eventId, priority, data);
  }

 private:
  ComRef<IEventControl> front_;
  ComRef<IInstrument> root_;
};

class PortNamedEvents : public NamedEventPort {
 public:
  std::int32_t Open(const std::string& name) override;
  void Set(std::int32_t handle) override;
  // The open event of that handle, or nullptr.
  pcport::NamedEvent* Find(std::int32_t handle) const;

 private:
  std::vector<std::unique_ptr<pcport::NamedEvent>> events_;
};

}  // namespace workbench
