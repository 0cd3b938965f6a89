#pragma once
// The application status that the status poll reads: run counter and digital inputs, and the
// solution slot that the workbench sets.
#include "DataObject.h"
#include "MemberTable.h"
#include "RecordProperties.h"
#include "ResultRecord.h"

#include <cstdint>

class CAnyAppStatus : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 98;
  static constexpr int kDigitalInputs = 16;
  CAnyAppStatus() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT32(AnalysisCounter, 55)
  APP_INDEXED_BOOLEAN(DigitalInput, record_, 2, kDigitalInputs)
  IL_PROPERTY_BYTE(SlotNum, 34)
  IL_PROPERTY_TEXT(SlotName, 35, 20)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
};
