#pragma once
// Module GC, the status poll's three lists into CStatus and its channels. Each returns the list's
// status (0 = success); a list that fails as a whole changes no field and is reported as
// "<operation>; ReadParamList error=<status>".
#include <cstdint>

namespace GC {

// Instrument state, error, run time, sample line and per installed channel temperatures, pressure
// and autozero. Keeps the first-error store of the caller's operation.
std::int32_t UploadStatus();
// Cabinet, supplies, external signals, analog inputs, cleaning time and the detectors' readings.
// Keeps the first-error store too.
std::int32_t UploadStatusAdvanced();
// The set points in force; no call when there is nothing to read.
std::int32_t UploadStatusSetpoints();

}  // namespace GC
