#pragma once
// CAutomationStatus: what the instrument's automation is doing, refreshed by every status poll,
// which then calls RaiseDataChanged so that listeners hear of each change once.
#include "DataObject.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <cstdint>

class CAutomationStatus : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 133;
  static constexpr std::size_t kSolutionNameChars = 20;
  CAutomationStatus() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT16(ValvePos, 0)
  IL_PROPERTY_DOUBLE(EquilibrationTimeStatus, 2)
  IL_PROPERTY_INT16(ExecutionNumber, 10)
  IL_PROPERTY_INT32(LineNumber, 12)
  IL_PROPERTY_INT32(ReplicateStatus, 16)
  IL_PROPERTY_INT32(RunMode, 20)
  IL_PROPERTY_INT32(SeqLevel, 24)
  IL_PROPERTY_INT32(SeqValvePos, 28)
  IL_PROPERTY_INT32(RunType, 32)
  IL_PROPERTY_BOOLEAN(VerificationOK, 36)
  IL_PROPERTY_INT32(SeqSteps, 38)
  IL_PROPERTY_INT32(CALSteps, 42)
  IL_PROPERTY_INT32(VFYSteps, 46)
  IL_PROPERTY_BOOLEAN(NewDataAvailable, 50)
  IL_PROPERTY_BOOLEAN(PEKROff, 52)
  IL_PROPERTY_BOOLEAN(ClientNewData, 54)
  IL_PROPERTY_INT16(RTCYear, 56)
  IL_PROPERTY_INT16(RTCMonth, 58)
  IL_PROPERTY_INT16(RTCDay, 60)
  IL_PROPERTY_INT16(RTCHour, 62)
  IL_PROPERTY_INT16(RTCMinute, 64)
  IL_PROPERTY_INT16(RTCSecond, 66)
  IL_PROPERTY_BOOLEAN(InProcessingState, 68)
  // Inputs 0 to 16 (index n is input n; 0 is never filled); any other Channel is run-time error 9
  // and nothing is stored.
  std::uint8_t DigitalInput(std::int16_t Channel) const;
  void DigitalInput(std::int16_t Channel, std::uint8_t value);
  IL_PROPERTY_INT16(ServiceModeLock, 87)
  IL_PROPERTY_INT16(AutoSamplerIndex, 89)
  IL_PROPERTY_DOUBLE(TimeBetweenRunsStatus, 91)
  // A fixed field of 20 characters.
  IL_PROPERTY_TEXT(SolutionName, 99, kSolutionNameChars)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }

  // Called by the status poll after each refresh.
  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }

 private:
  static std::size_t digitalInputOffset(std::int16_t Channel);
};
