#pragma once
// A run described in JSON put into the library's objects, as the instrument and the method would
// leave them after a run. The same description feeds the independent Python writer
// (results_export_reference.py), so the two can be compared byte for byte.
#include <string>

class IInstrument;

namespace dataiotest {

// Members a description leaves out keep what the objects held. False with `error` set when the text
// is no JSON object or names an energy member the table does not know.
bool PutRun(IInstrument& instrument, const std::string& json, std::string* error);

}  // namespace dataiotest
