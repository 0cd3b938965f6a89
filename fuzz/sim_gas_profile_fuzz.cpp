// Feeds arbitrary text to the simulated-gas profile parser and plays what it accepts: an accepted
// profile must hold only checked values, and its peaks and drifted runs must stay in range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SimGas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const simgas::ParseResult r = simgas::parseProfile(std::string(reinterpret_cast<const char*>(data), size));
  if (!r.ok) {
    if (r.reason.empty()) std::abort();
    return 0;
  }
  const simgas::Profile& p = r.profile;
  if (p.components.empty() || p.driftPercent < 0 || p.driftPercent > 100) std::abort();
  int perChannel[5] = {};
  for (const simgas::Component& c : p.components) {
    if (c.channel < 1 || c.channel > 4 || c.height < 0 || c.height > simgas::kMaxHeight) std::abort();
    if (++perChannel[c.channel] > simgas::kMaxPeaks || !simgas::knownComponentCode(c.code)) std::abort();
  }
  simgas::Gas gas(p);
  for (int run = 0; run < 3; ++run) {
    for (int channel = 1; channel <= 4; ++channel) {
      simgas::PeakTrain train;
      gas.load(train, channel);
      for (int s = 0; s < simgas::kCycleSamples; s += 7) {
        const std::uint32_t v = simgas::nextSample(train);
        if (v < simgas::kBaseline || v > 65535) std::abort();
      }
    }
    if (gas.nextRun().empty()) std::abort();
  }
  return 0;
}
