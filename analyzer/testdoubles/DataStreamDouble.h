#pragma once
// The data-stream double's run buffer: tests fill it (and set each channel's run time through
// WriteDSRunTime); DataStreamGetChannelRecords and DataStreamReadRecord answer from it.
// doubles::reset() empties it.
#include "HostProtocolServices.h"

namespace doubles {

// DATASTREAM_RUN_RECORDS records.
chanData_t* dataStreamRunBuffer();
// Run time in seconds per channel 1-4 (index 0-3), as WriteDSRunTime last gave it.
int* dataStreamRunTimes();
// Empties the buffer and the run times.
void resetDataStreamRun();

}  // namespace doubles
