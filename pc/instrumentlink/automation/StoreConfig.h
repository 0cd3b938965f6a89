#pragma once
// CKeldaDStoreConfig: the configured-instrument record of a configuration file (68 bytes): whether
// the instrument is configured, its serial number and the title it is shown under.
#include "DataObject.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <cstdint>

class CKeldaDStoreConfig : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 68;
  static constexpr std::size_t kTextChars = 20;

  CKeldaDStoreConfig() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  // SVER, InstType and the 16 bits at 6 are set by no program: written back as read.
  IL_PROPERTY_INT16(SVER, 0)
  IL_PROPERTY_BOOLEAN(Configured, 2)
  IL_PROPERTY_INT16(InstType, 4)
  IL_PROPERTY_TEXT(Serial, 8, kTextChars)
  IL_PROPERTY_TEXT(Title, 28, kTextChars)
  IL_PROPERTY_TEXT(Caption3, 48, kTextChars)

  // The record against its saved copy (zero from creation, never renewed).
  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  // 68 bytes at the position, or run-time error 62 with the record unchanged.
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
};
