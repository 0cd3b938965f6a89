#pragma once
// A run described in JSON put into the library's objects, as the instrument and the method would
// leave them after a run. The same description feeds the independent Python writer
// (results_export_reference.py), so the two can be compared byte for byte.
#include <string>

class IInstrument;

namespace dataiotest {

// The sample, peaks, components, channels, categories and energy settings are set whole (what is left
// out becomes 0); the status values, the automation status, the configuration's counts and the
// calibration check only where the description names them. False with `error` set when the text
// is no JSON object or names an energy member the table does not know.
bool PutRun(IInstrument& instrument, const std::string& json, std::string* error);

}  // namespace dataiotest
