#pragma once
// What reaches the PC after every run and at every status poll: the data-available test, the results
// upload (sample, inputs and alarms, peak indexes, each peak, then the energy-metering list) and the
// status upload. They fill module AnyApp's shared result objects in place, on the caller's thread.
#include <cstdint>

namespace AnyApp {

// Whether the instrument has made a new application result since the last look (its data-available
// counter). Sets CAutomationStatus.PEKROff from the integrator's switch; returns 0 or the failing
// read's status (the flag and the last seen counter then stay as they were).
std::int32_t CheckNewResultsAvailable(bool& NewDataAvailable);

// The results of the last analysis into the sample, peak and energy-metering results. A list answered
// 28 is decoded and reported and the upload goes on; any other failure stops it with nothing of that
// list stored. Returns the first non-zero status of its lists, else 0.
std::int32_t UploadApplicationResults();

// The energy-metering list alone (the results upload's last step), by the calculation method that
// CAnyAppEMResults.CalcMethod holds; its status.
std::int32_t UploadEMResults();

// The data-available counter and the digital-input states into CAnyAppStatus; the first error, 0 when
// every list succeeded.
std::int32_t UploadApplicationStatus();

}  // namespace AnyApp
