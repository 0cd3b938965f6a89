/*
 * Copies values from InstrumentLink's shared objects into plain structs, so that the presenters
 * can work without those objects. StatusSetupOf gathers the configuration together with the run
 * mode, pressure unit and method inlet temperature, while StatusReadingOf gathers the measured and
 * automation values of one poll. The clock functions read and write the same six date and time
 * fields. Nothing is cached: each call reads through root again.
 */
#include "StatusObjects.h"

#include "IInstrument.h"

namespace workbench::control {

StatusSetup StatusSetupOf(const IInstrument& root) {
  StatusSetup s;
  const auto config = root.DConfig();
  s.heatedSampleInlet = config->HeatedSampleInlet();
  s.externalStreamControl = config->ExternalStreamControl();
  s.autoSamplerIndex = config->AutoSamplerIndex();
  s.scanTraces = config->ScanTraces();
  s.startWhenExternalReadyIn = config->StartWhenExternalReadyIn();
  s.peakSimulation = config->PeakSimulation();
  s.maxDigitalInputs = config->MaxDigitalInputs();
  // The configuration counts channels from 1 and the array from 0, so channel 4 lands in
  // channels[3].
  for (int n = 1; n <= 4; ++n) {
    const auto c = config->Channel(n);
    s.channels[static_cast<std::size_t>(n - 1)] =
        ChannelSetup{c->ChanInstalled(), c->ChanDisabled(), c->InjHeatEnabled(), c->DetectorType()};
  }
  s.runMode = root.DAppStatus()->RunMode();
  s.pressureDim = root.IOsprey()->GetPressureDim();
  s.methodSampleInletTemp = root.DMethod()->SampleInletTemp();
  return s;
}

StatusReading StatusReadingOf(const IInstrument& root) {
  StatusReading r;
  const auto st = root.DStatus();
  r.sampleLineTemp = st->SampleLineTemp();
  r.sampleLineTempState = st->SampleLineTempState();
  r.sampleLineSetTemp = st->SampleLineSetTemp();
  r.instrumentState = st->InstrumentState();
  r.generalError = st->GeneralErrorState();
  r.cabinetTemp = st->CabinetTemp();
  r.cabinetPress = st->CabinetPress();
  r.powerSupply = st->PowerSupplyVolt();
  r.externalReadyIn = st->ExternalReadyIn();
  r.externalStart = st->ExternalStart();
  // Analog inputs are also counted from 1: AnalogInput(6) fills analogIn[5].
  for (int k = 1; k <= 6; ++k) r.analogIn[static_cast<std::size_t>(k - 1)] = st->AnalogInput(k);
  r.battery1 = st->Battery1Supply();
  r.battery2 = st->Battery2Supply();
  r.currentRunTime = st->CurrentRunTime();
  r.cleaningTimeLeft = st->CleaningTimeLeft();
  for (int n = 1; n <= 4; ++n) {
    const auto c = st->Channel(n);
    ChannelReading& ch = r.channels[static_cast<std::size_t>(n - 1)];
    ch.columnTemp = c->ColumnTemp();
    ch.injectorTemp = c->InjectorTemp();
    ch.columnPressure = c->ColumnPressure();
    ch.autoZero = c->AutoZero();
    ch.columnTempState = c->ColumnTempState();
    ch.columnPressState = c->ColumnPressState();
    ch.injectorTempState = c->InjectorTempState();
    ch.ambientTemp = c->AmbientTemp();
    ch.voltPlus = c->TCDBridgeVoltPlus();
    ch.voltMin = c->TCDBridgeVoltMin();
    ch.current = c->TCDBridgeCurrent();
    ch.rawSignal = c->RawTCDsignal();
    ch.sensitivity = c->TCDSensitivity();
    ch.columnSetTemp = c->ColumnSetTemp();
    ch.injectorSetTemp = c->InjectorSetTemp();
    ch.columnSetPressure = c->ColumnSetPressure();
    ch.detectorOn = c->DetectorOn();
  }
  const auto a = root.DAutomStatus();
  r.valvePos = a->ValvePos();
  r.equilibrationTime = a->EquilibrationTimeStatus();
  r.executionNumber = a->ExecutionNumber();
  r.lineNumber = a->LineNumber();
  r.replicate = a->ReplicateStatus();
  // The reading carries names for the run mode and type, looked up here, so the presenter needs no
  // access to IAutomation for them.
  std::int32_t runMode = a->RunMode();
  std::int32_t runType = a->RunType();
  r.runModeName = root.IAutomation()->GetRunModeStateByName(runMode);
  r.runTypeName = root.IAutomation()->GetRunTypeByName(runType);
  r.seqLevel = a->SeqLevel();
  r.seqValvePos = a->SeqValvePos();
  r.serviceModeLock = a->ServiceModeLock();
  r.timeBetweenRuns = a->TimeBetweenRunsStatus();
  r.solutionName = a->SolutionName();
  const auto any = root.DAnyAppStatus();
  r.analysisCounter = any->AnalysisCounter();
  // Digital inputs are counted from 0, unlike channels and analog inputs, so no offset is applied.
  // The array's size sets the number read; the configured maximum is applied later, when the text
  // is built.
  for (std::size_t k = 0; k < r.digitalInputs.size(); ++k)
    r.digitalInputs[k] = any->DigitalInput(static_cast<std::int32_t>(k));
  return r;
}

// The values fill ClockFields by position, so their order must match its members.
ClockFields ClockFieldsOf(const IInstrument& root) {
  const auto a = root.DAutomStatus();
  return {a->RTCYear(), a->RTCMonth(), a->RTCDay(), a->RTCHour(), a->RTCMinute(), a->RTCSecond()};
}

// The const on root does not protect the shared data: each setter changes the automation status
// object that root leads to. The six fields are stored one after another, as passed.
void StoreClockFields(const IInstrument& root, const ClockFields& f) {
  const auto a = root.DAutomStatus();
  a->RTCYear(f.year);
  a->RTCMonth(f.month);
  a->RTCDay(f.day);
  a->RTCHour(f.hour);
  a->RTCMinute(f.minute);
  a->RTCSecond(f.second);
}

}  // namespace workbench::control
