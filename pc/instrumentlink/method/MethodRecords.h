#pragma once
// The PC-side method: CMethod (system settings) with four CChannelMethod and six CAUX, and the
// PC-only settings CMethodEnhanced with 100 CMethExportParam. Nothing here converts, checks ranges
// or talks to the instrument: a get returns what the last let or DataGet stored. Written with their
// sub-parts they form the method file's method block (832 bytes) and enhanced block (8944 bytes).
#include "DataObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <array>
#include <cstdint>
#include <string>

// Source interface of CMethod.
struct CMethodEvents : DataChangedSink {
  virtual void DataChangedChannel(EChannel /*lChannel*/) {}
  virtual void DataChangedAUX(EAnalogInput /*lAnalogInput*/) {}
};
// Source interface of CMethodEnhanced.
struct CMethodEnhancedEvents : DataChangedSink {
  virtual void DataChangedParam(std::int32_t /*ParamID*/) {}
};

class CChannelMethod : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 114;
  CChannelMethod() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  EChannel ChannelNumber() const { return channel_; }
  IL_PROPERTY_INT16(ColTemp, 0)
  IL_PROPERTY_INT16(InjTemp, 2)
  IL_PROPERTY_INT32(InjTime, 4)
  IL_PROPERTY_BOOLEAN(DetectorOn, 8)
  IL_PROPERTY_BOOLEAN(InvertSignal, 10)
  IL_PROPERTY_INT16(Sensitivity, 12)
  IL_PROPERTY_BOOLEAN(LimitCheckON, 14)
  IL_PROPERTY_BOOLEAN(EgcProgrammed, 16)
  IL_PROPERTY_DOUBLE(BFTime, 18)
  IL_PROPERTY_INT32(EgcInitP, 26)
  IL_PROPERTY_INT32(EgcInitTime, 30)
  IL_PROPERTY_INT32(EgcRiseP, 34)
  IL_PROPERTY_INT32(EgcFinalP, 38)
  IL_PROPERTY_INT32(Runtime, 42)
  IL_PROPERTY_INT32(PostSwitchValveDelayTime, 46)
  IL_PROPERTY_DOUBLE(StartTime, 50)
  IL_PROPERTY_DOUBLE(StopTime, 58)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }

  // Friend member: the owner numbers its channels once, at creation.
  void SetChannelNumber(EChannel n) { channel_ = n; }

 private:
  EChannel channel_ = cChannelNone;
};

class CAUX : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 48;
  CAUX() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  EAnalogInput AnalogInputNumber() const { return input_; }
  IL_PROPERTY_DOUBLE(Offset, 0)
  IL_PROPERTY_DOUBLE(ScaleFac, 8)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }

  void SetAnalogInputNumber(EAnalogInput n) { input_ = n; }

 private:
  EAnalogInput input_ = aiAnalogInputNone;
};

class CMethod : public DataClass<CMethodEvents> {
 public:
  static constexpr std::size_t kRecordSize = 88;
  static constexpr int kChannels = 4;
  static constexpr int kAnalogInputs = 6;
  // The method block: the record, the four channels, the six analog inputs.
  static constexpr std::size_t kBlockSize =
      kRecordSize + kChannels * CChannelMethod::kRecordSize + kAnalogInputs * CAUX::kRecordSize;  // 832
  CMethod();
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT32(SamplingTime, 0)
  IL_PROPERTY_INT32(SampleInletTemp, 4)
  IL_PROPERTY_INT32(StabilizingTime, 8)
  IL_PROPERTY_INT32(PressurizingTime, 12)
  IL_PROPERTY_INT32(EquilibrationTime, 16)
  IL_PROPERTY_INT32(PostPumpDelayTime, 20)
  // Channels 1-4 and analog inputs 1-6, the same object every time; nothing for any other number.
  ComRef<CChannelMethod> Channel(std::int32_t lChannel) const;
  ComRef<CAUX> AUX(std::int32_t lAnalogInput) const;

  // The own record first; with sub-parts then channels 1-4 and analog inputs 1-6 in order.
  bool IsDataChanged(bool InclusiveSubParts = true) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true) const;
  // With sub-parts the whole block is read or, when the file ends first, nothing (error 62).
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);

 private:
  std::array<ComRef<CChannelMethod>, kChannels> channels_;
  std::array<ComRef<CAUX>, kAnalogInputs> inputs_;
};

class CMethExportParam : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 86;
  CMethExportParam() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT16(ParamID, 0)
  IL_PROPERTY_TEXT(ParamDesc, 2, 20)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
};

class CMethodEnhanced : public DataClass<CMethodEnhancedEvents> {
 public:
  static constexpr std::size_t kRecordSize = 344;
  static constexpr int kExportParams = 100;
  static constexpr std::size_t kBlockSize = kRecordSize + kExportParams * CMethExportParam::kRecordSize;  // 8944
  CMethodEnhanced();
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(ExportToFile, 0)
  IL_PROPERTY_BOOLEAN(ExportToQuillsheet, 2)
  IL_PROPERTY_TEXT(ExportFile, 4, 256)
  IL_PROPERTY_TEXT(ChromPreFix, 260, 20)
  IL_PROPERTY_INT32(ChromFilesToHold, 280)
  IL_PROPERTY_BOOLEAN(UseRealTime, 284)
  // Entries 0-99, the same object every time; nothing for any other index.
  ComRef<CMethExportParam> Param(std::int32_t lIndex) const;

  bool IsDataChanged(bool InclusiveSubParts = true) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true) const;
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);
  // Every entry's ParamID to 0; descriptions stay.
  void ClearParams();

 private:
  std::array<ComRef<CMethExportParam>, kExportParams> params_;
};
