// ADC codes the simulated IO controller starts with: each slot's nominal value run backwards
// through the analyser's divider and sensor formulas, on top of an offset code of 1000.
#include <cmath>

#include "IocSimModel.h"
#include "IocSimPlant.h"

namespace iocsim {

namespace {

constexpr double kFullScale = 65535.0;
constexpr double kVolts = 2.5;

// Voltage of a PT100 at `degrees` on a 1 kohm divider from `reference`.
double pt100Volts(double degrees, double reference) {
  const double ohms = 100.0 + 0.385 * degrees;
  return ohms * reference / (1000.0 + ohms);
}

// NTC at 25 C (4700 ohm) on the 4990 ohm divider from 2.5 V.
double ntc25Volts() { return kVolts * 4990.0 / (4700.0 + 4990.0); }

// Mainboard slots: 0-15 and 113-120.
double mainboardVolts(int slot) {
  switch (slot) {
    case 0: case 116: return 10.0 * 2200.0 / 10400.0;  // 10 V references
    case 7: return pt100Volts(30.0, 5.0);              // inlet temperature
    case 9: return (-15.0 + 17.727) / 7.529;           // -15 V
    case 10: return 15.0 * 2200.0 / 14200.0;           // +15 V
    case 11: return 5.2 * 10000.0 / 22000.0;           // 5.25 V supply
    case 12: return 12.0 * 2200.0 / 14200.0;           // 12 V
    case 13: return 5.0 * 10000.0 / 22000.0;           // 5 V
    case 114: return 12.0 * 2200.0 / 14200.0;          // heater supply
    case 115: return 13.5 * 2200.0 / 14200.0;          // valve supply
    default: return kVolts / 2.0;
  }
}

// Channel slots 16n + k.
double channelVolts(int k) {
  switch (k) {
    case 0: case 1: return pt100Volts(30.0, 5.0);      // column and injector
    case 3: return 5.0 * 10000.0 / 22100.0;            // 5 V supply
    case 5: return 100000.0 * 2.15 / 689476.0;         // 100 kPa
    case 9: return 10.0 * 2200.0 / 10450.0;            // 10 V reference
    case 10: return ntc25Volts();                      // ambient
    case 11: return 13.5 * 2200.0 / 14300.0;           // valve supply
    case 12: return 12.0 * 2200.0 / 14300.0;           // heater supply
    case 13: return 5.0 * 10000.0 / 22100.0;           // 5 V reference
    case 14: return 5.2 * 10000.0 / 22100.0;           // 5.25 V supply
    default: return kVolts / 2.0;
  }
}

}  // namespace

std::uint32_t pt100Code(double celsius) {
  return static_cast<std::uint32_t>(std::lround(pt100Volts(celsius, 5.0) / kVolts * kFullScale)) + kPresetOffsetCode;
}

std::uint32_t presetCode(int slot) {
  if (slot == 120 || (slot >= 15 && slot <= 79 && slot % 16 == 15)) return kPresetOffsetCode;
  const double volts = (slot >= 16 && slot <= 79) ? channelVolts(slot % 16) : mainboardVolts(slot);
  return static_cast<std::uint32_t>(std::lround(volts / kVolts * kFullScale)) + kPresetOffsetCode;
}

}  // namespace iocsim
