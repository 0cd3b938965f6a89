#pragma once
// The peak table of a method: CMethodPeakTable with four CChannelMethPeakTable of 30
// CMethPeakTableRecord rows. Every object keeps two records, the main one and an extension; the
// main records form the method file's peak-table block (25176 bytes), the extensions its
// peak-table extension block (30816 bytes), which is written and read only while the table's
// ExtensionFlag is non-zero. Nothing here converts, checks ranges or talks to the instrument.
#include "DataObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CMethodPeakTableEvents : DataChangedSink {
  virtual void DataChangedChannel(EChannel /*lChannel*/) {}
};
struct CChannelMethPeakTableEvents : DataChangedSink {
  virtual void DataChangedPeak(std::int32_t /*PeakID*/) {}
};

// A data class with a second record (the extension) and its saved copy.
template <class Sink>
class ExtendedDataClass : public DataClass<Sink> {
 public:
  const Record& extRecord() const { return ext_; }
  Record& extRecord() { return ext_; }
  void SaveCopy() override {
    PersistentDataObject::SaveCopy();
    extSaved_ = ext_;
  }

 protected:
  ExtendedDataClass(std::size_t recordSize, std::size_t extSize)
      : DataClass<Sink>(recordSize), ext_(extSize), extSaved_(extSize) {}
  bool ExtChanged() const { return !ext_.sameAs(extSaved_); }
  void PutExt(std::int16_t nFile) const;
  void GetExt(std::int16_t nFile);

  Record ext_;
  Record extSaved_;
};

class CMethPeakTableRecord : public ExtendedDataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 209;
  static constexpr std::size_t kExtSize = 256;
  CMethPeakTableRecord() : ExtendedDataClass(kRecordSize, kExtSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(Enabled, 0)
  IL_PROPERTY_TEXT(PkName, 2, 20)
  IL_PROPERTY_INT16(PeakID, 22)
  IL_PROPERTY_SINGLE(RetTime, 24)
  IL_PROPERTY_INT32(RetWindow, 28)
  IL_PROPERTY_SINGLE(AbsWindow, 32)
  IL_PROPERTY_BOOLEAN(Calibrate, 36)
  IL_PROPERTY_BOOLEAN(RefPeak, 38)
  IL_PROPERTY_BYTE(SelectMode, 40)
  IL_PROPERTY_DOUBLE(Level1, 41)
  IL_PROPERTY_DOUBLE(Level2, 49)
  IL_PROPERTY_DOUBLE(Level3, 57)
  IL_PROPERTY_DOUBLE(Level4, 65)
  IL_PROPERTY_DOUBLE(Level5, 73)
  IL_PROPERTY_DOUBLE(Level6, 81)
  IL_PROPERTY_BOOLEAN(InverseRF, 89)
  IL_PROPERTY_INT16(Model, 91)
  IL_PROPERTY_BOOLEAN(ForceThruOrigin, 93)
  IL_PROPERTY_INT16(WeightingModel, 95)
  IL_PROPERTY_INT16(UseRFfromOther, 97)
  IL_PROPERTY_DOUBLE(InterceptCoeff, 99)
  IL_PROPERTY_DOUBLE(LinearCoeff, 107)
  IL_PROPERTY_DOUBLE(CubicCoeff, 115)
  IL_PROPERTY_DOUBLE(QuadraticCoeff, 123)
  IL_PROPERTY_DOUBLE(ManualRF, 131)
  IL_PROPERTY_INT16(MinimumVerificationPerc, 139)
  IL_PROPERTY_INT16(MaximumVerificationPerc, 141)
  IL_PROPERTY_INT16(RRTPeakNumber, 143)
  IL_PROPERTY_BOOLEAN(UseManualRF, 147)
  IL_PROPERTY_INT16(InitialRFCheckPerc, 149)
  IL_PROPERTY_INT16(CurrentRFCheckPerc, 151)
  IL_PROPERTY_DOUBLE(WindowLeft, 153)
  IL_PROPERTY_DOUBLE(WindowRight, 161)
  IL_PROPERTY_INT16(IndexPEKRRslt, 169)
  IL_PROPERTY_DOUBLE(Level7, 171)
  IL_PROPERTY_DOUBLE(LevelField, 179)
  IL_PROPERTY_DOUBLE(RwFactor, 187)
  IL_PROPERTY_DOUBLE(RelRFToOtherPeak, 195)
  double GOST7_UA_T2() const { return ext_.getDouble(0); }
  void GOST7_UA_T2(double value) { ext_.letDouble(0, value); }
  double GOST7_UB_T2() const { return ext_.getDouble(8); }
  void GOST7_UB_T2(double value) { ext_.letDouble(8, value); }
  double GOST7_UA_TA1() const { return ext_.getDouble(16); }
  void GOST7_UA_TA1(double value) { ext_.letDouble(16, value); }
  double GOST7_UB_TA1() const { return ext_.getDouble(24); }
  void GOST7_UB_TA1(double value) { ext_.letDouble(24, value); }
  VariantBool IsolateFromC6plus() const { return ext_.getBoolean(32); }
  void IsolateFromC6plus(VariantBool value) { ext_.letBoolean(32, value); }

  // Either record differs from its saved copy.
  bool IsDataChanged() const { return RecordChanged() || ExtChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  void DataPutExt(std::int16_t nFile) const { PutExt(nFile); }
  void DataGetExt(std::int16_t nFile) { GetExt(nFile); }
  // Both records from Source's image (Spare fields included); no saved copy changes, Source stays.
  // A null Source is run-time error 91 and changes nothing.
  void Copy(const ComRef<const CMethPeakTableRecord>& Source);
  // Disabled, PeakID 0; every other field stays.
  void ClearPeak();

  // Friend member: the row record and then the extension record in their file form (465 bytes).
  std::vector<std::uint8_t> GetDataBytes() const;
};

class CChannelMethPeakTable : public ExtendedDataClass<CChannelMethPeakTableEvents> {
 public:
  static constexpr std::size_t kRecordSize = 20;
  static constexpr std::size_t kExtSize = 20;
  static constexpr int kRows = 30;
  static constexpr std::size_t kBlockSize = kRecordSize + kRows * CMethPeakTableRecord::kRecordSize;  // 6290
  static constexpr std::size_t kExtBlockSize = kExtSize + kRows * CMethPeakTableRecord::kExtSize;   // 7700
  CChannelMethPeakTable();
  const MemberTable& memberTable() const override;

  EChannel ChannelNumber() const { return channel_; }
  IL_PROPERTY_INT16(TotalPeaks, 0)
  IL_PROPERTY_BOOLEAN(ReferenceMode, 2)
  IL_PROPERTY_INT16(TotalPeakWindows, 4)
  // Rows 1-30, the same object every time; nothing for any other index.
  ComRef<CMethPeakTableRecord> Tbl(std::int32_t lIndex) const;

  // The channel record (not its extension), then with sub-parts rows 1-30.
  bool IsDataChanged(bool InclusiveSubParts = true) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true) const;
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);
  void DataPutExt(std::int16_t nFile, bool InclusiveSubParts = true) const;
  void DataGetExt(std::int16_t nFile, bool InclusiveSubParts = true);
  // TotalPeaks 0 and every row cleared.
  void ClearAllPeakTables();
  // Rows FromStartIndex + 1 to 30 cleared; nothing for a negative index or one of 30 or more.
  void ClearPeakTables(std::int32_t FromStartIndex = 0);

  void SetChannelNumber(EChannel n) { channel_ = n; }

 private:
  EChannel channel_ = cChannelNone;
  std::array<ComRef<CMethPeakTableRecord>, kRows> rows_;
};

class CMethodPeakTable : public ExtendedDataClass<CMethodPeakTableEvents> {
 public:
  static constexpr std::size_t kRecordSize = 16;
  static constexpr std::size_t kExtSize = 16;
  static constexpr int kChannels = 4;
  static constexpr std::size_t kBlockSize = kRecordSize + kChannels * CChannelMethPeakTable::kBlockSize;       // 25176
  static constexpr std::size_t kExtBlockSize = kExtSize + kChannels * CChannelMethPeakTable::kExtBlockSize;  // 30816
  CMethodPeakTable();
  const MemberTable& memberTable() const override;

  ComRef<CChannelMethPeakTable> Channel(std::int32_t lChannel) const;

  // The header record (not its extension), then with sub-parts channels 1-4 with their rows.
  bool IsDataChanged(bool InclusiveSubParts = true) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true) const;
  // A header whose ExtensionFlag is not -1 is taken as -1, 1, 1, so the extension block is read.
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);
  // Nothing while ExtensionFlag is 0.
  void DataPutExt(std::int16_t nFile, bool InclusiveSubParts = true) const;
  void DataGetExt(std::int16_t nFile, bool InclusiveSubParts = true);
  void ClearAllPeakTables();

  // Friend members: the header words, which no property shows.
  std::int16_t ExtensionFlag() const { return record_.getInt16(0); }
  void SetExtensionFlag(std::int16_t value) { record_.letInt16(0, value); }
  std::int16_t HeaderWord2() const { return record_.getInt16(2); }
  std::int16_t HeaderWord3() const { return record_.getInt16(4); }

 private:
  std::array<ComRef<CChannelMethPeakTable>, kChannels> channels_;
};
