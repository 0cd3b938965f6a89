#pragma once
// The energy-metering reference and combustion temperatures as an application holds them. The
// analyser stores degrees Celsius (its default method's 20 and 25) and reads a value of 200 or more as
// kelvin, as the standard templates write them; the windows and reports show kelvin. A value written
// back goes in the unit of the value it replaces, so a round trip changes nothing.
namespace energytemp {

constexpr double kKelvinOffset = 273.15;
// The lowest stored value that is already kelvin, as the analyser reads it.
constexpr double kKelvinFrom = 200.0;

inline bool HeldInKelvin(double stored) { return stored >= kKelvinFrom; }

inline double Kelvin(double stored) { return HeldInKelvin(stored) ? stored : stored + kKelvinOffset; }

// `kelvin` in the unit that `unitOf` is held in.
inline double InUnitOf(double unitOf, double kelvin) {
  return HeldInKelvin(unitOf) ? kelvin : kelvin - kKelvinOffset;
}

}  // namespace energytemp
