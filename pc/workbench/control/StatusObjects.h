#pragma once
// The status and clock windows' inputs read from InstrumentLink's shared objects, and the clock
// written back to them.
#include "ClockPresenter.h"
#include "StatusPresenter.h"

class IInstrument;

namespace workbench::control {

StatusSetup StatusSetupOf(const IInstrument& root);
StatusReading StatusReadingOf(const IInstrument& root);
ClockFields ClockFieldsOf(const IInstrument& root);
void StoreClockFields(const IInstrument& root, const ClockFields& fields);

}  // namespace workbench::control
