#pragma once
// One row of the instrument's local display table. PeakNr is kept as two bytes that are not
// adjacent in the record (low byte at 7, high byte at 11).
#include "AppSettingRecords.h"

class CAALUItable : public SettingRecord<CAALUItable> {
 public:
  static constexpr std::size_t kRecordSize = 31;
  CAALUItable() : SettingRecord(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(Enabled, 0)
  IL_PROPERTY_INT32(ParamID, 2)
  IL_PROPERTY_BYTE(Channel, 6)
  // high byte x 256 + low byte, as 16 bits (a high byte of 0x80 or more, from a file, reads
  // negative); a negative let is error 6 and changes nothing.
  std::int16_t PeakNr() const;
  void PeakNr(std::int16_t value);
  IL_PROPERTY_BOOLEAN(Scrollable, 8)
  IL_PROPERTY_BYTE(TypeValue, 10)
  IL_PROPERTY_BYTE(Line, 12)

  // Reads a row only from bytes that are there: a file that ends before the whole row leaves the
  // row as it was and raises nothing, so a file holding fewer rows loads without error.
  void DataGet(std::int16_t nFile);
  void SetUnused();
  void Copy(const ComRef<CAALUItable>& Source) { CopyRecord(Source, "CAALUItable"); }
};
