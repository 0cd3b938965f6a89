#pragma once
// A result record as text for comparisons to the last bit.
#include "Integrator.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Every number of the record (their bits, padding left out) and every code: two runs must give the same.
inline std::string recordBits(const INT_RESULTS& r) {
  std::string out;
  auto bytes = [&out](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
  auto doubles = [&bytes](const double* from, const double* to) {
    bytes(from, static_cast<std::size_t>(to - from + 1) * sizeof(double));
  };
  doubles(&r.NoiseSdev, &r.Drift);
  for (int i = 0; i < r.NumberOfPeaks; ++i) {
    const INT_RESULT_PEAK& p = r.Peaks[i];
    out += p.code == nullptr ? "(null)" : p.code;
    doubles(&p.StartTime, &p.RightInflexionPointTime);
    doubles(&p.LeftTgCoeffA, &p.BaseLineHeight_AtRetTime);
    const int32_t ints[] = {p.isUserSlice ? 1 : 0, p.LeftInflexionPointErrorCode, p.RightInflexionPointErrorCode,
                            p.separationCode, p.BaselineIdx, p.MotherIdx};
    bytes(ints, sizeof ints);
  }
  for (int i = 0; i < r.NumberOfLines; ++i) {
    doubles(&r.Lines[i].StartTime, &r.Lines[i].EndValue);
    bytes(&r.Lines[i].LineType, sizeof r.Lines[i].LineType);
  }
  for (int i = 0; i < r.NumberOfThresholds; ++i) doubles(&r.AutoThresholds[i].Time, &r.AutoThresholds[i].RelativeThreshold);
  return out;
}

