#pragma once
// The instrument setup window's logic (frmMethod) without a display: it fills its form from
// InstrumentLink's shared method and configuration, writes the form back into the method, checks
// it (its own numeric check, then IOsprey's range check) and reports one error with the field to
// focus, recalculates a pressure program while the user types, describes the method as text, and
// queues the research mode's direct commands. It keeps no copy of the method.
//
// Use: make it with its ports, give it a view, call InitControls once and SetMethodSettings to
// fill; the view forwards the user's edits through the "user actions" below and redraws from
// Form() after each call (and on Refresh). Later editors of the method reuse the fill and
// write-back entry points: SetMethodSettings, ValidateMethodSettings, GetChannelFromForm.
#include "FrameTimer.h"
#include "IInstrument.h"
#include "MessagePort.h"
#include "MethodText.h"
#include "SetupForm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace workbench::method {

// InstrumentLink's objects the window reads and writes: the shared ones of the root.
struct MethodObjects {
  ComRef<CMethod> method;
  ComRef<CConfig> config;
  ComRef<CAppStatus> appStatus;
  ComRef<CStatus> status;
  ComRef<::IOsprey> osprey;
  ComRef<::ICompatibility> compatibility;
  ComRef<CKeldaDStoreConfig> storeConfig;  // the instrument serial of the method text
};
MethodObjects MethodObjectsOf(const IInstrument& root);

// What the window draws on: the Qt window, or a recording fake.
class SetupPort {
 public:
  virtual ~SetupPort() = default;
  // The form changed: show it again.
  virtual void Refresh() = 0;
  // The keyboard focus into a text box (the tab is not switched).
  virtual void Focus(Field field, int channel) = 0;
};

class InstrumentSetup {
 public:
  struct Ports {
    MethodObjects objects;
    MessagePort& messages;
    // IEventControl.AddEvent of the session's front; its return code is not looked at.
    std::function<std::int32_t(std::int32_t id, std::int32_t priority, const EventData& data)> addEvent;
    // The wait before the pressure-sensor calibration's second message.
    TimerFactory timers;
    std::function<std::string()> applicationName;  // the default message-box title
    std::function<std::string()> instrumentName;   // the reboot question
    // The method's modified flag, set by every edit of the user.
    std::function<void()> markModified = nullptr;
  };
  explicit InstrumentSetup(Ports ports);
  void setView(SetupPort* view) { view_ = view; }

  // One-time set-up at load: sensitivity lists, research frames, the invert-signal layout.
  void InitControls();
  // Fills the whole form from the method and the configuration.
  void SetMethodSettings();
  // Writes the form back and checks it; false after showing the one message (focus moved).
  bool ValidateMethodSettings();
  // The method as text (CR LF lines), from the method object as it stands.
  std::string FormatMethodSettings() const;
  void FormatMethodSettings(std::string& strOutput) const { strOutput = FormatMethodSettings(); }
  // The longest run time of the used channels, 0.5 and false.
  void GetAuxTraceRunInfo(std::int32_t nTraceNumber, double& dRunTime, double& dSampleFreq,
                          bool& bAdjustRunTime) const;
  // After each status upload: the configuration labels blue once, the lock by the run, or in
  // research mode the control frame by the instrument state.
  void SetDeviceStatus();
  // Asked before the window closes: the write-back and its check; an invalid method keeps the
  // window open unless the check failed outright. A window the user did not edit since its fill,
  // or one closing with the program (after the exit's question), writes nothing back and checks
  // nothing.
  bool QueryUnload();

  // The write-back: 0 or the number of the last non-numeric field (of a used channel), with its
  // channel (-1 for a common field) in `errorChannel`.
  std::int16_t GetMethodFromForm(std::int32_t& errorChannel);
  std::int16_t GetChannelFromForm(int channel, std::int32_t& errorChannel);
  // The message of an error; with `moveFocus` the view's focus goes to its field.
  std::string GetValidationMessage(std::int16_t error, std::int32_t channel, bool moveFocus);
  // The live recalculation of a channel's pressure program into its final-time label.
  void RecalcPressureProgram(int channel);
  void LockSettings(bool locked);

  // User actions.
  void Edit(Field field, int channel, const std::string& text);
  void ClickProgrammed(int channel);
  void ClickStatic(int channel);
  void ClickInvertSignal(int channel, bool checked);
  void SetDetectorOn(int channel, bool on);
  void SetLimitCheck(int channel, bool checked);
  void SelectSensitivity(int channel, std::int32_t index);
  // A key typed into the start or stop time: false refuses it (after the message).
  bool KeyPress(Field field, int channel, int keyAscii);
  // A button of the control frame (0-7); research mode only.
  void DirectControl(int index);

  const SetupForm& Form() const { return form_; }
  bool Ready() const { return ready_; }
  bool StatusMarked() const { return statusMarked_; }
  // Edited by the user since the last fill.
  bool Touched() const { return touched_; }

 private:
  bool research() const;
  bool invertWindowSupported() const;
  MessageFacts factsOf(int channel) const;
  void fillChannel(int channel);
  void fillPressureProgram(int channel);
  void showProgrammedFields(int channel, bool visible);
  void finalTimeError(int channel, const std::string& message);
  void refresh();
  void touch();

  Ports p_;
  SetupPort* view_ = nullptr;
  SetupForm form_;
  bool ready_ = false;
  bool statusMarked_ = false;
  bool touched_ = false;
  std::unique_ptr<FrameTimer> calibrationWait_;
};

}  // namespace workbench::method
