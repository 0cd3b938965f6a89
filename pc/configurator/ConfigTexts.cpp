/*
 * Turns version numbers, serials, auxiliary trace numbers and a whole configuration record into
 * text. Build numbers are cut from the tail of a fixed-decimal print, so the count of decimals and
 * the length of the cut belong together. The report is put together in one pass over the record
 * and its firmware info, and nothing is kept between calls. The degree sign goes in as one byte,
 * so these texts must not be decoded as UTF-8.
 */
#include "ConfigTexts.h"

#include "ConfigRecords.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

namespace configurator {
namespace {

// The buffer bounds the result: snprintf cuts a longer number at 63 characters instead of writing
// past the end.
std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

const char kDegree = static_cast<char>(176);
const char* const kCrLf = "\r\n";
const char* const kSamplerTypes[] = {"None", "Relays (solenoids)", "SSV-VICI"};

}  // namespace

std::string LibraryVersionText(double version, bool dropZeroBuild) {
  // Five decimals hold the two version digits and the three build digits: 4.03015 prints as
  // "4.03015" and its last three characters give "015".
  const std::string t = fixed(version, 5);
  const std::string build = t.substr(t.size() - 3);
  const std::string number = fixed(version, 2);
  if (dropZeroBuild && build == "000") return number;
  return number + " build " + build;
}

std::string MpuFirmwareText(double firmware) {
  // Zero has to be caught first; it would otherwise print as "0.0000000" and leave through the
  // "00000" branch below. A version such as 5.1 does take that branch and shows as "5.1000000".
  if (firmware == 0) return "-";
  const std::string t = fixed(firmware, 7);
  const std::string build = t.substr(t.size() - 5);
  if (build == "00000") return t;
  return fixed(firmware, 2) + " build " + build;
}

std::string TwoDecimalsOrDash(double value) { return value == 0 ? "-" : fixed(value, 2); }

std::string SerialNumberText(std::int32_t serial) {
  if (serial == 0) return {};
  if (serial > 1) return std::to_string(serial);
  return std::to_string(serial) + " (Virtual Dravik)";
}

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // An empty or all-blank text must leave here, because substr throws when its start is npos. Only
  // spaces count as blanks; tabs and line ends stay.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

AuxTrace AuxTraceInfo(std::int32_t n) {
  const std::string degrees = std::string(1, kDegree) + "C";
  struct Range {
    std::int32_t first, last;
    const char* name;
    bool numbered;
    std::int32_t offset;
    std::string unit;
  };
  // The ranges run from 1 to 45 without a gap. In numbered rows the offset is one less than the
  // first trace, so each group counts from 1: trace 15 falls in 14 to 17 and becomes
  // "Column-Temp_2" (15 - 13). A row added at the end also needs kAuxTraceCount raised.
  const Range table[] = {
      {1, 6, "Analog Input #", true, 0, "V"},
      {7, 7, "Ambient temperature", false, 0, degrees},
      {8, 8, "Ambient pressure", false, 0, "kPa"},
      {9, 12, "Ambient temp. chan ", true, 8, degrees},
      {13, 13, "Sample-Inlet-Temp", false, 0, degrees},
      {14, 17, "Column-Temp_", true, 13, degrees},
      {18, 21, "Injector-Temp_", true, 17, degrees},
      {22, 25, "Column-Pressure_", true, 21, "kPa"},
      {26, 29, "Sens.Range_", true, 25, "gain"},
      {30, 33, "RawSignal_", true, 29, "?"},
      {34, 37, "TCD_BridgeVolt+_", true, 33, "V"},
      {38, 41, "TCD_BridgeVolt-_", true, 37, "V"},
      {42, 45, "TCD_BridgeCurrent_", true, 41, "Amp"},
  };
  for (const Range& r : table) {
    if (n < r.first || n > r.last) continue;
    AuxTrace trace;
    trace.name = r.name;
    if (r.numbered) trace.name += std::to_string(n - r.offset);
    trace.yAxisTitle = r.unit;
    return trace;
  }
  return {};
}

std::string FormatConfigReport(const CConfig& config, const std::string& serialCaption) {
  const auto info = config.InstrInfo();
  const std::string dashes = std::string(50, '-') + kCrLf;
  std::string out = "Serial nr." + serialCaption + kCrLf;
  out += std::string(44, '=') + kCrLf;
  if (config.EthernetSelected()) {
    out += "\tIP address: " + config.IPAddress(0) + "." + config.IPAddress(1) + "." + config.IPAddress(2) + "." +
           config.IPAddress(3) + "  (controlled by host: " + config.Hostname() + ")" + kCrLf;
  } else {
    out += "Serial communication: Comport: " + std::to_string(config.Serialport()) + kCrLf;
  }
  out += "\tFirmware: MPU=" + fixed(info->MPUFirmware(), 2) + ", IOC=" + fixed(info->IOCFirmware(), 2) +
         ", InstrumentLink.dll=" + fixed(info->DriverVersion(), 2) + ", AnalyzerClientDll=" +
         fixed(info->GCDLLversion(), 2) + kCrLf;
  out += "\tFirmware channel controller: ";
  for (int c = 1; c <= 4; ++c) {
    // Each installed channel adds its entry with a trailing comma and space, the last one
    // included; with none installed the line ends after its label.
    if (config.Channel(c)->ChanInstalled())
      out += "#" + std::to_string(c) + "=" + fixed(info->Channel(c)->IOEFirmware(), 2) + ", ";
  }
  out += kCrLf;
  out += dashes + "System settings" + kCrLf;
  out += std::string("\tHeated Sample line: ") + (config.HeatedSampleInlet() ? "installed" : "not installed") + kCrLf;
  out += std::string("\tContinuous Flow: ") + (config.ContinuousFlow() ? "enabled" : "disabled") + kCrLf;
  out += std::string("\tPeak simulation: ") + (config.PeakSimulation() ? "enabled" : "disabled") + kCrLf;
  out += "\tFlush cycles: " + std::to_string(config.FlushCycles()) + kCrLf;
  // A unit other than 0 or 1 leaves the text after the label empty.
  const std::int16_t unit = config.PressUnit();
  out += std::string("\tPressure units: ") + (unit == 0 ? "kPa" : unit == 1 ? "PSI" : "") + kCrLf;
  out += dashes + "Automation" + kCrLf;
  // The record counts instruments from 0 and the report from 1, so a stored 0 reads "#1".
  out += "\tParamStore instrument: #" + std::to_string(config.InstNrParamStore() + 1) + kCrLf;
  const std::int16_t sampler = config.AutoSamplerIndex();
  // Both bounds are tested before the table is indexed, so only 0 to 2 reach it. Anything higher
  // reads "not defined", and a negative index leaves the text empty.
  out += std::string("\tAuto Sampling: ") +
         (sampler > 2 ? "not defined" : sampler >= 0 ? kSamplerTypes[sampler] : "") + kCrLf;
  static const char* const kGases[] = {"Helium", "Hydrogen", "Nitrogen", "Argon"};
  for (int c = 1; c <= 4; ++c) {
    const auto ch = config.Channel(c);
    out += dashes;
    // A disabled channel gets this one line; its gas, description and temperature are left out.
    if (ch->ChanDisabled()) {
      out += "Channel " + std::to_string(c) + " disabled" + kCrLf;
      continue;
    }
    const std::int16_t gas = ch->CarrierGas();
    out += "Channel " + std::to_string(c) + " enabled" + kCrLf;
    out += std::string("\tHeated Injector: ") + (ch->InjHeatEnabled() ? "installed" : "not installed") + kCrLf;
    // "Backlush" is the report's own spelling, kept for readers that match it.
    out += std::string("\t") + (ch->BackflushEnabled() ? "Backflush: installed" : "Backlush: not installed") + kCrLf;
    out += std::string("\tGas supply: ") + (ch->Egc() ? "Electronic Gas Control" : "Manual pressure regulator") + kCrLf;
    // The range check keeps the index inside the four names; any other gas number prints an empty
    // name.
    out += std::string("\tCarrier gas: ") + (gas >= 0 && gas <= 3 ? kGases[gas] : "") + kCrLf;
    out += "\tDescription: " + ch->ChannelName() + kCrLf;
    // Format 'g' with 15 digits writes no needless zeros, so 180.0 comes out as "180". The decimal
    // sign follows QLocale, unlike the numbers printed through fixed.
    out += std::string("\tMaximum allowed column temperature [") + kDegree + "C]: " +
           QLocale().toString(ch->MaxColTempDbl(), 'g', 15).toStdString() + kCrLf;
  }
  out += dashes;
  return out;
}

}  // namespace configurator
