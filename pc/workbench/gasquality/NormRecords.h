#pragma once
// The normalisation records as the normalisation table stores them, and their comparison with the
// component constants table: pure steps over the application object, without a grid or a display.
#include "AnyApp.h"
#include "Generic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workbench::gasquality {

constexpr std::int32_t kNormRecords = 100;
constexpr std::int32_t kEmRecords = 100;

// NULs removed, blanks trimmed.
using Generic::StripNulls;
// Two component names alike regardless of case (ASCII letters only).
bool SameName(const std::string& a, const std::string& b);
// The leading number of a text rounded to the nearest integer (a half to the even neighbour), for a
// 16-bit field: a value outside 16 bits is stored as 0.
std::int16_t LeadingInt16(const std::string& text);
// A record the compaction keeps: named, enabled, and on a channel or ignored or estimated.
bool NormRecordValid(const CAANormRec& r);

// The write-back's closing step after grid rows 1..rowsRead went into records 1..rowsRead; the last
// of them is the empty new row when `endsWithNewRow`. The valid records move down over the invalid
// ones before them, each once and in order (invalid records after the last valid one stay behind
// it); the new row's record and every record after the kept ones (records after the rows included)
// are unused; MetTotalComps is the count of components. Returns that count.
std::int32_t CloseNormWriteBack(CAnyApp& app, std::int32_t rowsRead, bool endsWithNewRow);

// One grid row as the comparison sees it.
struct CompareEntry {
  std::string name;  // the peak name, NULs removed and trimmed
  bool matched = false;
  bool qualifies = false;  // active, and on a channel or ignored or estimated
};

struct Comparison {
  std::uint8_t kind = 0;  // 0 nothing differs, 1 only deletions, 2 additions
  std::string text;
};

extern const char* const kWillBeDeleted;
extern const char* const kWillBeAdded;

// Matches the rows (entries 1..n of `rows`, entry 0 unused) with the component constants records by
// name, regardless of case; sets IsUsed of the matched records and `matched` of the rows.
Comparison CompareWithEmTable(CAnyApp& app, std::vector<CompareEntry>& rows);
// Each unmatched qualifying row into the next free component constants record (Index 0 or less):
// cleaned up, Index the row, enabled, named. Stops at the last record; returns the names that found
// no record.
std::vector<std::string> AddNewEmComponents(CAnyApp& app, const std::vector<CompareEntry>& rows);

}  // namespace workbench::gasquality
