#pragma once
// The calibration of a method: CMethodCalibration (method-wide settings) with four
// CChannelCalibration, each with 30 CPeakCalibrationRslt tables of 80 points. Written with their
// sub-parts they form the method file's calibration block (272242 bytes). A channel record's format
// marker (MultiLevelCalibPoints) tells the reader whether the 30 tables after it are current
// (2266-byte) or older 28-point (670-byte) records. Nothing here fits a curve or computes a point.
#include "DataObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct CMethodCalibrationEvents : DataChangedSink {
  virtual void DataChangedChannel(EChannel /*lChannel*/) {}
};
struct CChannelCalibrationEvents : DataChangedSink {
  virtual void DataChangedPeak(std::int32_t /*lIndex*/) {}
};

class CPeakCalibrationRslt : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 2266;
  static constexpr std::size_t kOldRecordSize = 670;
  static constexpr int kPoints = 80;
  static constexpr int kOldPoints = 28;
  CPeakCalibrationRslt() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT16(TotalCalibPoints, 0)
  IL_PROPERTY_DOUBLE(InitialRF, 2)
  IL_PROPERTY_DOUBLE(CurrentRF, 10)
  IL_PROPERTY_DOUBLE(FieldCalibFactor, 18)
  // Points 0-79; any other Level is run-time error 9 and changes nothing.
  double Area(std::int32_t Level) const;
  void Area(std::int32_t Level, double value);
  double Amount(std::int32_t Level) const;
  void Amount(std::int32_t Level, double value);
  std::int16_t LevelNr(std::int32_t Level) const;
  void LevelNr(std::int32_t Level, std::int16_t value);

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  // A 670-byte older record: its totals and points 0-27, FieldCalibFactor 1.0, points 28-79 zero
  // (no point of whatever was loaded before survives), Spare kept. Nothing changes when the file
  // ends inside the record (run-time error 62).
  void DataGetOldFormat(std::int16_t nFile);
  // No point left: TotalCalibPoints, InitialRF, CurrentRF and every Area, Amount and LevelNr
  // zero; FieldCalibFactor and Spare stay.
  void ClearPeak();
};

class CChannelCalibration : public DataClass<CChannelCalibrationEvents> {
 public:
  static constexpr std::size_t kRecordSize = 64;
  static constexpr int kTables = 30;
  static constexpr std::int16_t kCurrentMarker = 80;
  static constexpr std::size_t kBlockSize = kRecordSize + kTables * CPeakCalibrationRslt::kRecordSize;  // 68044
  static constexpr std::size_t kOldBlockSize = kRecordSize + kTables * CPeakCalibrationRslt::kOldRecordSize;
  static constexpr std::size_t kMarkerOffset = 30;
  CChannelCalibration();
  const MemberTable& memberTable() const override;

  EChannel ChannelNumber() const { return channel_; }
  IL_PROPERTY_INT16(ResponseMode, 0)
  IL_PROPERTY_INT16(CalibrationType, 2)
  IL_PROPERTY_BOOLEAN(NormalizeYesNo, 4)
  IL_PROPERTY_INT16(NormalizeToPerc, 6)
  IL_PROPERTY_INT16(FactorType, 8)
  IL_PROPERTY_BOOLEAN(UseRef, 10)
  IL_PROPERTY_BOOLEAN(InverseRF, 14)
  IL_PROPERTY_BOOLEAN(ManualCoeffUpdateLock, 16)
  IL_PROPERTY_INT16(RetTimeUpdatePerc, 18)
  IL_PROPERTY_DOUBLE(RFUnknownPeaks, 20)
  IL_PROPERTY_INT16(FoundTotalCalibPoints, 28)
  IL_PROPERTY_INT16(MultiLevelCalibPoints, 30)
  // Tables 1-30, the same object every time; nothing for any other index.
  ComRef<CPeakCalibrationRslt> Tbl(std::int32_t lIndex) const;

  bool IsDataChanged(bool InclusiveSubParts = true) const;
  // Sets the marker to 80 first, also when nothing is written.
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true);
  // The record, then the 30 tables in the form its marker announces.
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);
  // Both change no table (their entries' clear does nothing): callers set what they need afterwards.
  void ClearAllCalibrationTables();
  // Tables at positions FromStartIndex to 29 (position 0 is Tbl(1)); nothing for a negative index.
  void ClearCalibPeakTables(std::int32_t FromStartIndex = 0);
  // Every table as a new one: no points, no factors. For a method made new, which must not carry the
  // calibration results of the one before.
  void EmptyTables();

  void SetChannelNumber(EChannel n) { channel_ = n; }

 private:
  EChannel channel_ = cChannelNone;
  std::array<ComRef<CPeakCalibrationRslt>, kTables> tables_;
};

class CMethodCalibration : public DataClass<CMethodCalibrationEvents> {
 public:
  static constexpr std::size_t kRecordSize = 66;
  static constexpr int kChannels = 4;
  static constexpr std::size_t kBlockSize = kRecordSize + kChannels * CChannelCalibration::kBlockSize;  // 272242
  CMethodCalibration();
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(CalibCheck, 0)
  IL_PROPERTY_INT16(TotalCalibLevels, 2)
  IL_PROPERTY_BOOLEAN(InitialRFRun, 4)
  IL_PROPERTY_INT16(RetUpdateRunType, 6)
  IL_PROPERTY_BOOLEAN(DownloadRFCoeff, 8)
  IL_PROPERTY_INT16(DownloadCalPoints, 10)
  IL_PROPERTY_DOUBLE(LimitRwPerc, 12)
  IL_PROPERTY_BYTE(CalibrationMethod, 20)
  IL_PROPERTY_BOOLEAN(UseEstimateConcentrationsMethod, 21)
  ComRef<CChannelCalibration> Channel(std::int32_t lChannel) const;

  bool IsDataChanged(bool InclusiveSubParts = true) const;
  // Nothing, the channels' markers included, for nFile <= 0.
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true);
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);
  void ClearAllCalibrationTables();

  // The size of a calibration block at `data` (written with its sub-parts), following each
  // channel's marker (a channel record beyond `available` counts as current); false when the
  // available bytes end before the block does.
  static bool BlockSizeAt(const std::uint8_t* data, std::size_t available, std::size_t& size);

 private:
  std::array<ComRef<CChannelCalibration>, kChannels> channels_;
};
