// The stand-in's parameter and command table is the generated dictionary.
#include "ParameterTable.h"

#include <cstdint>
#include <limits>

namespace {

bool fits(unsigned long id) { return id <= std::numeric_limits<std::uint32_t>::max(); }

}  // namespace

const PsParameterInfo* psFindParameter(unsigned long id) {
  return fits(id) ? pd::servedParameter(static_cast<std::uint32_t>(id)) : nullptr;
}

bool psKnownCommand(unsigned long id) {
  const pd::Command* c = fits(id) ? pd::findCommand(static_cast<std::uint32_t>(id)) : nullptr;
  return c != nullptr && c->route != nullptr;
}

bool psReaderPlusCommand(unsigned long id) {
  const pd::Command* c = fits(id) ? pd::findCommand(static_cast<std::uint32_t>(id)) : nullptr;
  return c != nullptr && c->readerPlus;
}
