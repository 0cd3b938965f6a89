/*
 * Works out the text, colour, enabled state and visibility of each label in the status window,
 * keyed by control name, without touching a widget. Load() creates the labels in their blank
 * state, and SetDeviceStatus() then takes the result of each poll. A failed poll blanks the
 * instrument and channel values and counts the attempts. The first good poll after that enables
 * the fields that the setup allows, and good polls write the readings unless the window is
 * minimised. bad() and good() take a single label out of use and bring it back as its value fails
 * or recovers.
 */
#include "StatusPresenter.h"

#include "GenericNumber.h"
#include "InstrumentTexts.h"
#include "MethodText.h"

#include <algorithm>
#include <cmath>

namespace workbench::control {

namespace {

using C = LabelColour;
const std::string kNA = "n/a";
// UTF-8 for the degree sign. The literal is split because C is a hex digit and would otherwise be
// read as part of the escape.
const std::string kDegC = "[\xC2\xB0" "C]:";

// The instrument fields that a failed poll blanks.
const char* const kInstrumentFields[] = {"LblState", "LblSampleInletTemp", "lblSetSampleLineTemp", "lblVICI",
                                         "lblPowerSupply", "lblBatteryV(0)", "lblBatteryV(1)", "lblCabTemp",
                                         "lblCabPres", "lblOperationMode", "lblExtReadyIn", "lblExtStart"};
// These are not among the fields that prepareStatusFields() blanks, so they keep their last text
// through a communication error.
const char* const kAutomationFields[] = {"lblRunMode",      "lblRunType",        "lblFlushingTime", "lblSeqCalLevel",
                                         "lblAnalysisCounts", "lblSeqLine",      "lblSeqRepl",      "lblSeqRepeat",
                                         "lblSolutionSlot", "lblAnyAppDI"};
const char* const kResearch[] = {"lblVoltPlus", "lblVoltMin", "lblCurrent", "lblRawSignal", "lblTCDSensitivy",
                                 "lblChanAmbTemp"};
const char* const kChannelActuals[] = {"LblColTemp", "LblInjTemp", "LblColP", "LblAutoZero"};
const char* const kChannelSets[] = {"LblSetColTemp", "LblSetInjTemp", "LblSetColP"};

std::string yesNo(bool b) { return b ? "True" : "False"; }

}  // namespace

// Builds the name of a control array element: "lblAnalogIn" and 3 give "lblAnalogIn(3)".
std::string Indexed(const char* name, int index) { return std::string(name) + "(" + std::to_string(index) + ")"; }

StatusPresenter::StatusPresenter(std::ostream* log) : log_(log) {}

// An unknown name gives a shared empty label that is neither enabled nor visible, so callers need
// no check. A reference to a known label is good only until the next Load(), which clears the map.
const LabelState& StatusPresenter::Label(const std::string& name) const {
  static const LabelState none{"", C::ButtonText, false, false};
  const auto it = labels_.find(name);
  return it == labels_.end() ? none : it->second;
}

// Starts again from nothing, so it must run before the first poll. Clearing prepared_ makes the
// next good poll enable the fields for the setup.
void StatusPresenter::Load(const StatusSetup& setup) {
  labels_.clear();
  for (const char* n : kInstrumentFields) at(n) = LabelState{};
  for (const char* n : kAutomationFields) at(n) = LabelState{};
  for (int k = 0; k < 6; ++k) at(Indexed("lblAnalogIn", k)) = LabelState{};
  at("lblSeqValvePos") = LabelState{kNA, C::Green};
  at("lblSetSampleLineTemp") = LabelState{kNA, C::Green, true, false};
  at("lblErrorState") = LabelState{"..", C::Red};
  at("lblhFlushingTime") = LabelState{"Flushing time:", C::ButtonText};
  for (int i = 0; i < 4; ++i) {
    for (const char* n : kChannelActuals) at(Indexed(n, i)) = LabelState{};
    for (const char* n : kChannelSets) at(Indexed(n, i)) = LabelState{kNA, C::Green};
    for (const char* n : kResearch) at(Indexed(n, i)) = LabelState{};
    for (const char* n : {"frmChan", "lblSet", "lblAct"}) at(Indexed(n, i)) = LabelState{"", C::ButtonText};
    at(Indexed("lblChan", i)) = LabelState{"Channel " + std::to_string(i + 1), C::ButtonText};
    // Two captions belong to each channel: i = 2 gives lblChan(2) and lblChan(6), both reading
    // "Channel 3".
    at(Indexed("lblChan", i + 4)) = LabelState{"Channel " + std::to_string(i + 1), C::ButtonText};
  }
  prepared_ = false;
  initStatusDisplay(setup);
}

// Shows the blank state. With false, prepareStatusFields() treats all four channels as not
// installed, whatever the setup says.
void StatusPresenter::initStatusDisplay(const StatusSetup& setup) {
  researchVisible_ = setup.runMode == kRunModeResearch;
  prepareStatusFields(false, setup);
}

void StatusPresenter::prepareStatusFields(bool enabled, const StatusSetup& s) {
  // The enabled flags are set anew below. A flag remembered from before would overwrite them at
  // the next good().
  badEnabled_.clear();
  at("LblhColP") = LabelState{"Column pressure [" + s.pressureDim + "]:", C::ButtonText};
  at("lblhCabPresDim") = LabelState{"Cabinet pressure [" + s.pressureDim + "]:", C::ButtonText};
  for (const char* n : kInstrumentFields) at(n).text = kNA;
  for (int k = 0; k < 6; ++k) at(Indexed("lblAnalogIn", k)).text = kNA;
  at("Enhanced_Cabient_Temp_Label(28)") = LabelState{"Cabient temp. " + kDegC, C::ButtonText};
  at("Inj_Temp_Label(1)") = LabelState{"Injector temp. " + kDegC, C::ButtonText};
  at("Sample_Line_Temp_Label(7)") = LabelState{"Sample Line temp. " + kDegC, C::ButtonText};

  // Blue marks a field that is live and applies to this setup; while the display is blank the same
  // call gives button text.
  const auto colour = [enabled](bool applies) { return enabled && applies ? C::Blue : C::ButtonText; };
  const bool vici = !s.externalStreamControl && s.autoSamplerIndex >= 1;
  at("LblState").colour = colour(true);
  at("LblSampleInletTemp").colour = colour(s.heatedSampleInlet);
  at("lblVICI").colour = colour(s.externalStreamControl == false && s.autoSamplerIndex != 0);
  for (const char* n : {"lblPowerSupply", "lblBatteryV(0)", "lblBatteryV(1)", "lblCabTemp", "lblCabPres",
                        "lblOperationMode", "lblExtReadyIn", "lblExtStart"})
    at(n).colour = colour(true);
  for (int k = 0; k < 6; ++k) at(Indexed("lblAnalogIn", k)).colour = colour(true);
  at("lblErrorState").colour = C::DarkRed;

  at("LblState").enabled = true;
  at("LblSampleInletTemp").enabled = s.heatedSampleInlet;
  at("lblSetSampleLineTemp").enabled = s.heatedSampleInlet;
  at("lblVICI").enabled = vici;
  for (const char* n : {"lblPowerSupply", "lblBatteryV(0)", "lblBatteryV(1)", "lblCabTemp", "lblCabPres",
                        "lblOperationMode", "lblExtStart"})
    at(n).enabled = true;
  for (int k = 0; k < 6; ++k) at(Indexed("lblAnalogIn", k)).enabled = enabled && s.scanTraces;
  at("lblExtReadyIn").enabled = s.startWhenExternalReadyIn;

  for (int n = 1; n <= 4; ++n) {
    const ChannelSetup& c = s.channels[static_cast<std::size_t>(n - 1)];
    // In the blank state the channel is passed as not installed, which disables its frame and sets
    // its actual values to n/a. The detector type still counts, so the headings stay right.
    if (enabled)
      prepareChannelFields(n, c.installed, c.disabled, c);
    else
      prepareChannelFields(n, false, false, c);
  }
}

// Two conditions are at work. The frame, the second caption and the research fields follow
// installed, while the measured values need a channel that is also not disabled. The blocks for
// the DMD detector and for a missing injector heater come after the general assignments because
// they override them.
void StatusPresenter::prepareChannelFields(int channel, bool installed, bool disabled, const ChannelSetup& c) {
  const int i = channel - 1;
  const bool active = installed && !disabled;
  const bool dmd = c.detectorType == kDetectorDMD;
  at(Indexed("frmChan", i)).enabled = installed;
  for (const char* n : {"lblChan", "lblSet", "lblAct", "LblColTemp", "LblInjTemp", "LblColP", "LblAutoZero"})
    at(Indexed(n, i)).enabled = active;
  // Only channel 1 resets this shared heading, and a DMD channel then changes it. The channels
  // must therefore be prepared in ascending order: with a DMD on channel 3, channel 1 writes the
  // plain heading, 3 replaces it and 4 leaves it alone.
  if (channel == 1) at("lblhColTemp") = LabelState{"Column temp. " + kDegC, C::ButtonText};
  if (dmd) {
    at(Indexed("LblColP", i)).enabled = false;
    at(Indexed("LblAutoZero", i)).enabled = false;
    at("lblhColTemp").text = "Column/Transf. temp. " + kDegC;
  }
  at(Indexed("LblSetColTemp", i)).enabled = active;
  at(Indexed("LblSetInjTemp", i)).enabled = active;
  LabelState& setP = at(Indexed("LblSetColP", i));
  setP.enabled = dmd ? false : active;
  // showInstrumentStatus() writes no pressure set point for a DMD channel, so the label stays
  // hidden.
  if (dmd) setP.visible = false;
  at(Indexed("lblChan", i + 4)).enabled = installed;
  for (const char* n : kResearch) at(Indexed(n, i)).enabled = installed;
  LabelState& inj = at(Indexed("LblInjTemp", i));
  LabelState& setInj = at(Indexed("LblSetInjTemp", i));
  if (!c.injHeatEnabled) {
    inj.text = setInj.text = kNA;
    inj.enabled = setInj.enabled = false;
  } else {
    // Blue only on an active channel: blanked columns read in button text throughout.
    inj.colour = active ? C::Blue : C::ButtonText;
    setInj.enabled = true;
  }
  const C colTemp = installed && !disabled ? C::Blue : C::ButtonText;
  const C pressure = installed && !disabled && !dmd ? C::Blue : C::ButtonText;
  const C research = installed ? C::Blue : C::ButtonText;
  at(Indexed("LblColTemp", i)).colour = colTemp;
  at(Indexed("LblColP", i)).colour = pressure;
  at(Indexed("LblAutoZero", i)).colour = pressure;
  for (const char* n : kResearch) at(Indexed(n, i)).colour = research;
  if (!installed) {
    for (const char* n : kChannelActuals) at(Indexed(n, i)).text = kNA;
    for (const char* n : kResearch) at(Indexed(n, i)).text = kNA;
  }
}

// Takes the outcome of one poll; zero means success. On an error the reading is ignored. On
// success the fields are prepared if needed before any value is written, because preparing resets
// texts and colours.
void StatusPresenter::SetDeviceStatus(std::int32_t commError, const StatusSetup& setup, const StatusReading& reading,
                                      bool minimised) {
  if (commError != 0) {
    initStatusDisplay(setup);
    prepared_ = false;
    // Counts 1, 2, 3 and so on up to 100000, then goes back to 99990 and repeats those last eleven
    // values, so it cannot overflow. A good poll sets it to 0.
    tries_ = tries_ < 100000 ? tries_ + 1 : 99990;
    at("lblErrorState").text =
        "Communication Error " + std::to_string(commError) + ". Reconnecting, try " + std::to_string(tries_);
    return;
  }
  // Done once per connection, since repeating it would undo the colours and flags that the
  // readings set. A changed setup reaches these flags only after another Load() or a failed poll.
  if (!prepared_) {
    prepareStatusFields(true, setup);
    prepared_ = true;
  }
  // Formatting is skipped for a minimised window, but the preparation above and the reset of the
  // counter still take place.
  if (!minimised) showInstrumentStatus(setup, reading);
  tries_ = 0;
}

void StatusPresenter::bad(const std::string& name, const std::string& why) {
  LabelState& l = at(name);
  // emplace() keeps an existing entry. On a second bad value in a row the label is already
  // disabled, and storing that would stop good() from enabling it again.
  badEnabled_.emplace(name, l.enabled);
  l.text = kNA;
  l.enabled = false;
  l.colour = C::ButtonText;
  if (log_) *log_ << "Instrument status: " << name << ": " << why << '\n';
}

// Writes a finite value with fixed decimals. The result tells the caller whether a number is on
// show, so that a colour is set only then and bad()'s colour is kept otherwise.
bool StatusPresenter::number(const std::string& name, double value, int decimals) {
  if (!std::isfinite(value)) {
    bad(name, "value not finite");
    return false;
  }
  at(name).text = WorkbenchGeneric::FormatNumber(value, static_cast<std::int16_t>(decimals));
  good(name);
  return true;
}

// Gives back the enabled flag that bad() stored and forgets it. For a label that was not bad it
// does nothing.
void StatusPresenter::good(const std::string& name) {
  const auto it = badEnabled_.find(name);
  if (it == badEnabled_.end()) return;
  at(name).enabled = it->second;
  badEnabled_.erase(it);
}

void StatusPresenter::showInstrumentStatus(const StatusSetup& s, const StatusReading& r) {
  const std::int32_t state = r.instrumentState;
  const bool running = state == 2;
  // While the instrument runs (state 2) a value is blue whatever its own state. Otherwise only
  // state 1 is blue: a temperature in state 3 is dark red when idle and blue during a run.
  const auto inOrder = [running](std::int32_t st) { return running || st == 1 ? C::Blue : C::DarkRed; };
  // Does the same as number() for values shown without a fixed count of decimals.
  const auto general = [this](const std::string& name, double v) {
    if (std::isfinite(v)) {
      at(name).text = WorkbenchGeneric::DoubleText(v);
      good(name);
    } else {
      bad(name, "value not finite");
    }
  };

  // 1. Sample line.
  if (s.heatedSampleInlet) {
    if (number("LblSampleInletTemp", r.sampleLineTemp, 1)) at("LblSampleInletTemp").colour = inOrder(r.sampleLineTempState);
    general("lblSetSampleLineTemp", r.sampleLineSetTemp);
    // The text is the instrument's set point, but the method's inlet temperature decides whether
    // it is seen: 0 hides it.
    at("lblSetSampleLineTemp").visible = s.methodSampleInletTemp != 0;
  }
  // 2. Instrument state.
  LabelState& st = at("LblState");
  const std::string name = GC::GetInstStateName(state);
  if (name.empty()) {
    bad("LblState", "instrument state " + std::to_string(state) + " unknown");
  } else {
    good("LblState");
    // State 2 with a run time of 42 reads "Running 42 s"; at time 0 the plain state name is shown.
    if (running && r.currentRunTime > 0)
      st.text = "Running " + std::to_string(r.currentRunTime) + " s";
    else if (state == 10)
      st.text = name + " " + std::to_string(r.cleaningTimeLeft) + " min";
    else
      st.text = name;
    st.colour = state == 4 || running ? C::Blue : C::DarkRed;
  }
  // 3. Error.
  LabelState& err = at("lblErrorState");
  if (r.generalError != 0) {
    std::int32_t severity = 0, location = 0;
    err.text = GC::GetGeneralErrorByName(r.generalError, severity, location);
    // The error number alone picks the colour: 9999 gives button text, 10000 dark red.
    err.colour = r.generalError > 9999 ? C::DarkRed : C::ButtonText;
  } else {
    // This also removes the reconnect message left by an earlier communication error.
    err.text.clear();
  }
  // 4-5. Supplies.
  if (number("lblPowerSupply", r.powerSupply, 1)) at("lblPowerSupply").colour = r.powerSupply > 9 ? C::Blue : C::DarkRed;
  const std::pair<const char*, double> batteries[] = {{"lblBatteryV(0)", r.battery1}, {"lblBatteryV(1)", r.battery2}};
  for (const auto& [label, volts] : batteries) {
    // A finite voltage of 4 or less reads n/a without a log entry. A value that is not finite goes
    // on to number(), which logs it and disables the label.
    if (std::isfinite(volts) && volts <= 4) at(label).text = kNA;
    else number(label, volts, 1);
  }
  // 6-9.
  if (s.startWhenExternalReadyIn) at("lblExtReadyIn").text = yesNo(r.externalReadyIn);
  at("lblCabTemp").text = WorkbenchGeneric::FormatNumber(static_cast<double>(r.cabinetTemp), 0);
  number("lblCabPres", r.cabinetPress, 1);
  at("lblExtStart").text = yesNo(r.externalStart);
  at("lblOperationMode").text = r.serviceModeLock != 0 ? "Off (unlocked)" : "On(locked)";
  // 10. Analog inputs.
  if (s.scanTraces)
    for (int k = 0; k < 6; ++k) number(Indexed("lblAnalogIn", k), r.analogIn[static_cast<std::size_t>(k)], 4);
  // 11. Channels.
  for (int i = 0; i < 4; ++i) {
    const ChannelSetup& c = s.channels[static_cast<std::size_t>(i)];
    const ChannelReading& ch = r.channels[static_cast<std::size_t>(i)];
    // An uninstalled channel keeps the n/a that the preparation wrote.
    if (!c.installed) continue;
    const bool dmd = c.detectorType == kDetectorDMD;
    // The order of the tests matters: number() runs first, so a disabled channel still gets its
    // value and only the state colour is withheld.
    if (number(Indexed("LblColTemp", i), ch.columnTemp, 1) && !c.disabled)
      at(Indexed("LblColTemp", i)).colour = inOrder(ch.columnTempState);
    // Here the heater test comes first, so that the n/a of an unheated injector is not
    // overwritten.
    if (c.injHeatEnabled && number(Indexed("LblInjTemp", i), ch.injectorTemp, 1) && !c.disabled)
      at(Indexed("LblInjTemp", i)).colour = inOrder(ch.injectorTempState);
    if (!dmd && number(Indexed("LblColP", i), ch.columnPressure, 1) && !c.disabled)
      at(Indexed("LblColP", i)).colour = inOrder(ch.columnPressState);
    LabelState& az = at(Indexed("LblAutoZero", i));
    if (dmd) {
      az.text = kNA;
    } else if (s.peakSimulation) {
      az.text = "PkSim On";
      // Only blue is exchanged for dark red, and the reverse below, so the button text colour of a
      // disabled channel is left as it is.
      if (az.colour == C::Blue) az.colour = C::DarkRed;
    } else if (ch.detectorOn) {
      general(Indexed("LblAutoZero", i), ch.autoZero);
      if (az.colour == C::DarkRed) az.colour = C::Blue;
    } else {
      az.text = "Det.off";
      if (az.colour == C::Blue) az.colour = C::DarkRed;
    }
    if (!c.disabled) {
      const auto setPoint = [&](const char* label, double v) {
        general(Indexed(label, i), v);
        // Zero and negative set points are hidden. So is one that is not a number, as the
        // comparison is then false.
        at(Indexed(label, i)).visible = v > 0;
      };
      setPoint("LblSetColTemp", ch.columnSetTemp);
      if (!dmd) setPoint("LblSetColP", ch.columnSetPressure);
      if (c.injHeatEnabled) setPoint("LblSetInjTemp", ch.injectorSetTemp);
    }
    if (s.runMode == kRunModeResearch) {
      number(Indexed("lblVoltPlus", i), ch.voltPlus, 2);
      number(Indexed("lblVoltMin", i), ch.voltMin, 2);
      number(Indexed("lblCurrent", i), ch.current, 2);
      number(Indexed("lblChanAmbTemp", i), static_cast<double>(ch.ambientTemp), 1);
      number(Indexed("lblRawSignal", i), static_cast<double>(ch.rawSignal), 0);
      number(Indexed("lblTCDSensitivy", i), static_cast<double>(ch.sensitivity), 0);
    }
  }
  // 12. Automation.
  at("lblVICI").text = std::to_string(r.valvePos);
  // Reset on each pass, because the run cycle delay below replaces both heading and value. When
  // both times are above zero the delay wins; 7.9 is cut to 7.
  at("lblhFlushingTime").text = "Flushing time:";
  if (std::isfinite(r.equilibrationTime) && r.equilibrationTime > 0)
    number("lblFlushingTime", r.equilibrationTime, 0);
  else
    at("lblFlushingTime").text = "-";
  if (std::isfinite(r.timeBetweenRuns) && r.timeBetweenRuns > 0) {
    at("lblhFlushingTime").text = "Run cycle delay:";
    at("lblFlushingTime").text = WorkbenchGeneric::DoubleText(std::floor(r.timeBetweenRuns)) + " s";
  }
  at("lblSeqLine").text = std::to_string(r.lineNumber);
  at("lblSeqRepl").text = std::to_string(r.replicate);
  at("lblSeqRepeat").text = std::to_string(r.executionNumber);
  at("lblRunMode").text = r.runModeName;
  at("lblSeqCalLevel").text = std::to_string(r.seqLevel);
  at("lblSeqValvePos").text = std::to_string(r.seqValvePos);
  at("lblRunType").text = r.runTypeName;
  at("lblSolutionSlot").text = r.solutionName;
  // 13. Digital inputs, counted from 0.
  std::string di;
  // Limits the configured count to the range from 0 to the array's size. With a maximum of 4 and
  // inputs on, off, on, on the text is "1011", input 0 first.
  const int count = s.maxDigitalInputs < 0 ? 0 : std::min<int>(s.maxDigitalInputs, static_cast<int>(r.digitalInputs.size()));
  for (int k = 0; k < count; ++k) di += r.digitalInputs[static_cast<std::size_t>(k)] ? '1' : '0';
  at("lblAnyAppDI").text = di;
  // 14. Run counter.
  if (r.analysisCounter < 0) {
    bad("lblAnalysisCounts", "run counter " + std::to_string(r.analysisCounter) + " negative");
  } else {
    at("lblAnalysisCounts").text = std::to_string(r.analysisCounter);
    good("lblAnalysisCounts");
  }
}

}  // namespace workbench::control
