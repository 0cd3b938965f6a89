#pragma once
// Everything in the configurator's main window that talks to the analyser (connect and break around
// each command, upload, the two downloads, pressure calibration, reboot) and the Automation tab's
// small handlers (factory reset, virtual instrument, stream selector, I/O counts, board display,
// messages of the root object). Plain rules over ConfigControls; nothing here needs a display.
#include "ConfigConnection.h"
#include "ConfigPresenter.h"

#include <cstdint>
#include <functional>
#include <string>

class IGC;
class IInstrConfig;

namespace configurator {

// The five wanted I/O counts of the Automation tab.
enum class IoCount { AlarmRelays, TimedRelays, DigitalInputs, AnalogOutputs, AnalogInputs };

class InstrumentOps {
 public:
  struct Parts {
    ConfigPresenter& form;
    IInstrConfig& root;
    workbench::MessagePort& messages;
    std::string instrumentName;
    // Lets pending window events run once so that the status text is painted.
    std::function<void()> processEvents;
    // The pause after the pressure calibration; tests pass one that does not wait.
    std::function<void(int ms)> sleep;
  };
  explicit InstrumentOps(Parts parts);

  // 0 or the failing call's error; the break closes only what this opened.
  std::int32_t ConfigMakeConnection(std::int32_t connectionClass);
  void ConfigBreakConnection();
  bool started() const { return link_.started(); }
  bool connected() const { return link_.connected(); }

  void Upload();
  void DownloadUser();
  void DownloadAutomation();
  void CalibratePressure();
  void Reboot();
  void ResetConfig();
  // The user ticked or cleared the virtual-instrument box (its new state is in the controls).
  void OffLineInstClicked();
  void ViciClicked();

  // A wanted count was typed: clamped to 0 ... the row's limit, stored, the counts shown again.
  void IoCountChanged(IoCount which);
  // The streams box: clamped to 0 ... the stream selector's maximum, then the counts shown.
  void StreamsChanged();
  bool ShowIOCounts();
  void ScrollBoardAddress();
  void ShowBoardAddress();
  // A tab was chosen: its help context becomes the program's (tabs 0-4); any other tab leaves it.
  void TabClicked(std::int32_t tab);
  // The help context of tab 0-4; 0 for any other.
  static std::int32_t TabHelpContext(std::int32_t tab);

  // The root object's Message event, with the buttons and the icon its style names.
  void OnMessage(const std::string& text, std::int32_t style);
  IInstrConfig& root() { return p_.root; }
  workbench::MessagePort& messages() { return p_.messages; }
  std::int32_t helpContext = 0;

 private:
  bool beginCommand(const std::string& status);
  // On an open controller connection: the state check, the download and the flash updates; 0 or the
  // failing code. `refused` when the instrument was flushing (nothing written).
  std::int32_t downloadConnected(std::int32_t (IGC::*download)(), const std::string& flushingText, bool& refused);
  void setFrames(bool enabled);
  void events();
  workbench::MsgAnswer box(const std::string& text, workbench::MsgButtons buttons, workbench::MsgIcon icon,
                           const std::string& title = "");
  ConfigControls& c() { return p_.form.controls(); }
  CConfig& cfg() { return p_.form.config(); }

  Parts p_;
  ConfigConnection link_;
};

}  // namespace configurator
