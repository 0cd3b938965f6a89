/*
 * Stores a method's peak table and moves it to and from files as two separate blocks, one of main
 * records and one of extension records. Each block is walked from the table header through the
 * channels to their rows, in the same order for writing and reading. Reads of a channel or of the
 * whole table first require the full block to be present, then fill the existing objects in place.
 * The header's ExtensionFlag links the two passes: the main read settles it, and the extension
 * calls consult it, so the main block has to be read first.
 */
#include "PeakTable.h"
#include "MemberArguments.h"

#include "FileNumbers.h"
#include "RuntimeError.h"

#include <algorithm>

namespace {

// Registers a method that takes a file number and the sub-parts flag, the signature shared by the
// table and channel transfers.
void withSubParts(MemberTable& t, const char* method) { t.method(method, "", {kFileArg, kSubPartsArg}); }

}  // namespace

// Writes the extension whole, including bytes no property covers: a row's properties use only the
// first 34 of its 256 bytes. The row's DataPutExt relies on the file number check made here.
template <class Sink>
void ExtendedDataClass<Sink>::PutExt(std::int16_t nFile) const {
  if (nFile <= 0) return;
  FileNumbers::PutBytes(nFile, ext_.data(), ext_.size());
}

// Overwrites the extension in place and leaves its saved copy alone, so data that differs from
// that copy counts as changed for ExtChanged.
template <class Sink>
void ExtendedDataClass<Sink>::GetExt(std::int16_t nFile) {
  if (nFile <= 0) return;
  FileNumbers::GetBytes(nFile, ext_.data(), ext_.size());
}

// PutExt and GetExt are defined in this source file and not in the header, so each sink type in
// use needs an instantiation here. A class derived with another sink would fail to link without
// its own line.
template class ExtendedDataClass<DataChangedSink>;
template class ExtendedDataClass<CChannelMethPeakTableEvents>;
template class ExtendedDataClass<CMethodPeakTableEvents>;

// ---- CMethPeakTableRecord

const MemberTable& CMethPeakTableRecord::memberTable() const {
  // Built once on first use and shared by all rows. Main and extension properties are listed
  // alike, so a caller of the table can't tell which record holds a value.
  static const MemberTable table = [] {
    MemberTable t("CMethPeakTableRecord");
    t.property("Enabled", "Boolean").property("PkName", "String").property("PeakID", "Integer");
    t.property("RetTime", "Single").property("RetWindow", "Long").property("AbsWindow", "Single");
    t.property("Calibrate", "Boolean").property("RefPeak", "Boolean").property("SelectMode", "Byte");
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "LevelField"})
      t.property(name, "Double");
    t.property("InverseRF", "Boolean").property("Model", "Integer").property("ForceThruOrigin", "Boolean");
    t.property("WeightingModel", "Integer").property("UseRFfromOther", "Integer");
    for (const char* name : {"RelRFToOtherPeak", "InterceptCoeff", "LinearCoeff", "CubicCoeff", "QuadraticCoeff",
                             "RwFactor", "ManualRF"})
      t.property(name, "Double");
    for (const char* name : {"MinimumVerificationPerc", "MaximumVerificationPerc", "RRTPeakNumber"})
      t.property(name, "Integer");
    t.property("UseManualRF", "Boolean");
    t.property("InitialRFCheckPerc", "Integer").property("CurrentRFCheckPerc", "Integer");
    t.property("WindowLeft", "Double").property("WindowRight", "Double").property("IndexPEKRRslt", "Integer");
    for (const char* name : {"GOST7_UA_T2", "GOST7_UB_T2", "GOST7_UA_TA1", "GOST7_UB_TA1"}) t.property(name, "Double");
    t.property("IsolateFromC6plus", "Boolean");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
    t.method("Copy", "", {{"Source", "_CMethPeakTableRecord"}}).method("ClearPeak");
    t.method("DataPutExt", "", {kFileArg}).method("DataGetExt", "", {kFileArg});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// The main record comes first, bytes 0-208, then the extension, bytes 209-464. Copy splits the
// image at the same point.
std::vector<std::uint8_t> CMethPeakTableRecord::GetDataBytes() const {
  std::vector<std::uint8_t> bytes(record_.data(), record_.data() + record_.size());
  bytes.insert(bytes.end(), ext_.data(), ext_.data() + ext_.size());
  return bytes;
}

void CMethPeakTableRecord::Copy(const ComRef<const CMethPeakTableRecord>& Source) {
  if (!Source) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "Copy without a source row");
  // Copying a row onto itself would change nothing, so it ends early.
  if (Source.get() == this) return;
  const auto bytes = Source->GetDataBytes();
  // Writes the record bytes directly instead of going through the property setters, so bytes
  // without a property are carried over too.
  std::copy(bytes.begin(), bytes.begin() + kRecordSize, record_.data());
  std::copy(bytes.begin() + kRecordSize, bytes.end(), ext_.data());
}

// The name, retention time, levels and coefficients remain, so code reading a row has to look at
// Enabled or PeakID to know that it is cleared.
void CMethPeakTableRecord::ClearPeak() {
  Enabled(false);
  PeakID(0);
}

// ---- CChannelMethPeakTable

CChannelMethPeakTable::CChannelMethPeakTable() : ExtendedDataClass(kRecordSize, kExtSize) {
  // Every slot gets its own row here; later code calls through them without a null check.
  for (auto& r : rows_) r = createObject<CMethPeakTableRecord>();
}

const MemberTable& CChannelMethPeakTable::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CChannelMethPeakTable");
    t.property("ChannelNumber", "EChannel", Access::GetOnly).property("TotalPeaks", "Integer");
    t.property("ReferenceMode", "Boolean").property("TotalPeakWindows", "Integer");
    t.property("Tbl", "CMethPeakTableRecord", Access::GetOnly, {{"lIndex", "Long"}});
    t.method("IsDataChanged", "Boolean", {kSubPartsArg});
    withSubParts(t, "DataPut");
    withSubParts(t, "DataGet");
    t.method("ClearAllPeakTables").method("ClearPeakTables", "", {{"FromStartIndex", "Long"}});
    withSubParts(t, "DataPutExt");
    withSubParts(t, "DataGetExt");
    t.event("DataChanged").event("DataChangedPeak", {{"PeakID", "Long"}});
    return t;
  }();
  return table;
}

// Row 1 is slot 0 and row 30 slot 29; 0 and 31 give null.
ComRef<CMethPeakTableRecord> CChannelMethPeakTable::Tbl(std::int32_t lIndex) const {
  return lIndex >= 1 && lIndex <= kRows ? rows_[lIndex - 1] : nullptr;
}

// A row counts as changed through either of its records, whereas the channel's own extension is
// not compared.
bool CChannelMethPeakTable::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  return std::any_of(rows_.begin(), rows_.end(), [](const auto& r) { return r->IsDataChanged(); });
}

void CChannelMethPeakTable::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (InclusiveSubParts)
    for (const auto& r : rows_) r->DataPut(nFile);
}

void CChannelMethPeakTable::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  // Demands all 6290 bytes, or 20 without rows, before the first record is touched, so a short
  // file can't leave the channel half replaced.
  RequireRemaining(nFile, InclusiveSubParts ? kBlockSize : kRecordSize);
  GetRecord(nFile);
  if (InclusiveSubParts)
    for (const auto& r : rows_) r->DataGet(nFile);
}

void CChannelMethPeakTable::DataPutExt(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutExt(nFile);
  if (InclusiveSubParts)
    for (const auto& r : rows_) r->DataPutExt(nFile);
}

void CChannelMethPeakTable::DataGetExt(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  RequireRemaining(nFile, InclusiveSubParts ? kExtBlockSize : kExtSize);
  GetExt(nFile);
  if (InclusiveSubParts)
    for (const auto& r : rows_) r->DataGetExt(nFile);
}

// ReferenceMode and TotalPeakWindows keep their values.
void CChannelMethPeakTable::ClearAllPeakTables() {
  TotalPeaks(0);
  ClearPeakTables(0);
}

// The index is zero-based, unlike Tbl: 5 clears slots 5-29, which are rows 6-30, and so keeps the
// first five rows. TotalPeaks is not adjusted, so a caller that shortens the table sets it
// separately.
void CChannelMethPeakTable::ClearPeakTables(std::int32_t FromStartIndex) {
  if (FromStartIndex < 0) return;
  for (std::int32_t r = FromStartIndex; r < kRows; ++r) rows_[static_cast<std::size_t>(r)]->ClearPeak();
}

// ---- CMethodPeakTable

CMethodPeakTable::CMethodPeakTable() : ExtendedDataClass(kRecordSize, kExtSize) {
  for (int n = 0; n < kChannels; ++n) {
    channels_[n] = createObject<CChannelMethPeakTable>();
    // Numbers run from 1 as in Channel(). They are kept outside the records and so are not part of
    // either file block.
    channels_[n]->SetChannelNumber(static_cast<EChannel>(n + 1));
  }
  // A new table announces its extension block; the saved copy stays zero, so the new table
  // counts as changed.
  record_.letInt16(0, -1);
  record_.letInt16(2, 1);
  record_.letInt16(4, 1);
}

const MemberTable& CMethodPeakTable::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CMethodPeakTable");
    t.property("Channel", "CChannelMethPeakTable", Access::GetOnly, {{"lChannel", "EChannel"}});
    t.method("IsDataChanged", "Boolean", {kSubPartsArg});
    withSubParts(t, "DataPut");
    withSubParts(t, "DataGet");
    t.method("ClearAllPeakTables");
    withSubParts(t, "DataPutExt");
    withSubParts(t, "DataGetExt");
    t.event("DataChanged").event("DataChangedChannel", {{"lChannel", "EChannel"}});
    return t;
  }();
  return table;
}

ComRef<CChannelMethPeakTable> CMethodPeakTable::Channel(std::int32_t lChannel) const {
  return lChannel >= 1 && lChannel <= kChannels ? channels_[lChannel - 1] : nullptr;
}

bool CMethodPeakTable::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  return std::any_of(channels_.begin(), channels_.end(), [](const auto& c) { return c->IsDataChanged(true); });
}

// The header's 16 bytes are followed by four channel blocks of 6290, so channel 2 begins at 16 +
// 6290 = 6306.
void CMethodPeakTable::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (InclusiveSubParts)
    for (const auto& c : channels_) c->DataPut(nFile, true);
}

void CMethodPeakTable::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  // Checks for the whole 25176 bytes at once; the channels' own checks alone would notice a
  // missing channel 4 only after the first three had been replaced.
  RequireRemaining(nFile, InclusiveSubParts ? kBlockSize : kRecordSize);
  GetRecord(nFile);
  // A header that starts with 0, for example, ends up as -1, 1, 1, while one that already has -1
  // keeps its other two words as read. Either way the flag is non-zero after a read, so DataGetExt
  // goes ahead unless SetExtensionFlag(0) is called in between.
  if (ExtensionFlag() != -1) {
    record_.letInt16(0, -1);
    record_.letInt16(2, 1);
    record_.letInt16(4, 1);
  }
  if (InclusiveSubParts)
    for (const auto& c : channels_) c->DataGet(nFile, true);
}

void CMethodPeakTable::DataPutExt(std::int16_t nFile, bool InclusiveSubParts) const {
  // With the flag at 0 no bytes are written at all, not even the 16-byte extension header.
  if (nFile <= 0 || ExtensionFlag() == 0) return;
  PutExt(nFile);
  if (InclusiveSubParts)
    for (const auto& c : channels_) c->DataPutExt(nFile, true);
}

// With the flag at 0 the file position does not move and the extensions keep their present
// contents.
void CMethodPeakTable::DataGetExt(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0 || ExtensionFlag() == 0) return;
  RequireRemaining(nFile, InclusiveSubParts ? kExtBlockSize : kExtSize);
  GetExt(nFile);
  if (InclusiveSubParts)
    for (const auto& c : channels_) c->DataGetExt(nFile, true);
}

// Clears through the channels only; the header words stay, so the extension block is still written
// or skipped as before.
void CMethodPeakTable::ClearAllPeakTables() {
  for (const auto& c : channels_) c->ClearAllPeakTables();
}
