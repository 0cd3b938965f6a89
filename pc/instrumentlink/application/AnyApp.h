#pragma once
// The application's whole set-up: the main record of application-wide settings and the ten fixed
// collections of setting records. The collections always hold their full number of records; the
// "in use" counts of the main record are plain data.
#include "AppSettingRecords.h"
#include "DisplayRow.h"
#include "InstrumentLinkEnums.h"

#include <cstdint>
#include <vector>


struct AnyAppSink : DataChangedSink {
  virtual void DataChangedVerificationComponent(std::int32_t&) {}
  virtual void DataChangedAnalogOut(std::int32_t&) {}
  virtual void DataChangedAlarmComp(std::int32_t&) {}
  virtual void DataChangedNormComp(std::int32_t&) {}
  virtual void DataChangedEnergyMeasurement() {}
  virtual void DataChangedEMCompConst(std::int32_t&) {}
  virtual void DataChangedAnalogInput(std::int32_t&) {}
  virtual void DataChangedDigitalInput(std::int32_t&) {}
  virtual void DataChangedTXEvent(std::int32_t&) {}
  virtual void DataChangedLUI(std::int32_t&) {}
};

class CAnyApp : public DataClass<AnyAppSink> {
 public:
  static constexpr std::size_t kRecordSize = 80;
  // Main record plus every record at its file size (energy-meter components with revision 1).
  static constexpr std::size_t kFileSize = 57732;
  static constexpr int kRecordCount = 361;
  static constexpr int kAnalogInputs = 6;  // EAnalogInput 1-6

  CAnyApp();
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(VerfEnabled, 0)
  IL_PROPERTY_INT16(VerfTotalComp, 2)
  IL_PROPERTY_BOOLEAN(IOEnabled, 4)
  IL_PROPERTY_INT16(IOTotalComp, 6)
  IL_PROPERTY_BOOLEAN(AlarmEnabled, 8)
  IL_PROPERTY_INT16(AlarmTotalComp, 10)
  IL_PROPERTY_BOOLEAN(MetUseBridgeComps, 12)
  IL_PROPERTY_INT16(MetTotalComps, 14)
  IL_PROPERTY_BYTE(LUIContrast, 16)
  IL_PROPERTY_BYTE(LUIBackLight, 17)
  IL_PROPERTY_BYTE(LUIIntervalTime, 18)
  IL_PROPERTY_BYTE(LUITotalParams, 19)
  IL_PROPERTY_INT16(ChannelNrC6, 20)
  IL_PROPERTY_INT16(PeakNrC6, 22)
  IL_PROPERTY_BOOLEAN(IOIgnoreZeroConc, 24)
  IL_PROPERTY_BOOLEAN(IOIgnoreOutOfRangeConc, 26)
  IL_PROPERTY_BOOLEAN(EnableComponentByDiff, 28)
  IL_PROPERTY_INT16(ChannelNrComponentByDiff, 30)
  IL_PROPERTY_INT16(PeakNrComponentByDiff, 32)
  IL_PROPERTY_BOOLEAN(C6PlusSplit, 34)
  IL_PROPERTY_DOUBLE(C6Value, 36)
  IL_PROPERTY_DOUBLE(C7Value, 44)
  IL_PROPERTY_DOUBLE(C8Value, 52)
  IL_PROPERTY_DOUBLE(C9Value, 60)
  IL_PROPERTY_TEXT(Spare, 68, 12)

  // 1-based; an index outside the collection gives a null reference, never an error.
  ComRef<CAAVerificationRec> VerfComp(std::int32_t lIndex) const { return at(verf_, lIndex); }
  ComRef<CAAAnalogOutRec> IOComp(std::int32_t lIndex) const { return at(io_, lIndex); }
  ComRef<CAAAlarmRec> AlarmerComp(std::int32_t lIndex) const { return at(alarm_, lIndex); }
  ComRef<CAANormRec> NormComp(std::int32_t lIndex) const { return at(norm_, lIndex); }
  ComRef<CAAEnergyMeasurement> EM() const { return em_; }
  ComRef<CAAEMCompConstRec> EMComp(std::int32_t lIndex) const { return at(emComp_, lIndex); }
  ComRef<CAAAnalogInput> AnalIn(std::int32_t lAnalogInput) const { return at(analIn_, lAnalogInput); }
  ComRef<CAADigitalInput> DI(std::int32_t lDigitalInput) const { return at(di_, lDigitalInput); }
  ComRef<CAATXEvents> TX(std::int32_t lTxEvent) const { return at(tx_, lTxEvent); }
  ComRef<CAALUItable> LUI(std::int32_t lIndex) const { return at(lui_, lIndex); }

  bool IsDataChanged(bool InclusiveSubParts = true) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true);
  // Energy-meter components 1..emCompLen only; above 100 all of them, then run-time error 9 before
  // the records that follow them.
  void DataGet(std::int16_t nFile, std::int32_t emCompLen, bool InclusiveSubParts = true);

  // Every record image of `from` (extension records included) into this container's own record
  // objects, which stay the same objects; no saved copy changes.
  void TakeRecordsOf(const CAnyApp& from);

  void SetUnusedVerfComp(std::int32_t FromStartIndex = 1) { setUnused(verf_, FromStartIndex); }
  void SetUnusedIOComp(std::int32_t FromStartIndex = 1) { setUnused(io_, FromStartIndex); }
  void SetUnusedAlarmerComp(std::int32_t FromStartIndex = 1) { setUnused(alarm_, FromStartIndex); }
  void SetUnusedNormComp(std::int32_t FromStartIndex = 1) { setUnused(norm_, FromStartIndex); }
  void SetUnusedEMComp(std::int32_t FromStartIndex = 1) { setUnused(emComp_, FromStartIndex); }
  void SetUnusedTXEvents(std::int32_t FromStartIndex = 1) { setUnused(tx_, FromStartIndex); }
  void SetUnusedAnIn(std::int32_t FromStartIndex = 1) { setUnused(analIn_, FromStartIndex); }
  void SetUnusedDI(std::int32_t FromStartIndex = 1) { setUnused(di_, FromStartIndex); }
  void SetUnusedLUI(std::int32_t FromStartIndex = 1) { setUnused(lui_, FromStartIndex); }

 private:
  template <class T>
  static ComRef<T> at(const std::vector<ComRef<T>>& list, std::int32_t index) {
    if (index < 1 || index > static_cast<std::int32_t>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index - 1)];
  }
  template <class T>
  static void setUnused(const std::vector<ComRef<T>>& list, std::int32_t from) {
    if (from < 1 || from > static_cast<std::int32_t>(list.size())) return;
    for (std::size_t i = static_cast<std::size_t>(from - 1); i < list.size(); ++i) list[i]->SetUnused();
  }

  std::vector<ComRef<CAAVerificationRec>> verf_;
  std::vector<ComRef<CAAAnalogOutRec>> io_;
  std::vector<ComRef<CAAAlarmRec>> alarm_;
  std::vector<ComRef<CAANormRec>> norm_;
  ComRef<CAAEnergyMeasurement> em_;
  std::vector<ComRef<CAAEMCompConstRec>> emComp_;
  std::vector<ComRef<CAAAnalogInput>> analIn_;
  std::vector<ComRef<CAADigitalInput>> di_;
  std::vector<ComRef<CAATXEvents>> tx_;
  std::vector<ComRef<CAALUItable>> lui_;
};
