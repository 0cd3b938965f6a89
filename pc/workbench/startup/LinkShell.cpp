/*
 * Connects the start-up to the instrument link and to named events. Session calls are passed on to
 * the root object, with the status and file records fetched once and then kept. Opened events are
 * stored in a list and addressed by number, so callers hold plain integers instead of objects.
 */
#include "LinkShell.h"

namespace workbench {

bool LinkSession::Startup(const std::string& command, const std::string& appPath) {
  return root_.Startup(command, appPath);
}

bool LinkSession::Shutdown() { return root_.Shutdown(); }

// 0 means that no configuration or instrument record is loaded; MainModule::Main then falls back
// to the serial in the status.
std::int32_t LinkSession::ConfiguredSerial() const {
  const auto config = root_.DConfig();
  const auto info = config ? config->InstrInfo() : nullptr;
  return info ? info->InstSerialNumber() : 0;
}

CAppStatus& LinkSession::Status() {
  // Fetched on first use and held, so later calls return the same record.
  if (!status_) status_ = root_.DAppStatus();
  return *status_;
}

CKeldaDFiles& LinkSession::Files() {
  if (!files_) files_ = root_.IKeldaData()->DKeldaDFiles();
  return *files_;
}

std::array<std::string, 4> LinkSession::IPAddress() const {
  std::array<std::string, 4> parts;
  const auto config = root_.DConfig();
  for (std::int32_t i = 0; i < 4; ++i) parts[static_cast<std::size_t>(i)] = config->IPAddress(i);
  return parts;
}

bool LinkSession::UsbStorageSupported() const {
  return root_.ICompatibility()->CheckVersionUSB_Storage_Support(etTrueIfValid);
}

std::int32_t LinkSession::OpenDocument(StartupDocument kind, std::string& name, std::string& message) {
  switch (kind) {
    case StartupDocument::Method:
      return root_.IMethod()->OpenMethod(name, message);
    case StartupDocument::Application:
      return root_.IAnyApp()->OpenAppMethod(name, message);
    case StartupDocument::Sequence:
      return root_.IAutomation()->OpenSequence(name, message);
    case StartupDocument::SiteInfo:
      return root_.ISiteInfo()->OpenSiteInfo(name, message);
    case StartupDocument::ModbusTable:
      return root_.IModbusTable()->OpenModbusTable(name, message);
    case StartupDocument::FTPService:
      return root_.IFTPClient()->OpenFTPService(name, message);
    case StartupDocument::USBService:
      return root_.IUSBClient()->OpenUSBService(name, message);
  }
  // Reached just for a value outside the listed kinds.
  return -1;
}

void LinkSession::OpenChromData(const std::string& name) {
  // Its result is not looked at: the module shows its own message.
  if (chromData_) chromData_->OpenChromData(name);
}

std::int32_t PortNamedEvents::Open(const std::string& name) {
  auto event = std::make_unique<pcport::NamedEvent>(name);
  // 0 reports a failed open, so valid handles start at 1.
  if (!event->isOpen()) return 0;
  events_.push_back(std::move(event));
  // The handle is the position plus one: the first event gets 1 and sits at index 0. Entries are
  // not removed, so handles stay valid.
  return static_cast<std::int32_t>(events_.size());
}

pcport::NamedEvent* PortNamedEvents::Find(std::int32_t handle) const {
  if (handle < 1 || static_cast<std::size_t>(handle) > events_.size()) return nullptr;
  return events_[static_cast<std::size_t>(handle) - 1].get();
}

void PortNamedEvents::Set(std::int32_t handle) {
  // An unknown handle, 0 included, is ignored.
  if (pcport::NamedEvent* e = Find(handle)) e->set();
}

}  // namespace workbench
