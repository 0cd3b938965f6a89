// Prints "<method> <kelvin> <saturated-water constant>" for every reference list entry of the two
// ISO methods, for the check against the steam tables.
#include "CalorificRules.h"

#include <cstdio>

int main() {
  using namespace workbench::gasquality;
  for (std::int16_t code : {kIso1995, kIso2016}) {
    const auto entries = ReferenceEntries(code);
    for (int p = 0; p < static_cast<int>(entries.size()); ++p)
      std::printf("%d %.2f %.17g\n", code, EntryTemperature(entries, p), ReferenceConstantsAt(code, p)->saturatedWater);
  }
}
