/*
 * Looks up the name of a parameter or command number in the parameter dictionary.
 */
#include "ParamidDesc.h"

#include "ParameterDictionary.h"

namespace ParamidDesc {

std::string GetIdName(std::int32_t Id, std::int16_t IsCommand) {
  return pd::idName(Id, IsCommand != 0);
}

}  // namespace ParamidDesc
