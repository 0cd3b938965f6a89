#pragma once
// The PC-side image of one instrument's configuration: CConfig (main record and the USB device list
// in an extended record), four CChannelConfig, one CInstrumentInfo with four CChannelInfo. Their
// records written one after another (CConfig with its sub-parts, 4172 bytes) are the configuration
// file's body.
#include "DataObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <array>
#include <cstdint>
#include <string>

// Source interface of CConfig.
struct CConfigEvents : DataChangedSink {
  virtual void DataChangedChannel(EChannel /*lChannel*/) {}
  virtual void DataChangedInstrumentInfo() {}
};
// Source interface of CInstrumentInfo.
struct CInstrumentInfoEvents : DataChangedSink {
  virtual void DataChangedChannel(EChannel /*lChannel*/) {}
};

class CChannelConfig : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 342;
  CChannelConfig() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  EChannel ChannelNumber() const { return channel_; }
  IL_PROPERTY_BOOLEAN(ChanInstalled, 0)
  IL_PROPERTY_BOOLEAN(ChanDisabled, 2)
  IL_PROPERTY_BOOLEAN(InjHeatEnabled, 4)
  IL_PROPERTY_BOOLEAN(BackflushEnabled, 6)
  IL_PROPERTY_BOOLEAN(Egc, 8)
  IL_PROPERTY_INT16(CarrierGas, 10)
  IL_PROPERTY_TEXT(ChannelName, 12, 256)
  IL_PROPERTY_INT16(MaxColTempInt, 268)
  IL_PROPERTY_DOUBLE(MaxColTempDbl, 270)
  IL_PROPERTY_INT16(DetectorType, 278)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  // Installed and not switched off by the user.
  bool IsUsed() const { return ChanInstalled() && !ChanDisabled(); }

  // Friend members: the owner numbers its channels once, at creation.
  void SetChannelNumber(EChannel n) { channel_ = n; }
  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }

 private:
  EChannel channel_ = cChannelNone;
};

class CChannelInfo : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 88;
  CChannelInfo() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  EChannel ChannelNumber() const { return channel_; }
  IL_PROPERTY_INT32(ModuleSerialNumber, 0)
  IL_PROPERTY_DOUBLE(IOEFirmware, 4)
  IL_PROPERTY_INT32(CCSerial, 12)
  IL_PROPERTY_INT32(AMPartNr, 16)
  IL_PROPERTY_INT32(ChanPartNr, 20)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }

  void SetChannelNumber(EChannel n) { channel_ = n; }
  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }

 private:
  EChannel channel_ = cChannelNone;
};

class CInstrumentInfo : public DataClass<CInstrumentInfoEvents> {
 public:
  static constexpr std::size_t kRecordSize = 100;
  // The record and its four channel records.
  static constexpr std::size_t kSequenceSize = kRecordSize + 4 * CChannelInfo::kRecordSize;
  CInstrumentInfo();
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT32(InstSerialNumber, 0)
  // Reads this library's own version, whatever the field holds; the let stores the field, which
  // is written and read with the record.
  double DriverVersion() const;
  void DriverVersion(double value) { record_.letDouble(4, value); }
  IL_PROPERTY_DOUBLE(GCDLLversion, 12)
  IL_PROPERTY_DOUBLE(MPUFirmware, 20)
  IL_PROPERTY_DOUBLE(IOCFirmware, 28)
  IL_PROPERTY_INT32(DiskSize, 36)
  IL_PROPERTY_BYTE(MainboardRevisionID, 40)
  // Channels 1-4, the same object every time; no object for any other number.
  ComRef<CChannelInfo> Channel(std::int32_t lChannel) const;

  bool IsDataChanged(bool InclusiveSubParts) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts) const;
  void DataGet(std::int16_t nFile, bool InclusiveSubParts);
  void RaiseDataChanged();

 private:
  std::array<ComRef<CChannelInfo>, 4> channels_;
};

class CConfig : public DataClass<CConfigEvents> {
 public:
  static constexpr std::size_t kRecordSize = 2352;
  static constexpr std::size_t kExtRecordSize = 734;
  static constexpr std::size_t kSequenceSize =
      kRecordSize + 4 * CChannelConfig::kRecordSize + CInstrumentInfo::kSequenceSize;  // 4172
  static constexpr int kMaxUsbDevices = 15;
  CConfig();
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(EthernetSelected, 0)
  IL_PROPERTY_INT16(Serialport, 2)
  // One byte of the address as decimal text, IPByte 0 (most significant) to 3; "" and no change
  // for any other index.
  std::string IPAddress(std::int32_t IPByte) const;
  void IPAddress(std::int32_t IPByte, const std::string& value);
  // The address the analyser reports for itself (the configuration upload), in the same form. Kept
  // apart from IPAddress, which stays the address the session connects to; not part of the record.
  std::string ReportedIPAddress(std::int32_t IPByte) const;
  void ReportedIPAddress(std::int32_t IPByte, const std::string& value);
  IL_PROPERTY_BOOLEAN(UseWIFI, 1966)
  IL_PROPERTY_TEXT(Hostname, 16, 256)
  IL_PROPERTY_TEXT(Gateway, 272, 256)
  IL_PROPERTY_TEXT(SubnetMask, 528, 256)
  IL_PROPERTY_TEXT(DomainName, 784, 256)
  IL_PROPERTY_TEXT(HostNameOsprey, 1040, 256)
  IL_PROPERTY_INT32(ProtocolSelection, 1300)
  IL_PROPERTY_INT16(ClientClass, 1304)
  // The login fields are file content: held and written as given, never logged or dumped.
  IL_PROPERTY_TEXT(ClientName, 1306, 256)
  IL_PROPERTY_TEXT(ClientPassword, 1562, 256)
  IL_PROPERTY_BOOLEAN(ContinuousFlow, 1818)
  IL_PROPERTY_BOOLEAN(HeatedSampleInlet, 1820)
  IL_PROPERTY_INT16(PressUnit, 1822)
  IL_PROPERTY_BOOLEAN(PeakSimulation, 1824)
  IL_PROPERTY_INT16(FlushCycles, 1826)
  IL_PROPERTY_BOOLEAN(ScanTraces, 1828)
  IL_PROPERTY_INT16(InstNrParamStore, 1830)
  IL_PROPERTY_BOOLEAN(StoreStatusIntoParamStore, 1832)
  IL_PROPERTY_INT16(AutoSamplerIndex, 1834)
  IL_PROPERTY_BOOLEAN(ExternalStreamControl, 1836)
  IL_PROPERTY_BOOLEAN(StartWhenExternalReadyIn, 1838)
  IL_PROPERTY_INT16(SamplerMaxStreams, 1840)
  IL_PROPERTY_INT16(MaxRelayAlarms, 1846)
  IL_PROPERTY_INT16(MaxTXEvents, 1848)
  IL_PROPERTY_INT16(TotalDetectedDigOutputs, 1842)
  IL_PROPERTY_INT16(TotalDetectedDigInputs, 1894)
  IL_PROPERTY_INT16(TotalDetected420mA, 1844)
  IL_PROPERTY_INT16(MaxDigitalInputs, 1850)
  IL_PROPERTY_INT16(Max420mASignals, 1852)
  IL_PROPERTY_INT16(MaxAnalogInputs, 1854)
  IL_PROPERTY_INT16(TotalDetectedExtBoards, 1856)
  // Board 0-7; any other index is run-time error 9 and changes nothing.
  std::int16_t TypeBoard(std::int16_t Board) const;
  void TypeBoard(std::int16_t Board, std::int16_t value);
  std::int16_t BoardAddress(std::int16_t Board) const;
  void BoardAddress(std::int16_t Board, std::int16_t value);
  IL_PROPERTY_INT16(StreamSelectorComPort, 1890)
  IL_PROPERTY_INT16(LCDComport, 1892)
  IL_PROPERTY_INT16(FieldCaseComport, 1964)
  IL_PROPERTY_INT16(ModbusComPort, 1896)
  IL_PROPERTY_INT16(ModbusRedundantComport, 1898)
  IL_PROPERTY_INT32(ModbusSerialBaudrate, 1900)
  IL_PROPERTY_INT32(DNS1, 1904)
  IL_PROPERTY_INT32(DNS2, 1908)
  IL_PROPERTY_INT16(ModbusSerialDatabits, 1912)
  IL_PROPERTY_INT16(ModbusSerialStopbits, 1914)
  IL_PROPERTY_INT16(ModbusSerialParity, 1916)
  IL_PROPERTY_TEXT(InstrumentName, 1918, 20)
  IL_PROPERTY_TEXT(InstrumentApplication, 1938, 20)
  IL_PROPERTY_INT16(PortTypeCOM3, 1958)
  IL_PROPERTY_INT16(PortTypeCOM4, 1960)
  // The USB device list (extended record).
  std::int16_t USBDeviceActualListSize() const { return ext_.getInt16(0); }
  void USBDeviceActualListSize(std::int16_t value) { ext_.letInt16(0, value); }
  std::int16_t USBDeviceMaximumListSize() const { return ext_.getInt16(2); }
  // A value above 15 is stored as 15.
  void USBDeviceMaximumListSize(std::int16_t value);
  // Entry 0-14; "" or False and no change for any other entry.
  std::string USBDeviceSerialNumber(std::int16_t Entry) const;
  void USBDeviceSerialNumber(std::int16_t Entry, const std::string& value);
  VariantBool USBDeviceIsDetected(std::int16_t Entry) const;
  void USBDeviceIsDetected(std::int16_t Entry, VariantBool value);
  // Channels 1-4, the same object every time; no object for any other number.
  ComRef<CChannelConfig> Channel(std::int32_t lChannel) const;
  ComRef<CInstrumentInfo> InstrInfo() const { return info_; }

  // The main record against its copy, then (with sub-parts) the channels in order, then InstrInfo
  // with its channels; the extended record is never compared.
  bool IsDataChanged(bool InclusiveSubParts) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts) const;
  // With sub-parts the whole sequence is read or, when the file ends first, nothing (error 62).
  void DataGet(std::int16_t nFile, bool InclusiveSubParts);
  // The extended record, only while ExtRecordPresent (not a property: it holds what the last read
  // main record held) is non-zero.
  void DataPutExt(std::int16_t nFile, bool InclusiveSubParts) const;
  void DataGetExt(std::int16_t nFile, bool InclusiveSubParts);

  // Friend members.
  void SaveCopy() override;
  void RaiseDataChanged();
  const Record& extRecord() const { return ext_; }
  Record& extRecord() { return ext_; }

 private:
  bool extPresent() const { return record_.getInt16(1962) != 0; }

  Record ext_;
  Record extSaved_;
  std::array<ComRef<CChannelConfig>, 4> channels_;
  ComRef<CInstrumentInfo> info_;
  std::array<std::string, 4> reportedIp_;
};
