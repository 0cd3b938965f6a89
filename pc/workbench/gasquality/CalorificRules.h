#pragma once
// The calorific power window's rules that need no application object: reading and writing the
// setting texts, the reference and combustion temperature lists with their constants, the names of
// the ISO 6976-2016 standard templates and the key check of the C6+ split boxes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace workbench::gasquality {

// EAnyAppEnergyMeterConstant.
enum Method : std::int16_t {
  kMethodNone = 0,
  kIso1995 = 1,
  kGpa2172 = 2,
  kAstmD3588 = 3,
  kGost22667 = 4,
  kGost31369 = 5,
  kGost31369AreaCorr = 6,
  kIso2016 = 7,
};

// The option a stored code selects (code 6 has none of its own and shows as 5); 0 for none.
std::int16_t OptionOfMethod(std::int16_t code);
// Codes whose reference temperature comes from the reference list (1, 5, 6, 7).
bool UsesReferenceList(std::int16_t code);

// Number rule of the setting boxes: a text that reads as a number gives it (a negative one 0);
// any other text gives nothing, and the setting keeps its value.
std::optional<double> SettingNumber(const std::string& text);
// The C6 ... C9 split boxes: the number, else the leading number, else 0; negatives stay.
double SplitValue(const std::string& text);
// The multiplication factor: the number (a negative one 0), else the leading number, else 0.
double MultiplicationFactor(const std::string& text);
// Shortest decimal text of a value, at most 15 significant digits.
std::string TextForm(double value);
// The leading number of a list entry ("288.15 K" gives 288.15); 0 for no entry.
double EntryTemperature(const std::vector<std::string>& entries, int position);

// The entries of the reference list for a stored method (empty where the method has none).
std::vector<std::string> ReferenceEntries(std::int16_t code);
const std::vector<std::string>& CombustionEntries();

// List position of a stored temperature (kelvin); 0 when no interval holds it.
std::int16_t RefTempIndex(double kelvin, std::int16_t code);
std::int16_t CombustionTempIndex(double kelvin);

// Zair and saturated-water constant of a reference list position.
struct ReferenceConstants {
  double zair;
  double saturatedWater;
};
std::optional<ReferenceConstants> ReferenceConstantsAt(std::int16_t code, int position);

// "ISO2016 <combustion>-<reference>.kapp" from the two list positions.
std::string Iso2016TemplateName(int combustionPosition, int referencePosition);

// Key check of a split box: the text before the key and the key typed.
struct KeyVerdict {
  bool accepted;
  std::string message;  // empty when accepted
};
constexpr const char* kKeyWarningTitle = "Warnning";
KeyVerdict CheckSplitKey(const std::string& textBefore, char key);

// The unit lists (codes 0-4, 5-9, 10-11).
const std::vector<std::string>& UnitEntries();
const std::vector<std::string>& GpaVolumeUnitEntries();
const std::vector<std::string>& GpaMassUnitEntries();
// Entry of a stored code in a list whose codes start at `first`; entry 0 when out of range.
int UnitPosition(std::int16_t code, std::int16_t first, std::size_t entryCount);

constexpr const char* kWaterNoteTitle = "How to select the amount of water";
std::string WaterNoteText();

}  // namespace workbench::gasquality
