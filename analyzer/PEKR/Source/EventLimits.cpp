// Allowed values of the timed events that carry one.
#include "Integrator.h"

#include "IntegrationEvents.h"

#include <cstdio>

namespace {

struct Limit {
  int code;
  INT_FLOAT low, high;
  const char* text;
};

// The skim ratio allows 0..1000000 with a matching text (the two once disagreed).
const Limit kLimits[] = {
    {IEV_SET_PEAK_WIDTH, 0, 99999, "[0; 99999]"},
    {IEV_SET_THRESHOLD, 0, 10000000, "[0; 10000000]"},
    {IEV_SET_SKIM_RATIO, 0, 1000000, "[0; 1000000]"},
    {IEV_SET_SOLVENT_THRESHOLD, 0, 100000000, "[0; 100000000]"},
    {IEV_SET_SHOULDER_THRESHOLD, 0, 10000000, "[0; 10000000]"},
    {IEV_SET_MINIMAL_AREA, 0, 100000000, "[0; 100000000]"},
    {IEV_SET_MINIMAL_HEIGHT, 0, 100000000, "[0; 100000000]"},
    {IEV_SET_MINIMAL_AREA_PC, 0, 100, "[0; 100]"},
    {IEV_SET_MINIMAL_HEIGHT_PC, 0, 100, "[0; 100]"},
};

constexpr std::size_t kErrorSize = 256;

}  // namespace

bool CheckLimits(int EventCode, INT_FLOAT value, char* error) {
  for (const Limit& limit : kLimits) {
    if (limit.code != EventCode) continue;
    if (value >= limit.low && value <= limit.high) return true;  // false for NaN
    if (error != nullptr) std::snprintf(error, kErrorSize, "Value must be in interval %s", limit.text);
    return false;
  }
  return true;
}
