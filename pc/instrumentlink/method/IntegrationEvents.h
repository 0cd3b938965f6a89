#pragma once
// The integration events of a method: CMethodIntegrationEvents (three method-wide switches) with
// four CChannelMethIntEvents (integration parameters and a list of 30 CMethIntEventRecord). Written
// with their sub-parts they form the method file's integration-events block (9546 bytes). Nothing
// here sorts, converts or checks ranges.
#include "DataObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <array>
#include <cstdint>
#include <vector>

struct CMethodIntegrationEventsEvents : DataChangedSink {
  virtual void DataChangedChannel(EChannel /*lChannel*/) {}
};
struct CChannelMethIntEventsEvents : DataChangedSink {
  virtual void DataChangedEvent(std::int32_t /*EventID*/) {}
};

class CMethIntEventRecord : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 76;
  CMethIntEventRecord() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(Enabled, 0)
  IL_PROPERTY_INT16(EventID, 2)
  IL_PROPERTY_SINGLE(StartTime, 4)
  IL_PROPERTY_SINGLE(Value, 8)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  // Every field from Source's record (Spare included); no saved copy changes. A null Source is
  // run-time error 91 and changes nothing.
  void Copy(const ComRef<const CMethIntEventRecord>& Source);
  // Disabled, EventID 0; StartTime and Value stay.
  void ClearIntegrationEvent();

  // Friend member: the record in its file form.
  std::vector<std::uint8_t> GetDataBytes() const;
};

class CChannelMethIntEvents : public DataClass<CChannelMethIntEventsEvents> {
 public:
  static constexpr std::size_t kRecordSize = 102;
  static constexpr int kEvents = 30;
  static constexpr std::size_t kBlockSize = kRecordSize + kEvents * CMethIntEventRecord::kRecordSize;  // 2382
  CChannelMethIntEvents();
  const MemberTable& memberTable() const override;

  EChannel ChannelNumber() const { return channel_; }
  IL_PROPERTY_INT16(TotalEvents, 0)
  IL_PROPERTY_INT32(NoiseReduction, 2)
  IL_PROPERTY_INT32(RelativeThreshold, 6)
  IL_PROPERTY_INT32(ComputeBaseline, 10)
  IL_PROPERTY_DOUBLE(SpikeReduction, 14)
  IL_PROPERTY_DOUBLE(DeltaTime, 22)
  IL_PROPERTY_DOUBLE(DelayTime, 30)
  // Events 1-30 in list order, the same object every time; nothing for any other index.
  ComRef<CMethIntEventRecord> Events(std::int32_t lIndex) const;

  bool IsDataChanged(bool InclusiveSubParts = true) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true) const;
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);
  // TotalEvents 0 and every event cleared; switches and parameters stay.
  void ClearAllIntegrationEvents();
  // Events FromStartIndex + 1 to 30 cleared; nothing for a negative index or one of 30 or more.
  void ClearIntegrationEvents(std::int32_t FromStartIndex = 0);

  void SetChannelNumber(EChannel n) { channel_ = n; }

 private:
  EChannel channel_ = cChannelNone;
  std::array<ComRef<CMethIntEventRecord>, kEvents> events_;
};

class CMethodIntegrationEvents : public DataClass<CMethodIntegrationEventsEvents> {
 public:
  static constexpr std::size_t kRecordSize = 18;
  static constexpr int kChannels = 4;
  static constexpr std::size_t kBlockSize = kRecordSize + kChannels * CChannelMethIntEvents::kBlockSize;  // 9546
  CMethodIntegrationEvents();
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(PEKROnOff, 0)
  IL_PROPERTY_BOOLEAN(AnyAppDisabled, 2)
  IL_PROPERTY_BOOLEAN(AnyAppTestConc, 4)
  ComRef<CChannelMethIntEvents> Channel(std::int32_t lChannel) const;

  // Channels are asked, written and read with their events.
  bool IsDataChanged(bool InclusiveSubParts = true) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true) const;
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);
  void ClearAllIntegrationEvents();

 private:
  std::array<ComRef<CChannelMethIntEvents>, kChannels> channels_;
};
