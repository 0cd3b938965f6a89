#pragma once
// DETAIL.JSON of a solution slot: a readable description of the method, read from the live domains.
#include <string>

namespace pmech {

// The JSON text for a slot named `name` (pretty-printed, four-space indent).
std::string buildSolutionDetail(const std::string& name);
// The alarm's `Param` text for a parameter type and component number.
std::string alarmParamText(int paramType, int compId);

}  // namespace pmech
