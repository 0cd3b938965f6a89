#pragma once
// The integration results of the instrument's last run: CPEKRResults (the run) owns four
// CChannelPEKRResults (one per channel), each owning 100 CPEKRPeakResult. Every property is a plain
// store into its record; nothing here clears a peak between runs.
#include "DataObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CPEKRResultsEvents : DataChangedSink {
  virtual void DataChangedChannel(EChannel /*lChannel*/) {}
};
struct CChannelPEKRResultsEvents : DataChangedSink {
  virtual void DataChangedPeakResults(std::int32_t /*lPeakID*/) {}
};

class CPEKRPeakResult : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 198;
  CPEKRPeakResult() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT16(PeakID, 0)
  IL_PROPERTY_BOOLEAN(PeakIdentified, 2)
  IL_PROPERTY_INT16(PkTableIndex, 4)
  IL_PROPERTY_TEXT(PeakName, 6, 20)
  IL_PROPERTY_DOUBLE(Area, 26)
  IL_PROPERTY_DOUBLE(Height, 34)
  IL_PROPERTY_DOUBLE(Ret, 42)
  IL_PROPERTY_DOUBLE(ESTD, 50)
  IL_PROPERTY_DOUBLE(Width, 58)
  IL_PROPERTY_DOUBLE(PeakRRT, 66)
  IL_PROPERTY_INT16(SeparationCode, 74)
  IL_PROPERTY_INT16(Verification, 76)
  IL_PROPERTY_DOUBLE(PeakStartTime, 78)
  IL_PROPERTY_DOUBLE(PeakEndTime, 86)
  IL_PROPERTY_DOUBLE(Assymetry, 94)
  IL_PROPERTY_DOUBLE(NewRF, 102)
  IL_PROPERTY_BOOLEAN(InitialRFAlarm, 110)
  IL_PROPERTY_BOOLEAN(CurrentRFAlarm, 112)
  IL_PROPERTY_DOUBLE(RetWindowLeft, 114)
  IL_PROPERTY_DOUBLE(RetWindowRight, 122)
  IL_PROPERTY_DOUBLE(RetWindowShift, 130)
  IL_PROPERTY_DOUBLE(BaselineStartTime, 138)
  IL_PROPERTY_DOUBLE(BaselineEndTime, 146)
  IL_PROPERTY_DOUBLE(BaselineStartValue, 154)
  IL_PROPERTY_DOUBLE(BaselineEndValue, 162)
  IL_PROPERTY_INT16(BaselineType, 170)
  IL_PROPERTY_INT16(BaselineIndex, 172)
  IL_PROPERTY_INT16(BaselineMotherIndex, 174)
  IL_PROPERTY_DOUBLE(UsedRF, 176)
  IL_PROPERTY_BOOLEAN(RwAlarm, 184)
  IL_PROPERTY_DOUBLE(RwFactor, 186)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const {
    if (nFile > 0) PutRecord(nFile);
  }
  void DataGet(std::int16_t nFile) {
    if (nFile > 0) GetRecord(nFile);
  }
};

class CChannelPEKRResults : public DataClass<CChannelPEKRResultsEvents> {
 public:
  static constexpr std::size_t kRecordSize = 38;
  static constexpr int kPeaks = 100;
  static constexpr std::size_t kBlockSize = kRecordSize + kPeaks * CPEKRPeakResult::kRecordSize;  // 19838
  CChannelPEKRResults();
  const MemberTable& memberTable() const override;

  EChannel ChannelNumber() const { return channel_; }
  IL_PROPERTY_INT16(PeaksDetected, 0)
  IL_PROPERTY_INT16(IdentifiedPeaksDetected, 2)
  IL_PROPERTY_INT16(UnidentifiedPeaksDetected, 4)
  IL_PROPERTY_INT16(BaselinesDetected, 6)
  // Peaks 1-100, the same object every time; nothing for any other index.
  ComRef<CPEKRPeakResult> Peak(std::int32_t lIndex) const;

  bool IsDataChanged(bool InclusiveSubParts = true) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true) const;
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);

  void SetChannelNumber(EChannel n) { channel_ = n; }

 private:
  EChannel channel_ = cChannelNone;
  std::array<ComRef<CPEKRPeakResult>, kPeaks> peaks_;
};

class CPEKRResults : public DataClass<CPEKRResultsEvents> {
 public:
  static constexpr std::size_t kRecordSize = 18;
  static constexpr int kChannels = 4;
  static constexpr std::size_t kBlockSize = kRecordSize + kChannels * CChannelPEKRResults::kBlockSize;  // 79370
  CPEKRResults();
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT16(CntPks, 0)
  IL_PROPERTY_INT16(CalibAlarm, 2)
  IL_PROPERTY_INT16(RunType, 4)
  // Channels 1-4; nothing for any other number.
  ComRef<CChannelPEKRResults> Channel(std::int32_t lChannel) const;

  bool IsDataChanged(bool InclusiveSubParts = true) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true) const;
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);

  // The sample-results report file: the header (version 1), these results with all 400 peaks, then
  // module AnyApp's sample results and energy-metering results. The old file is replaced whole or,
  // on a failure, kept; the failure is raised through MainServer.RaiseMessage with style 16 as
  // "ExportSampleResultsReport: Runtime error nr N" CR LF and its description.
  void ExportSampleResultsReport(const std::string& strFile);
  // 0 read; 1 no such file (no message), or another kind or a newer version (the header's message
  // raised with style 48); otherwise the run-time error number (62 for a file that ends inside a
  // block). The file may end after the integration results or after the sample results, leaving
  // the later blocks as they were; unless the result is 0 no object changes.
  std::int32_t OpenSampleResultsReport(const std::string& strFile);
  // The same for a file already read whole (the fuzz target).
  std::int32_t OpenSampleResultsReportImage(const std::vector<std::uint8_t>& bytes);

 private:
  std::array<ComRef<CChannelPEKRResults>, kChannels> channels_;
};
