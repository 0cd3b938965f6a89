#pragma once
// What the main window's logic (MainFrame) reaches outside itself: InstrumentLink's objects
// (FrameInstrument), the window it drives (FramePort) and the menu commands other parts of the
// workbench own (FrameCommands). The program gives the real ones; tests give recording fakes.
#include "CEvent.h"
#include "ChannelSelector.h"
#include "MenusByRunMode.h"
#include "Placement.h"

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

namespace workbench {

class FrameInstrument {
 public:
  virtual ~FrameInstrument() = default;
  virtual std::int32_t Serial() const = 0;           // CAppStatus.Inst
  virtual std::string Title() const = 0;             // CKeldaDStoreConfig.Title as stored
  virtual std::string AppPath() const = 0;           // IKeldaData.AppPath
  virtual bool AppAborted() const = 0;               // CAppStatus.AppAborted
  virtual ModeFacts Modes() const = 0;               // run mode, configuration counts, USB support
  virtual std::array<ChannelFacts, 4> Channels() const = 0;
  virtual std::int32_t AutomationRunMode() const = 0;  // CAutomationStatus.RunMode
  virtual std::int32_t FirstEMCompRevision() const = 0;  // CAnyApp.EMComp(1).revision
  virtual void MethodDefaultSettings() = 0;           // IOsprey.MethodDefaultSettings
  virtual void SetInstrumentState(std::int32_t state) = 0;  // CStatus.InstrumentState
  virtual void SetUpdateInterval(std::int32_t seconds) = 0;  // IEventControl.UpdateIntervalInstrStat
  virtual void ClearCalibChangeList() = 0;            // the one calibration change list emptied
  virtual std::int16_t SelChan() const = 0;           // CAppStatus.SelChan, the editors' channel
  virtual void SelChan(std::int16_t channel) = 0;
  // IEventControl.AddEvent; an instrument without an engine queues nothing (-10, not running).
  virtual std::int32_t AddEvent(std::int32_t /*eventId*/, std::int32_t /*priority*/, const EventData& /*data*/) {
    return -10;
  }
};

// The MDI arrangements by their numbers; ArrangeIcons lines up the minimised children.
enum class Arrangement { Cascade = 0, TileHorizontal = 1, TileVertical = 2, ArrangeIcons = 3 };

class FramePort {
 public:
  virtual ~FramePort() = default;
  virtual void ApplyPlacement(const Placement& placement) = 0;
  // The available area of the window's screen in twips, when known.
  virtual std::optional<ScreenArea> Screen() const = 0;
  virtual void ApplyMenuState(const MenuState& state) = 0;
  // Only the named entries of the state; a view without its own way shows the whole state again.
  virtual void ApplyMenuItems(const MenuState& state, const std::vector<std::string>& /*names*/) {
    ApplyMenuState(state);
  }
  // The title and the document status bar (MainAppCaption).
  virtual void MainAppCaption() = 0;
  // Fills the channel selector; the first entry, when there is one, is selected.
  virtual void SetChannelEntries(const std::vector<std::string>& entries) = 0;
  virtual std::string ChannelText() const = 0;
  virtual void SetPanelText(int panel, const std::string& text) = 0;
  virtual void SetHelp(const std::string& helpFile, std::int32_t topic) = 0;
  virtual void PopupMenu(const std::string& name) = 0;
  virtual void Arrange(Arrangement arrangement) = 0;
  // The information window that shows InstrumentLink's messages.
  virtual void ShowErrorWindow(const std::string& text) = 0;
  // The main window unloads (closes); ExitApplication runs the program's exit path.
  virtual void Unload() = 0;
  virtual void ExitApplication() = 0;
};

class FrameCommands {
 public:
  virtual ~FrameCommands() = default;
  // A menu command by its entry's control name ("mnuFileMethodSave", "mnuControlDownload", ...).
  virtual void Run(const std::string& control) = 0;
  // The printer dialog; true when confirmed.
  virtual bool SelectPrinter(const std::string& title) = 0;
  virtual void PrintConfiguration() = 0;
  // The run-control menus by the instrument and automation state.
  virtual void ControlMainMenu(bool forceState) = 0;
};

}  // namespace workbench
