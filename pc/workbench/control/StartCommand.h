#pragma once
// Control, Start: the start dialog with the remembered start choices and the method's own file
// settings; once a start is chosen, the choices stored back, the file settings handed to the method,
// and the chosen operation queued at InstrumentLink's event queue. Closed without a start, it
// changes nothing. It waits for nothing: the engine carries the operation out later.
#include "CEvent.h"
#include "DateTimeClock.h"
#include "ErrorListPort.h"
#include "MessagePort.h"
#include "StartPresenter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CInstSettings;
class IInstrument;

namespace workbench::calibration {
class CCalibChangeList;
}

namespace workbench::control {

// What the program gives the start command as it is (the session, the frame's parts).
struct StartSession {
  IInstrument& root;
  CInstSettings& settings;
  MessagePort& messages;
  dataio::ErrorListPort& errorList;
  const DateTimeClock& clock;
  // frmMain.GetMethodFromForms: the open method editors written back.
  std::function<void()> getMethodFromForms;
  // frmMain.ControlMainMenu with lForceState 1.
  std::function<void()> forceRunningMenus;
  // The column reconditioning dialog: its setting when confirmed.
  std::function<std::optional<std::int32_t>()> bakeOut;
  // The method marked modified: a start changed its file settings.
  std::function<void()> markMethodModified = nullptr;
};

class StartCommand {
 public:
  struct Places {
    StartSession session;
    // IEventControl.AddEvent (id, priority, data); its code is not looked at.
    std::function<std::int32_t(std::int32_t, std::int32_t, const EventData&)> addEvent;
    // IAutomation.SelectStreamManually and RemoveSingleCalibrationPoint: they write to the analyser.
    std::function<std::int32_t(std::int32_t)> selectStream;
    std::function<std::int32_t(std::int32_t, std::int32_t, std::int32_t)> removePoint;
    // The dialog's facts (StartDialogFactsOf in the program).
    std::function<StartDialogFacts()> facts;
    // Shows the loaded and pre-set dialog modally; returns when it is hidden or closed.
    std::function<void(StartPresenter&)> showDialog;
    // The calibration change list whose points "Remove Single Point List" sends.
    std::function<std::shared_ptr<calibration::CCalibChangeList>()> changeList;
  };

  static constexpr const char* kPrefixRefused =
      "The chromatogram file prefix may hold only letters, digits, blanks, \"_\", \"-\" and \".\".";

  explicit StartCommand(Places places) : p_(std::move(places)) {}
  void Run();

 private:
  void act(const StartPresenter& dialog);
  void markRunning(bool reprocessSingle);
  void log(const std::string& text) { p_.session.errorList.AddToErrorList(text, true); }
  bool streamSelectorUsable() const;
  void streamStep();
  void curveAction();
  void removeSinglePoints();

  Places p_;
};

}  // namespace workbench::control
