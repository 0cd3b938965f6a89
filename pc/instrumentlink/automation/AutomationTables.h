#pragma once
// The PC-side automation set-up: the sequence table (settings and 100 lines) and the block table
// (settings and 20 lines), used once for the calibration block and once for the verification block.
// Plain data classes: each keeps its record and saved copy and writes itself to an open file; a
// table's own record is reserved space only.
#include "DataObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <array>
#include <cstdint>

// One sequence line (22 bytes).
class CAutomMainRecord : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 22;
  CAutomMainRecord() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT16(RunType, 0)
  IL_PROPERTY_INT32(Replicates, 2)
  IL_PROPERTY_INT16(CalLevel, 6)
  IL_PROPERTY_INT16(Stream, 8)
  IL_PROPERTY_DOUBLE(FlushTime, 10)
  IL_PROPERTY_INT16(Slot, 18)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  // The six numbers of Source; this line's reserved text stays. No Source is run-time error 91
  // with this line unchanged.
  void Copy(const ComRef<CAutomMainRecord>& Source);

  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }
};

// The settings of the sequence (91 bytes).
class CAutomationMainProp : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 91;
  CAutomationMainProp() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(AutoStart, 0)
  IL_PROPERTY_BOOLEAN(EndLessSeq, 2)
  IL_PROPERTY_INT32(Repeats, 4)
  IL_PROPERTY_DOUBLE(TimeRunCycle, 8)
  IL_PROPERTY_BOOLEAN(IgnoreCycleTimeCalVerf, 34)
  IL_PROPERTY_INT16(StreamHomePos, 18)
  IL_PROPERTY_INT16(RunTypeNonAddressable, 22)
  IL_PROPERTY_INT16(CalLevelNonAddressable, 24)
  IL_PROPERTY_BOOLEAN(StreamAhead, 26)
  IL_PROPERTY_INT16(RFCalcTypeNonAddr, 28)
  IL_PROPERTY_INT16(ReplicatesNonAddr, 30)
  IL_PROPERTY_INT16(CurrentReplicateNonAddr, 32)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }

  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }
};

// One block line (20 bytes, no reserved text).
class CAutomationVCRecord : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 20;
  CAutomationVCRecord() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT32(Replicates, 0)
  IL_PROPERTY_INT16(CalLevel, 4)
  IL_PROPERTY_INT16(Stream, 6)
  IL_PROPERTY_DOUBLE(FlushTime, 8)
  IL_PROPERTY_INT16(RFCalcType, 16)
  IL_PROPERTY_INT16(Slot, 18)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  // All six fields of Source. No Source is run-time error 91 with this line unchanged.
  void Copy(const ComRef<CAutomationVCRecord>& Source);

  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }
};

// The settings of a block (86 bytes).
class CAutomationVCProp : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 86;
  CAutomationVCProp() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(StartOnSeqStart, 0)
  IL_PROPERTY_INT16(BlockCriteria, 2)
  IL_PROPERTY_INT32(OnRunsPerformed, 4)
  IL_PROPERTY_DOUBLE(OnTimeElapsed, 8)
  IL_PROPERTY_BOOLEAN(OnFailure, 16)
  IL_PROPERTY_INT16(CalFixedHour, 18)
  IL_PROPERTY_INT16(CalFixedMinute, 20)
  IL_PROPERTY_INT16(CalOnceEveryDays, 22)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }

  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }
};

// Source interface of both tables; only DataChanged is ever raised.
struct CAutomationTableEvents : DataChangedSink {
  virtual void DataChangedProp() {}
  virtual void DataChangedTable(std::int32_t /*lIndex*/) {}
};

// A table: its own reserved record, a properties object and a fixed number of lines, all created
// with it and never replaced.
template <class PropClass, class LineClass, std::size_t OwnSize, std::size_t LineCount>
class AutomationTable : public DataClass<CAutomationTableEvents> {
 public:
  static constexpr std::size_t kRecordSize = OwnSize;
  static constexpr std::size_t kLineCount = LineCount;
  // DataPut(n, True): own record, properties, every line.
  static constexpr std::size_t kImageSize = OwnSize + PropClass::kRecordSize + LineCount * LineClass::kRecordSize;

  ComRef<PropClass> Prop() const { return prop_; }
  // The line at lIndex; no object outside 0 to LineCount - 1.
  ComRef<LineClass> Table(std::int32_t lIndex) const {
    return lIndex >= 0 && static_cast<std::size_t>(lIndex) < LineCount ? lines_[static_cast<std::size_t>(lIndex)]
                                                                       : nullptr;
  }

  bool IsDataChanged(bool InclusiveSubParts = false) const {
    if (RecordChanged()) return true;
    if (!InclusiveSubParts) return false;
    if (prop_->IsDataChanged()) return true;
    for (const auto& line : lines_)
      if (line->IsDataChanged()) return true;
    return false;
  }
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = false) const {
    if (nFile <= 0) return;
    PutRecord(nFile);
    if (!InclusiveSubParts) return;
    prop_->DataPut(nFile);
    for (const auto& line : lines_) line->DataPut(nFile);
  }
  // A file that ends before the image does is run-time error 62 before anything is read.
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = false) {
    if (nFile <= 0) return;
    RequireRemaining(nFile, InclusiveSubParts ? kImageSize : kRecordSize);
    GetRecord(nFile);
    if (!InclusiveSubParts) return;
    prop_->DataGet(nFile);
    for (const auto& line : lines_) line->DataGet(nFile);
  }

  // The own record only; the properties object and the lines keep their copies.
  void RaiseDataChanged() {
    if (!IsDataChanged(true)) return;
    RaiseEvent("DataChanged", &CAutomationTableEvents::DataChanged);
    SaveCopy();
  }

 protected:
  AutomationTable() : DataClass(OwnSize), prop_(createObject<PropClass>()) {
    for (auto& line : lines_) line = createObject<LineClass>();
  }

 private:
  ComRef<PropClass> prop_;
  std::array<ComRef<LineClass>, LineCount> lines_;
};

// The sequence table: 56 reserved bytes, the settings and 100 lines.
class CAutomationMain : public AutomationTable<CAutomationMainProp, CAutomMainRecord, 56, mvMAX_SEQ_RECORDS> {
 public:
  const MemberTable& memberTable() const override;
};

// A block table: 60 reserved bytes, the settings and 20 lines.
class CAutomationVC : public AutomationTable<CAutomationVCProp, CAutomationVCRecord, 60, mvMAX_SEQVC_RECORDS> {
 public:
  const MemberTable& memberTable() const override;
};
