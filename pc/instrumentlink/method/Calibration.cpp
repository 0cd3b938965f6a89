/*
 * Keeps a method's calibration as a tree of fixed-size byte records and moves that tree to and
 * from an open file. The method object creates its channels and each channel its peak tables, and
 * these objects then stay in place while their bytes change. Reading and writing go depth first,
 * an object's own record and then its children in index order, so the call order is the file
 * layout. A channel's record must be read before its tables, because a field in it decides how
 * long the table records are. BlockSizeAt follows the same rule over raw bytes without loading
 * anything.
 */
#include "Calibration.h"
#include "MemberArguments.h"

#include "FileNumbers.h"
#include "RuntimeError.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Offsets of the point arrays in the current and the older table record.
constexpr std::size_t kArea = 26, kAmount = 666, kLevelNr = 1306, kSpare = 1466;
// Each array starts where the one before it ends: 26 + 80 * 8 = 666, 666 + 640 = 1306 and 1306 +
// 80 * 2 = 1466. In the older record it is 18 + 28 * 8 = 242 and 242 + 224 = 466. The older arrays
// begin 8 bytes earlier because that record has no FieldCalibFactor.
constexpr std::size_t kOldArea = 18, kOldAmount = 242, kOldLevelNr = 466;

// Turns a point number into a byte offset for the accessors below, so Level 2 of Amount lies at
// 666 + 2 * 8 = 682. The width must match the element type the caller then reads or writes. A bad
// level throws here, before the record is touched.
std::size_t pointAt(std::size_t array, std::size_t width, std::int32_t level) {
  std::size_t at;
  if (!Record::element(array, width, level, 0, CPeakCalibrationRslt::kPoints, at))
    throw RuntimeError(RuntimeError::SubscriptOutOfRange, "calibration point " + std::to_string(level));
  return at;
}

}  // namespace

// ---- CPeakCalibrationRslt

const MemberTable& CPeakCalibrationRslt::memberTable() const {
  // Built once, on the first call, and shared by all instances. The entries are plain text, so a
  // change to an accessor's name or type has to be repeated here by hand.
  static const MemberTable table = [] {
    MemberTable t("CPeakCalibrationRslt");
    t.property("TotalCalibPoints", "Integer").property("InitialRF", "Double").property("CurrentRF", "Double");
    t.property("FieldCalibFactor", "Double");
    t.property("Area", "Double", Access::GetLet, {{"Level", "Long"}});
    t.property("Amount", "Double", Access::GetLet, {{"Level", "Long"}});
    t.property("LevelNr", "Integer", Access::GetLet, {{"Level", "Long"}});
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
    t.method("DataGetOldFormat", "", {kFileArg}).method("ClearPeak");
    t.event("DataChanged");
    return t;
  }();
  return table;
}

double CPeakCalibrationRslt::Area(std::int32_t Level) const { return record_.getDouble(pointAt(kArea, 8, Level)); }
void CPeakCalibrationRslt::Area(std::int32_t Level, double value) { record_.letDouble(pointAt(kArea, 8, Level), value); }
double CPeakCalibrationRslt::Amount(std::int32_t Level) const { return record_.getDouble(pointAt(kAmount, 8, Level)); }
void CPeakCalibrationRslt::Amount(std::int32_t Level, double value) {
  record_.letDouble(pointAt(kAmount, 8, Level), value);
}
std::int16_t CPeakCalibrationRslt::LevelNr(std::int32_t Level) const {
  return record_.getInt16(pointAt(kLevelNr, 2, Level));
}
void CPeakCalibrationRslt::LevelNr(std::int32_t Level, std::int16_t value) {
  record_.letInt16(pointAt(kLevelNr, 2, Level), value);
}

void CPeakCalibrationRslt::DataGetOldFormat(std::int16_t nFile) {
  if (nFile <= 0) return;
  // The whole older record goes into a local buffer first, so a read that fails leaves record_ as
  // it was.
  std::uint8_t old[kOldRecordSize];
  FileNumbers::GetBytes(nFile, old, sizeof old);
  std::uint8_t* r = record_.data();
  // These 18 bytes (2 + 8 + 8) have the same layout in both formats, so one copy serves.
  std::memcpy(r, old, 18);  // TotalCalibPoints, InitialRF, CurrentRF
  FieldCalibFactor(1.0);
  // Zeroes 1466 - 26 = 1440 bytes, the full length of the three arrays. It has to come before the
  // copies, which fill just the first 224, 224 and 56 bytes of them.
  std::memset(r + kArea, 0, kSpare - kArea);
  std::memcpy(r + kArea, old + kOldArea, kOldPoints * 8);
  std::memcpy(r + kAmount, old + kOldAmount, kOldPoints * 8);
  std::memcpy(r + kLevelNr, old + kOldLevelNr, kOldPoints * 2);
}

// Changes nothing: a new method, a wizard's method and an upload each call the clear before they set
// what they need, and the calibration results a method carries stay until they are overwritten.
void CPeakCalibrationRslt::ClearPeak() {}

// ---- CChannelCalibration

CChannelCalibration::CChannelCalibration() : DataClass(kRecordSize) {
  // Every slot is filled here and not replaced later, which is why the loops below use the tables
  // without a null check.
  for (auto& t : tables_) t = createObject<CPeakCalibrationRslt>();
}

const MemberTable& CChannelCalibration::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CChannelCalibration");
    t.property("ChannelNumber", "EChannel", Access::GetOnly);
    t.property("ResponseMode", "Integer").property("CalibrationType", "Integer").property("NormalizeYesNo", "Boolean");
    t.property("NormalizeToPerc", "Integer").property("FactorType", "Integer").property("UseRef", "Boolean");
    t.property("InverseRF", "Boolean").property("ManualCoeffUpdateLock", "Boolean");
    t.property("RetTimeUpdatePerc", "Integer").property("RFUnknownPeaks", "Double");
    t.property("FoundTotalCalibPoints", "Integer").property("MultiLevelCalibPoints", "Integer");
    t.property("Tbl", "CPeakCalibrationRslt", Access::GetOnly, {{"lIndex", "Long"}});
    recordMethodsWithSubParts(t);
    t.method("ClearAllCalibrationTables").method("ClearCalibPeakTables", "", {{"FromStartIndex", "Long"}});
    t.event("DataChanged").event("DataChangedPeak", {{"lIndex", "Long"}});
    return t;
  }();
  return table;
}

// Callers count from 1 and the array from 0: Tbl(1) is tables_[0] and Tbl(30) is tables_[29]. An
// index of 0 or 31 gives a null reference, which the caller has to test for.
ComRef<CPeakCalibrationRslt> CChannelCalibration::Tbl(std::int32_t lIndex) const {
  return lIndex >= 1 && lIndex <= kTables ? tables_[lIndex - 1] : nullptr;
}

bool CChannelCalibration::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  return std::any_of(tables_.begin(), tables_.end(), [](const auto& t) { return t->IsDataChanged(); });
}

void CChannelCalibration::DataPut(std::int16_t nFile, bool InclusiveSubParts) {
  // The tables are written in the 80-point form even if they were loaded from older records, so
  // the marker must say so before the record goes out. A marker left from an older file would make
  // the next reader take the tables at the wrong length.
  MultiLevelCalibPoints(kCurrentMarker);
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (InclusiveSubParts)
    for (const auto& t : tables_) t->DataPut(nFile);
}

void CChannelCalibration::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  GetRecord(nFile);
  if (!InclusiveSubParts) return;
  // Reads the marker from the record just loaded, so GetRecord must come first. Any value but 80
  // selects the older form.
  const bool current = MultiLevelCalibPoints() == kCurrentMarker;
  // Checks for 30 * 2266 = 67980 or 30 * 670 = 20100 bytes before the first table is read, so a
  // file that is too short does not leave some tables new and others old.
  RequireRemaining(nFile, kTables * (current ? CPeakCalibrationRslt::kRecordSize : CPeakCalibrationRslt::kOldRecordSize));
  for (const auto& t : tables_) {
    if (current)
      t->DataGet(nFile);
    else
      t->DataGetOldFormat(nFile);
  }
}

void CChannelCalibration::ClearAllCalibrationTables() { ClearCalibPeakTables(0); }

// Zeroes the whole of each record, FieldCalibFactor and the spare bytes included, whereas
// DataGetOldFormat sets that factor to 1.0. The table objects stay the same, so references
// obtained from Tbl remain valid, and the channel's own record is not touched.
void CChannelCalibration::EmptyTables() {
  for (const auto& t : tables_) {
    Record& r = t->record();
    std::memset(r.data(), 0, r.size());
  }
}

void CChannelCalibration::ClearCalibPeakTables(std::int32_t FromStartIndex) {
  if (FromStartIndex < 0) return;
  // FromStartIndex is an array position counted from 0, not a Tbl index; with 30 or more the loop
  // makes no pass.
  for (std::int32_t p = FromStartIndex; p < kTables; ++p) tables_[static_cast<std::size_t>(p)]->ClearPeak();
}

// ---- CMethodCalibration

CMethodCalibration::CMethodCalibration() : DataClass(kRecordSize) {
  for (int n = 0; n < kChannels; ++n) {
    channels_[n] = createObject<CChannelCalibration>();
    // Numbers the channels 1 to 4, so that Channel(n) returns the object whose ChannelNumber is n.
    channels_[n]->SetChannelNumber(static_cast<EChannel>(n + 1));
  }
}

const MemberTable& CMethodCalibration::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CMethodCalibration");
    t.property("CalibCheck", "Boolean").property("TotalCalibLevels", "Integer").property("InitialRFRun", "Boolean");
    t.property("RetUpdateRunType", "Integer").property("DownloadRFCoeff", "Boolean");
    t.property("DownloadCalPoints", "Integer").property("LimitRwPerc", "Double").property("CalibrationMethod", "Byte");
    t.property("UseEstimateConcentrationsMethod", "Boolean");
    t.property("Channel", "CChannelCalibration", Access::GetOnly, {{"lChannel", "EChannel"}});
    recordMethodsWithSubParts(t);
    t.method("ClearAllCalibrationTables");
    t.event("DataChanged").event("DataChangedChannel", {{"lChannel", "EChannel"}});
    return t;
  }();
  return table;
}

ComRef<CChannelCalibration> CMethodCalibration::Channel(std::int32_t lChannel) const {
  return lChannel >= 1 && lChannel <= kChannels ? channels_[lChannel - 1] : nullptr;
}

bool CMethodCalibration::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  return std::any_of(channels_.begin(), channels_.end(), [](const auto& c) { return c->IsDataChanged(true); });
}

void CMethodCalibration::DataPut(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (InclusiveSubParts)
    for (const auto& c : channels_) c->DataPut(nFile, true);
}

// Each channel follows its own marker, so one block may mix both forms. Where channel 2 starts
// depends on what channel 1 consumed, so the channels must be read in order.
void CMethodCalibration::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  GetRecord(nFile);
  if (InclusiveSubParts)
    for (const auto& c : channels_) c->DataGet(nFile, true);
}

void CMethodCalibration::ClearAllCalibrationTables() {
  for (const auto& c : channels_) c->ClearAllCalibrationTables();
}

// Adds up the block size from the markers alone. Four current channels give 66 + 4 * 68044 =
// 272242 bytes; one older channel among them gives 66 + 20164 + 3 * 68044 = 224362. The size is
// set even when the result is false.
bool CMethodCalibration::BlockSizeAt(const std::uint8_t* data, std::size_t available, std::size_t& size) {
  size = kRecordSize;
  for (int c = 0; c < kChannels; ++c) {
    bool current = true;  // a channel record beyond the end counts as current
    // The running size is also the offset of the next channel's record, so the first marker is at
    // 66 + 30 = 96. The test keeps the marker read inside the available bytes.
    if (available >= size + CChannelCalibration::kRecordSize) {
      const std::uint8_t* marker = data + size + CChannelCalibration::kMarkerOffset;
      // Puts the two bytes together low byte first: 80 followed by 0 gives 80.
      current = static_cast<std::int16_t>(marker[0] | marker[1] << 8) == CChannelCalibration::kCurrentMarker;
    }
    size += current ? CChannelCalibration::kBlockSize : CChannelCalibration::kOldBlockSize;
  }
  return size <= available;
}
