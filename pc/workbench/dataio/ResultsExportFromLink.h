#pragma once
// The run as the results export needs it, read afresh from the library's objects.
#include "DateTimeClock.h"
#include "ResultsExportRun.h"

class IInstrument;

namespace workbench::dataio {

// 0, or run-time error 91 when an object the line needs is missing (a count from a file or the
// instrument that points past its collection). Peak results are read only when a per-peak
// category needs them; energy values only for the energy block.
int TakeResultsExportRun(IInstrument& instrument, const workbench::LocalDateTime& now, ResultsExportRun* run);

}  // namespace workbench::dataio
