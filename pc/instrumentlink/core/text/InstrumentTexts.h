#pragma once
// The workbench's texts for the instrument state and for instrument error codes. An error code reads
// apart from the analyser's line for it (parts joined otherwise, some messages named otherwise, see
// the error catalogue's MessageNames.h): the PC programs show these.
#include <cstdint>
#include <string>

namespace GC {

// Name of an instrument state (parameter 102): -1 "Connecting ..." to 10 "Column reconditioning";
// empty for any other value.
std::string GetInstStateName(std::int32_t lState);

// Text of an instrument error code, split by rounding down into severity x 10000 + channel x 1000
// + number; severity and channel are handed back in lSeverity and lLocation.
std::string GetGeneralErrorByName(std::int32_t lError, std::int32_t& lSeverity, std::int32_t& lLocation);

}  // namespace GC
