/*
 * Sits between the method setup form and the stored method: loads the form from the method and
 * configuration, writes the texts back, has the result checked, sends direct commands and prints
 * the method as text. The form is plain data in form_, and refresh() asks the view to redraw it.
 * InitControls has to run before SetMethodSettings, because the stored sensitivity is looked up in
 * the lists it builds. User changes go through touch(), and closing checks the method only after
 * such a change. Write-back and live recalculation share GetChannelFromForm, so recalculating a
 * final time also stores that channel's fields in the method.
 */
#include "InstrumentSetup.h"

#include "GenericNumber.h"
#include "MethodText.h"

#include <utility>

namespace workbench::method {

namespace {

// Shown in the box of a feature the configuration lacks. It is no number, so the write-back tests
// the same configuration flag before it reads such a box.
constexpr const char* kNotAvailable = "n/a";
constexpr const char* kCrLf = "\r\n";
constexpr const char* kDegreeC = "\u00B0C";
// The position in the list is also the value stored as sensitivity, so the order of entries must
// not change. Codes 0 to 4 get their text from the instrument; the ranges follow, from 5 for
// "Range 0.25" to 11 for "Range 1024".
constexpr int kFirstRangeEntry = 5;  // research mode's "Range 0.25" ... "Range 1024"
constexpr const char* kRangeEntries[] = {"Range 0.25", "Range 1", "Range 4",   "Range 16",
                                         "Range 64",   "Range 256", "Range 1024"};
constexpr std::int32_t kCalibrationWaitMs = 2000;

// Every other detector type becomes Other, for which the on/off choice is neither loaded nor
// written back.
DetectorKind detectorOf(const CChannelConfig& cc) {
  switch (cc.DetectorType()) {
    case edsDetector_TCD: return DetectorKind::TCD;
    case edsDetector_DMD: return DetectorKind::DMD;
    default: return DetectorKind::Other;
  }
}

const char* onOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

// The values are matched by position, so their order has to follow MethodObjects.
MethodObjects MethodObjectsOf(const IInstrument& root) {
  return {root.DMethod(),  root.DConfig(),          root.DAppStatus(),
          root.DStatus(),  root.IOsprey(),          root.ICompatibility(),
          root.IKeldaData()->DKeldaDStoreConfig()};
}

InstrumentSetup::InstrumentSetup(Ports ports) : p_(std::move(ports)) {}

// Asks the run mode on each call and keeps no copy, so loading, writing back and commands each
// follow the mode of that moment.
bool InstrumentSetup::research() const { return p_.objects.appStatus->RunMode() == armResearch; }

bool InstrumentSetup::invertWindowSupported() const {
  return p_.objects.compatibility->CheckVersionINVERT_SIGNAL_Support(etTrueIfValid);
}

// The view is optional; without one the changes simply stay in form_.
void InstrumentSetup::refresh() {
  if (view_) view_->Refresh();
}

// Builds what depends on run mode and instrument version but not on the method's values.
void InstrumentSetup::InitControls() {
  std::int16_t code = 0;
  for (ChannelForm& c : form_.channels) {
    // Emptied first, so that a second call does not append the entries twice and shift the
    // positions.
    c.sensitivityItems.clear();
    for (code = 0; code < kFirstRangeEntry; ++code) c.sensitivityItems.push_back(p_.objects.osprey->GetSensitivity(code));
    if (research())
      for (const char* range : kRangeEntries) c.sensitivityItems.emplace_back(range);
    c.sensitivity = 0;
  }
  ready_ = true;
  // The flags are only switched on here; outside research mode they keep the value they had.
  if (research()) {
    for (ChannelForm& c : form_.channels) c.debugVisible = true;
    form_.common.debugVisible = true;
    form_.common.controlVisible = true;
  }
  const bool window = invertWindowSupported();
  for (ChannelForm& c : form_.channels) {
    c.invert.caption = window ? "Invert signal      from" : "Invert Signal";
    c.invertTimesVisible = window;
  }
  refresh();
}

// Loads the whole form from the stored method and configuration, replacing any text that was typed
// but not written back.
void InstrumentSetup::SetMethodSettings() {
  // While this is false, Edit and the mode clicks do not recalculate. A recalculation writes the
  // form into the method, and a half-filled form would overwrite stored values.
  ready_ = false;
  // A fresh load counts as untouched, so closing straight afterwards skips the check.
  touched_ = false;
  const auto& config = *p_.objects.config;
  const auto& method = *p_.objects.method;
  const std::string unit = p_.objects.osprey->GetPressureDim();
  for (ChannelForm& c : form_.channels) {
    c.egc.pressureUnit = unit;
    c.egc.riseUnit = unit + "/min";
  }

  CommonForm& common = form_.common;
  common.sampleTime.text = std::to_string(method.SamplingTime());
  // Loaded in research mode only; in other modes GetMethodFromForm ignores these boxes and stores
  // fixed times.
  if (research()) {
    common.pressTime.text = std::to_string(method.PressurizingTime());
    common.equilTime.text = std::to_string(method.EquilibrationTime());
    common.postPumpDelay.text = std::to_string(method.PostPumpDelayTime());
  }
  common.sampInletTemp.enabled = config.HeatedSampleInlet();
  common.sampInletTemp.text = config.HeatedSampleInlet() ? std::to_string(method.SampleInletTemp()) : kNotAvailable;
  common.stabilizingTime.text = std::to_string(method.StabilizingTime());
  common.continuousFlow = config.ContinuousFlow() ? "Enabled" : "Disabled";
  common.flushCycles = std::to_string(config.FlushCycles());
  common.peakSimulation = config.PeakSimulation() ? "Enabled" : "Disabled";

  // Has to come before the loops below: it sets the detector kind that decides the carrier gas
  // text.
  for (int n = 1; n <= SetupForm::kChannels; ++n) fillChannel(n);
  for (int n = 1; n <= SetupForm::kChannels; ++n) {
    const auto cc = config.Channel(n);
    ChannelForm& c = form_.channel(n);
    c.injTemp.enabled = cc->InjHeatEnabled();
    c.bfTime.enabled = cc->BackflushEnabled();
    c.egc.visible = cc->Egc();
    // Takes the mode from the method, which fillChannel has just copied into the form, so the
    // visible fields agree with the selected mode.
    showProgrammedFields(n, method.Channel(n)->EgcProgrammed());
  }
  for (int n = 1; n <= SetupForm::kChannels; ++n) {
    const auto cc = config.Channel(n);
    ChannelForm& c = form_.channel(n);
    c.description = cc->ChannelName();
    std::int16_t gas = cc->CarrierGas();
    // A DMD channel shows a dash instead of a carrier gas.
    c.carrierGas = c.detector == DetectorKind::DMD ? "-" : p_.objects.osprey->GetCarrierGas(gas);
    c.tabVisible = cc->IsUsed();
  }
  ready_ = true;
  refresh();
}

// Fills one channel's fields from the method. The general values come first and the DMD block then
// overrides those that do not apply to that detector.
void InstrumentSetup::fillChannel(int n) {
  const auto cc = p_.objects.config->Channel(n);
  const auto cm = p_.objects.method->Channel(n);
  ChannelForm& c = form_.channel(n);
  c.detector = detectorOf(*cc);
  const bool dmd = c.detector == DetectorKind::DMD;

  c.colTemp.text = std::to_string(cm->ColTemp());
  c.colTempCaption = dmd ? "Transfer temperature:" : "Column temperature:";
  c.injTemp.text = cc->InjHeatEnabled() ? std::to_string(cm->InjTemp()) : kNotAvailable;
  // The box has to hold a readable number even for a DMD, because the write-back reads it for each
  // channel; such a channel therefore gets injection time 0 stored.
  c.injTime.text = dmd ? "0" : std::to_string(cm->InjTime());
  c.injTime.enabled = !dmd;
  c.bfTime.text = cc->BackflushEnabled() ? WorkbenchGeneric::DoubleText(cm->BFTime()) : kNotAvailable;
  if (c.detector != DetectorKind::Other) c.detectorOn = cm->DetectorOn();
  c.invert.checked = cm->InvertSignal();
  c.invert.enabled = true;
  c.startTime.text = WorkbenchGeneric::DoubleText(cm->StartTime());
  c.stopTime.text = WorkbenchGeneric::DoubleText(cm->StopTime());
  c.startTime.enabled = c.stopTime.enabled = c.invert.checked;
  c.limitCheck.checked = cm->LimitCheckON();
  c.limitCheck.enabled = true;
  c.sensitivityEnabled = true;
  // The entry equal to the stored value while the list holds it; a value the list lacks selects
  // nothing and stays stored until the user picks an entry.
  const std::int32_t sensitivity = cm->Sensitivity();
  // Outside research mode the list has 5 entries, so a stored 7 gives -1. In research mode it has
  // 12, and 7 selects "Range 4".
  c.sensitivity = sensitivity >= 0 && sensitivity < static_cast<std::int32_t>(c.sensitivityItems.size()) ? sensitivity : -1;
  // These values are cleared as well as disabled, and the write-back stores them: a DMD channel
  // ends with invert and limit check off and sensitivity 0.
  if (dmd) {
    c.invert.enabled = c.invert.checked = false;
    c.startTime.enabled = c.stopTime.enabled = false;
    c.limitCheck.enabled = c.limitCheck.checked = false;
    c.sensitivityEnabled = false;
    c.sensitivity = 0;
  }
  fillPressureProgram(n);
  c.runTime.text = std::to_string(cm->Runtime());
  if (research()) c.postValveDelay.text = std::to_string(cm->PostSwitchValveDelayTime());
}

// Shows the stored pressure values and, for a programmed channel, either the calculated final time
// or the reason there is none.
void InstrumentSetup::fillPressureProgram(int n) {
  const auto cm = p_.objects.method->Channel(n);
  PressureProgramForm& egc = form_.channel(n).egc;
  egc.programmed = cm->EgcProgrammed();
  egc.initP.text = std::to_string(cm->EgcInitP());
  egc.initTime.text = std::to_string(cm->EgcInitTime());
  egc.rise.text = std::to_string(cm->EgcRiseP());
  egc.finalP.text = std::to_string(cm->EgcFinalP());
  // Reset first, so that an error or time from an earlier load does not stay beside a static
  // channel.
  egc.finalTime = FinalTimeLabel{};
  if (!egc.programmed) return;
  // A stored program that fails the channel's check shows why, as the live recalculation does,
  // instead of a negative time in the normal colour.
  std::int32_t channel = n;
  std::int32_t errorChannel = 0;
  const std::int16_t error =
      p_.objects.config->Channel(n)->Egc() ? p_.objects.osprey->GetMethodChannelValidation(channel, errorChannel) : 0;
  if (error != 0) {
    // Focus stays where it is, since this error comes from loading and not from something the user
    // asked to check.
    finalTimeError(n, GetValidationMessage(error, n, false));
    return;
  }
  // Set again so that the time is calculated for channel n, whatever the check did with the
  // variable.
  channel = n;
  egc.finalTime.caption = WorkbenchGeneric::SingleText(p_.objects.osprey->GetCalcPressureFinalTime(channel)) + " sec";
}

// Puts the message where the final time would stand. Loading and live recalculation both use it,
// so the same error looks the same in either case.
void InstrumentSetup::finalTimeError(int n, const std::string& message) {
  form_.channel(n).egc.finalTime = {message, TextColour::DarkRed, 1200, 3480};
}

// The initial pressure is left out because it applies in static mode too.
void InstrumentSetup::showProgrammedFields(int n, bool visible) {
  PressureProgramForm& egc = form_.channel(n).egc;
  egc.programmedFieldsVisible = visible;
  egc.initTime.visible = egc.rise.visible = egc.finalP.visible = visible;
}

// Writes the form into the method and returns 0 or the code of a box that could not be read.
// Readable values are stored even when another box fails, and a later failure replaces an earlier
// one: a bad sample time gives 12 with channel -1, but a bad run time on used channel 2 then turns
// that into 1 with channel 2.
std::int16_t InstrumentSetup::GetMethodFromForm(std::int32_t& errorChannel) {
  auto& method = *p_.objects.method;
  const CommonForm& common = form_.common;
  std::int16_t result = 0;
  const auto commonFail = [&](std::int16_t code) {
    result = code;
    errorChannel = -1;
  };
  if (const auto v = ReadNumber(common.sampleTime.text))
    method.SamplingTime(RoundToInt32(*v));
  else
    commonFail(12);
  if (p_.objects.config->HeatedSampleInlet()) {
    if (const auto v = ReadNumber(common.sampInletTemp.text))
      method.SampleInletTemp(RoundToInt32(*v));
    else
      commonFail(6);
  } else {
    // Without a heated inlet the box reads "n/a", so a fixed value is stored instead of reporting
    // an error.
    method.SampleInletTemp(30);
  }
  if (const auto v = ReadNumber(common.stabilizingTime.text))
    method.StabilizingTime(RoundToInt32(*v));
  else
    commonFail(15);
  // Unreadable text in these research boxes raises no error; the stored value just stays.
  if (research()) {
    if (const auto v = ReadNumber(common.pressTime.text)) method.PressurizingTime(RoundToInt32(*v));
    if (const auto v = ReadNumber(common.equilTime.text)) method.EquilibrationTime(RoundToInt32(*v));
    if (const auto v = ReadNumber(common.postPumpDelay.text)) method.PostPumpDelayTime(RoundToInt32(*v));
  } else {
    method.PressurizingTime(120);
    method.EquilibrationTime(40);
    method.PostPumpDelayTime(40);
  }
  for (int n = 1; n <= SetupForm::kChannels; ++n) {
    std::int32_t channelError = 0;
    const std::int16_t error = GetChannelFromForm(n, channelError);
    // An unused channel is written back too, but its errors are dropped, as its tab is hidden and
    // the user could not correct them.
    if (p_.objects.config->Channel(n)->IsUsed() && error > 0) {
      result = error;
      errorChannel = n;
    }
  }
  return result;
}

// Writes one channel's boxes into the method, with the same rule that the last failure wins: a bad
// column temperature (4) and a bad run time (1) return 1. errorChannel is left alone when all
// boxes are readable.
std::int16_t InstrumentSetup::GetChannelFromForm(int n, std::int32_t& errorChannel) {
  const auto cc = p_.objects.config->Channel(n);
  const auto cm = p_.objects.method->Channel(n);
  const ChannelForm& c = form_.channel(n);
  std::int16_t result = 0;
  const auto fail = [&](std::int16_t code) {
    result = code;
    errorChannel = n;
  };
  // Hands the parsed number to store unrounded, so each caller picks its own rounding or none.
  // Unreadable text stores nothing and records the code.
  const auto whole = [&](const TextBox& box, std::int16_t code, const auto& store) {
    if (const auto v = ReadNumber(box.text))
      store(*v);
    else
      fail(code);
  };
  // A time shown in general format and left untouched keeps its stored value to the last digit.
  const auto real = [&](const TextBox& box, std::int16_t code, double stored, void (CChannelMethod::*set)(double)) {
    if (box.text == WorkbenchGeneric::DoubleText(stored)) return;
    whole(box, code, [&](double v) { ((*cm).*set)(v); });
  };

  whole(c.colTemp, 4, [&](double v) { cm->ColTemp(RoundToInt16(v)); });
  if (cc->InjHeatEnabled()) whole(c.injTemp, 5, [&](double v) { cm->InjTemp(RoundToInt16(v)); });
  whole(c.injTime, 2, [&](double v) { cm->InjTime(RoundToInt32(v)); });
  if (cc->BackflushEnabled()) real(c.bfTime, 3, cm->BFTime(), &CChannelMethod::BFTime);
  real(c.startTime, 16, cm->StartTime(), &CChannelMethod::StartTime);
  real(c.stopTime, 17, cm->StopTime(), &CChannelMethod::StopTime);

  if (c.detector != DetectorKind::Other) cm->DetectorOn(c.detectorOn);
  cm->InvertSignal(c.invert.checked);
  // -1 means no entry is selected, so the stored value the list could not show survives.
  if (c.sensitivity >= 0) cm->Sensitivity(static_cast<std::int16_t>(c.sensitivity));
  cm->LimitCheckON(c.limitCheck.checked);

  if (cc->Egc()) {
    // Must be stored before the test below, which reads the mode back from the method. In static
    // mode the remaining program values are not written and keep what was stored.
    cm->EgcProgrammed(c.egc.programmed);
    whole(c.egc.initP, 7, [&](double v) { cm->EgcInitP(RoundToInt32(v)); });
    if (cm->EgcProgrammed()) {
      whole(c.egc.initTime, 9, [&](double v) { cm->EgcInitTime(RoundToInt32(v)); });
      whole(c.egc.rise, 10, [&](double v) { cm->EgcRiseP(RoundToInt32(v)); });
      whole(c.egc.finalP, 8, [&](double v) { cm->EgcFinalP(RoundToInt32(v)); });
    }
  }
  whole(c.runTime, 1, [&](double v) { cm->Runtime(RoundToInt32(v)); });
  if (research()) {
    if (const auto v = ReadNumber(c.postValveDelay.text)) cm->PostSwitchValveDelayTime(RoundToInt32(*v));
  }
  return result;
}

// Collects the values a message may quote. They come from the stored method, so after a write-back
// they are the newly entered ones.
MessageFacts InstrumentSetup::factsOf(int n) const {
  MessageFacts f;
  f.psi = p_.objects.config->PressUnit() == p_.objects.osprey->PressureUnitPSI();
  // Errors in the common fields carry channel -1, which has no channel object to ask; only the
  // pressure unit is filled in then.
  if (n < 1 || n > SetupForm::kChannels) return f;
  const auto cm = p_.objects.method->Channel(n);
  f.runtime = cm->Runtime();
  f.initP = cm->EgcInitP();
  f.startTime = cm->StartTime();
  f.maxColTemp = p_.objects.config->Channel(n)->MaxColTempDbl();
  return f;
}

// Builds the text for an error code. The focus moves only on request, with a view present and a
// field known for the code.
std::string InstrumentSetup::GetValidationMessage(std::int16_t error, std::int32_t channel, bool moveFocus) {
  Field field{};
  if (moveFocus && view_ && FieldOfError(error, field)) view_->Focus(field, static_cast<int>(channel));
  return ValidationMessage(error, channel, factsOf(static_cast<int>(channel)));
}

// Writes the form back before checking, so the method holds the readable entries even when the
// result is false.
bool InstrumentSetup::ValidateMethodSettings() {
  std::int32_t errorChannel = 0;
  std::int16_t error = GetMethodFromForm(errorChannel);
  // Runs only when the boxes could be read. Otherwise it would judge old stored values in place of
  // the unreadable entries.
  if (error == 0) error = p_.objects.osprey->GetMethodValidation(errorChannel);
  if (error != 0) {
    const std::string message = GetValidationMessage(error, errorChannel, true);
    p_.messages.show(message, MsgButtons::OK, MsgIcon::Exclamation, p_.applicationName ? p_.applicationName() : "");
  }
  return error == 0;
}

// Returns true when the window may close.
bool InstrumentSetup::QueryUnload() {
  // Untouched, or closing with the program after the user answered the exit's question: nothing to
  // check (a kept edit was saved, or the user chose to drop it).
  if (!touched_ || p_.objects.appStatus->AppAborted()) return true;
  bool valid = false;
  bool failed = false;
  try {
    valid = ValidateMethodSettings();
  } catch (...) {  // a failure of the check itself never keeps the window open
    failed = true;
  }
  // Only a check that ran to its end and found an error keeps the window open.
  return valid || failed;
}

// Stores all of the channel's fields, not just the pressure ones, because the check and the
// calculation work on the method. The label is changed without a redraw, which is left to the
// caller.
void InstrumentSetup::RecalcPressureProgram(int n) {
  std::int32_t errorChannel = 0;
  std::int16_t error = GetChannelFromForm(n, errorChannel);
  std::int32_t channel = n;
  if (error == 0) error = p_.objects.osprey->GetMethodChannelValidation(channel, errorChannel);
  if (error != 0) {
    finalTimeError(n, GetValidationMessage(error, n, false));
    return;
  }
  channel = n;
  // Replaces the whole label, so the dark red of an earlier error goes away together with its
  // text.
  form_.channel(n).egc.finalTime = {WorkbenchGeneric::SingleText(p_.objects.osprey->GetCalcPressureFinalTime(channel)) + "  sec",
                                    TextColour::ButtonText, 2040, 2640};
}

// Changes the form only; SetDeviceStatus redraws afterwards.
void InstrumentSetup::LockSettings(bool locked) {
  for (ChannelForm& c : form_.channels) c.enabled = !locked;
  form_.common.enabled = !locked;
}

// Each handler that changes a setting calls this first. Without it, QueryUnload would let the
// window close with the change unchecked.
void InstrumentSetup::touch() {
  touched_ = true;
  if (p_.markModified) p_.markModified();
}

// Keeps the text exactly as typed, even when unreadable; errors are reported when the method is
// validated.
void InstrumentSetup::Edit(Field field, int n, const std::string& text) {
  touch();
  form_.box(field, n).text = text;
  const bool programField = field == Field::RunTime || field == Field::InitP || field == Field::InitTime ||
                            field == Field::Rise || field == Field::FinalP;
  // The field test comes first, so channel n is looked up only for the channel fields named above.
  // Text that is not yet a number, such as an emptied box, leaves the last final time standing.
  if (ready_ && programField && form_.channel(n).egc.programmed && ReadNumber(text)) {
    RecalcPressureProgram(n);
    refresh();
  }
}

// The mode has to be set in the form before the recalculation, which copies it to the method and
// only then stores the program fields.
void InstrumentSetup::ClickProgrammed(int n) {
  touch();
  form_.channel(n).egc.programmed = true;
  if (ready_) {
    RecalcPressureProgram(n);
    showProgrammedFields(n, true);
  }
  refresh();
}

// Nothing is calculated or stored here: the final time text is emptied, and the method learns of
// static mode at the next write-back.
void InstrumentSetup::ClickStatic(int n) {
  touch();
  form_.channel(n).egc.programmed = false;
  if (ready_) {
    form_.channel(n).egc.finalTime.caption.clear();
    showProgrammedFields(n, false);
  }
  refresh();
}

void InstrumentSetup::ClickInvertSignal(int n, bool checked) {
  touch();
  ChannelForm& c = form_.channel(n);
  c.invert.checked = checked;
  // Without support for the time window, the click leaves the state of both time boxes as it was.
  if (invertWindowSupported()) c.startTime.enabled = c.stopTime.enabled = checked;
  refresh();
}

// Changes only the form, as do the two setters below; the method gets the value at the next
// write-back.
void InstrumentSetup::SetDetectorOn(int n, bool on) {
  touch();
  form_.channel(n).detectorOn = on;
}
void InstrumentSetup::SetLimitCheck(int n, bool checked) {
  touch();
  form_.channel(n).limitCheck.checked = checked;
}
// The index is the list position, and the same number is later stored as the sensitivity.
void InstrumentSetup::SelectSensitivity(int n, std::int32_t index) {
  touch();
  form_.channel(n).sensitivity = index;
}

// Returns true to let the key through. Only the start and stop time boxes are restricted; a
// refused key brings up a message and returns false.
bool InstrumentSetup::KeyPress(Field field, int n, int keyAscii) {
  if (field != Field::StartTime && field != Field::StopTime) return true;
  if (DecimalKeyAllowed(form_.box(field, n).text, keyAscii)) return true;
  p_.messages.show(kOneDecimalMessage, MsgButtons::OK, MsgIcon::Exclamation, kOneDecimalTitle);
  return false;
}

// Brings the form in line with the instrument's state. The blue marking is done once, at the first
// call that finds the status uploaded.
void InstrumentSetup::SetDeviceStatus() {
  if (p_.objects.status->StatusUploaded() && !statusMarked_) {
    form_.common.configColour = TextColour::Blue;
    for (ChannelForm& c : form_.channels) c.carrierGasColour = TextColour::Blue;
    statusMarked_ = true;
  }
  // Outside research mode the settings are locked during a run and unlocked after it. Research
  // mode does not lock them; there the state decides whether the control part is visible.
  if (!research()) {
    LockSettings(p_.objects.appStatus->InRunMode());
  } else {
    const std::int32_t state = p_.objects.status->InstrumentState();
    // Compares states by their numeric order, so a state numbered between these two limits also
    // shows the control part.
    form_.common.controlVisible = state >= isINST_STATE_STABILIZING && state <= isINST_STATE_NOT_READY;
  }
  refresh();
}

// Carries out a control command by its index, in research mode only; an index without a case does
// nothing.
void InstrumentSetup::DirectControl(int index) {
  if (!research()) return;
  const std::string title = p_.applicationName ? p_.applicationName() : "";
  // Without an event port the command is dropped silently.
  const auto queue = [this](std::int32_t id, std::int32_t data) {
    if (p_.addEvent) p_.addEvent(id, evMiddle, EventData{data});
  };
  switch (index) {
    case 0: queue(evtCalibrateTcd, 0); break;
    case 1: {
      const MsgAnswer a = p_.messages.show("Release system pressure, wait 2 minutes and then press OK",
                                           MsgButtons::OKCancel, MsgIcon::Exclamation, title);
      if (a != MsgAnswer::OK) break;
      queue(evtCalibratePressureSensors, 0);
      // The reminder to restore the pressure follows a calibration that was asked for only.
      if (!p_.timers) break;
      calibrationWait_ = p_.timers([this] {
        // Stopped before the message opens, so the reminder appears once even if the timer could
        // fire again while the box is waiting.
        calibrationWait_->Stop();
        p_.messages.show("Calibration done, restore now system pressure.", MsgButtons::OKCancel,
                         MsgIcon::Exclamation, "Calibrate pressure sensors");
      });
      calibrationWait_->Start(kCalibrationWaitMs);
      break;
    }
    case 2: {
      const std::string name = p_.instrumentName ? p_.instrumentName() : "";
      if (p_.messages.show("Power reboot " + name, MsgButtons::OKCancel, MsgIcon::Exclamation, title) == MsgAnswer::OK)
        queue(evtRebootOsprey, 0);
      break;
    }
    // Entries 3 and 4 queue the same event and differ only in the data, 1 or 0; entries 6 and 7 do
    // likewise with the relays.
    case 3: queue(evtPeakSim, 1); break;
    case 4: queue(evtPeakSim, 0); break;
    case 5: queue(evtStopStabilization, 0); break;
    case 6: queue(evtRelays, 1); break;
    case 7: queue(evtRelays, 0); break;
    default: break;
  }
}

// The first argument is ignored, so each trace gets the same answer.
void InstrumentSetup::GetAuxTraceRunInfo(std::int32_t, double& dRunTime, double& dSampleFreq,
                                         bool& bAdjustRunTime) const {
  std::int16_t channel = 0;
  dRunTime = p_.objects.osprey->GetMaxChannelRunTime(channel);
  dSampleFreq = 0.5;
  bAdjustRunTime = false;
}

// Prints the stored method, not the form, so text typed but not yet written back does not appear.
std::string InstrumentSetup::FormatMethodSettings() const {
  const auto& method = *p_.objects.method;
  const auto& config = *p_.objects.config;
  auto& osprey = *p_.objects.osprey;
  std::string s;
  const auto line = [&s](const std::string& text) { s += text + kCrLf; };
  const auto item = [&line](const std::string& text) { line("\t" + text); };
  const std::string dashes(50, '-');
  line("");
  line(p_.objects.storeConfig->Serial() + " instrument method settings");
  line(std::string(40, '='));
  item("Sample time [s]: " + std::to_string(method.SamplingTime()));
  item(std::string("Sample Line temperature [") + kDegreeC + "]: " + std::to_string(method.SampleInletTemp()));
  item("Stabilizing time [s]: " + std::to_string(method.StabilizingTime()));
  const std::string unit = osprey.GetPressureDim();
  for (std::int32_t n = 1; n <= SetupForm::kChannels; ++n) {
    const auto cc = config.Channel(n);
    // Goes by installed channels, whereas the form's tabs go by used ones, so the two can show
    // different channels.
    if (!cc->ChanInstalled()) continue;
    const auto cm = method.Channel(n);
    line(dashes);
    line("Channel " + std::to_string(n) + " " + cc->ChannelName());
    item(std::string("Column temperature [") + kDegreeC + "]: " + std::to_string(cm->ColTemp()));
    if (cc->InjHeatEnabled())
      item(std::string("Injector temperature [") + kDegreeC + "]: " + std::to_string(cm->InjTemp()));
    item("Injection time [ms]: " + std::to_string(cm->InjTime()));
    if (cc->BackflushEnabled()) item("Backflush to vent time [s]: " + WorkbenchGeneric::DoubleText(cm->BFTime()));
    item(std::string("Detector: ") + onOff(cm->DetectorOn()));
    item(std::string("TCD Invert signal: ") + onOff(cm->InvertSignal()));
    std::int16_t sensitivity = cm->Sensitivity();
    item("TCD Sensitivity: " + osprey.GetSensitivity(sensitivity));
    item(std::string("TCD Limit Check: ") + onOff(cm->LimitCheckON()));
    if (cc->Egc()) {
      item(cm->EgcProgrammed() ? "Pressure mode: programmed" : "Pressure mode: static");
      item("Initial Pressure [" + unit + "]: " + std::to_string(cm->EgcInitP()));
      // The program values are printed in programmed mode only, since static mode can leave older
      // ones in the method.
      if (cm->EgcProgrammed()) {
        item("Initial Time [s]: " + std::to_string(cm->EgcInitTime()));
        item("Pressure rise [" + unit + "/min]: " + std::to_string(cm->EgcRiseP()));
        item("Final Pressure [" + unit + "]: " + std::to_string(cm->EgcFinalP()));
        std::int32_t channel = n;
        // Calculated anew from the method rather than taken from the form's label, which may hold
        // an error message.
        item("Calculated final time [s]: " + WorkbenchGeneric::SingleText(osprey.GetCalcPressureFinalTime(channel)));
      }
    }
    item("RunTime [s]: " + std::to_string(cm->Runtime()));
  }
  line(dashes);
  return s;
}

}  // namespace workbench::method
