#pragma once
// The heated zones behind the simulated IO controller: the sample-line heater (block 9, bit 64) and
// each channel's column and injector heaters (block 16n + 6, bits 1 and 2) warm their zone as their
// pulse-toggle duty says, and the zone's PT100 slot (7, 16n, 16n + 1) reads the temperature. A zone
// follows dT/dt = (25 C + 200 C * duty - T) / 30 s: fast enough for a test to see a channel become
// ready within seconds, slow enough for the analyser's zone loops (tuned for real ovens) to settle
// without ringing at the reading rate of the periodic frames.
#include <cstdint>
#include <map>
#include <set>

namespace iocsim {

class ZonePlant {
 public:
  static constexpr double kAmbientC = 25.0;
  static constexpr double kHeaterSpanC = 200.0;
  static constexpr double kTauSeconds = 30.0;
  static constexpr double kStartC = 30.0;  // the presets' PT100 value

  // A pulse toggle (command 145) on `block` with `mask`; the on part of the period is the duty.
  // Returns the zone's slot when the command drives a heater, else -1.
  int heaterCommand(std::uint8_t block, std::uint16_t mask, std::uint16_t offTime, std::uint16_t onTime);
  // Advances every driven zone by `seconds`.
  void advance(double seconds);
  // Driven zones' slots and their ADC codes now.
  std::map<int, std::uint32_t> codes() const;
  double temperature(int slot) const;
  // A slot set by hand leaves the plant for good.
  void release(int slot) {
    zones_.erase(slot);
    released_.insert(slot);
  }

 private:
  struct Zone {
    double celsius = kStartC;
    double duty = 0.0;  // 0-1
  };
  std::map<int, Zone> zones_;
  std::set<int> released_;
};

// The code of a PT100 slot at `celsius` (5 V reference, offset code included).
std::uint32_t pt100Code(double celsius);

}  // namespace iocsim
