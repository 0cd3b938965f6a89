#pragma once
// What the workbench's start-up and exit (MainModule) reach outside themselves: the named events the
// launcher watches, InstrumentLink's root object and event engine, the main window, and the pieces
// other parts of the workbench own (workspace, save prompts, settings file). The program gives the
// real ones; tests give recording fakes.
#include "CAppStatus.h"
#include "CEvent.h"
#include "DocumentPaths.h"
#include "MainFrame.h"
#include "Placement.h"

#include <array>
#include <cstdint>
#include <string>

namespace workbench {

// Named manual-reset events by handle (never 0); the handles stay open until the port goes.
class NamedEventPort {
 public:
  virtual ~NamedEventPort() = default;
  // Created or opened; 0 when it cannot be.
  virtual std::int32_t Open(const std::string& name) = 0;
  virtual void Set(std::int32_t handle) = 0;
};

// The documents of the start-up reopening that InstrumentLink reads with a message.
enum class StartupDocument { Method, Application, Sequence, SiteInfo, ModbusTable, FTPService, USBService };

// InstrumentLink's root object of this program (MainModule.Instrument).
class SessionPort {
 public:
  virtual ~SessionPort() = default;
  virtual bool Startup(const std::string& command, const std::string& appPath) = 0;
  virtual bool Shutdown() = 0;
  // CConfig.InstrInfo.InstSerialNumber of the loaded configuration, whatever it holds.
  virtual std::int32_t ConfiguredSerial() const = 0;
  virtual CAppStatus& Status() = 0;
  virtual CKeldaDFiles& Files() = 0;
  // CConfig.IPAddress(0 to 3) as stored.
  virtual std::array<std::string, 4> IPAddress() const = 0;
  // ICompatibility.CheckVersionUSB_Storage_Support(etTrueIfValid).
  virtual bool UsbStorageSupported() const = 0;
  // The document's reader: 0 when read, else its message in `message`.
  virtual std::int32_t OpenDocument(StartupDocument kind, std::string& name, std::string& message) = 0;
  // ChromData.OpenChromData: fills the chromatogram windows and reports its own errors.
  virtual void OpenChromData(const std::string& name) = 0;
};

// InstrumentLink's event engine as the main window subscribed to it (IEventControl).
class EnginePort {
 public:
  virtual ~EnginePort() = default;
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
  virtual bool Running() const = 0;
  virtual void EnableStatusEvents(bool value) = 0;
  virtual bool StatusEventsEnabled() const = 0;
  virtual void UpdateInterval(std::int32_t seconds) = 0;
  virtual std::int32_t AddEvent(std::int32_t eventId, std::int32_t priority, const EventData& data) = 0;
};

// The main window as start-up and exit drive it.
class ShellPort {
 public:
  virtual ~ShellPort() = default;
  // Shown modeless: its load handler runs and the heartbeat starts.
  virtual void Show() = 0;
  // sbStatusBar, panels 1-4.
  virtual void SetPanelText(int panel, const std::string& text) = 0;
  // Toolbar button "UpdateInstrStatus" pressed or not.
  virtual void SetStatusButton(bool pressed) = 0;
  // cboUpdateSeq: the entry (from 0) selected.
  virtual void SelectUpdateEntry(int index) = 0;
  // cboUpdateSeq and the button "UpdateInstrStatus" hidden.
  virtual void HidePollingControls() = 0;
  virtual void Heartbeat(bool enabled) = 0;
  // WindowState (0 normal, 1 minimised, 2 maximised) and the normal placement in twips.
  virtual Placement CurrentPlacement() const = 0;
};

// Pieces owned by other parts of the workbench; each default does nothing.
class ShellHooks {
 public:
  virtual ~ShellHooks() = default;
  // MainModule.OpenWorkSpace(file).
  virtual void OpenWorkSpace(const std::string& /*file*/) {}
  // MainModule.CloseChildForms.
  virtual void CloseChildForms() {}
  // The save-modified prompt of one kind (frmMain.SaveModified...YesNo).
  virtual void SaveModifiedYesNo(DocumentKind /*kind*/, const std::string& /*title*/, bool /*clearFlag*/) {}
  // The exit's question for one kind with Yes, No and Cancel: false keeps the program running.
  virtual bool SaveModifiedOnExit(DocumentKind /*kind*/, const std::string& /*title*/) { return true; }
  // MainModule.SaveInstParam: the per-instrument settings file written.
  virtual void SaveInstParam(std::int32_t /*inst*/) {}
  // MainModule.ReleaseGlobals before the calibration change list: workspace, main-window properties,
  // instrument settings, window status, root object.
  virtual void ReleaseGlobals() {}
};

}  // namespace workbench
