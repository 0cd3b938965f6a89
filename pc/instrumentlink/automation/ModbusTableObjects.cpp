/*
 * Holds the Modbus settings and the conversion table as fixed-size records, and sorts the table's
 * lines by corrected address. The table writes and reads its own record first and then its lines
 * in position order, so a file keeps the order the last sort left. Callers number lines from 1
 * through Reg, while sorting and SetUnused count positions from 0. The sort exchanges contents
 * through one spare line owned by the table, so a reference obtained from Reg stays valid but may
 * show another register afterwards.
 */
#include "ModbusTableObjects.h"
#include "MemberArguments.h"

#include "RuntimeError.h"

#include <cstring>

const MemberTable& CModbusRegister::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CModbusRegister");
    t.property("Enabled", "Boolean").property("RegType", "Byte").property("ModbusReg", "Long");
    t.property("MODBUSDataType", "Byte").property("ParamID", "Long").property("ParamDataType", "Byte");
    t.property("PeakNr", "Integer").property("ParamChan", "Byte");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
    t.method("Copy", "", {{"Source", "CModbusRegister"}}).method("SetUnused");
    t.event("DataChanged");
    return t;
  }();
  return table;
}

void CModbusRegister::Copy(const ComRef<CModbusRegister>& Source) {
  if (!Source) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "Copy");
  // The image is a separate buffer, so copying a line onto itself is harmless, which the sort
  // relies on when both scans meet on one line. Only the current record is written, not the saved
  // copy.
  const std::vector<std::uint8_t> image = Source->GetRecordBytes();
  std::memcpy(record_.data(), image.data(), kRecordSize);
}

void CModbusRegister::SetUnused() {
  // RegType stays, so the line still has a sort key: an unused holding register sorts as 40000 - 1
  // = 39999.
  Enabled(false);
  ModbusReg(-1);
}

std::vector<std::uint8_t> CModbusRegister::GetRecordBytes() const {
  return std::vector<std::uint8_t>(record_.data(), record_.data() + record_.size());
}

CModbusTable::CModbusTable() : DataClass(kRecordSize), swap_(createObject<CModbusRegister>()) {
  for (auto& line : lines_) line = createObject<CModbusRegister>();
  // Needs the line objects, so it must follow the loop that creates them.
  SetUnused(0);
}

const MemberTable& CModbusTable::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CModbusTable");
    t.property("Reg", "CModbusRegister", MemberTable::Access::GetOnly, {{"lIndex", "Long"}});
    t.method("IsDataChanged", "Boolean", {kSubPartsArg})
        .method("DataPut", "", {kFileArg, kSubPartsArg})
        .method("DataGet", "", {kFileArg, kSubPartsArg});
    t.method("QuickSortMCT", "", {{"lLowIdx", "Long"}, {"lHighIdx", "Long"}});
    t.method("GetRegAddressCorrectedForOffset", "Long", {{"RegType", "Byte"}, {"RegAddress", "Long"}});
    t.method("SetUnused", "", {{"FromStartIndex", "Long"}});
    t.event("DataChanged").event("DataChangedRegister", {{"lIndex", "Long"}});
    return t;
  }();
  return table;
}

ComRef<CModbusRegister> CModbusTable::Reg(std::int32_t lIndex) const {
  if (lIndex < 1 || lIndex > static_cast<std::int32_t>(kLineCount)) return nullptr;
  return lines_[static_cast<std::size_t>(lIndex - 1)];
}

bool CModbusTable::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged() || !InclusiveSubParts) return RecordChanged();
  for (const auto& line : lines_)
    if (line->IsDataChanged()) return true;
  return false;
}

void CModbusTable::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& line : lines_) line->DataPut(nFile);
}

void CModbusTable::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  // Asks for 47064 bytes with the lines or 64 without, before the table's own record is replaced.
  RequireRemaining(nFile, InclusiveSubParts ? kImageSize : kRecordSize);
  GetRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& line : lines_) line->DataGet(nFile);
}

// Folds type and register into one ascending key: holding register 5 becomes 40005, input register
// 5 becomes 30005, and a coil keeps 5. RegisterOfCorrectedAddress goes the other way.
std::int32_t CModbusTable::GetRegAddressCorrectedForOffset(std::uint8_t RegType, std::int32_t RegAddress) {
  // 32-bit arithmetic as the analyser's keys are; an address near the limit wraps rather than traps.
  const auto add = [RegAddress](std::int32_t offset) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(RegAddress) + static_cast<std::uint32_t>(offset));
  };
  switch (RegType) {
    case mrtMODBUS_REGTYPE_INPUT_STATUS: return add(10000);
    case mrtMODBUS_REGTYPE_HOLDING_REGISTER: return add(40000);
    case mrtMODBUS_REGTYPE_INPUT_REGISTER: return add(30000);
    default: return RegAddress;
  }
}

void CModbusTable::SetUnused(std::int32_t FromStartIndex) {
  // A negative start would turn into a huge index in the cast below. A start of 1000 or more
  // simply leaves the loop unentered.
  if (FromStartIndex < 0) return;
  for (std::size_t p = static_cast<std::size_t>(FromStartIndex); p < kLineCount; ++p) lines_[p]->SetUnused();
}

void CModbusTable::RaiseDataChanged() {
  if (!IsDataChanged(true)) return;
  RaiseEvent("DataChanged", &CModbusTableEvents::DataChanged);
  SaveCopy();
}

std::int32_t CModbusTable::PivotPosition(std::int32_t lLowIdx, std::int32_t lHighIdx) {
  // Summed in 64 bits so that two large positions cannot overflow. Examples: 0 and 5 give 2.5 and
  // so 2; 0 and 3 give 1.5, floor 1, which is odd, and so 2; -4 and 1 give -1.5, floor -2, and so
  // -2.
  const std::int64_t sum = static_cast<std::int64_t>(lLowIdx) + lHighIdx;
  std::int64_t half = sum / 2;
  if (sum % 2 != 0) {
    // x.5: the floor (toward minus infinity), or the one above it when the floor is odd.
    if (sum < 0) --half;
    if (half % 2 != 0) ++half;
  }
  return static_cast<std::int32_t>(half);
}

std::int32_t CModbusTable::keyAt(std::int32_t position) const {
  if (position < 0 || position >= static_cast<std::int32_t>(kLineCount))
    throw RuntimeError(RuntimeError::SubscriptOutOfRange, "QuickSortMCT position " + std::to_string(position));
  const CModbusRegister& line = *lines_[static_cast<std::size_t>(position)];
  return GetRegAddressCorrectedForOffset(line.RegType(), line.ModbusReg());
}

void CModbusTable::QuickSortMCT(std::int32_t lLowIdx, std::int32_t lHighIdx) {
  // The first scans read both ends before the first exchange, so a position outside the table is
  // refused with the table as it was.
  sort(lLowIdx, lHighIdx);
}

// Partitions around the pivot, then sorts both parts. Keys 5, 3, 4 take pivot 3 from position 1;
// exchanging positions 0 and 1 gives 3, 5, 4, and the call for positions 1 to 2 then yields 3, 4,
// 5.
void CModbusTable::sort(std::int32_t lLowIdx, std::int32_t lHighIdx) {
  std::int32_t i = lLowIdx;
  std::int32_t j = lHighIdx;
  // Kept as a value, not a position, because the exchanges below may move the pivot's line.
  const std::int32_t pivot = keyAt(PivotPosition(lLowIdx, lHighIdx));
  while (i <= j) {
    while (keyAt(i) < pivot) ++i;
    while (keyAt(j) > pivot) --j;
    // The scans stop at keys equal to the pivot but can still pass each other; exchanging then
    // would undo the order.
    if (i > j) break;
    // By Copy, so every byte moves with its line and the line objects stay where they are.
    swap_->Copy(lines_[static_cast<std::size_t>(i)]);
    lines_[static_cast<std::size_t>(i)]->Copy(lines_[static_cast<std::size_t>(j)]);
    lines_[static_cast<std::size_t>(j)]->Copy(swap_);
    // Both ends move even after a line was exchanged with itself, so the loop comes to an end.
    ++i;
    --j;
  }
  // Here j is below i, and a line left between them has the pivot's key and is already in place.
  if (lLowIdx < j) sort(lLowIdx, j);
  if (i < lHighIdx) sort(i, lHighIdx);
}

// The seven named settings take 2 bytes each, 14 of the record's 82; the others travel with the
// record unnamed.
const MemberTable& CModbusSettings::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CModbusSettings");
    t.property("SlaveAddress", "Integer").property("SerialTransmissionMode", "Integer");
    t.property("RealTypeConversion", "Integer").property("Protocol", "Integer").property("DCSTimeOut", "Integer");
    t.property("LongTypeConversion", "Integer").property("ShiftRegisters", "Integer");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
    t.event("DataChanged");
    return t;
  }();
  return table;
}
