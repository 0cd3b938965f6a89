#pragma once
// The PC-side copy of the analyser's Modbus map: the settings, and the conversion table of 1000
// register lines. Plain data classes (record and saved copy, written to an open file); the table
// keeps its 1000 line objects for life, so a sort moves contents between them, never the objects.
#include "DataObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <array>
#include <cstdint>
#include <vector>

// One line of the conversion table (47 bytes, the last 31 reserved and carried as they stand).
class CModbusRegister : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 47;
  CModbusRegister() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(Enabled, 0)
  IL_PROPERTY_BYTE(RegType, 6)
  IL_PROPERTY_INT32(ModbusReg, 2)
  IL_PROPERTY_BYTE(MODBUSDataType, 7)
  IL_PROPERTY_INT32(ParamID, 8)
  IL_PROPERTY_BYTE(ParamDataType, 12)
  IL_PROPERTY_INT16(PeakNr, 13)
  IL_PROPERTY_BYTE(ParamChan, 15)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  // Source's whole record, reserved bytes included. No Source is run-time error 91, nothing changed.
  void Copy(const ComRef<CModbusRegister>& Source);
  // Not in use: Enabled False, ModbusReg -1; the other fields stay.
  void SetUnused();

  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }
  // The 47-byte file image of the record.
  std::vector<std::uint8_t> GetRecordBytes() const;
};

// Source interface of the table; only DataChanged is ever raised.
struct CModbusTableEvents : DataChangedSink {
  virtual void DataChangedRegister(std::int32_t /*lIndex*/) {}
};

// The conversion table: 64 reserved bytes of its own and lines 1 to 1000 (positions 0 to 999).
class CModbusTable : public DataClass<CModbusTableEvents> {
 public:
  static constexpr std::size_t kRecordSize = 64;
  static constexpr std::size_t kLineCount = mvMAX_MODBUS_TABLE_REGISTERS;
  static constexpr std::size_t kImageSize = kRecordSize + kLineCount * CModbusRegister::kRecordSize;
  static_assert(kImageSize == 47064, "the table's file image");

  // 1000 lines, every one not in use.
  CModbusTable();
  const MemberTable& memberTable() const override;

  // Line lIndex (1 to 1000); no object for any other number.
  ComRef<CModbusRegister> Reg(std::int32_t lIndex) const;
  // The own record; with InclusiveSubParts (and an unchanged own record) also the lines.
  bool IsDataChanged(bool InclusiveSubParts = false) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = false) const;
  // A file that ends before the image does is run-time error 62 before anything is read.
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = false);
  // Sorts positions lLowIdx to lHighIdx by ascending corrected address (equal keys in no kept
  // order). A position outside 0 to 999 is run-time error 9, nothing moved.
  void QuickSortMCT(std::int32_t lLowIdx, std::int32_t lHighIdx);
  static std::int32_t GetRegAddressCorrectedForOffset(std::uint8_t RegType, std::int32_t RegAddress);
  // Positions FromStartIndex to 999 not in use; nothing for a negative start.
  void SetUnused(std::int32_t FromStartIndex = 0);

  void RaiseDataChanged();

  // The position the sort takes its pivot from: the middle, a half rounded to the even neighbour.
  static std::int32_t PivotPosition(std::int32_t lLowIdx, std::int32_t lHighIdx);

 private:
  std::int32_t keyAt(std::int32_t position) const;
  void sort(std::int32_t lLowIdx, std::int32_t lHighIdx);

  std::array<ComRef<CModbusRegister>, kLineCount> lines_;
  ComRef<CModbusRegister> swap_;
};

// The analyser's Modbus settings (82 bytes, 68 of them reserved).
class CModbusSettings : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 82;
  CModbusSettings() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT16(SlaveAddress, 0)
  IL_PROPERTY_INT16(SerialTransmissionMode, 14)
  IL_PROPERTY_INT16(RealTypeConversion, 16)
  IL_PROPERTY_INT16(Protocol, 18)
  IL_PROPERTY_INT16(DCSTimeOut, 20)
  IL_PROPERTY_INT16(LongTypeConversion, 22)
  IL_PROPERTY_INT16(ShiftRegisters, 24)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }

  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }
};
