#pragma once
// Symbolic name of a parameter or command number, for the transfers' error messages.
#include <cstdint>
#include <string>

namespace ParamidDesc {

// Any non-zero isCommand selects the command names. A number without a name gives
// "ExecuteCmd Parameter N" or "Read/Write Parameter N".
std::string GetIdName(std::int32_t Id, std::int16_t IsCommand);

}  // namespace ParamidDesc
