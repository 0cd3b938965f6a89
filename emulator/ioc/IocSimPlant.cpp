/*
 * Turns heater commands into zone temperatures and those into the ADC codes the model reports. A
 * command sets a zone's duty, and each advance moves the temperature towards the level that duty
 * would hold.
 */
#include "IocSimPlant.h"

#include <cmath>

#include "IocSimModel.h"

namespace iocsim {

namespace {

constexpr std::uint8_t kInletHeaterBlock = 9;
constexpr std::uint16_t kInletHeaterMask = 64;
constexpr int kChannelHeaterBlock = 6;
constexpr int kInletSlot = 7;

// The zone slot a heater command drives, or -1.
int zoneSlot(std::uint8_t block, std::uint16_t mask) {
  // The mask has to match exactly. Block 38 is channel 2 with remainder 6, so mask 1 gives slot
  // 32, mask 2 gives 33 and mask 3 gives none.
  if (block == kInletHeaterBlock && mask == kInletHeaterMask) return kInletSlot;
  const int channel = block / 16;
  if (channel < 1 || channel > 4 || block % 16 != kChannelHeaterBlock) return -1;
  if (mask == 1) return 16 * channel;      // column
  if (mask == 2) return 16 * channel + 1;  // injector
  return -1;
}

}  // namespace

int ZonePlant::heaterCommand(std::uint8_t block, std::uint16_t mask, std::uint16_t offTime, std::uint16_t onTime) {
  const int slot = zoneSlot(block, mask);
  if (slot < 0 || released_.count(slot) != 0) return -1;
  const unsigned period = static_cast<unsigned>(offTime) + onTime;
  // Off 300 and on 100 give a duty of 0.25. Two zero times mean off and must not reach the
  // division.
  zones_[slot].duty = period == 0 ? 0.0 : static_cast<double>(onTime) / period;
  return slot;
}

void ZonePlant::advance(double seconds) {
  // The exponential is the exact solution for a constant duty, so two steps of 5 ms equal one of
  // 10 ms.
  const double keep = std::exp(-seconds / kTauSeconds);
  for (auto& [slot, zone] : zones_) {
    const double settled = kAmbientC + kHeaterSpanC * zone.duty;
    zone.celsius = settled + (zone.celsius - settled) * keep;
  }
}

std::map<int, std::uint32_t> ZonePlant::codes() const {
  std::map<int, std::uint32_t> out;
  for (const auto& [slot, zone] : zones_) out[slot] = pt100Code(zone.celsius);
  return out;
}

double ZonePlant::temperature(int slot) const {
  const auto it = zones_.find(slot);
  return it == zones_.end() ? kStartC : it->second.celsius;
}

}  // namespace iocsim
