// The simulated gas: the profile's composition, drawn anew around the profile at every run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "SimGas.h"

namespace simgas {

// The state is a single counter stepped by a constant, so equal seeds give equal sequences.
std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the upper 53 bits, which a double holds exactly, and divides by 2^53; the result lies in
// [-1, 1).
double Random::symmetric() {
  const double unit = static_cast<double>(next() >> 11) / 9007199254740992.0;  // [0, 1)
  return 2.0 * unit - 1.0;
}

// Rounds every share down, then hands the missing units to the largest remainders so that the
// printed percentages add up to 100. Three equal weights give 333333 each, and the one unit left
// goes to the first, as the stable sort keeps ties in input order.
std::vector<std::int64_t> normalisedTenThousandths(const std::vector<double>& weights) {
  constexpr std::int64_t kTotal = 1000000;  // 100.0000 %
  const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
  // Written as a negation so that a NaN sum also gives the empty result, like no weights or all
  // zeros.
  if (!(sum > 0)) return {};
  std::vector<std::int64_t> out(weights.size());
  std::vector<std::pair<double, std::size_t>> remainders;
  std::int64_t given = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    const double exact = std::max(0.0, weights[i]) / sum * kTotal;
    out[i] = static_cast<std::int64_t>(std::floor(exact));
    given += out[i];
    remainders.emplace_back(exact - static_cast<double>(out[i]), i);
  }
  std::stable_sort(remainders.begin(), remainders.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t k = 0; given < kTotal && !remainders.empty(); k = (k + 1) % remainders.size(), ++given)
    ++out[remainders[k].second];
  return out;
}

// The seed and the component count are read from profile_, since the parameter has been moved
// from; profile_ must therefore be declared before both. Factors of 1.0 make the heights before
// the first nextRun() the profile's own, apart from rounding and clamping.
Gas::Gas(Profile profile)
    : profile_(std::move(profile)), random_(profile_.seed), factors_(profile_.components.size(), 1.0) {}

int Gas::height(std::size_t i) const {
  if (i >= profile_.components.size()) return 0;
  const double h = std::round(profile_.components[i].height * factors_[i]);
  return static_cast<int>(std::clamp(h, 0.0, static_cast<double>(kMaxHeight)));
}

// Uses the factors of the latest nextRun(), so that must come first for a train to show the new
// run.
void Gas::load(PeakTrain& train, int channel) const {
  std::vector<std::pair<std::int32_t, std::int32_t>> peaks;  // position, height
  for (std::size_t i = 0; i < profile_.components.size(); ++i)
    if (profile_.components[i].channel == channel)
      peaks.emplace_back(positionForTop(profile_.components[i].topSeconds), height(i));
  // Sorts the pairs so that each height stays with its position and the positions go to setPeaks()
  // in ascending order.
  std::sort(peaks.begin(), peaks.end());
  std::vector<std::int32_t> positions, heights;
  for (const auto& p : peaks) {
    positions.push_back(p.first);
    heights.push_back(p.second);
  }
  setPeaks(train, positions, heights);
}

std::string Gas::nextRun() {
  ++run_;
  const double drift = profile_.driftPercent / 100.0;
  std::vector<double> weights;
  for (std::size_t i = 0; i < factors_.size(); ++i) {
    // One draw per component, in profile order, keeps runs repeatable for a seed. A drift of 5
    // gives factors from 0.95 to just under 1.05, and the same factor scales both the peak height
    // and the share printed below.
    factors_[i] = 1.0 + drift * random_.symmetric();
    weights.push_back(profile_.components[i].molePercent * factors_[i]);
  }
  const std::vector<std::int64_t> parts = normalisedTenThousandths(weights);
  std::string line = "Simulated gas run " + std::to_string(run_) + ":";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    char value[32];
    // 50007 prints as 5.0007; the zero padding keeps it from reading 5.7.
    std::snprintf(value, sizeof value, " %lld.%04lld", static_cast<long long>(parts[i] / 10000),
                  static_cast<long long>(parts[i] % 10000));
    line += " " + profile_.components[i].code + value;
  }
  return line;
}

std::string Gas::describe(const std::string& path) const {
  char text[64];
  std::snprintf(text, sizeof text, ": %zu components, seed %llu, drift %g %%", profile_.components.size(),
                static_cast<unsigned long long>(profile_.seed), profile_.driftPercent);
  return "Simulated gas from " + path + text;
}

}  // namespace simgas
