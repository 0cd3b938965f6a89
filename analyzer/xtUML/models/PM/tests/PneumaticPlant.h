#pragma once
// A column head fed through an inlet valve from a supply and bled through an outlet valve, a vent
// valve and the column itself. Gauge pressure p in kPa:
//   p' = (d_in/250)(supply - p)/tau_in - ((d_out/250)/tau_out + vent/tau_vent + 1/tau_col) p
// with d the duty last commanded (0 once closed, 250 when opened). The equation is linear between
// two commands, so each step uses its exact solution.
#include <cmath>

struct PneumaticPlant {
  static constexpr double kFullDuty = 250.0;
  double supplyKPa = 600.0;
  double tauInS = 4.0;
  double tauOutS = 4.0;
  double tauVentS = 1.0;
  double tauColumnS = 3600.0;

  double pressureKPa = 0.0;
  double inDuty = 0.0;
  double outDuty = 0.0;
  bool ventOpen = false;
  bool inletStuckOpen = false;  // a failed inlet valve: fully open whatever it is told

  void step(double seconds) {
    const double in = (inletStuckOpen ? kFullDuty : inDuty) / kFullDuty / tauInS;
    const double rate = in + outDuty / kFullDuty / tauOutS + (ventOpen ? 1.0 / tauVentS : 0.0) + 1.0 / tauColumnS;
    const double settled = in * supplyKPa / rate;
    pressureKPa = settled + (pressureKPa - settled) * std::exp(-rate * seconds);
  }
  double pressurePa() const { return pressureKPa * 1000.0; }
};
