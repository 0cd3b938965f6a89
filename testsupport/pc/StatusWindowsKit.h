#pragma once
// The status window's picture fixture on a real InstrumentLink root: running 42 s into a run,
// the supply at its 9.0 V limit, channel 2 with a DMD detector, channel 4 not installed. Shared
// by the offscreen widget tests and the window shown under Xvfb.
#include "IInstrument.h"
#include "StatusPresenter.h"

namespace controltest {

inline void StatusPictureFixture(const IInstrument& root) {
  const auto config = root.DConfig();
  config->HeatedSampleInlet(true);
  config->ScanTraces(true);
  config->StartWhenExternalReadyIn(true);
  config->PeakSimulation(false);
  config->MaxDigitalInputs(8);
  for (int n = 1; n <= 4; ++n) {
    const auto c = config->Channel(n);
    c->ChanInstalled(n <= 3);
    c->ChanDisabled(false);
    c->InjHeatEnabled(true);
    c->DetectorType(n == 2 ? workbench::control::kDetectorDMD : 0);
  }
  const auto st = root.DStatus();
  st->InstrumentState(2);
  st->CurrentRunTime(42);
  st->PowerSupplyVolt(9.0);
  st->Battery1Supply(12.5);
  st->Battery2Supply(4.0);
  st->CabinetTemp(31);
  st->CabinetPress(101.3);
  st->SampleLineTemp(60.2);
  st->SampleLineSetTemp(60);
  st->SampleLineTempState(1);
  for (int n = 1; n <= 3; ++n) {
    const auto c = st->Channel(n);
    c->ColumnTemp(80.04);
    c->ColumnSetTemp(80);
    c->ColumnTempState(1);
    c->InjectorTemp(90);
    c->InjectorSetTemp(90);
    c->InjectorTempState(1);
    c->ColumnPressure(150.25);
    c->ColumnSetPressure(150);
    c->ColumnPressState(1);
    c->DetectorOn(true);
    c->AutoZero(12);
  }
  root.DAnyAppStatus()->AnalysisCounter(1234);
  root.DAnyAppStatus()->DigitalInput(0, true);
}

}  // namespace controltest
