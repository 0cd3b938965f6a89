// The Modbus settings and conversion table moved to and from the analyser.
#include "ClientLibrary.h"
#include "NeededObject.h"
#include "Compatibility.h"
#include "GC.h"
#include "MainServer.h"
#include "ModbusTableModule.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

namespace ModbusTable {

namespace {

const char* const kDownload = "Download Modbus Table";
const char* const kUpload = "Upload Modbus Table";

// The two settings of the later firmware go only to an analyser that knows them.
bool withParamSet1() { return Compatibility::CheckVersionModbusParamSet1(etTrueIfValid); }

// 0 or 1 as sent; any other value leaves the property as it was.
void zeroOrOne(GC::Staging& staging, std::int32_t value, const ComRef<CModbusSettings>& settings,
               void (CModbusSettings::*set)(std::int16_t)) {
  // The closure holds its own copies of the arguments, so it does not depend on this call's
  // locals.
  if (value == 0 || value == 1) staging.Store([settings, set, value] { ((*settings).*set)(static_cast<std::int16_t>(value)); });
}

}  // namespace

// Data type in bits 0 to 3, Modbus type in 4 to 7, channel in 8 to 11 and peak number in 16 to 31.
// Fields 1, 2, 3 and peak 4 give 1 + 32 + 768 + 262144 = 262945. The first three must be 0 to 15
// to come back unchanged from UnpackTypeWord; a negative peak number does survive, as its low 16
// bits are kept.
std::int32_t PackTypeWord(const TypeWordFields& f) {
  const std::uint32_t word = static_cast<std::uint32_t>(f.ParamDataType) + 16u * f.MODBUSDataType +
                             256u * f.ParamChan + 65536u * static_cast<std::uint32_t>(static_cast<std::int32_t>(f.PeakNr));
  return static_cast<std::int32_t>(word);
}

// Takes 262945 apart into 1, 2, 3 and peak 4 again. Bits 12 to 15 are ignored, and the upper half
// is read as a signed number, so 0xFFFF there is peak -1.
TypeWordFields UnpackTypeWord(std::int32_t word) {
  const auto w = static_cast<std::uint32_t>(word);
  TypeWordFields f;
  f.ParamDataType = static_cast<std::uint8_t>(w & 0xF);
  f.MODBUSDataType = static_cast<std::uint8_t>((w >> 4) & 0xF);
  f.ParamChan = static_cast<std::uint8_t>((w >> 8) & 0xF);
  f.PeakNr = static_cast<std::int16_t>(static_cast<std::uint16_t>(w >> 16));
  return f;
}

// Splits by range: 40005 is holding register 5, and 25000 is input register -5000. Correcting the
// result gives the same address again, but the type can differ from the one that was sent: holding
// register -1 goes out as 39999 and comes back as input register 9999.
void RegisterOfCorrectedAddress(std::int32_t address, std::uint8_t& regType, std::int32_t& modbusReg) {
  if (address < 10000) {
    regType = mrtMODBUS_REGTYPE_COIL_STATUS;
    modbusReg = address;
  } else if (address < 20000) {
    regType = mrtMODBUS_REGTYPE_INPUT_STATUS;
    modbusReg = address - 10000;
  } else if (address < 40000) {
    // 20000-29999 become input registers below 0, as the analyser's table has always been read.
    regType = mrtMODBUS_REGTYPE_INPUT_REGISTER;
    modbusReg = address - 30000;
  } else {
    regType = mrtMODBUS_REGTYPE_HOLDING_REGISTER;
    modbusReg = address - 40000;
  }
}

std::int32_t DownloadModbusTable() {
  const auto settings = needed(GetModbusSettings(), "ModbusTable");
  // The table is only used later, in DownloadConversionTable; asking for it here stops the
  // download before the settings are sent.
  needed(GetModbusTable(), "ModbusTable");
  GC::WorkingList list;
  list.Begin();
  list.Add(kParamSlaveAddress).intvalue = settings->SlaveAddress();
  list.Add(kParamSerialTransmissionMode).intvalue = settings->SerialTransmissionMode();
  list.Add(kParamRealTypeConversion).intvalue = settings->RealTypeConversion();
  list.Add(kParamProtocol).intvalue = settings->Protocol();
  list.Add(kParamDcsSyncTime).intvalue = settings->DCSTimeOut();
  if (withParamSet1()) {
    list.Add(kParamLongTypeConversion).intvalue = settings->LongTypeConversion();
    list.Add(kParamShiftRegisters).intvalue = settings->ShiftRegisters();
  }
  std::int32_t status = GC::WriteList(list, kDownload);
  // A failure here returns before the clear command, so the analyser's conversion table is not
  // touched.
  if (status != 0) return status;
  // Has to come before the lines are sent, since clearing afterwards would remove them.
  status = ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, kCmdClearConversionTable);
  if (status != 0) return status;
  return DownloadConversionTable();
}

std::int32_t DownloadConversionTable() {
  const auto table = needed(GetModbusTable(), "ModbusTable");
  std::int32_t last = -1;
  for (std::int32_t n = 1; n <= static_cast<std::int32_t>(CModbusTable::kLineCount); ++n)
    if (table->Reg(n)->Enabled()) last = n - 1;
  if (last < 0) return 0;
  // The analyser finds its lines by a binary search over the order they came in.
  table->QuickSortMCT(0, last);

  const std::int32_t handle = ClientLibrary::ConnectionHandle();
  std::int32_t first = 0;
  for (std::int32_t n = 1; n <= last + 1; ++n) {
    const auto line = table->Reg(n);
    // The sorted range can still hold lines not in use, so each is tested again after the sort.
    if (!line->Enabled()) continue;
    const std::int32_t k = CModbusTable::GetRegAddressCorrectedForOffset(line->RegType(), line->ModbusReg());
    double real = 0;
    std::int32_t row = 0;
    // The first write enters the corrected address k, for example 40005, and the read with the
    // same k returns the row it was given. The last two writes address that row: 2 takes the
    // ParamID and 3 the packed type word, the same numbers ReadConversionTableLine uses. Every
    // step needs the one before it to have succeeded, since row is only meaningful after the read.
    std::int32_t status = Osprey::WriteParam(handle, 0, 0, k, kParamConversionTable, 0, 0);
    if (status == 0) status = Osprey::ReadParam(handle, 0, 0, k, kParamConversionTable, real, row);
    if (status == 0) status = Osprey::WriteParam(handle, 2, 0, row, kParamConversionTable, 0, line->ParamID());
    if (status == 0) {
      const TypeWordFields fields{line->ParamDataType(), line->MODBUSDataType(), line->ParamChan(), line->PeakNr()};
      status = Osprey::WriteParam(handle, 3, 0, row, kParamConversionTable, 0, PackTypeWord(fields));
    }
    // A failed line stops its own requests only; the first failure is what the download returns,
    // so a later line that goes through cannot hide it.
    GC::KeepFirst(first, status);
  }
  return first;
}

std::int32_t UploadModbusTable() {
  const auto settings = needed(GetModbusSettings(), "ModbusTable");
  needed(GetModbusTable(), "ModbusTable");
  GC::WorkingList list;
  list.Begin();
  for (std::int32_t id : {kParamSlaveAddress, kParamSerialTransmissionMode, kParamRealTypeConversion, kParamProtocol,
                          kParamDcsSyncTime})
    list.Add(static_cast<std::uint32_t>(id));
  if (withParamSet1()) {
    list.Add(kParamLongTypeConversion);
    list.Add(kParamShiftRegisters);
  }
  list.Add(kParamTotalLines);

  // Stays 0 unless the analyser's count is stored, and UploadConversionTable then disables every
  // line.
  std::int32_t lines = 0;
  // Turns each value read into a closure that sets the matching property, after bringing it into
  // the range the property accepts.
  const auto stage = [&](const ParamList& item, GC::Staging& staging) {
    const std::int32_t v = item.intvalue;
    switch (static_cast<std::int32_t>(item.ParmID)) {
      case kParamSlaveAddress: {
        const std::int16_t address = GC::ToInt16(static_cast<std::int64_t>(v));
        staging.Store([settings, address] { settings->SlaveAddress(address); });
        break;
      }
      case kParamSerialTransmissionMode: zeroOrOne(staging, v, settings, &CModbusSettings::SerialTransmissionMode); break;
      case kParamRealTypeConversion: zeroOrOne(staging, v, settings, &CModbusSettings::RealTypeConversion); break;
      case kParamLongTypeConversion: zeroOrOne(staging, v, settings, &CModbusSettings::LongTypeConversion); break;
      case kParamProtocol: {
        // Any value other than 0 counts as 1.
        const std::int16_t protocol = v == 0 ? 0 : 1;
        staging.Store([settings, protocol] { settings->Protocol(protocol); });
        break;
      }
      case kParamDcsSyncTime: {
        // A value out of range becomes 60, so the cast to 16 bits only meets numbers it can hold.
        const std::int16_t timeout = v < 0 || v > 32676 ? 60 : static_cast<std::int16_t>(v);
        staging.Store([settings, timeout] { settings->DCSTimeOut(timeout); });
        break;
      }
      case kParamShiftRegisters: {
        // Only -1, 0 and 1 are kept; a 5, for example, becomes 0.
        const std::int16_t shift = v >= -1 && v <= 1 ? static_cast<std::int16_t>(v) : 0;
        staging.Store([settings, shift] { settings->ShiftRegisters(shift); });
        break;
      }
      case kParamTotalLines: {
        // Only a count the table can hold is taken; any other reads no line.
        const std::int32_t count = v >= 0 && v <= static_cast<std::int32_t>(CModbusTable::kLineCount) ? v : 0;
        staging.Store([&lines, count] { lines = count; });
        break;
      }
      default: break;
    }
  };
  const std::int32_t listStatus = GC::ReadList(list, stage, kUpload);
  std::int32_t status = listStatus;
  // A failure of single list items still lets the lines be read, while any other failure leaves
  // the PC's table as it was. KeepFirst keeps the list's failure ahead of one from the lines, and
  // the combined status is what gets reported.
  if (listStatus == 0 || listStatus == GC::kListItemFailure) GC::KeepFirst(status, UploadConversionTable(lines));
  MainServer::ReportReadParamListError(status, list.Count(), list, kUpload);
  return status;
}

std::int32_t UploadConversionTable(std::int32_t lines) {
  const auto table = needed(GetModbusTable(), "ModbusTable");
  std::int32_t failed = 0;
  for (std::int32_t n = 1; n <= static_cast<std::int32_t>(CModbusTable::kLineCount); ++n) {
    const auto line = table->Reg(n);
    std::int32_t address = 0, paramId = 0;
    TypeWordFields fields;
    if (failed == 0 && n <= lines) failed = ReadConversionTableLine(n, address, paramId, fields);
    // The same test again, because the read just above may have set failed; a line is filled only
    // from a complete read.
    if (failed == 0 && n <= lines) {
      std::uint8_t regType = 0;
      std::int32_t modbusReg = 0;
      RegisterOfCorrectedAddress(address, regType, modbusReg);
      line->RegType(regType);
      line->ModbusReg(modbusReg);
      line->MODBUSDataType(fields.MODBUSDataType);
      line->ParamID(paramId);
      line->ParamDataType(fields.ParamDataType);
      line->ParamChan(fields.ParamChan);
      line->PeakNr(fields.PeakNr);
      line->Enabled(true);
    } else {
      // Register type, register number and the type fields keep their old values here, unlike
      // SetUnused, which sets the register to -1.
      line->Enabled(false);
      line->ParamID(0);
    }
  }
  return failed;
}

// Asks for the address, the parameter and the type word of one line in a single list, told apart
// by methods 1, 2 and 3. The caller should use the outputs only when 0 is returned.
std::int32_t ReadConversionTableLine(std::int32_t line, std::int32_t& address, std::int32_t& paramId,
                                     TypeWordFields& fields) {
  GC::WorkingList list;
  list.Begin();
  for (std::uint32_t method = 1; method <= 3; ++method)
    list.Add(kParamConversionTable, 0, static_cast<std::uint32_t>(line)).Method = method;
  const auto stage = [&](const ParamList& item, GC::Staging& staging) {
    const std::int32_t v = item.intvalue;
    switch (item.Method) {
      case 1: staging.Store([&address, v] { address = v; }); break;
      case 2: staging.Store([&paramId, v] { paramId = v; }); break;
      // Only methods 1 to 3 are requested, so the default case is the type word of method 3.
      default: staging.Store([&fields, v] { fields = UnpackTypeWord(v); }); break;
    }
  };
  return GC::ReadList(list, stage, kUpload);
}

}  // namespace ModbusTable
