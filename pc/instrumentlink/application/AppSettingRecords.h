#pragma once
// The gas-quality application's setting records: one small fixed-layout record per analog input,
// digital input, timed relay event, alarm, verification check, analog output, normalisation
// component and energy-meter component, and the energy-metering settings. They store what they are
// given and compute nothing; each property is its field at a fixed offset of the record's file form.
#include "DataObject.h"
#include "MemberTable.h"
#include "RecordProperties.h"
#include "FileNumbers.h"
#include "RuntimeError.h"

#include <cstdint>
#include <cstring>
#include <string>

#define APP_PROPERTY_SINGLE(Name, offset)                                                   \
  float Name() const { return appRecord::getSingle(record_, offset); }                     \
  void Name(float value) { appRecord::letSingle(record_, offset, value); }

namespace appRecord {
// 32-bit IEEE-754 fields travel as their bits; nothing is converted or normalised.
inline float getSingle(const Record& r, std::size_t offset) {
  const std::int32_t bits = r.getInt32(offset);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
inline void letSingle(Record& r, std::size_t offset, float value) {
  std::int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  r.letInt32(offset, bits);
}
// Copy of a missing Source: the object error, nothing changed.
[[noreturn]] void throwNoSource(const char* className);
}  // namespace appRecord

// What the one-record classes share: IsDataChanged against the copy taken at creation, DataPut and
// DataGet of the whole record (Spare included), Copy of Source's whole record image.
template <class Self>
class SettingRecord : public DataClass<DataChangedSink> {
 public:
  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }

 protected:
  explicit SettingRecord(std::size_t size) : DataClass(size) {}
  void CopyRecord(const ComRef<Self>& Source, const char* className) {
    if (!Source) appRecord::throwNoSource(className);
    record_ = Source->record();
  }
};

class CAAAnalogInput : public SettingRecord<CAAAnalogInput> {
 public:
  static constexpr std::size_t kRecordSize = 32;
  CAAAnalogInput() : SettingRecord(kRecordSize) {}
  const MemberTable& memberTable() const override;
  IL_PROPERTY_DOUBLE(Offset, 0)
  IL_PROPERTY_DOUBLE(ScaleFac, 8)
  void SetUnused();
};

class CAADigitalInput : public SettingRecord<CAADigitalInput> {
 public:
  static constexpr std::size_t kRecordSize = 19;
  CAADigitalInput() : SettingRecord(kRecordSize) {}
  const MemberTable& memberTable() const override;
  IL_PROPERTY_BYTE(DIAssignedFunction, 0)
  IL_PROPERTY_INT16(DInumber, 1)
  IL_PROPERTY_INT16(DISeqLine, 3)
  void SetUnused();
};

class CAATXEvents : public SettingRecord<CAATXEvents> {
 public:
  static constexpr std::size_t kRecordSize = 77;
  CAATXEvents() : SettingRecord(kRecordSize) {}
  const MemberTable& memberTable() const override;
  IL_PROPERTY_INT16(EventID, 0)
  IL_PROPERTY_INT16(ActionTimeSeconds, 2)
  IL_PROPERTY_BYTE(RelayNr, 4)
  IL_PROPERTY_BOOLEAN(RelayActivated, 5)
  void SetUnused();
  void Copy(const ComRef<CAATXEvents>& Source) { CopyRecord(Source, "CAATXEvents"); }
};

class CAAAlarmRec : public SettingRecord<CAAAlarmRec> {
 public:
  static constexpr std::size_t kRecordSize = 96;
  CAAAlarmRec() : SettingRecord(kRecordSize) {}
  const MemberTable& memberTable() const override;
  IL_PROPERTY_BOOLEAN(Enabled, 0)
  IL_PROPERTY_BYTE(ParamType, 2)
  IL_PROPERTY_INT16(CompID, 3)
  IL_PROPERTY_DOUBLE(MinimumValue, 5)
  IL_PROPERTY_DOUBLE(MaximumValue, 13)
  IL_PROPERTY_INT16(OutOnSampleType, 21)
  IL_PROPERTY_BOOLEAN(InvertAlarm, 23)
  IL_PROPERTY_BOOLEAN(ToRelay, 25)
  IL_PROPERTY_BYTE(RelayNr, 27)
  IL_PROPERTY_BOOLEAN(OutOnAllSampleTypes, 28)
  IL_PROPERTY_BOOLEAN(InvertRelay, 30)
  void SetUnused();
  void Copy(const ComRef<CAAAlarmRec>& Source) { CopyRecord(Source, "CAAAlarmRec"); }
};

class CAAVerificationRec : public SettingRecord<CAAVerificationRec> {
 public:
  static constexpr std::size_t kRecordSize = 87;
  CAAVerificationRec() : SettingRecord(kRecordSize) {}
  const MemberTable& memberTable() const override;
  IL_PROPERTY_BOOLEAN(Enabled, 0)
  IL_PROPERTY_BYTE(ParamType, 2)
  IL_PROPERTY_INT32(CompID, 3)
  IL_PROPERTY_DOUBLE(MinimumValue, 7)
  IL_PROPERTY_DOUBLE(MaximumValue, 15)
  void SetUnused();
  void Copy(const ComRef<CAAVerificationRec>& Source) { CopyRecord(Source, "CAAVerificationRec"); }
};

class CAAAnalogOutRec : public SettingRecord<CAAAnalogOutRec> {
 public:
  static constexpr std::size_t kRecordSize = 101;
  CAAAnalogOutRec() : SettingRecord(kRecordSize) {}
  const MemberTable& memberTable() const override;
  IL_PROPERTY_BOOLEAN(Enabled, 0)
  IL_PROPERTY_BYTE(ParamType, 2)
  IL_PROPERTY_INT16(CompID, 3)
  // A channel number at the interface, one byte in the record: outside 0..255 is error 6.
  std::int32_t AnalogChan() const { return record_.getByte(5); }
  void AnalogChan(std::int32_t value);
  APP_PROPERTY_SINGLE(LowSignal, 6)
  APP_PROPERTY_SINGLE(HighSignal, 10)
  IL_PROPERTY_DOUBLE(LowConc, 14)
  IL_PROPERTY_DOUBLE(HighConc, 22)
  IL_PROPERTY_INT16(OutOnSampleType, 30)
  APP_PROPERTY_SINGLE(StartupSignal, 32)
  void SetUnused();
  void Copy(const ComRef<CAAAnalogOutRec>& Source) { CopyRecord(Source, "CAAAnalogOutRec"); }
};

class CAANormRec : public SettingRecord<CAANormRec> {
 public:
  static constexpr std::size_t kRecordSize = 75;
  CAANormRec() : SettingRecord(kRecordSize) {}
  const MemberTable& memberTable() const override;
  IL_PROPERTY_BOOLEAN(Enabled, 0)
  IL_PROPERTY_TEXT(PkName, 2, 20)
  IL_PROPERTY_INT16(PkID, 22)
  // A channel number at the interface, 16 bits in the record: outside them is error 6.
  std::int32_t Channel() const { return record_.getInt16(24); }
  void Channel(std::int32_t value);
  IL_PROPERTY_BOOLEAN(Ignore, 26)
  IL_PROPERTY_INT16(BridgeCompNr, 28)
  IL_PROPERTY_BOOLEAN(EstimatedConc, 30)
  IL_PROPERTY_DOUBLE(EstConc, 32)
  IL_PROPERTY_DOUBLE(TestConc, 40)
  IL_PROPERTY_INT16(PEKRPkTableNr, 48)
  IL_PROPERTY_INT16(EqualsOtherPeakNr, 50)
  IL_PROPERTY_DOUBLE(EqualsOtherPeakConcPerc, 52)
  IL_PROPERTY_INT16(GroupNr, 60)
  IL_PROPERTY_INT16(IndexUnnorm, 62)
  IL_PROPERTY_BOOLEAN(ExcludeFromC6Summation, 64)
  IL_PROPERTY_BOOLEAN(IsUsd, 66)
  void SetUnused();
  void Copy(const ComRef<CAANormRec>& Source) { CopyRecord(Source, "CAANormRec"); }
};

class CAAEnergyMeasurement : public SettingRecord<CAAEnergyMeasurement> {
 public:
  static constexpr std::size_t kRecordSize = 268;
  CAAEnergyMeasurement() : SettingRecord(kRecordSize) {}
  const MemberTable& memberTable() const override;
  IL_PROPERTY_INT16(MethodMode, 0)
  IL_PROPERTY_INT16(TotalComp, 2)
  IL_PROPERTY_DOUBLE(RefPressure, 4)
  IL_PROPERTY_DOUBLE(RefTemp, 12)
  IL_PROPERTY_DOUBLE(BasePressure, 20)
  IL_PROPERTY_DOUBLE(BaseTemp, 28)
  IL_PROPERTY_DOUBLE(WaterAmount, 36)
  IL_PROPERTY_DOUBLE(PWaterConstant, 44)
  IL_PROPERTY_DOUBLE(SaturatedWaterConstant, 52)
  IL_PROPERTY_DOUBLE(Zair, 60)
  IL_PROPERTY_INT16(CalorieUnits, 68)
  IL_PROPERTY_INT16(CalorieUnits_gpa, 70)
  IL_PROPERTY_INT16(CalorieUnits_gpa_mass, 72)
  IL_PROPERTY_DOUBLE(CombustionTemp, 74)
};

// Two records: the base record and, in files only while revision is 1, the extension record.
class CAAEMCompConstRec : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 129;
  static constexpr std::size_t kExtRecordSize = 256;
  CAAEMCompConstRec() : DataClass(kRecordSize), ext_(kExtRecordSize), extSaved_(kExtRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(Enabled, 0)
  IL_PROPERTY_INT16(Index, 2)
  IL_PROPERTY_DOUBLE(Hs_iso, 4)
  IL_PROPERTY_DOUBLE(Hi_iso, 12)
  IL_PROPERTY_DOUBLE(SF_iso, 20)
  IL_PROPERTY_DOUBLE(Hv_gpa_gross, 28)
  IL_PROPERTY_DOUBLE(SF_gpa, 36)
  IL_PROPERTY_DOUBLE(Hv_astm_gross, 44)
  IL_PROPERTY_DOUBLE(SF_astm, 52)
  IL_PROPERTY_DOUBLE(MW, 60)
  IL_PROPERTY_DOUBLE(Density, 68)
  IL_PROPERTY_BYTE(CompType, 76)
  IL_PROPERTY_DOUBLE(hv_gpa_net, 77)
  IL_PROPERTY_DOUBLE(hv_astm_net, 85)
  IL_PROPERTY_DOUBLE(gpa_volume_factor, 93)
  IL_PROPERTY_DOUBLE(astm_volume_factor, 101)
  IL_PROPERTY_BYTE(revision, 109)
  IL_PROPERTY_BOOLEAN(IsUsed, 110)

#define IL_EXT_DOUBLE(Name, offset)                      \
  double Name() const { return ext_.getDouble(offset); } \
  void Name(double value) { ext_.letDouble(offset, value); }
  std::string PkName() const { return ext_.getText(0, 20); }
  void PkName(const std::string& value) { ext_.letText(0, 20, value); }
  IL_EXT_DOUBLE(Hs_mol_iso, 20)
  IL_EXT_DOUBLE(Hi_mol_iso, 28)
  IL_EXT_DOUBLE(Hs_m_iso, 36)
  IL_EXT_DOUBLE(Hi_m_iso, 44)
  IL_EXT_DOUBLE(Hv_m_gpa_gross, 52)
  IL_EXT_DOUBLE(Hv_m_gpa_net, 60)
  IL_EXT_DOUBLE(Hv_mol_astm_gross, 68)
  IL_EXT_DOUBLE(Hv_mol_astm_net, 76)
  IL_EXT_DOUBLE(Hv_m_astm_gross, 84)
  IL_EXT_DOUBLE(Hv_m_astm_net, 92)
#undef IL_EXT_DOUBLE
  std::int16_t Bj() const { return ext_.getInt16(100); }
  void Bj(std::int16_t value) { ext_.letInt16(100, value); }

  // Either record against its copy.
  bool IsDataChanged() const { return RecordChanged() || !ext_.sameAs(extSaved_); }
  // Sets revision to 1 whatever nFile is, then writes both records.
  void DataPut(std::int16_t nFile);
  // The base record, then the extension record only when the revision just read is 1.
  void DataGet(std::int16_t nFile);
  void Copy(const ComRef<CAAEMCompConstRec>& Source);
  void SetUnused();
  void CleanUp();

  const Record& extRecord() const { return ext_; }
  Record& extRecord() { return ext_; }

 private:
  Record ext_;
  Record extSaved_;
};
