#pragma once
// Per-channel buffers of up to 1000 detector samples that the data-stream reader fills and empties
// during a run. No record, saved copy or events.
#include "ComObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"

#include <array>
#include <cstdint>

class CChannelDetectorData : public ComObject {
 public:
  static constexpr std::int32_t kSamples = mvMAX_BUFFER_DETECTOR_DATA;
  const MemberTable& memberTable() const override;

  EChannel ChannelNumber() const { return channel_; }
  // Index 0-999; 0 and no change for any other index.
  std::int32_t Data(std::int32_t Index) const {
    return Index >= 0 && Index < kSamples ? data_[static_cast<std::size_t>(Index)] : 0;
  }
  void Data(std::int32_t Index, std::int32_t value) {
    if (Index >= 0 && Index < kSamples) data_[static_cast<std::size_t>(Index)] = value;
  }

  void SetChannelNumber(EChannel n) { channel_ = n; }

 private:
  EChannel channel_ = cChannelNone;
  std::array<std::int32_t, kSamples> data_{};
};

class CInstrDetectorData : public ComObject {
 public:
  CInstrDetectorData();
  const MemberTable& memberTable() const override;
  // Channels 1-4, the same object every time; no object for any other number.
  ComRef<CChannelDetectorData> Channel(std::int32_t lChannel) const {
    return lChannel >= 1 && lChannel <= 4 ? channels_[static_cast<std::size_t>(lChannel - 1)] : nullptr;
  }

 private:
  std::array<ComRef<CChannelDetectorData>, 4> channels_;
};
