#pragma once
// What the configurator shows and reports of a configuration record as text: version numbers, the
// configuration report and the names of the auxiliary traces. Pure functions of their inputs.
#include <cstdint>
#include <string>

class CConfig;

namespace configurator {

// A library version number with three build digits (4.03015): "4.03 build 015". With
// `dropZeroBuild`, a build "000" shows the two-decimal number alone ("1.02").
std::string LibraryVersionText(double version, bool dropZeroBuild);
// The main processor's firmware (version, five build digits): "-" for 0, "4.03 build 31200" for
// 4.0331200, and the seven-decimal number itself when the build is "00000".
std::string MpuFirmwareText(double firmware);
// "-" for 0, else the number with two decimals.
std::string TwoDecimalsOrDash(double value);
// The serial number label: empty for 0, "<n> (Virtual Dravik)" for a virtual instrument (1 or below
// but not 0), the number for an uploaded one.
std::string SerialNumberText(std::int32_t serial);
// The text without leading and trailing blanks.
std::string TrimBlanks(const std::string& text);

struct AuxTrace {
  std::string name;
  std::string yAxisTitle;
  double yAxisMultiplier = 1.0;
};
// Auxiliary trace 1-45 by its fixed table; any other number gives empty texts.
AuxTrace AuxTraceInfo(std::int32_t traceNumber);
constexpr std::int16_t kAuxTraceCount = 45;

// The configuration report, CRLF-ended lines, in the Windows code page (degree sign byte 176).
// `serialCaption` is the serial label as the window shows it. The column temperature is written in
// the user's number format.
std::string FormatConfigReport(const CConfig& config, const std::string& serialCaption);

}  // namespace configurator
