// frmMain.StartupGCConnection: how the run mode meets the instrument at start-up. Nothing connects
// here; the connection and the uploads are queued at the event engine, whose completion handler
// reports a failure.
#include "Generic.h"
#include "InstrumentLinkEnums.h"
#include "MainModule.h"

namespace workbench {

namespace {

std::string addressText(const std::array<std::string, 4>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "." : "") + Generic::RemoveNullChars(parts[i]);
  return text;
}

}  // namespace

void MainModule::StartupGCConnection() {
  using namespace StartupEvents;
  const CAppStatus& status = p_.session.Status();
  const std::string address = addressText(p_.session.IPAddress());
  const EventData none = std::int32_t{0};
  auto connect = [this](std::int32_t connectionClass) {
    p_.engine.AddEvent(kEstablishConnection, kHigh, EventData{connectionClass});
  };
  switch (status.RunMode()) {
    case armOffLine:
      p_.view.SetPanelText(2, "Off-line");
      OpenStartupFiles();
      break;
    case armReadOnly: {
      p_.view.SetPanelText(2, "Read-only: " + address);
      connect(kReaderClass);
      for (std::int32_t id : {kUploadInstMethod, kUploadApplication, kUploadSequence, kUploadModbusTable,
                              kUploadFtpClient, kUploadSiteInfo, kUploadRealTimeClock})
        p_.engine.AddEvent(id, kMiddle, none);
      // Queued after the other uploads, at the same priority, and left out when the configuration
      // has no USB storage support.
      if (p_.session.UsbStorageSupported()) p_.engine.AddEvent(kUploadUSBClient, kMiddle, none);
      p_.hooks.OpenWorkSpace(p_.session.Files().Workspace());
      break;
    }
    case armService:
      p_.view.SetPanelText(2, "On-line: " + address);
      connect(kControllerClass);
      for (std::int32_t id : {kUploadInstMethod, kUploadSequence, kUploadSiteInfo, kUploadRealTimeClock})
        p_.engine.AddEvent(id, kMiddle, none);
      break;
    case armControl:
    case armResearch:
      p_.view.SetPanelText(2, "Control: " + address);
      // The documents are read before the connection is queued, and the workspace opens last;
      // MainModuleTest checks this order.
      OpenStartupFiles();
      connect(kControllerClass);
      p_.hooks.OpenWorkSpace(p_.session.Files().Workspace());
      break;
    // An unknown mode queues nothing and opens nothing, yet the emulation text below still
    // applies.
    default:
      break;
  }
  // Replaces the mode's text in the same panel, so it has to come after the switch. Off-line with
  // emulation writes "Off-line" first and then "Emulation: " with the address.
  if (status.EmuMode()) p_.view.SetPanelText(2, "Emulation: " + address);
}

}  // namespace workbench
