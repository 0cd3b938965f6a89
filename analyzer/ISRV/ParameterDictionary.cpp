// Lookups over the generated dictionary tables.
#include "ParameterDictionary.h"

#include <algorithm>
#include <cmath>

namespace pd {
namespace {

constexpr std::uint32_t kAboveUpperLimit = 18;
constexpr std::uint32_t kBelowLowerLimit = 19;

}  // namespace

// Binary search over rows that must be sorted by ascending range. With rows 10-19 and 30-39,
// number 25 stops at 30-39, whose first number is above 25, so the gap yields null.
const Parameter* findParameter(std::uint32_t number) {
  const Table<Parameter> t = parameterRows();
  // First row whose last number is not below `number`; the rows do not overlap.
  const Parameter* row =
      std::lower_bound(t.begin(), t.end(), number, [](const Parameter& p, std::uint32_t n) { return p.last < n; });
  return row != t.end() && row->first <= number ? row : nullptr;
}

const Parameter* servedParameter(std::uint32_t number) {
  const Parameter* row = findParameter(number);
  return row != nullptr && row->served ? row : nullptr;
}

// Needs the command rows in ascending number order; an unknown number lands on the next larger row
// or the end, and both give null.
const Command* findCommand(std::uint32_t number) {
  const Table<Command> t = commandRows();
  const Command* row =
      std::lower_bound(t.begin(), t.end(), number, [](const Command& c, std::uint32_t n) { return c.number < n; });
  return row != t.end() && row->number == number ? row : nullptr;
}

const Status* findStatus(std::uint32_t code) {
  for (const Status& s : statusRows()) {
    if (s.code == code) return &s;
  }
  return nullptr;
}

// In a run, the suffix is the number less the row's offset: with less 299, number 301 ends in "2".
// The subtraction is unsigned, so number must not be below less.
std::string codeName(const Parameter& row, std::uint32_t number) {
  std::string name = row.name;
  if (row.run) name += std::to_string(number - row.less);
  return name;
}

std::string idName(std::int32_t number, bool isCommand) {
  // A negative number skips the lookup, since the cast would turn -1 into 4294967295; it gets the
  // generic text with its sign kept.
  if (number >= 0) {
    const std::uint32_t n = static_cast<std::uint32_t>(number);
    if (isCommand) {
      const Command* c = findCommand(n);
      if (c != nullptr && c->listName != nullptr) return c->listName;
    } else {
      const Parameter* p = findParameter(n);
      if (p != nullptr && p->listName != nullptr) {
        std::string name = p->listName;
        if (p->run) name += std::to_string(n - p->less);
        return name;
      }
    }
  }
  return (isCommand ? "ExecuteCmd Parameter " : "Read/Write Parameter ") + std::to_string(number);
}

// Returns 0 when the value may be written. Real rows look only at real, the other kinds only at
// integer, and both limits are themselves allowed.
std::uint32_t checkWrite(const Parameter& row, double real, long integer) {
  if (row.kind == Kind::Real) {
    // NaN passes every comparison; infinities are no measured or set value either.
    if (!std::isfinite(real)) return kAboveUpperLimit;
    if (real > row.upper) return kAboveUpperLimit;
    if (real < row.lower) return kBelowLowerLimit;
    return 0;
  }
  const double v = static_cast<double>(integer);
  if (v > row.upper) return kAboveUpperLimit;
  if (v < row.lower) return kBelowLowerLimit;
  // Control codes 1 to 31 and 127 are refused even inside the row's limits, while 0 passes if the
  // limits admit it.
  if (row.kind == Kind::Char) {
    if (integer >= 1 && integer <= 31) return kBelowLowerLimit;
    if (integer == 127) return kAboveUpperLimit;
  }
  // The search needs enumValues ascending and not empty. With 1, 2 and 4 listed, 0 counts as below
  // the limit, but 3, in the gap, as above it.
  if (row.kind == Kind::Enum && !std::binary_search(row.enumValues, row.enumValues + row.enumCount, integer)) {
    return integer < row.enumValues[0] ? kBelowLowerLimit : kAboveUpperLimit;
  }
  return 0;
}

}  // namespace pd
