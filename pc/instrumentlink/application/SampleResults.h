#pragma once
// The gas-quality application's results of one sample and of its peaks, as the instrument reported
// them: every property is a field of a record, stored as given and read back as stored.
#include "DataObject.h"
#include "MemberTable.h"
#include "RecordProperties.h"
#include "ResultRecord.h"

#include <array>
#include <cstdint>
#include <string>

// One peak: record 1 (with RecVersion) and record 2, read only behind RecVersion 1.
class CAnyAppPeakResults : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 132;
  static constexpr std::size_t kRecord2Size = 272;
  static constexpr std::size_t kBlockSize = kRecordSize + kRecord2Size;  // 404
  static constexpr std::uint8_t kRecVersion = 1;
  CAnyAppPeakResults() : DataClass(kRecordSize), rec2_(kRecord2Size) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_TEXT(PeakName, 0, 20)
  IL_PROPERTY_INT32(Channel, 20)
  IL_PROPERTY_SINGLE(Retention, 24)
  IL_PROPERTY_DOUBLE(Area, 28)
  IL_PROPERTY_DOUBLE(Height, 36)
  IL_PROPERTY_DOUBLE(UnnormConc, 44)
  IL_PROPERTY_DOUBLE(NormConc, 52)
  IL_PROPERTY_BOOLEAN(IsIgnoreComp, 60)
  IL_PROPERTY_BOOLEAN(IsEstimatedConc, 62)
  IL_PROPERTY_BOOLEAN(IsBridgeComp, 64)
  IL_PROPERTY_INT16(PeakIndexInNormMethod, 66)
  IL_PROPERTY_INT16(PeakIndexInPEKRPeakTable, 68)
  IL_PROPERTY_INT16(GroupNr, 70)
  IL_PROPERTY_DOUBLE(NewRF, 72)
  IL_PROPERTY_DOUBLE(CurrentRF, 80)
  IL_PROPERTY_DOUBLE(InitialRF, 88)
  IL_PROPERTY_DOUBLE(StreamUnnormConc, 96)
  IL_PROPERTY_DOUBLE(StreamNormConc, 104)
  IL_PROPERTY_DOUBLE(FieldCalibFactor, 112)
  APP_RECORD_DOUBLE(rec2_.live, GPM, 0)
  APP_RECORD_DOUBLE(rec2_.live, WeightPercentage, 8)

  bool IsDataChanged() const { return RecordChanged() || rec2_.changed(); }
  // RecVersion becomes 1 whatever nFile is; then both records.
  void DataPut(std::int16_t nFile);
  // Record 1, then record 2 only when the RecVersion just read is 1.
  void DataGet(std::int16_t nFile);

  std::uint8_t RecVersion() const { return record_.getByte(kRecVersionAt); }
  const Record& record2() const { return rec2_.live; }
  Record& record2() { return rec2_.live; }

 private:
  static constexpr std::size_t kRecVersionAt = 120;
  appResult::SavedRecord rec2_;
};

struct CAnyAppSampleResultsEvents : DataChangedSink {
  virtual void DataChangedPeak(std::int32_t /*lIndex*/) {}
};

// The results of one sample; owns the 100 peak objects, Peak(0) to Peak(99).
class CAnyAppSampleResults : public DataClass<CAnyAppSampleResultsEvents> {
 public:
  static constexpr std::size_t kRecordSize = 2486;
  static constexpr int kPeaks = 100;
  static constexpr std::size_t kBlockSize = kRecordSize + kPeaks * CAnyAppPeakResults::kBlockSize;  // 42886
  static constexpr int kAnalogInputs = 6, kDigitalInputs = 16, kAlarms = 38, kVerifications = 44,
                       kAnalogOutputs = 20, kGroups = 10;
  CAnyAppSampleResults();
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BYTE(RunType, 0)
  IL_PROPERTY_BYTE(CalLevel, 1)
  IL_PROPERTY_BYTE(Stream, 2)
  IL_PROPERTY_BOOLEAN(StreamOK, 3)
  APP_INDEXED_SINGLE(AnalogInputAtSampling, record_, 7, kAnalogInputs)
  APP_INDEXED_BOOLEAN(DigitalInput, record_, 31, kDigitalInputs)
  IL_PROPERTY_BOOLEAN(OveralAlarm, 63)
  IL_PROPERTY_INT16(TotalAlarmParms, 65)
  APP_INDEXED_BOOLEAN(AlarmParams, record_, 67, kAlarms)
  IL_PROPERTY_BOOLEAN(OveralVerification, 143)
  IL_PROPERTY_INT16(TotalVerfParms, 145)
  APP_INDEXED_BOOLEAN(VerfParams, record_, 147, kVerifications)
  IL_PROPERTY_INT16(TotalAnalOutParms, 235)
  APP_INDEXED_SINGLE(ComputedAnalogOutputs, record_, 237, kAnalogOutputs)
  IL_PROPERTY_INT16(TotalPeaks, 317)
  IL_PROPERTY_DOUBLE(SumUnnormConc, 319)
  IL_PROPERTY_DOUBLE(SumEstimatedConc, 327)
  IL_PROPERTY_DOUBLE(SumTotalArea, 335)
  IL_PROPERTY_SINGLE(FactorBridgeComp1, 343)
  IL_PROPERTY_SINGLE(FactorBridgeComp2, 347)
  IL_PROPERTY_INT16(YearOfInjection, 351)
  IL_PROPERTY_INT16(MonthOfInjection, 353)
  IL_PROPERTY_INT16(DayOfInjection, 355)
  IL_PROPERTY_INT16(HourOfInjection, 357)
  IL_PROPERTY_INT16(MinuteOfInjection, 359)
  IL_PROPERTY_INT16(SecondOfInjection, 361)
  IL_PROPERTY_BOOLEAN(IsStartupRun, 363)
  IL_PROPERTY_INT16(UnknowPeaks, 365)
  // Groups 0-9; any other number is error 9 and stores nothing.
  float GroupESTD(std::int16_t nGroup) const;
  void GroupESTD(std::int16_t nGroup, float value);
  float GroupNorm(std::int16_t nGroup) const;
  void GroupNorm(std::int16_t nGroup, float value);
  IL_PROPERTY_INT16(SpecificStream, 447)
  IL_PROPERTY_BOOLEAN(StreamAlarmStatus, 449)
  IL_PROPERTY_DOUBLE(StreamTotalESTD, 451)
  // Alarm n at index n: index 0 unused, alarm 38 has no place.
  APP_INDEXED_BOOLEAN(StreamAlarmParms, record_, 459, kAlarms)
  IL_PROPERTY_INT32(InstrumentSerial, 535)
  std::string InstrumentName() const { return appResult::getPadded(record_, 539, 20); }
  void InstrumentName(const std::string& v) { appResult::letPadded(record_, 539, 20, v); }
  std::string SiteStreamName() const { return appResult::getPadded(record_, 559, 20); }
  void SiteStreamName(const std::string& v) { appResult::letPadded(record_, 559, 20, v); }
  std::string TAGNumber() const { return appResult::getPadded(record_, 579, 20); }
  void TAGNumber(const std::string& v) { appResult::letPadded(record_, 579, 20, v); }
  std::string CustomerID() const { return appResult::getPadded(record_, 599, 20); }
  void CustomerID(const std::string& v) { appResult::letPadded(record_, 599, 20, v); }
  std::string Cylinder1TAG() const { return appResult::getPadded(record_, 619, 20); }
  void Cylinder1TAG(const std::string& v) { appResult::letPadded(record_, 619, 20, v); }
  std::string StreamName() const { return appResult::getPadded(record_, 639, 20); }
  void StreamName(const std::string& v) { appResult::letPadded(record_, 639, 20, v); }
  IL_PROPERTY_INT16(TotalCalibLevels, 659)
  IL_PROPERTY_BYTE(CalibrationMethod, 661)
  IL_PROPERTY_BYTE(CalibrationStatus, 662)
  IL_PROPERTY_INT32(AnalysisCounter, 663)

  // The same object for 0-99 every time; nothing for any other index.
  ComRef<CAnyAppPeakResults> Peak(std::int32_t lIndex) const;

  // The own record; with sub-parts, while it shows no change, the peaks in order.
  bool IsDataChanged(bool InclusiveSubParts = true) const;
  // Nothing for nFile <= 0; else the record and, with sub-parts, each peak's DataPut.
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true);
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);

 private:
  static std::size_t groupOffset(std::size_t base, std::int16_t nGroup);
  std::array<ComRef<CAnyAppPeakResults>, kPeaks> peaks_;
};
