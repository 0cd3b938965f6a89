#pragma once
// InstrumentLink's own version (major, minor, revision), which CInstrumentInfo.DriverVersion reads.
#include <cstdint>

namespace InstrumentLinkVersion {

constexpr int kMajor = 1;
constexpr int kMinor = 0;
constexpr int kRevision = 0;

// The number read from the text major "." minor (two digits) revision (three digits): 4.3.15 gives
// 4.03015.
double AsNumber(int major, int minor, int revision);
inline double Current() { return AsNumber(kMajor, kMinor, kRevision); }

}  // namespace InstrumentLinkVersion
