#pragma once
// The parts an error code's text is made of, in the two wordings the suite shows: the analyser's
// (its error log, the web tools, the emulator, through getErrorCatalog) and the PC programs' (their
// status lines and error lists). Most message numbers read the same in both; the table in
// MessageNames.cpp marks the ones the PC programs word apart or leave without a name.
#include <cstdint>

namespace errorcatalog {

// The word of an error class (the code / 10000): "" for 0, "Recoverable error", "Critical error",
// "Fatal error" for 1 to 3, "unknown error" for any other.
const char* severityName(std::int64_t severity);

// The name of message number `number` (the code's last three digits) as the analyser words it;
// nullptr for a number without one.
const char* analyserMessageName(std::int64_t number);

// The same as the PC programs word it; nullptr for a number without one there.
const char* pcMessageName(std::int64_t number);

}  // namespace errorcatalog
