#pragma once
// KeldaInst's release and the texts of its version resource, which the about box shows.
#include <string>

namespace workbench {

struct ProgramVersion {
  static constexpr int kMajor = 4;
  static constexpr int kMinor = 3;
  static constexpr int kRevision = 15;
  static constexpr const char* kTitle = "KeldaInst";
  static constexpr const char* kDescription = "Instrument Control and Method Development";
};

// "Version " and the numbers joined by ".", without leading zeros (4, 3, 15: "Version 4.3.15").
inline std::string VersionLine(int major, int minor, int revision) {
  return "Version " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

}  // namespace workbench
