/*
 * Describes the display row to its callers by name and type, and handles what plain field access
 * cannot: a number split over two bytes, a guarded read from file and the marking of a row as
 * unused.
 */
#include "DisplayRow.h"

#include "FileNumbers.h"

const MemberTable& CAALUItable::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAALUItable");
    t.property("Enabled", "Boolean").property("ParamID", "Long").property("Channel", "Byte");
    t.property("PeakNr", "Integer").property("Scrollable", "Boolean").property("TypeValue", "Byte");
    t.property("Line", "Byte");
    t.method("IsDataChanged", "Boolean")
        .method("DataPut", "", {{"nFile", "Integer"}})
        .method("DataGet", "", {{"nFile", "Integer"}})
        .method("SetUnused")
        .method("Copy", "", {{"Source", "_CAALUItable"}});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

std::int16_t CAALUItable::PeakNr() const {
  return static_cast<std::int16_t>(record_.getByte(11) << 8 | record_.getByte(7));
}

// The sign check comes before both writes, so a rejected value leaves no half-changed number. 300
// (0x012C) stores 44 in byte 7 and 1 in byte 11.
void CAALUItable::PeakNr(std::int16_t value) {
  if (value < 0) throw RuntimeError(RuntimeError::Overflow, "PeakNr " + std::to_string(value));
  record_.letByte(7, static_cast<std::uint8_t>(value & 0xFF));
  record_.letByte(11, static_cast<std::uint8_t>(value >> 8));
}

void CAALUItable::DataGet(std::int16_t nFile) {
  if (nFile <= 0) return;
  if (FileNumbers::Remaining(nFile) < static_cast<std::int64_t>(kRecordSize)) return;
  GetRecord(nFile);
}

// Only these two fields change; channel, peak and line keep their old values.
void CAALUItable::SetUnused() {
  Enabled(false);
  ParamID(-1);
}
