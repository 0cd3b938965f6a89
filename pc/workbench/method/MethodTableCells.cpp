/*
 * Turns cell text into numbers and moves calibration amounts in and out of a peak record. Values
 * that are not finite, or too large for a single, become 0 rather than an error. LevelAmount and
 * SetLevelAmount are a pair and must map each level number to the same field.
 */
#include "MethodTableCells.h"

#include "GenericNumber.h"
#include "KeyFilters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace workbench::method {

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

WorkbenchGeneric::CellValue NumericCell(const std::string& text) {
  std::string t = trimmed(text);
  // from_chars knows only the point, so "2,5" becomes "2.5" first; it also rejects a leading plus,
  // which start skips.
  std::replace(t.begin(), t.end(), ',', '.');
  std::size_t start = !t.empty() && t[0] == '+' ? 1 : 0;
  double value = 0;
  const auto r = std::from_chars(t.data() + start, t.data() + t.size(), value);
  // The text counts as a whole number only if parsing stops at its very end: "12 x" stops after 12
  // and goes to LeadingNumber.
  const bool whole = !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
  if (!whole) value = WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue{t});
  return std::isfinite(value) ? value : 0.0;
}

float ToSingleField(double value) {
  // NaN fails this comparison too and gives 0, as does 1e39, beyond the single maximum of about
  // 3.4e38.
  return std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value) : 0.0f;
}

double LevelAmount(const CMethPeakTableRecord& r, std::int32_t level) {
  switch (level) {
    case 1: return r.Level1();
    case 2: return r.Level2();
    case 3: return r.Level3();
    case 4: return r.Level4();
    case 5: return r.Level5();
    case 6: return r.Level6();
    case 7: return r.Level7();
    default: return r.LevelField();
  }
}

void SetLevelAmount(CMethPeakTableRecord& r, std::int32_t level, double v) {
  switch (level) {
    case 1: r.Level1(v); break;
    case 2: r.Level2(v); break;
    case 3: r.Level3(v); break;
    case 4: r.Level4(v); break;
    case 5: r.Level5(v); break;
    case 6: r.Level6(v); break;
    case 7: r.Level7(v); break;
    default: r.LevelField(v); break;
  }
}

bool ExponentKey(char key) { return grid::SignedKey(key) || key == 'E'; }

}  // namespace workbench::method
