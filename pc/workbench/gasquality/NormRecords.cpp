/*
 * Turns written grid rows into a gapless run of normalisation records and compares grid rows with
 * the component constants records, working directly on the application object. CloseNormWriteBack
 * packs the records and stores the component count. CompareWithEmTable leaves its result in the
 * records' IsUsed marks and the rows' `matched` flags; AddNewEmComponents reads those flags, so it
 * needs the same rows after a comparison. Records count from 1, and entry 0 of the rows is
 * skipped.
 */
#include "NormRecords.h"

#include "GenericNumber.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace workbench::gasquality {

const char* const kWillBeDeleted = "Will be deleted in Components table in Calorific Power settings.";
const char* const kWillBeAdded = "Will be added in Components table in Calorific Power settings.";

bool SameName(const std::string& a, const std::string& b) {
  // The size test comes first because this form of std::equal reads as many characters of b as a
  // has. The casts keep tolower defined for characters with a negative value.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::int16_t LeadingInt16(const std::string& text) {
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range test below is negated as a
  // whole so that a NaN, which fails both comparisons, also ends as 0.
  const double rounded = std::nearbyint(WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue{text}));
  // A 16-bit field cannot hold it: stored as 0 rather than failing the whole store.
  if (!(rounded >= std::numeric_limits<std::int16_t>::min() && rounded <= std::numeric_limits<std::int16_t>::max()))
    return 0;
  return static_cast<std::int16_t>(rounded);
}

bool NormRecordValid(const CAANormRec& r) {
  return !StripNulls(r.PkName()).empty() && r.Enabled() && (r.Channel() != 0 || r.Ignore() || r.EstimatedConc());
}

std::int32_t CloseNormWriteBack(CAnyApp& app, std::int32_t rowsRead, bool endsWithNewRow) {
  rowsRead = std::clamp<std::int32_t>(rowsRead, 0, kNormRecords);
  std::int32_t lastValid = 0;
  for (std::int32_t i = 1; i <= rowsRead; ++i)
    if (NormRecordValid(*app.NormComp(i))) lastValid = i;
  // The kept records in order: the valid ones, then every row record after the last valid one.
  std::vector<std::int32_t> kept;
  // Five rows with 1 and 3 valid give lastValid 3 and kept 1, 3, 4, 5, which go to records 1 to 4.
  for (std::int32_t i = 1; i <= rowsRead; ++i)
    if (i > lastValid || NormRecordValid(*app.NormComp(i))) kept.push_back(i);
  // Each source lies at or after its target, so copying in rising order reads no overwritten record.
  std::int32_t k = 0;
  for (std::int32_t source : kept) {
    ++k;
    if (source != k) app.NormComp(k)->Copy(app.NormComp(source));
  }
  // An empty new row has no name, so it is kept as the last entry and its own record k starts the
  // unused ones; otherwise they start behind the kept ones.
  const std::int32_t newRowRecord = endsWithNewRow && k > 0 ? k : k + 1;
  app.SetUnusedNormComp(newRowRecord);
  std::int32_t count = 0;
  for (std::int32_t i = 1; i <= kNormRecords; ++i) {
    const auto r = app.NormComp(i);
    if (!StripNulls(r->PkName()).empty() && r->Enabled() && (r->Channel() > 0 || (r->Channel() == 0 && (r->Ignore() || r->EstimatedConc()))))
      ++count;
  }
  app.MetTotalComps(static_cast<std::int16_t>(count));
  return count;
}

Comparison CompareWithEmTable(CAnyApp& app, std::vector<CompareEntry>& rows) {
  // Marks of an earlier comparison would hide deletions from the listing below.
  for (std::int32_t k = 1; k <= kEmRecords; ++k) app.EMComp(k)->IsUsed(false);
  for (auto& e : rows) e.matched = false;
  const std::size_t last = rows.size();
  for (std::int32_t k = 1; k <= kEmRecords; ++k) {
    const auto rec = app.EMComp(k);
    const std::string name = StripNulls(rec->PkName());
    if (name.empty() || rec->Index() <= 0) continue;
    for (std::size_t r = 1; r < last; ++r) {
      CompareEntry& e = rows[r];
      if (e.name.empty() || e.matched || !e.qualifies || !SameName(e.name, name)) continue;
      // The flag and the break pair one record with one row: two records of the same name need two
      // rows, or the second, if enabled, is listed for deletion.
      e.matched = true;
      rec->IsUsed(true);
      break;
    }
  }
  Comparison out;
  for (std::int32_t k = 1; k <= kEmRecords; ++k) {
    const auto rec = app.EMComp(k);
    const std::string name = StripNulls(rec->PkName());
    if (name.empty() || !rec->Enabled() || rec->IsUsed()) continue;
    out.text += name + "\n";
    out.kind = 1;
  }
  if (out.kind == 1) out.text += std::string(kWillBeDeleted) + "\n";
  for (std::size_t r = 1; r < last; ++r) {
    const CompareEntry& e = rows[r];
    if (e.name.empty() || !e.qualifies || e.matched) continue;
    out.text += e.name + "\n";
    out.kind = 2;
  }
  // With both kinds of difference the text holds the deletions first and then the additions, and
  // kind ends as 2.
  if (out.kind == 2) out.text += kWillBeAdded;
  return out;
}

std::vector<std::string> AddNewEmComponents(CAnyApp& app, const std::vector<CompareEntry>& rows) {
  // The next free record each time: a record in use after a free one is never overwritten.
  std::int32_t s = 0;
  // The bound is tested before the record is read; once the table is full, s stays above
  // kEmRecords and the remaining names go to notAdded.
  const auto nextFree = [&app, &s] {
    do ++s;
    while (s <= kEmRecords && app.EMComp(s)->Index() > 0);
  };
  nextFree();
  std::vector<std::string> notAdded;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CompareEntry& e = rows[r];
    if (e.name.empty() || !e.qualifies || e.matched) continue;
    if (s > kEmRecords) {
      notAdded.push_back(e.name);
      continue;
    }
    const auto rec = app.EMComp(s);
    rec->CleanUp();
    // The row number is at least 1, so the search for a free record now sees this one as taken.
    rec->Index(static_cast<std::int16_t>(r));
    rec->Enabled(true);
    rec->PkName(e.name);
    nextFree();
  }
  return notAdded;
}

}  // namespace workbench::gasquality
