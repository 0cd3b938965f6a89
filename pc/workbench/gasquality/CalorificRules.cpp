/*
 * Pure functions that turn the window's texts, stored codes and stored temperatures into values
 * and list positions, and positions into constants and file names. The lists near the top define
 * the positions: ReferenceEntries hands a list out, RefTempIndex finds the row of a stored kelvin
 * value, and ReferenceConstantsAt and Iso2016TemplateName take such a row as an index. An entry
 * added or moved in one place must therefore be followed in the others. No state changes between
 * calls, so their order is free.
 */
#include "CalorificRules.h"

#include "GenericNumber.h"

#include <cmath>
#include <cstdio>

namespace workbench::gasquality {
namespace {

// The 288.70 K row exists only in the 2016 list, so 293.15 K is row 2 here and row 3 there; a
// position means nothing without its method code.
const std::vector<std::string> kIso1995Ref = {"273.15 K", "288.15 K", "293.15 K"};
const std::vector<std::string> kIso2016Ref = {"273.15 K", "288.15 K", "288.70 K", "293.15 K"};
const std::vector<std::string> kCombustion = {"273.15 K", "288.15 K", "288.70 K", "293.15 K", "298.15 K"};

// One row per entry of kIso2016Ref in the same order: row 2, 288.70 K, carries 0.999601 and 1.74.
// The next table pairs with kIso1995Ref in the same way.
const ReferenceConstants kIso2016Constants[] = {
    {0.999419, 0.6}, {0.999595, 1.68}, {0.999601, 1.74}, {0.999645, 2.31}};
const ReferenceConstants kIso1995Constants[] = {{0.99941, 0.6}, {0.99958, 1.68}, {0.99963, 2.31}};

// Both bounds are excluded, and NaN lies in no interval.
bool within(double x, double low, double high) { return low < x && x < high; }

}  // namespace

std::int16_t OptionOfMethod(std::int16_t code) {
  switch (code) {
    case kIso1995: case kGpa2172: case kAstmD3588: case kGost22667: case kGost31369: case kIso2016:
      return code;
    case kGost31369AreaCorr:
      return kGost31369;
    default:
      return 0;
  }
}

bool UsesReferenceList(std::int16_t code) {
  return code == kIso1995 || code == kGost31369 || code == kGost31369AreaCorr || code == kIso2016;
}

std::optional<double> SettingNumber(const std::string& text) {
  double v = 0;
  if (text.empty() || !WorkbenchGeneric::IsNumeric(WorkbenchGeneric::CellValue{text}, &v) || !std::isfinite(v))
    return std::nullopt;
  return v < 0 ? 0.0 : v;
}

double SplitValue(const std::string& text) {
  double v = 0;
  if (!text.empty() && WorkbenchGeneric::IsNumeric(WorkbenchGeneric::CellValue{text}, &v) && std::isfinite(v))
    return v;
  return WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue{text});
}

double MultiplicationFactor(const std::string& text) {
  // Tests the optional, not its value, because 0 is a valid answer. Negatives become 0 only on
  // this path; the leading-number fallback is returned unclamped.
  if (auto v = SettingNumber(text)) return *v;
  return WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue{text});
}

std::string TextForm(double value) {
  char buffer[40];
  // Fifteen digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3. Sign, point and a
  // three-digit exponent still fit well within the buffer.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

double EntryTemperature(const std::vector<std::string>& entries, int position) {
  if (position < 0 || position >= static_cast<int>(entries.size())) return 0;
  return WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue{entries[static_cast<std::size_t>(position)]});
}

std::vector<std::string> ReferenceEntries(std::int16_t code) {
  // Must come first: UsesReferenceList is true for kIso2016 too and would give it the three-entry
  // list.
  if (code == kIso2016) return kIso2016Ref;
  if (UsesReferenceList(code)) return kIso1995Ref;
  return {};
}

const std::vector<std::string>& CombustionEntries() { return kCombustion; }

std::int16_t RefTempIndex(double x, std::int16_t code) {
  if (code == kIso2016) {
    if (within(x, 273, 274)) return 0;
    // This list has two entries within one degree, so the interval is split at 288.3: 288.15 gives
    // 1 and 288.70 gives 2.
    if (within(x, 288, 288.3)) return 1;
    if (within(x, 288.3, 289)) return 2;
    if (within(x, 293, 294)) return 3;
    return 0;
  }
  if (within(x, 273, 274)) return 0;
  // Without a 288.70 K entry the whole degree belongs to one row, so a stored 288.70 gives 1.
  if (within(x, 288, 289)) return 1;
  if (within(x, 293, 294)) return 2;
  return 0;
}

std::int16_t CombustionTempIndex(double x) {
  if (within(x, 273, 274)) return 0;
  if (within(x, 288, 288.3)) return 1;
  if (within(x, 288.3, 289)) return 2;
  if (within(x, 293, 294)) return 3;
  if (within(x, 298, 299)) return 4;
  return 0;
}

std::optional<ReferenceConstants> ReferenceConstantsAt(std::int16_t code, int position) {
  if (position < 0) return std::nullopt;
  if (code == kIso2016) {
    // The bound is the row count of kIso2016Constants and must follow it.
    if (position < 4) return kIso2016Constants[position];
    return std::nullopt;
  }
  // Every code other than kIso2016 ends here, even one without a reference list, so the caller
  // decides whether the constants apply.
  if (position < 3) return kIso1995Constants[position];
  return std::nullopt;
}

std::string Iso2016TemplateName(int combustion, int reference) {
  // The list entries in degrees Celsius. One table serves both positions because the first four
  // entries of kCombustion and kIso2016Ref agree; positions 4 and 1 give "ISO2016 25-15.kapp". A
  // position out of range leaves its part blank.
  static const char* const kParts[] = {"0", "15", "15.55", "20", "25"};
  const std::string c = combustion >= 0 && combustion <= 4 ? kParts[combustion] : "";
  const std::string r = reference >= 0 && reference <= 3 ? kParts[reference] : "";
  return "ISO2016 " + c + "-" + r + ".kapp";
}

KeyVerdict CheckSplitKey(const std::string& before, char key) {
  if (key == '-' && before.empty()) return {false, "Only positive is permitted"};
  const auto dot = before.find('.');
  // Refuses further keys once a digit follows the point: "12.3" has 2 + 1 < 4 and is refused,
  // "12." has 3 < 3 and still takes one. Backspace must pass, or a full text could not be
  // corrected.
  if (dot != std::string::npos && key != '\b' && dot + 1 < before.size())
    return {false, "Only one decimal is permitted"};
  return {true, {}};
}

const std::vector<std::string>& UnitEntries() {
  static const std::vector<std::string> e = {"No Conversion", "MJ/m3 -> KJ/m3", "MJ/m3 -> KWH/m3",
                                             "MJ/m3 -> KCal/m3", "MJ/m3 -> BTU/CF"};
  return e;
}
const std::vector<std::string>& GpaVolumeUnitEntries() {
  static const std::vector<std::string> e = {"No Conversion", "Btu/ft3 -> Btu/m3", "Btu/ft3 -> MMBtu/ft3",
                                             "Btu/ft3 -> MMBtu/m3", "Btu/ft3 -> MJ/m3"};
  return e;
}
const std::vector<std::string>& GpaMassUnitEntries() {
  static const std::vector<std::string> e = {"No Conversion", "Btu/lbm -> MJ/kg"};
  return e;
}

int UnitPosition(std::int16_t code, std::int16_t first, std::size_t entryCount) {
  // Code 7 in the list starting at 5 gives entry 2; code 3 gives -2 and so falls back to entry 0.
  const int p = code - first;
  return p >= 0 && p < static_cast<int>(entryCount) ? p : 0;
}

std::string WaterNoteText() {
  return "Define amount of water in 'Application' - 'Normalization' window table by selecting 'Use Estimate' "
         "and 'Estimated concentration' for water. \nIn 'Component Constants' table of 'Calorific Power' window, "
         "select the water component by defining the 'Component Name' 'Water' and set 'Comp.Type' to 'Water' type.";
}

}  // namespace workbench::gasquality
