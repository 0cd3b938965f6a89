#pragma once
// The PC-side image of the instrument's status: CStatus with four CChannelStatus, filled by every
// status poll, whose change notification then tells the clients what changed.
#include "DataObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <array>
#include <cstdint>

// Source interface of CStatus.
struct CStatusEvents : DataChangedSink {
  virtual void DataChangedChannel(EChannel /*lChannel*/) {}
};

class CChannelStatus : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 168;
  CChannelStatus() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  EChannel ChannelNumber() const { return channel_; }
  IL_PROPERTY_DOUBLE(ColumnTemp, 0)
  IL_PROPERTY_DOUBLE(InjectorTemp, 8)
  IL_PROPERTY_DOUBLE(ColumnPressure, 16)
  IL_PROPERTY_DOUBLE(AutoZero, 24)
  IL_PROPERTY_INT32(ColumnTempState, 32)
  IL_PROPERTY_INT32(ColumnPressState, 36)
  IL_PROPERTY_INT32(InjectorTempState, 40)
  IL_PROPERTY_INT32(AmbientTemp, 44)
  IL_PROPERTY_DOUBLE(TCDBridgeVoltPlus, 48)
  IL_PROPERTY_DOUBLE(TCDBridgeVoltMin, 56)
  IL_PROPERTY_DOUBLE(TCDBridgeCurrent, 64)
  IL_PROPERTY_INT32(RawTCDsignal, 72)
  IL_PROPERTY_INT16(TCDSensitivity, 76)
  IL_PROPERTY_DOUBLE(ColumnSetTemp, 78)
  IL_PROPERTY_DOUBLE(InjectorSetTemp, 86)
  IL_PROPERTY_DOUBLE(ColumnSetPressure, 94)
  IL_PROPERTY_BOOLEAN(DetectorOn, 102)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }

  void SetChannelNumber(EChannel n) { channel_ = n; }
  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }

 private:
  EChannel channel_ = cChannelNone;
};

class CStatus : public DataClass<CStatusEvents> {
 public:
  static constexpr std::size_t kRecordSize = 456;
  static constexpr std::size_t kSequenceSize = kRecordSize + 4 * CChannelStatus::kRecordSize;  // 1128
  CStatus();
  const MemberTable& memberTable() const override;

  IL_PROPERTY_DOUBLE(SampleLineTemp, 0)
  IL_PROPERTY_INT32(SampleLineTempState, 8)
  IL_PROPERTY_DOUBLE(SampleLineSetTemp, 12)
  EAPIConstsInstrumentState InstrumentState() const {
    return static_cast<EAPIConstsInstrumentState>(record_.getInt32(20));
  }
  void InstrumentState(std::int32_t value) { record_.letInt32(20, value); }
  IL_PROPERTY_INT32(GeneralErrorState, 24)
  IL_PROPERTY_BOOLEAN(StatusUploaded, 28)
  IL_PROPERTY_TEXT(VICIstream, 30, 256)
  IL_PROPERTY_INT32(SamplerVial, 286)
  IL_PROPERTY_INT32(CabinetTemp, 290)
  IL_PROPERTY_DOUBLE(CabinetPress, 294)
  IL_PROPERTY_DOUBLE(PowerSupplyVolt, 302)
  IL_PROPERTY_BOOLEAN(ExternalReadyIn, 310)
  IL_PROPERTY_BOOLEAN(ExternalStart, 312)
  // Inputs 1-6; 0 and no change for any other number.
  double AnalogInput(std::int32_t InputNumber) const;
  void AnalogInput(std::int32_t InputNumber, double value);
  IL_PROPERTY_BOOLEAN(ExternalPowerSupplyOK, 362)
  IL_PROPERTY_DOUBLE(Battery1Supply, 364)
  IL_PROPERTY_DOUBLE(Battery2Supply, 372)
  // Relays 1-2; False and no change for any other number.
  VariantBool ExternalRelay(std::int32_t RelayNumber) const;
  void ExternalRelay(std::int32_t RelayNumber, VariantBool value);
  IL_PROPERTY_INT32(StoreParmID, 384)
  IL_PROPERTY_INT32(StoreErrorNr, 388)
  IL_PROPERTY_INT32(FreeHeapMem, 392)
  IL_PROPERTY_INT32(CurrentRunTime, 396)
  IL_PROPERTY_INT16(CleaningTimeLeft, 400)
  ComRef<CChannelStatus> Channel(std::int32_t lChannel) const;

  bool IsDataChanged(bool InclusiveSubParts) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts) const;
  void DataGet(std::int16_t nFile, bool InclusiveSubParts);

  // Friend members.
  void RaiseDataChanged();
  // The first-failure record: keeps the parameter and error of the first failing item of an
  // operation (one that starts by setting StoreErrorNr to 0); later ones and errors of 0 change
  // nothing.
  void StoreFirstFailure(std::int32_t ParmID, std::int32_t ErrorNr);

 private:
  std::array<ComRef<CChannelStatus>, 4> channels_;
};
