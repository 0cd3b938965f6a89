/*
 * Keeps a configuration as a tree of fixed-size records: the root owns four channel records and an
 * instrument record, which owns four channel records of its own. Each object moves its own bytes
 * to or from a numbered file, and a parent asked for sub-parts hands the number down in a fixed
 * order. Change tests walk the same tree and stop at the first difference, while change events are
 * passed down through it. The USB list sits in a second buffer outside that sequence; its transfer
 * depends on a flag in the main record, so the main record has to be read first.
 */
#include "ConfigRecords.h"
#include "MemberArguments.h"

#include "InstrumentLinkVersion.h"
#include "FileNumbers.h"
#include "RuntimeError.h"

namespace {

// IsDataChanged, DataPut and DataGet of a class without sub-parts.
void recordMethods(MemberTable& t) {
  // These signatures carry no sub-parts flag because the channel classes that use them own a
  // single record and nothing below it.
  t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
}
// The same with the sub-parts flag.

constexpr std::size_t kIpAddress = 4, kTypeBoard = 1858, kBoardAddress = 1874;
// Both offsets count from the start of ext_, not record_, so kUsbSerial and kIpAddress can both be
// 4. Fifteen serial numbers of 20 bytes fill 4 to 303, which puts the first detected flag at 304.
constexpr std::size_t kUsbSerial = 4, kUsbDetected = 304;

}  // namespace

// ---- CChannelConfig

const MemberTable& CChannelConfig::memberTable() const {
  // The lambda runs on the first call only, and all instances share the resulting table. It
  // therefore describes the class and must not depend on the state of one object.
  static const MemberTable table = [] {
    MemberTable t("CChannelConfig");
    t.property("ChannelNumber", "EChannel", Access::GetOnly);
    for (const char* name : {"ChanInstalled", "ChanDisabled", "InjHeatEnabled", "BackflushEnabled", "Egc"})
      t.property(name, "Boolean");
    t.property("CarrierGas", "Integer").property("ChannelName", "String").property("MaxColTempInt", "Integer");
    t.property("MaxColTempDbl", "Double").property("DetectorType", "Integer");
    recordMethods(t);
    t.method("IsUsed", "Boolean");
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// ---- CChannelInfo

const MemberTable& CChannelInfo::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CChannelInfo");
    t.property("ChannelNumber", "EChannel", Access::GetOnly);
    t.property("ModuleSerialNumber", "Long").property("IOEFirmware", "Double").property("CCSerial", "Long");
    t.property("AMPartNr", "Long").property("ChanPartNr", "Long");
    recordMethods(t);
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// ---- CInstrumentInfo

CInstrumentInfo::CInstrumentInfo() : DataClass(kRecordSize) {
  // Slot n holds channel n + 1, so slot 0 is channel 1 and slot 3 is channel 4. Channel() and
  // RaiseDataChanged() rely on this same shift.
  for (int n = 0; n < 4; ++n) {
    channels_[n] = createObject<CChannelInfo>();
    channels_[n]->SetChannelNumber(static_cast<EChannel>(n + 1));
  }
}

const MemberTable& CInstrumentInfo::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CInstrumentInfo");
    t.property("InstSerialNumber", "Long").property("DriverVersion", "Double").property("GCDLLversion", "Double");
    t.property("MPUFirmware", "Double").property("IOCFirmware", "Double").property("DiskSize", "Long");
    t.property("MainboardRevisionID", "Byte");
    // Get-only applies to the reference: a caller cannot replace the channel object, but can still
    // set the properties of the object it receives.
    t.property("Channel", "CChannelInfo", Access::GetOnly, {kChannelArg});
    recordMethodsWithSubParts(t);
    t.event("DataChanged").event("DataChangedChannel", {kChannelArg});
    return t;
  }();
  return table;
}

// Because the getter bypasses the record, a value stored through the let or loaded by DataGet is
// not what a reader of this property sees.
double CInstrumentInfo::DriverVersion() const { return InstrumentLinkVersion::Current(); }

ComRef<CChannelInfo> CInstrumentInfo::Channel(std::int32_t lChannel) const {
  // The range test comes before the subtraction is used as an index: 4 gives channels_[3], while 0
  // and 5 give a null reference that the caller must test for.
  return lChannel >= 1 && lChannel <= 4 ? channels_[lChannel - 1] : nullptr;
}

// Without sub-parts a change in a channel goes unreported, so a caller deciding whether the whole
// instrument record needs saving has to pass true.
bool CInstrumentInfo::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  for (const auto& c : channels_)
    if (c->IsDataChanged()) return true;
  return false;
}

// A file number of zero or below is ignored without an error. The channels follow the record in
// slot order, and DataGet reads them back in that order, so the two loops must change together.
void CInstrumentInfo::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (InclusiveSubParts)
    for (const auto& c : channels_) c->DataPut(nFile);
}

void CInstrumentInfo::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  // The length is checked for the whole request before the first byte is read. With sub-parts that
  // is 100 + 4 x 88 = 452 bytes; checking record by record could leave new instrument data beside
  // old channel data.
  RequireRemaining(nFile, InclusiveSubParts ? kSequenceSize : kRecordSize);
  GetRecord(nFile);
  if (InclusiveSubParts)
    for (const auto& c : channels_) c->DataGet(nFile);
}

void CInstrumentInfo::RaiseDataChanged() {
  RaiseDataChangedOfRecord();
  for (int n = 0; n < 4; ++n) {
    // The owner's event names the channel and goes out before the channel raises its own. The test
    // has to stay ahead of the channel's call, so that it sees the state from before that call's
    // handlers run.
    if (channels_[n]->IsDataChanged())
      RaiseEvent("DataChangedChannel", &CInstrumentInfoEvents::DataChangedChannel, static_cast<EChannel>(n + 1));
    channels_[n]->RaiseDataChanged();
  }
}

// ---- CConfig

CConfig::CConfig()
    : DataClass(kRecordSize), ext_(kExtRecordSize), extSaved_(kExtRecordSize), info_(createObject<CInstrumentInfo>()) {
  // The same slot rule as in CInstrumentInfo applies here. These are CChannelConfig objects; the
  // CChannelInfo objects for the same channel numbers belong to info_, which has already created
  // them in the initializer list.
  for (int n = 0; n < 4; ++n) {
    channels_[n] = createObject<CChannelConfig>();
    channels_[n]->SetChannelNumber(static_cast<EChannel>(n + 1));
  }
}

const MemberTable& CConfig::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CConfig");
    // The order of the entries is not the record layout: UseWIFI stands near the top here but lies
    // at offset 1966. Byte positions come from the accessors, so moving an entry does not move
    // data in the file.
    t.property("EthernetSelected", "Boolean").property("Serialport", "Integer");
    t.property("IPAddress", "String", Access::GetLet, {{"IPByte", "EIPAddress"}});
    t.property("UseWIFI", "Boolean");
    for (const char* name : {"Hostname", "Gateway", "SubnetMask", "DomainName", "HostNameOsprey"})
      t.property(name, "String");
    t.property("ProtocolSelection", "Long").property("ClientClass", "Integer");
    t.property("ClientName", "String").property("ClientPassword", "String");
    t.property("ContinuousFlow", "Boolean").property("HeatedSampleInlet", "Boolean").property("PressUnit", "Integer");
    t.property("PeakSimulation", "Boolean").property("FlushCycles", "Integer").property("ScanTraces", "Boolean");
    t.property("InstNrParamStore", "Integer").property("StoreStatusIntoParamStore", "Boolean");
    t.property("AutoSamplerIndex", "Integer").property("ExternalStreamControl", "Boolean");
    t.property("StartWhenExternalReadyIn", "Boolean");
    for (const char* name : {"SamplerMaxStreams", "MaxRelayAlarms", "MaxTXEvents", "TotalDetectedDigOutputs",
                             "TotalDetectedDigInputs", "TotalDetected420mA", "MaxDigitalInputs", "Max420mASignals",
                             "MaxAnalogInputs", "TotalDetectedExtBoards"})
      t.property(name, "Integer");
    t.property("TypeBoard", "Integer", Access::GetLet, {{"Board", "Integer"}});
    t.property("BoardAddress", "Integer", Access::GetLet, {{"Board", "Integer"}});
    for (const char* name : {"StreamSelectorComPort", "LCDComport", "FieldCaseComport", "ModbusComPort",
                             "ModbusRedundantComport"})
      t.property(name, "Integer");
    t.property("ModbusSerialBaudrate", "Long").property("DNS1", "Long").property("DNS2", "Long");
    for (const char* name : {"ModbusSerialDatabits", "ModbusSerialStopbits", "ModbusSerialParity"})
      t.property(name, "Integer");
    t.property("InstrumentName", "String").property("InstrumentApplication", "String");
    t.property("PortTypeCOM3", "Integer").property("PortTypeCOM4", "Integer");
    t.property("USBDeviceActualListSize", "Integer").property("USBDeviceMaximumListSize", "Integer");
    t.property("USBDeviceSerialNumber", "String", Access::GetLet, {{"Entry", "Integer"}});
    t.property("USBDeviceIsDetected", "Boolean", Access::GetLet, {{"Entry", "Integer"}});
    t.property("Channel", "CChannelConfig", Access::GetOnly, {kChannelArg});
    t.property("InstrInfo", "CInstrumentInfo", Access::GetOnly);
    recordMethodsWithSubParts(t);
    // The extended record has its own pair of methods because DataPut and DataGet leave it out,
    // even when sub-parts are requested.
    t.method("DataPutExt", "", {kFileArg, kSubPartsArg}).method("DataGetExt", "", {kFileArg, kSubPartsArg});
    t.event("DataChanged").event("DataChangedChannel", {kChannelArg}).event("DataChangedInstrumentInfo");
    return t;
  }();
  return table;
}

// Each address byte takes three characters, enough for "255". IPByte 2 starts at 4 + 2 x 3 = 10,
// and the last one ends at 15, directly before Hostname at 16.
std::string CConfig::IPAddress(std::int32_t IPByte) const {
  std::size_t at;
  return Record::element(kIpAddress, 3, IPByte, 0, 4, at) ? record_.getText(at, 3) : std::string();
}

void CConfig::IPAddress(std::int32_t IPByte, const std::string& value) {
  std::size_t at;
  if (Record::element(kIpAddress, 3, IPByte, 0, 4, at)) record_.letText(at, 3, value);
}

// These texts live in a plain array outside record_, so setting one neither marks the
// configuration as changed nor reaches the file.
std::string CConfig::ReportedIPAddress(std::int32_t IPByte) const {
  return IPByte >= 0 && IPByte < 4 ? reportedIp_[static_cast<std::size_t>(IPByte)] : std::string();
}

void CConfig::ReportedIPAddress(std::int32_t IPByte, const std::string& value) {
  if (IPByte >= 0 && IPByte < 4) reportedIp_[static_cast<std::size_t>(IPByte)] = value;
}

namespace {

// Turns a board index into a byte offset for both board arrays. Board 3 gives 1858 + 3 x 2 = 1864
// for the type and 1874 + 6 = 1880 for the address. Unlike the IP and USB accessors, which quietly
// ignore a bad index, this one throws, and it does so before the record is touched.
std::size_t boardElement(std::size_t offset, std::int16_t board) {
  std::size_t at;
  if (!Record::element(offset, 2, board, 0, 8, at))
    throw RuntimeError(RuntimeError::SubscriptOutOfRange, "board " + std::to_string(board));
  return at;
}

}  // namespace

std::int16_t CConfig::TypeBoard(std::int16_t Board) const { return record_.getInt16(boardElement(kTypeBoard, Board)); }
void CConfig::TypeBoard(std::int16_t Board, std::int16_t value) {
  record_.letInt16(boardElement(kTypeBoard, Board), value);
}
std::int16_t CConfig::BoardAddress(std::int16_t Board) const {
  return record_.getInt16(boardElement(kBoardAddress, Board));
}
void CConfig::BoardAddress(std::int16_t Board, std::int16_t value) {
  record_.letInt16(boardElement(kBoardAddress, Board), value);
}

void CConfig::USBDeviceMaximumListSize(std::int16_t value) {
  // Only the upper end is limited, to the number of entries the extended record has room for: 20
  // is stored as 15, 7 stays 7.
  ext_.letInt16(2, value > kMaxUsbDevices ? static_cast<std::int16_t>(kMaxUsbDevices) : value);
}

// Entry is checked against the fixed capacity of 15, not against either stored list size, so an
// entry beyond the actual list size can still be read and written. Entry 2 starts at 4 + 2 x 20 =
// 44 in ext_.
std::string CConfig::USBDeviceSerialNumber(std::int16_t Entry) const {
  std::size_t at;
  return Record::element(kUsbSerial, 20, Entry, 0, kMaxUsbDevices, at) ? ext_.getText(at, 20) : std::string();
}
void CConfig::USBDeviceSerialNumber(std::int16_t Entry, const std::string& value) {
  std::size_t at;
  if (Record::element(kUsbSerial, 20, Entry, 0, kMaxUsbDevices, at)) ext_.letText(at, 20, value);
}
VariantBool CConfig::USBDeviceIsDetected(std::int16_t Entry) const {
  std::size_t at;
  // Flags are two bytes wide, so entry 14 lies at 304 + 28 = 332.
  return Record::element(kUsbDetected, 2, Entry, 0, kMaxUsbDevices, at) ? ext_.getBoolean(at) : VariantBool();
}
void CConfig::USBDeviceIsDetected(std::int16_t Entry, VariantBool value) {
  std::size_t at;
  if (Record::element(kUsbDetected, 2, Entry, 0, kMaxUsbDevices, at)) ext_.letBoolean(at, value);
}

ComRef<CChannelConfig> CConfig::Channel(std::int32_t lChannel) const {
  return lChannel >= 1 && lChannel <= 4 ? channels_[lChannel - 1] : nullptr;
}

// The instrument record is asked with true, so a change in one of its channels also counts. A
// change to the USB list alone leaves the result false.
bool CConfig::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  for (const auto& c : channels_)
    if (c->IsDataChanged()) return true;
  return info_->IsDataChanged(true);
}

// The order is main record, four channel records, then the instrument record with its own
// channels. It defines the layout of the file body, so reordering these calls would make existing
// files unreadable.
void CConfig::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& c : channels_) c->DataPut(nFile);
  info_->DataPut(nFile, true);
}

void CConfig::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  // With sub-parts this asks for all 4172 bytes at once, so the nested check in info_->DataGet
  // covers bytes already counted here. The extended record is not part of that figure.
  RequireRemaining(nFile, InclusiveSubParts ? kSequenceSize : kRecordSize);
  GetRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& c : channels_) c->DataGet(nFile);
  info_->DataGet(nFile, true);
}

// The sub-parts argument has no effect, since the extended record has nothing below it. When the
// presence flag is zero nothing is written, which matches DataGetExt reading nothing for the same
// flag.
void CConfig::DataPutExt(std::int16_t nFile, bool /*InclusiveSubParts*/) const {
  if (nFile <= 0 || !extPresent()) return;
  FileNumbers::PutBytes(nFile, ext_.data(), ext_.size());
}

void CConfig::DataGetExt(std::int16_t nFile, bool /*InclusiveSubParts*/) {
  // extPresent() looks at the main record currently held. Calling this before DataGet would decide
  // by the flag of the previous contents and could skip the block or read bytes that are not one.
  if (nFile <= 0 || !extPresent()) return;
  FileNumbers::GetBytes(nFile, ext_.data(), ext_.size());
}

// ext_ is a member of this class, so its copy is taken here beside the base class's work. This
// override does not itself call SaveCopy on the channels or on info_.
void CConfig::SaveCopy() {
  PersistentDataObject::SaveCopy();
  extSaved_ = ext_;
}

void CConfig::RaiseDataChanged() {
  RaiseDataChangedOfRecord();
  for (int n = 0; n < 4; ++n) {
    if (channels_[n]->IsDataChanged())
      RaiseEvent("DataChangedChannel", &CConfigEvents::DataChangedChannel, static_cast<EChannel>(n + 1));
    channels_[n]->RaiseDataChanged();
  }
  // DataChangedInstrumentInfo covers the instrument record and its channels in one event; info_
  // then raises the detailed events to its own listeners.
  if (info_->IsDataChanged(true)) RaiseEvent("DataChangedInstrumentInfo", &CConfigEvents::DataChangedInstrumentInfo);
  info_->RaiseDataChanged();
}
