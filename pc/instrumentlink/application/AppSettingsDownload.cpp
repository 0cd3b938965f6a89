// The application's download: the settings container to the analyser as parameter lists, in the
// order the analyser builds its tables (inputs, timed relays, settings, alarms, verification,
// analog outputs, display rows, normalisation components, energy meter), then the display refresh.
#include "AnyAppModule.h"
#include "AppParameterMap.h"
#include "AppSettingsTransfer.h"
#include "AppTransfer.h"
#include "ClientLibrary.h"
#include "Compatibility.h"
#include "GC.h"
#include "Generic.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

#include <algorithm>

namespace AnyApp {

// Sends the settings in the shared container to the analyser as a series of parameter lists and
// returns the first failing status. Current() samples the version gates once, and a Download
// object keeps them beside one working list that its steps refill and write in turn. settings()
// comes before the record lists because it counts the active records and caps the analog outputs,
// and its failure makes Run() skip the alarm, verification, output and normalisation steps. The
// energy-meter lists and the display refresh run whatever failed earlier. Several out-of-range
// values are corrected in the container itself, so a download can change the settings it sends.
AppGates AppGates::Current() {
  AppGates g;
  g.alarmInvertRelay = Compatibility::CheckVersionAlarmInvertRelay(etTrueIfValid);
  g.ignoreAnalogOutput = Compatibility::CheckVersionIgnoreAnalogOutput(etTrueIfValid);
  g.gost31369 = Compatibility::CheckVersionGOST31369(etTrueIfValid);
  g.net = Compatibility::CheckVersionGPA_ASTM_NET(etTrueIfValid);
  g.c6Summation = Compatibility::CheckVersionIsolatedFromC6Summation(etTrueIfValid);
  g.volume = Compatibility::CheckVersionGPA_ASTM_VOLUME_FACTOR(etTrueIfValid);
  g.lcdIndex = Compatibility::CheckVersionLCD_INDEX(etTrueIfValid);
  g.massMol = Compatibility::CheckVersionEM_MASS_MOL(etTrueIfValid);
  g.c6Plus = Compatibility::CheckVersionC6PLUS(etTrueIfValid);
  g.iso2016 = Compatibility::CheckVersionISO2016(etTrueIfValid);
  return g;
}

namespace {

using namespace AppParm;

const char* const kSettingsDownloadOperation = "Download Application";

std::int32_t flag(bool value) { return Generic::BoolToInt(value); }
// For fields where a negative value has to go out as 0: -1 becomes 0, while 7 stays 7.
std::int32_t notNegative(std::int32_t value) { return value < 0 ? 0 : value; }

// Add() hands back the new item, and its integer field is filled in place. The channel addresses
// inputs and outputs, the step addresses numbered rows, and a setting that exists once leaves both
// at 0.
void addInt(GC::WorkingList& list, std::uint32_t parm, std::int32_t value, std::uint32_t channel = 0,
            std::uint32_t step = 0) {
  list.Add(parm, channel, step).intvalue = value;
}
// Addresses items as addInt does but fills realvalue. The upload takes these parameters from the
// same field, so adding one with the wrong helper would lose its value.
void addReal(GC::WorkingList& list, std::uint32_t parm, double value, std::uint32_t channel = 0,
             std::uint32_t step = 0) {
  list.Add(parm, channel, step).realvalue = value;
}

// settings() counts with this test and alarms() selects rows with it, which keeps AlarmTotal equal
// to the rows sent. An enabled record of type 0 counts as inactive.
bool activeAlarm(const CAAAlarmRec& r) { return r.Enabled() && r.ParamType() != 0; }
// Shared by the count in settings() and the rows in verification(), so that both agree on which
// records exist.
bool activeVerification(const CAAVerificationRec& r) { return r.Enabled() && r.ParamType() != 0; }
// Decides both the component count and the rows sent. An enabled, named component on channel 2 is
// used; on channel 0 it is used only if estimated or ignored; a negative channel rules it out. A
// name made up solely of null characters counts as no name.
bool usedComponent(const CAANormRec& r) {
  if (!r.Enabled() || Generic::RemoveNullChars(r.PkName()).empty()) return false;
  return r.Channel() > 0 || (r.Channel() == 0 && (r.EstimatedConc() || r.Ignore()));
}

// Offsets and scale factors outside the analyser's range go out as the neutral value.
double inputValue(double value, double neutral) {
  // Both limits are themselves out of range: an offset of 268435455.0 goes out as 0.0, and a scale
  // factor of that size as 1.0.
  return value <= -100000.0 || value >= 268435455.0 ? neutral : value;
}

// The whole download's state: the one buffer, the gates, and the statuses it keeps.
class Download {
 public:
  // The gates are read once here, so the totals in settings() and the rows written later follow
  // the same set of features even though many lists lie between them.
  Download()
      : app_(Required(GetAnyApp(), "AnyApp")), config_(Required(Osprey::GetConfig(), "Osprey")),
        gates_(AppGates::Current()) {}

  // The order carries dependencies: settings() caps the output count that analogOutputs() loops
  // over and is the first step that can set section_. inputs() and timedRelays() record their
  // failures in result_ but do not hold up the later steps.
  std::int32_t Run() {
    inputs();
    timedRelays();
    settings();
    if (section_ == 0) alarms();
    if (section_ == 0) verification();
    if (section_ == 0) analogOutputs();
    // Depends on the display port and not on section_, so the rows go out even after a failed
    // section. A row that fails does set section_, though, and the normalisation step below is
    // then skipped.
    if (config_->LCDComport() > 0) displayRows();
    if (section_ == 0) normalisation();
    energyMeterSettings();
    energyMeterComponents();
    return refresh();
  }

 private:
  // The status goes into result_, where an earlier failure takes precedence, and is also returned
  // so that writeSection() can record it a second time. The item count is kept for the report that
  // refresh() makes at the end.
  std::int32_t write() {
    const std::int32_t status = WriteAppList(list_, kSettingsDownloadOperation);
    lastCount_ = list_.Count();
    GC::KeepFirst(result_, status);
    return status;
  }
  // Lists whose failure skips the alarm, verification, output and normalisation lists after them;
  // once failed, the section stays failed.
  void writeSection() { GC::KeepFirst(section_, write()); }

  // The totals travel in the same list as the records they describe. Inputs are addressed by
  // channel number, starting at 1.
  void inputs() {
    list_.Begin();
    const std::int32_t analog = config_->MaxAnalogInputs();
    addInt(list_, AnalogInputTotal, analog);
    for (std::int32_t i = 1; i <= std::min(analog, kAnalogInputs); ++i) {
      const auto in = app_->AnalIn(i);
      const auto ch = static_cast<std::uint32_t>(i);
      addReal(list_, AnalogInputOffset, inputValue(in->Offset(), 0.0), ch);
      addReal(list_, AnalogInputScale, inputValue(in->ScaleFac(), 1.0), ch);
    }
    // The cap is written back to the configuration, so the total sent and the loop below both work
    // with the capped number.
    if (config_->MaxDigitalInputs() > kDigitalInputs) config_->MaxDigitalInputs(kDigitalInputs);
    const std::int32_t digital = config_->MaxDigitalInputs();
    addInt(list_, DigitalInputTotal, digital);
    for (std::int32_t i = 1; i <= digital; ++i) {
      const auto di = app_->DI(i);
      const auto ch = static_cast<std::uint32_t>(i);
      // Signal numbers outside 0..64 and sequence lines outside 0..100 go out as 0, so signal 65
      // and signal -1 both become 0. The container keeps its own value here.
      const std::int32_t signal = di->DInumber(), line = di->DISeqLine();
      addInt(list_, DigitalInputFunction, di->DIAssignedFunction(), ch);
      addInt(list_, DigitalInputSignalNr, signal < 0 || signal > 64 ? 0 : signal, ch);
      addInt(list_, DigitalInputSequenceLine, line < 0 || line > 100 ? 0 : line, ch);
    }
    write();
  }

  void timedRelays() {
    list_.Begin();
    // All six events travel whenever the instrument has any.
    if (config_->MaxTXEvents() <= 0) return;
    // The event number travels as the step, with channel 0, and that is how the upload finds the
    // event again.
    for (std::int32_t i = 1; i <= kTxEvents; ++i) {
      const auto tx = app_->TX(i);
      const auto step = static_cast<std::uint32_t>(i);
      addInt(list_, TxEventId, notNegative(tx->EventID()), 0, step);
      addInt(list_, TxActionTime, notNegative(tx->ActionTimeSeconds()), 0, step);
      addInt(list_, TxRelayNr, tx->RelayNr(), 0, step);
      addInt(list_, TxRelayActivate, flag(tx->RelayActivated()), 0, step);
    }
    write();
  }

  // Sends the switches and totals, recounting each total from the records rather than relying on
  // the stored one. The recounted totals are stored back in the container. The upload sizes its
  // later lists by these numbers, so a total that disagreed with the rows sent would make it read
  // too few or too many.
  void settings() {
    list_.Begin();
    addInt(list_, AlarmActivated, flag(app_->AlarmEnabled()));
    std::int16_t alarms = 0;
    // The count covers the whole table, since active records may lie anywhere in it: with records
    // 2 and 5 active the total is 2, not 5.
    for (std::int32_t n = 1; n <= kAlarmRecords; ++n) alarms += activeAlarm(*app_->AlarmerComp(n)) ? 1 : 0;
    app_->AlarmTotalComp(alarms);
    addInt(list_, AlarmTotal, alarms);
    addInt(list_, VerifActivated, flag(app_->VerfEnabled()));
    std::int16_t checks = 0;
    for (std::int32_t n = 1; n <= kVerfRecords; ++n) checks += activeVerification(*app_->VerfComp(n)) ? 1 : 0;
    app_->VerfTotalComp(checks);
    addInt(list_, VerifTotal, checks);
    addInt(list_, OutActivated, flag(app_->IOEnabled()));
    // analogOutputs() loops up to this same configuration value, so the cap has to be stored
    // before that step runs.
    if (config_->Max420mASignals() > kAnalogOutputs) config_->Max420mASignals(kAnalogOutputs);
    app_->IOTotalComp(config_->Max420mASignals());
    addInt(list_, OutTotal, app_->IOTotalComp());
    if (gates_.ignoreAnalogOutput) {
      addInt(list_, OutIgnoreZeroConc, flag(app_->IOIgnoreZeroConc()));
      addInt(list_, OutIgnoreOutOfRangeConc, flag(app_->IOIgnoreOutOfRangeConc()));
    }
    // The bridge switch is derived, not taken from the container: it is on as soon as one used
    // component has a bridge number above 0. A bridge number on an unused component does not
    // count, because that component is not sent.
    bool bridge = false;
    const std::int16_t used = UsedNormComponents(*app_);
    for (std::int32_t n = 1; n <= kNormComps; ++n) {
      const auto c = app_->NormComp(n);
      if (usedComponent(*c)) bridge = bridge || c->BridgeCompNr() > 0;
    }
    app_->MetUseBridgeComps(bridge);
    app_->MetTotalComps(used);
    addInt(list_, NormTotal, used);
    addInt(list_, NormUseBridge, flag(bridge));
    addInt(list_, ChannelNrC6, app_->ChannelNrC6());
    addInt(list_, PeakNrC6, app_->PeakNrC6());
    if (gates_.gost31369) {
      const std::int16_t method = app_->EM()->MethodMode();
      // The component by difference applies to the two GOST methods. For another method zeros are
      // sent rather than nothing, which overwrites what the analyser may still hold from an
      // earlier download.
      const bool gost = method == kMethodGost || method == kMethodGost31369;
      addInt(list_, EnableCompByDiff, app_->EnableComponentByDiff() && gost ? 1 : 0);
      addInt(list_, ChannelNrCompByDiff, gost ? app_->ChannelNrComponentByDiff() : 0);
      addInt(list_, PeakNrCompByDiff, gost ? app_->PeakNrComponentByDiff() : 0);
    }
    if (config_->LCDComport() > 0) {
      addInt(list_, LcdContrast, app_->LUIContrast());
      addInt(list_, LcdBacklight, app_->LUIBackLight());
      addInt(list_, LcdInterval, app_->LUIIntervalTime());
      std::uint8_t rows = 0;
      // Counts with the test displayRows() uses, so LcdTotal matches the rows that follow.
      for (std::int32_t r = 1; r <= kDisplayRows; ++r) rows += showsOnDisplay(r) ? 1 : 0;
      app_->LUITotalParams(rows);
      addInt(list_, LcdTotal, rows);
    }
    if (gates_.c6Plus) {
      addInt(list_, C6PlusSplit, flag(app_->C6PlusSplit()));
      // Steps 1 to 4 carry the values for C6 to C9 in that order, so step 3 is the C8 value. The
      // upload maps the steps back by the same order.
      const double values[] = {app_->C6Value(), app_->C7Value(), app_->C8Value(), app_->C9Value()};
      for (std::uint32_t k = 1; k <= 4; ++k) addReal(list_, C6PlusValue, values[k - 1], 0, k);
    }
    writeSection();
  }

  // Active records go out under running numbers 1..count, as the analyser numbers its rows and the
  // upload reads them back.
  void alarms() {
    // One list per alarm. A failed list is recorded in section_ but does not end the loop, so the
    // remaining alarms are still sent.
    std::uint32_t k = 0;
    for (std::int32_t n = 1; n <= kAlarmRecords; ++n) {
      const auto a = app_->AlarmerComp(n);
      if (!activeAlarm(*a)) continue;
      // With records 2 and 5 active, they become rows 1 and 2. An upload then stores them in
      // records 1 and 2, so gaps in the table do not survive a round trip.
      const std::uint32_t step = ++k;
      list_.Begin();
      addInt(list_, AlarmParamType, a->ParamType(), 0, step);
      addInt(list_, AlarmCompId, notNegative(a->CompID()), 0, step);
      addReal(list_, AlarmMinimum, a->MinimumValue(), 0, step);
      addReal(list_, AlarmMaximum, a->MaximumValue(), 0, step);
      // The container counts sample types from 1 and the analyser from 0: type 3 goes out as 2. A
      // container value of 0 would give -1 and is sent as 0, which the upload reads back as 1.
      addInt(list_, AlarmSampleType, notNegative(a->OutOnSampleType() - 1), 0, step);
      addInt(list_, AlarmAllSampleTypes, flag(a->OutOnAllSampleTypes()), 0, step);
      addInt(list_, AlarmInvert, flag(a->InvertAlarm()), 0, step);
      addInt(list_, AlarmToRelay, flag(a->ToRelay()), 0, step);
      addInt(list_, AlarmRelayNr, a->RelayNr(), 0, step);
      if (gates_.alarmInvertRelay) addInt(list_, AlarmInvertRelay, flag(a->InvertRelay()), 0, step);
      writeSection();
    }
  }

  // Unlike the alarms, the active records share one list, with the running number in the step.
  void verification() {
    list_.Begin();
    std::uint32_t k = 0;
    for (std::int32_t n = 1; n <= kVerfRecords; ++n) {
      const auto v = app_->VerfComp(n);
      if (!activeVerification(*v)) continue;
      const std::uint32_t step = ++k;
      addInt(list_, VerifParamType, v->ParamType(), 0, step);
      addInt(list_, VerifCompId, notNegative(v->CompID()), 0, step);
      addReal(list_, VerifMinimum, v->MinimumValue(), 0, step);
      addReal(list_, VerifMaximum, v->MaximumValue(), 0, step);
    }
    // With no active record the list is empty and nothing is written; the analyser has already
    // been told a total of 0 by settings().
    if (list_.Count() > 0) writeSection();
  }

  // Sends every output up to the configured number, including those with parameter type 0, so the
  // channel is the output's own number and not a running one.
  void analogOutputs() {
    list_.Begin();
    for (std::int32_t i = 1; i <= config_->Max420mASignals(); ++i) {
      const auto o = app_->IOComp(i);
      const auto ch = static_cast<std::uint32_t>(i);
      addInt(list_, OutParamType, o->ParamType(), ch);
      addInt(list_, OutCompId, notNegative(o->CompID()), ch);
      addReal(list_, OutLowSignal, o->LowSignal(), ch);
      addReal(list_, OutHighSignal, o->HighSignal(), ch);
      addReal(list_, OutLowConc, o->LowConc(), ch);
      addReal(list_, OutHighConc, o->HighConc(), ch);
      addInt(list_, OutChannel, o->AnalogChan(), ch);
      // Shifted from the container's count from 1 to the analyser's count from 0, as for the
      // alarms.
      addInt(list_, OutSampleType, notNegative(o->OutOnSampleType() - 1), ch);
      if (gates_.ignoreAnalogOutput) addReal(list_, OutStartupSignal, o->StartupSignal(), ch);
    }
    if (list_.Count() > 0) writeSection();
  }

  // An active row set to "0. None" shows nothing; sending it would put parameter 0 on the display.
  bool showsOnDisplay(std::int32_t r) const {
    const auto row = app_->LUI(r);
    return row->Enabled() && row->ParamID() > 0;
  }

  void displayRows() {
    std::uint32_t k = 0;
    for (std::int32_t r = 1; r <= kDisplayRows; ++r) {
      if (!showsOnDisplay(r)) continue;
      const auto row = app_->LUI(r);
      // Hidden rows leave no gap: if rows 1 and 4 are shown, they go out as steps 1 and 2.
      const std::uint32_t step = ++k;
      list_.Begin();
      addInt(list_, LcdParamId, row->ParamID(), 0, step);
      addInt(list_, LcdChannel, row->Channel(), 0, step);
      addInt(list_, LcdPeakNr, row->PeakNr(), 0, step);
      // A row carries either a line number or a scroll flag, depending on the gate. The upload
      // makes the same choice when it asks for the row, so both sides have to change together.
      if (gates_.lcdIndex)
        addInt(list_, LcdLine, row->Line(), 0, step);
      else
        addInt(list_, LcdScroll, flag(row->Scrollable()), 0, step);
      addInt(list_, LcdValueType, row->TypeValue(), 0, step);
      writeSection();
    }
  }

  // One list per used component, under running numbers like the alarms. These lists use write(),
  // so a failure reaches the returned status but leaves section_ alone.
  void normalisation() {
    std::uint32_t k = 0;
    for (std::int32_t n = 1; n <= kNormComps; ++n) {
      const auto c = app_->NormComp(n);
      if (!usedComponent(*c)) continue;
      const std::uint32_t step = ++k;
      list_.Begin();
      // The name is spread over kNameItems items of one parameter, with the character position as
      // channel and the component as step; the upload rebuilds it from those positions.
      list_.AddTextByPosition(NormPeakName, step, c->PkName(), kNameItems);
      addInt(list_, NormChannel, notNegative(c->Channel()), 0, step);
      addInt(list_, NormBridgeCompNr, notNegative(c->BridgeCompNr()), 0, step);
      addInt(list_, NormIgnore, flag(c->Ignore()), 0, step);
      addInt(list_, NormUseEstimate, flag(c->EstimatedConc()), 0, step);
      addReal(list_, NormEstimate, c->EstConc(), 0, step);
      addReal(list_, NormTestConc, c->TestConc(), 0, step);
      // Outside 0..100 the number is reset in the container before it is sent, so 101 becomes 0 on
      // both sides.
      if (c->PEKRPkTableNr() > 100 || c->PEKRPkTableNr() < 0) c->PEKRPkTableNr(0);
      addInt(list_, NormPkTableNr, c->PEKRPkTableNr(), 0, step);
      addInt(list_, NormEqualsPeakNr, c->EqualsOtherPeakNr(), 0, step);
      addReal(list_, NormEqualsPeakConc, c->EqualsOtherPeakConcPerc(), 0, step);
      addInt(list_, NormGroupNr, c->GroupNr(), 0, step);
      if (gates_.c6Summation) addInt(list_, NormIsolateFromC6, flag(c->ExcludeFromC6Summation()), 0, step);
      write();
    }
  }

  // Sends the method and component total, then the constants of the current method under that
  // method's own parameter numbers. A method outside the ISO family, GPA and ASTM sends just the
  // first two.
  void energyMeterSettings() {
    const auto em = app_->EM();
    const std::int16_t method = em->MethodMode();
    list_.Begin();
    addInt(list_, EmMethod, method);
    const std::int16_t enabled = EnabledEMComponents(*app_);
    em->TotalComp(enabled);
    addInt(list_, EmTotal, enabled);
    if (IsIsoFamily(method)) {
      addReal(list_, IsoRefPressure, em->RefPressure());
      addReal(list_, IsoRefTemp, em->RefTemp());
      // Only ISO 6976-2016 computes with the combustion temperature, and the upload reads it back only
      // then: another method leaves the analyser's value as it is.
      if (gates_.iso2016 && method == kMethodIso2016) addReal(list_, IsoCombustionTemp, em->CombustionTemp());
      addReal(list_, IsoBasePressure, em->BasePressure());
      // The base temperature, which the upload stores back from 2106 (not the combustion
      // temperature, which has 2149 of its own).
      addReal(list_, IsoBaseTemp, em->BaseTemp());
      addReal(list_, IsoZair, em->Zair());
      if (gates_.massMol) addReal(list_, IsoSaturatedWater, em->SaturatedWaterConstant());
      // Units outside 0..4 fall back to 0 in the container as well, so the application and the
      // analyser agree afterwards.
      if (em->CalorieUnits() > 4 || em->CalorieUnits() < 0) em->CalorieUnits(0);
      addInt(list_, CalorieUnits, em->CalorieUnits());
    } else if (method == kMethodGpa || method == kMethodAstm) {
      const bool gpa = method == kMethodGpa;
      addReal(list_, gpa ? GpaRefPressure : AstmRefPressure, em->RefPressure());
      addReal(list_, gpa ? GpaBasePressure : AstmBasePressure, em->BasePressure());
      addReal(list_, gpa ? GpaBaseTemp : AstmBaseTemp, em->BaseTemp());
      addReal(list_, gpa ? GpaPWater : AstmPWater, em->PWaterConstant());
      addReal(list_, gpa ? GpaSaturatedWater : AstmSaturatedWater, em->SaturatedWaterConstant());
      if (gates_.massMol) {
        // The GPA and ASTM units have ranges of their own, 5..9 per volume and 10..11 per mass,
        // and fall back to the lowest of each: 4 becomes 5, and 12 becomes 10.
        if (em->CalorieUnits_gpa() > 9 || em->CalorieUnits_gpa() < 5) em->CalorieUnits_gpa(5);
        addInt(list_, CalorieUnitsGpa, em->CalorieUnits_gpa());
        if (em->CalorieUnits_gpa_mass() > 11 || em->CalorieUnits_gpa_mass() < 10) em->CalorieUnits_gpa_mass(10);
        addInt(list_, CalorieUnitsGpaMass, em->CalorieUnits_gpa_mass());
      }
    }
    write();
  }

  // One list per enabled component, with the constants chosen by method.
  void energyMeterComponents() {
    const std::int16_t method = app_->EM()->MethodMode();
    std::uint32_t k = 0;
    for (std::int32_t n = 1; n <= kEMComps; ++n) {
      const auto c = app_->EMComp(n);
      if (!c->Enabled()) continue;
      // Running numbers: the analyser makes its rows 1..count from 2101 and appends only the next.
      const std::uint32_t step = ++k;
      list_.Begin();
      const auto real = [&](std::uint32_t parm, double value) { addReal(list_, parm, value, 0, step); };
      const std::int16_t index = c->Index();
      addInt(list_, EmCompIndex, index < 0 || index > 100 ? 0 : index, 0, step);
      real(EmCompMW, c->MW());
      // Tested ahead of the ISO family, to which this method also belongs; in the other order it
      // would get the general ISO constants and no Bj.
      if (method == kMethodIso2016) {
        real(EmCompSfIso, c->SF_iso());
        if (gates_.massMol) real(EmCompHsMolIso, c->Hs_mol_iso());
        addInt(list_, EmCompBj, c->Bj(), 0, step);
      } else if (IsIsoFamily(method)) {
        real(EmCompHsIso, c->Hs_iso());
        real(EmCompHiIso, c->Hi_iso());
        // The constants as the application holds them (the upload reads both for every method): a
        // method that does not calculate with one still keeps the analyser's value.
        real(EmCompSfIso, c->SF_iso());
        real(EmCompDensity, c->Density());
        if (gates_.massMol && method != kMethodGost) {
          real(EmCompHsMassIso, c->Hs_m_iso());
          real(EmCompHiMassIso, c->Hi_m_iso());
          real(EmCompHsMolIso, c->Hs_mol_iso());
          real(EmCompHiMolIso, c->Hi_mol_iso());
        }
      } else if (method == kMethodGpa) {
        real(EmCompGpaGross, c->Hv_gpa_gross());
        real(EmCompGpaSf, c->SF_gpa());
        if (gates_.net) real(EmCompGpaNet, c->hv_gpa_net());
        if (gates_.volume) real(EmCompGpaVolume, c->gpa_volume_factor());
        if (gates_.massMol) {
          real(EmCompGpaGrossMass, c->Hv_m_gpa_gross());
          real(EmCompGpaNetMass, c->Hv_m_gpa_net());
        }
      } else if (method == kMethodAstm) {
        real(EmCompAstmGross, c->Hv_astm_gross());
        real(EmCompAstmSf, c->SF_astm());
        if (gates_.net) real(EmCompAstmNet, c->hv_astm_net());
        if (gates_.volume) real(EmCompAstmVolume, c->astm_volume_factor());
        if (gates_.massMol) {
          real(EmCompAstmGrossMass, c->Hv_m_astm_gross());
          real(EmCompAstmNetMass, c->Hv_m_astm_net());
          real(EmCompAstmGrossMol, c->Hv_mol_astm_gross());
          real(EmCompAstmNetMol, c->Hv_mol_astm_net());
        }
      }
      // Both flags go out, zeros included, so a component that is no longer air or water loses its
      // old flag in the analyser. Type 1 gives 1 and 0, type 2 gives 0 and 1, another type 0 and
      // 0.
      addInt(list_, EmCompIsAir, c->CompType() == 1 ? 1 : 0, 0, step);
      addInt(list_, EmCompIsWater, c->CompType() == 2 ? 1 : 0, 0, step);
      write();
    }
  }

  // Runs even after failed lists. The report gets the refresh's own status with the item count of
  // the last list written, while the return value prefers an earlier list failure to a failed
  // refresh.
  std::int32_t refresh() {
    const std::int32_t status =
        ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, CmdLcdRefreshNow);
    GC::StoreParamError(CmdLcdRefreshNow, status);
    MainServer::ReportWriteParamListError(status, lastCount_, list_, kSettingsDownloadOperation);
    GC::KeepFirst(result_, status);
    return result_;
  }

  ComRef<CAnyApp> app_;
  ComRef<CConfig> config_;
  AppGates gates_;
  // Shared by the steps, so each must call Begin() before adding items, or those of the previous
  // list would be sent again.
  GC::WorkingList list_;
  // Set by the settings, alarm, verification, output and display lists, and tested by Run()
  // between steps.
  std::int32_t section_ = 0;
  std::int32_t result_ = 0;
  int lastCount_ = 0;
};

}  // namespace

// Applies the same test as normalisation(), so the number agrees with the rows a download sends.
std::int16_t UsedNormComponents(const CAnyApp& app) {
  std::int16_t used = 0;
  for (std::int32_t n = 1; n <= kNormComps; ++n) used += usedComponent(*app.NormComp(n)) ? 1 : 0;
  return used;
}

// Counts by the flag that energyMeterComponents() tests, so EmTotal and the component rows stay
// equal.
std::int16_t EnabledEMComponents(const CAnyApp& app) {
  std::int16_t enabled = 0;
  for (std::int32_t n = 1; n <= kEMComps; ++n) enabled += app.EMComp(n)->Enabled() ? 1 : 0;
  return enabled;
}

// A new object for each call, so the gates are read afresh and no status carries over from an
// earlier download.
std::int32_t DownloadApplication() { return Download().Run(); }

}  // namespace AnyApp
