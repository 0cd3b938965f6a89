/*
 * Copies one configuration record into the window's controls and back, and decides when the window
 * may be stored and closed. Loading fills the lists, shows the record, writes defaults for serial
 * number 0 and shows the record again with the commands enabled to suit that number. On OK the
 * controls are first compared with the record, because storing overwrites the record and would
 * erase the differences that call for a download. The record belongs to the root object and is
 * shared with whatever else uses it, and firmware checks against that root decide which ports and
 * serial fields take part.
 */
#include "ConfigPresenter.h"

#include "ConfigTexts.h"
#include "GenericNumber.h"
#include "IInstrConfig.h"

#include <cmath>
#include <cstdio>

namespace configurator {
namespace {

using workbench::MsgButtons;
using workbench::MsgIcon;

// The serial number doubles as a state: 0 has no instrument yet, 1 is the virtual one, and values
// above 1 switch on calibration, reboot and both downloads.
constexpr std::int32_t kManualConfigured = 1;  // IOsprey.ManualConfiguredInstrument
// The baud-rate list is filled from this table in the same order, so an index here is also a list
// index. The literal 3 used for 9600 below and in FillSettingLists depends on that order.
const std::int32_t kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The baud-rate list's entry for a rate: 9600's when the list lacks it.
int baudIndexOf(std::int32_t rate) {
  // The bound 8 is the length of kBaudRates and has to change with it.
  for (int i = 0; i < 8; ++i)
    if (kBaudRates[i] == rate) return i;
  return 3;
}

// Upper limits that StoreConfigSettings applies to the three counts it writes to the record.
constexpr std::int16_t kMaxAlarmRelays = 38, kMaxTimedRelays = 6, kMaxDigitalInputs = 16;

// Drops everything but digits, so " 192" becomes "192" and text without a digit becomes empty.
// Signs and points vanish too: "1.5" turns into "15".
std::string keepDigits(const std::string& text) {
  std::string digits;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') digits += ch;
  return digits;
}

// Fifteen significant digits drop trailing zeros and binary rounding noise: 180.0 shows as "180"
// and 0.1 as "0.1", where 17 digits would give 0.10000000000000001.
std::string shortest(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}


}  // namespace

// 0 means either the first entry or no match. Callers on the port lists can read 0 as absent
// because those lists begin with "Not used"; keep that entry first.
int ListControl::findItemData(std::int32_t value) const {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].second == value) return static_cast<int>(i);
  return 0;
}

// An index outside the list, -1 included, is refused and the previous selection stays, so values
// from the record can be passed in without a range check.
bool ListControl::select(int index) {
  if (index < 0 || index >= static_cast<int>(entries.size())) return false;
  selected = index;
  return true;
}

ConfigPresenter::ConfigPresenter(Parts parts, std::int16_t userType, std::int32_t instSerial, std::function<void()> onDone)
    : p_(std::move(parts)), userType_(userType), instSerial_(instSerial), onDone_(std::move(onDone)) {
  // These commands stay off until SetConfigSettings has looked at the serial number.
  c_.services.enabled = c_.calibP.enabled = c_.resetMPU.enabled = false;
  for (TextControl* box : {&c_.alarmRelays, &c_.eventRelays, &c_.digitalInputs, &c_.analogOutputs, &c_.analogInputs})
    box->text = "0";
  c_.com[0].visible = c_.com[2].visible = false;
}

// Fetched from the root at each call instead of being cached. The root must already hold a record,
// since the result is dereferenced directly, and even a const presenter hands out a writable one.
CConfig& ConfigPresenter::config() const { return *p_.root.DConfig(); }

std::int16_t ConfigPresenter::BoxValue(const std::string& text) {
  // nearbyint follows the current rounding mode, by default halves to even, so 2.5 gives 2 and 3.5
  // gives 4. The limits are tested while the value is still a double, because casting one that
  // does not fit is undefined; 40000 therefore becomes 32767.
  const double v = std::nearbyint(WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue(text)));
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return static_cast<std::int16_t>(v);
}

void ConfigPresenter::message(const std::string& text, const std::string& title) {
  p_.messages.show(text, MsgButtons::OK, MsgIcon::Exclamation, title.empty() ? kProgramTitle : title);
}

// This check and the three after it ask the root afresh each time, so filling, storing and
// comparing use the answer that holds at that moment.
bool ConfigPresenter::modbusSerialSupport() const {
  return p_.root.ICompatibility()->CheckVersionSupportModbus(mbLongAddParamSet1, etTrueIfValid);
}
bool ConfigPresenter::com4Support() const {
  return p_.root.ICompatibility()->CheckVersionCOM4orUSBSupport(cfgLongAddCOM4, etTrueIfValid);
}
bool ConfigPresenter::usbSupport() const {
  return p_.root.ICompatibility()->CheckVersionCOM4orUSBSupport(cfgLongAddUSBSupport, etTrueIfValid);
}
bool ConfigPresenter::fieldCaseSupport() const {
  return p_.root.ICompatibility()->CheckVersionFIELD_CASE_Support(etTrueIfValid);
}

void ConfigPresenter::Load(double dllVersion) {
  // The lists must have entries before the record is shown, as select refuses an index into an
  // empty list.
  FillSettingLists();
  ShowConfigSettings();
  auto info = config().InstrInfo();
  c_.instServer.text = LibraryVersionText(info->DriverVersion(), false);
  info->GCDLLversion(dllVersion);
  c_.revDll.text = LibraryVersionText(dllVersion, true);
  // The defaults go into the record alone, so this has to precede SetConfigSettings, which shows
  // the record a second time and brings them into the window.
  if (info->InstSerialNumber() == 0) InitConfigSettings();
  SetConfigSettings();
  const std::int32_t serial = info->InstSerialNumber();
  c_.offLineInstCaption.text = "Virtual " + p_.instrumentName;
  // Serial 0 gives a visible, usable, cleared box; serial 1 a visible, ticked, greyed one; a real
  // serial such as 12345 hides it.
  c_.offLineInst.checked = serial == kManualConfigured;
  c_.offLineInst.enabled = serial == 0;
  c_.offLineInst.visible = serial <= kManualConfigured;
}

// Changes the lists in place instead of refilling them, so selections that remain possible survive
// a change of firmware support.
void ConfigPresenter::AdjustPortsToFirmware() {
  ListControl& com2 = c_.com[kPortCom2];
  const int i = com2.findItemData(kFnFieldCase);
  const int s = com2.selected;
  if (fieldCaseSupport()) {
    // Index 0 is "Not used", so 0 here means Field Case is absent; without the test a second call
    // would add it twice.
    if (i == 0) com2.add("Field Case", kFnFieldCase);
  } else if (i != 0) {
    com2.entries.erase(com2.entries.begin() + i);
    // Erasing entry i moves the later ones down by one. A selection on the erased entry falls back
    // to "Not used", and one beyond it is lowered by one so that it still names the same function.
    if (s == i) com2.select(0);
    else if (s > i) com2.selected = s - 1;
  }
  const bool com4 = com4Support();
  c_.portType[0].visible = c_.portType[1].visible = com4;
  c_.com3FixedType.visible = !com4;
  c_.com4Label.visible = c_.com[kPortCom4].visible = com4;
  // FindPortWithRole does not look at visibility, so a hidden list has to return to "Not used" or
  // its function could still be stored. Type 3, RS485 4-wire, matches what StoreConfigSettings
  // writes when COM4 is not supported.
  if (!com4) {
    c_.portType[0].select(3);
    c_.com[kPortCom4].select(0);
    c_.portType[1].select(3);
  }
  const bool usb = usbSupport();
  c_.usbLabel.visible = c_.com[kPortUsb].visible = c_.usbFixedType.visible = usb;
  if (!usb) c_.com[kPortUsb].select(0);
  c_.configUsb.visible = usb && c_.com[kPortUsb].selected == 1;
}

// The order of the texts is part of the record's meaning: sampler, pressure unit, carrier gas,
// flush cycles and port types are exchanged as plain list indexes. Moving an entry would change
// what already stored values stand for. Data bits, stop bits, parity and detector are translated
// explicitly instead.
void ConfigPresenter::FillSettingLists() {
  // A list of texts without values, emptied first; `selected` -1 selects nothing.
  const auto fill = [](ListControl& list, std::initializer_list<const char*> texts, int selected) {
    list.clear();
    for (const char* t : texts) list.add(t, 0);
    list.select(selected);
  };
  fill(c_.instNr, {"1", "2", "3", "4"}, 0);
  fill(c_.vici, {"None", "Relays (solenoids)", "SSV-VICI"}, 0);
  fill(c_.databits, {"8", "7"}, 0);
  fill(c_.stopbits, {"1", "2"}, 0);
  fill(c_.parity, {"None", "Odd", "Even"}, 0);
  fill(c_.pressUnit, {"kPa", "PSI"}, 0);
  for (auto& list : c_.carrierGas) fill(list, {"Helium", "Hydrogen", "Nitrogen", "Argon"}, -1);
  fill(c_.flushCycles, {"None", "1 cycle", "2 cycles", "3 cycles"}, 1);
  for (auto& list : c_.detector) fill(list, {"TCD", "DMD"}, 0);
  const bool fieldCase = fieldCaseSupport();
  // The function code is used directly as the index into kNames, so the names must stay in the
  // order of the codes. The code is also kept as the entry's value, which lets ports with
  // different choices be searched by function.
  auto ports = [&](int port, std::initializer_list<std::int32_t> codes) {
    static const char* const kNames[] = {"Not used", "SSV-VICI", "LCD", "Modbus", "Modbus Red.", "Field Case"};
    ListControl& list = c_.com[static_cast<std::size_t>(port)];
    list.clear();
    for (std::int32_t code : codes) list.add(kNames[code], code);
    list.select(0);
  };
  ports(kPortCom1, {kFnNotUsed, kFnVici, kFnModbus, kFnModbusRed});
  if (fieldCase) ports(kPortCom2, {kFnNotUsed, kFnVici, kFnLcd, kFnModbus, kFnModbusRed, kFnFieldCase});
  else ports(kPortCom2, {kFnNotUsed, kFnVici, kFnLcd, kFnModbus, kFnModbusRed});
  ports(kPortCom3, {kFnNotUsed, kFnModbus, kFnModbusRed});
  ports(kPortCom4, {kFnNotUsed, kFnModbus, kFnModbusRed});
  ports(kPortUsb, {kFnNotUsed, kFnVici});
  for (auto& list : c_.portType) fill(list, {"RS232", "RS422", "RS485 2-wire", "RS485 4-wire"}, 3);
  const bool com4 = com4Support();
  c_.portType[0].visible = com4;
  c_.com3FixedType.visible = !com4;
  c_.com4Label.visible = c_.com[kPortCom4].visible = c_.portType[1].visible = com4;
  if (!com4) {
    c_.com[kPortCom4].select(0);
    c_.portType[0].select(3);
    c_.portType[1].select(3);
  }
  const bool usb = usbSupport();
  c_.usbLabel.visible = c_.com[kPortUsb].visible = c_.usbFixedType.visible = usb;
  if (!usb) c_.com[kPortUsb].select(0);
  c_.configUsb.visible = usb && c_.com[kPortUsb].selected == 1;
  c_.baudRate.clear();
  // The rate itself is the entry's value, so StoreConfigSettings can write selectedValue without
  // converting the text.
  for (std::int32_t rate : kBaudRates) c_.baudRate.add(std::to_string(rate), rate);
  c_.baudRate.select(3);
}

// Writes the record and leaves the controls alone, so the caller has to show the record
// afterwards.
void ConfigPresenter::InitConfigSettings() {
  CConfig& cfg = config();
  cfg.Hostname(p_.userName);
  cfg.EthernetSelected(true);
  cfg.Serialport(1);
  const char* const address[] = {"192", "168", "100", "100"};
  for (int b = 0; b < 4; ++b) cfg.IPAddress(b, address[b]);
  cfg.ContinuousFlow(false);
  cfg.HeatedSampleInlet(false);
  cfg.PressUnit(0);
  cfg.PeakSimulation(false);
  cfg.FlushCycles(1);
  cfg.ScanTraces(false);
  auto info = cfg.InstrInfo();
  info->IOCFirmware(0.0);
  // Above every firmware threshold, so a new configuration offers every choice.
  info->MPUFirmware(31279.0);
  // Serial number 0 keeps the record in the state without an instrument, which OkClicked refuses
  // until another number is set.
  info->InstSerialNumber(0);
  cfg.StoreStatusIntoParamStore(false);
  cfg.InstNrParamStore(0);
  cfg.AutoSamplerIndex(0);
  cfg.SamplerMaxStreams(0);
  cfg.StartWhenExternalReadyIn(false);
  cfg.MaxRelayAlarms(0);
  cfg.MaxTXEvents(0);
  cfg.MaxDigitalInputs(0);
  cfg.TotalDetectedExtBoards(0);
  cfg.StreamSelectorComPort(0);
  cfg.LCDComport(0);
  cfg.FieldCaseComport(0);
  cfg.ModbusComPort(0);
  cfg.ModbusRedundantComport(0);
  cfg.ModbusSerialBaudrate(9600);
  cfg.ModbusSerialDatabits(8);
  // Stop bits are held as a code, 0 for one and 1 for two, while the data bits above are held as
  // the real number.
  cfg.ModbusSerialStopbits(0);
  cfg.ModbusSerialParity(0);
  cfg.SubnetMask("255.255.255.0");
  cfg.Gateway("192.168.100.1");
  cfg.DomainName("");
  cfg.HostNameOsprey(p_.instrumentName);
  // Channels count from 1 in the record but from 0 in the control arrays, hence the ch - 1
  // wherever the two meet.
  for (int ch = 1; ch <= 4; ++ch) {
    auto chan = cfg.Channel(ch);
    chan->ChanInstalled(true);
    chan->ChanDisabled(false);
    chan->BackflushEnabled(false);
    chan->InjHeatEnabled(false);
    chan->Egc(true);
    chan->CarrierGas(0);
    chan->ChannelName("");
    chan->MaxColTempDbl(180.0);
    auto chanInfo = info->Channel(ch);
    // Firmware 0 marks a channel that has reported nothing; ShowConfigSettings then shows dashes
    // for its serial and part numbers.
    chanInfo->IOEFirmware(0.0);
    chanInfo->AMPartNr(0);
    chanInfo->CCSerial(0);
    chanInfo->ChanPartNr(0);
    chanInfo->ModuleSerialNumber(0);
    chan->DetectorType(0);
  }
}

void ConfigPresenter::ShowPort(int port) {
  const CConfig& cfg = config();
  std::int32_t code = -1;
  // The selector's port counts only with sampler 2, SSV-VICI, so a port number left over from it
  // does not show up once relays are chosen. If the record gives one port to several functions,
  // the first match in this chain is shown.
  if (cfg.StreamSelectorComPort() == port && cfg.AutoSamplerIndex() == 2) code = kFnVici;
  else if (cfg.LCDComport() == port) code = kFnLcd;
  else if (cfg.ModbusComPort() == port) code = kFnModbus;
  else if (cfg.ModbusRedundantComport() == port) code = kFnModbusRed;
  else if (cfg.FieldCaseComport() == port) code = kFnFieldCase;
  ListControl& list = c_.com[static_cast<std::size_t>(port)];
  if (code < 0) {
    list.select(0);
    return;
  }
  // A function the port does not offer leaves the list as it was.
  const int index = list.findItemData(code);
  if (index > 0) list.select(index);
}

// Overwrites the controls from the record, so anything typed but not yet stored is lost.
void ConfigPresenter::ShowConfigSettings() {
  const CConfig& cfg = config();
  const std::string& name = p_.instrumentName;
  const char* mode = nullptr;
  bool hide = false;
  switch (userType_) {
    case 4: mode = " Configuration (R&D)"; break;
    case 3: mode = " Configuration (Admin)"; break;
    case 2: mode = " Configuration (Service)"; hide = true; break;
    case 1: mode = " Configuration (Read Only)"; hide = true; break;
    default: break;
  }
  if (mode != nullptr) c_.caption = name + mode;
  // This only hides; no later call here makes the buttons visible again for another user type.
  if (hide) c_.services.visible = c_.reset.visible = c_.downloadAutomation.visible = c_.download.visible = false;
  c_.resetMPU.text = "Reboot " + name;
  const std::int16_t instNr = cfg.InstNrParamStore();
  if (instNr >= 0 && instNr <= 3) c_.instNr.select(instNr);
  c_.streams.text = std::to_string(cfg.SamplerMaxStreams());
  const std::int16_t sampler = cfg.AutoSamplerIndex();
  if (sampler >= 0 && sampler <= 2) c_.vici.select(sampler);
  for (int port : kPorts) ShowPort(port);
  c_.portType[0].select(cfg.PortTypeCOM3());
  c_.portType[1].select(cfg.PortTypeCOM4());
  c_.baudRate.select(baudIndexOf(cfg.ModbusSerialBaudrate()));
  // Any value but 7 shows as 8 data bits. In the same way stop-bit code 1 shows as "2" and other
  // codes as "1", and an unknown parity shows as "None".
  c_.databits.select(cfg.ModbusSerialDatabits() == 7 ? 1 : 0);
  c_.stopbits.select(cfg.ModbusSerialStopbits() == 1 ? 1 : 0);
  const std::int16_t parity = cfg.ModbusSerialParity();
  c_.parity.select(parity == 1 || parity == 2 ? parity : 0);
  const bool serialSettings = modbusSerialSupport();
  c_.databits.enabled = c_.stopbits.enabled = c_.parity.enabled = serialSettings;
  // The I/O counts as the record holds them (the availability marks come with the board display).
  c_.alarmRelays.text = std::to_string(cfg.MaxRelayAlarms());
  c_.eventRelays.text = std::to_string(cfg.MaxTXEvents());
  c_.digitalInputs.text = std::to_string(cfg.MaxDigitalInputs());
  c_.analogOutputs.text = std::to_string(cfg.Max420mASignals());
  c_.analogInputs.text = std::to_string(cfg.MaxAnalogInputs());
  for (int b = 0; b < 4; ++b) c_.ipAddress[static_cast<std::size_t>(b)].text = keepDigits(cfg.IPAddress(b));
  c_.continuousFlow.checked = cfg.ContinuousFlow();
  c_.heatedSampleLine.checked = cfg.HeatedSampleInlet();
  c_.peakSim.checked = cfg.PeakSimulation();
  const std::int16_t flush = cfg.FlushCycles();
  if (flush <= 3) c_.flushCycles.select(flush);
  c_.pressUnit.select(cfg.PressUnit());
  if (instNr >= 0 && instNr <= 3) c_.instNr.select(instNr);
  c_.externalReadyIn.checked = cfg.StartWhenExternalReadyIn();
  c_.externalStreamControl.checked = cfg.ExternalStreamControl();
  auto info = cfg.InstrInfo();
  for (int ch = 1; ch <= 4; ++ch) {
    const std::size_t i = static_cast<std::size_t>(ch - 1);
    auto chan = cfg.Channel(ch);
    c_.modInstalled[i].checked = chan->ChanInstalled();
    c_.chanDisabled[i].checked = chan->ChanDisabled();
    c_.injHeat[i].checked = chan->InjHeatEnabled();
    c_.backflush[i].checked = chan->BackflushEnabled();
    c_.carrierGas[i].select(chan->CarrierGas());
    c_.chanDesc[i].text = chan->ChannelName();
    c_.maxColTemp[i].text = shortest(chan->MaxColTempDbl());
    // The record's detector code 2 is list index 1, DMD; any other code shows as TCD.
    // StoreConfigSettings makes the reverse translation.
    c_.detector[i].select(chan->DetectorType() == 2 ? 1 : 0);
    auto chanInfo = info->Channel(ch);
    // Without reported firmware the two numbers would be meaningless zeros, so "-" is shown for
    // them.
    const bool reported = chanInfo->IOEFirmware() != 0;
    c_.revChan[i].text = TwoDecimalsOrDash(chanInfo->IOEFirmware());
    c_.serialChan[i].text = reported ? std::to_string(chanInfo->ModuleSerialNumber()) : "-";
    c_.chanPartNr[i].text = reported ? std::to_string(chanInfo->ChanPartNr()) : "-";
  }
  c_.revMPU.text = MpuFirmwareText(info->MPUFirmware());
  c_.ioc.text = TwoDecimalsOrDash(info->IOCFirmware());
  const std::int32_t serial = info->InstSerialNumber();
  c_.serialNr.text = SerialNumberText(serial);
  // A virtual instrument's channel controls keep the state they had.
  if (serial == kManualConfigured) return;
  for (int ch = 1; ch <= 4; ++ch) {
    const std::size_t i = static_cast<std::size_t>(ch - 1);
    auto chan = cfg.Channel(ch);
    const bool installed = chan->ChanInstalled();
    c_.modInstalled[i].enabled = c_.injHeat[i].enabled = c_.backflush[i].enabled = c_.maxColTemp[i].enabled =
        c_.chanDisabled[i].enabled = c_.carrierGas[i].enabled = c_.chanDesc[i].enabled = installed;
    c_.detector[i].visible = installed;
    // Has to follow the general assignment above, which would otherwise switch these three
    // controls back on for an installed DMD channel.
    if (chan->DetectorType() == 2) c_.injHeat[i].enabled = c_.chanDisabled[i].enabled = c_.carrierGas[i].enabled = false;
  }
}

// Serial 0 leaves the hardware editable and the analyser commands off; 1 does the same and also
// switches off address assignment, upload and reset; anything higher reverses the first two.
void ConfigPresenter::SetConfigSettings() {
  const std::int32_t s = config().InstrInfo()->InstSerialNumber();
  c_.hardware.enabled = s <= kManualConfigured;
  c_.calibP.enabled = c_.resetMPU.enabled = c_.download.enabled = c_.downloadAutomation.enabled =
      s > kManualConfigured;
  c_.services.enabled = true;
  if (s == kManualConfigured) c_.ipAssignment.enabled = c_.upload.enabled = c_.reset.enabled = false;
  ShowConfigSettings();
}

// Returns the last port in kPorts order whose list has the role, or 0 if there is none, which the
// record uses for "no port". With Modbus chosen on two ports, count becomes 2 and the caller
// decides whether that is an error.
int ConfigPresenter::FindPortWithRole(std::int32_t role, int& count) const {
  count = 0;
  int found = 0;
  for (int port : kPorts) {
    const ListControl& list = c_.com[static_cast<std::size_t>(port)];
    // A list with nothing selected has no value to compare.
    if (!list.hasSelection()) continue;
    if (list.selectedValue() == role) {
      ++count;
      found = port;
    }
  }
  return found;
}

// Returns 0 when the address is usable and 1 when its first segment is empty or all zeros. The
// record is written before the check, so it holds the new values in both cases.
std::int16_t ConfigPresenter::StoreNetworkSettings(bool withMessage) {
  CConfig& cfg = config();
  cfg.EthernetSelected(true);
  cfg.Serialport(1);
  cfg.InstNrParamStore(static_cast<std::int16_t>(c_.instNr.selected));
  for (int b = 0; b < 4; ++b) cfg.IPAddress(b, c_.ipAddress[static_cast<std::size_t>(b)].text);
  const std::string first = keepDigits(cfg.IPAddress(0));
  // "000" and "" both fail here, while "010" passes because one nonzero digit is enough.
  if (first.find_first_not_of('0') != std::string::npos) return 0;
  if (withMessage) message("Invalid IP address.\nSetup IP address first.", "Communication parameters");
  return 1;
}

// Errors are collected in result instead of ending the method, so the user sees every message at
// once. A result of 1 therefore does not mean the record is unchanged: most settings have been
// written by then.
std::int16_t ConfigPresenter::StoreConfigSettings() {
  CConfig& cfg = config();
  std::int16_t result = StoreNetworkSettings(true);
  cfg.Hostname("");
  cfg.ContinuousFlow(c_.continuousFlow.checked);
  cfg.HeatedSampleInlet(c_.heatedSampleLine.checked);
  cfg.PeakSimulation(c_.peakSim.checked);
  cfg.FlushCycles(static_cast<std::int16_t>(c_.flushCycles.selected));
  cfg.PressUnit(static_cast<std::int16_t>(c_.pressUnit.selected));
  cfg.InstNrParamStore(static_cast<std::int16_t>(c_.instNr.selected));
  cfg.StoreStatusIntoParamStore(true);
  // Must come before the stream check below, because MaxNumberOfStreams takes the kind of selector
  // from the record.
  cfg.AutoSamplerIndex(static_cast<std::int16_t>(c_.vici.selected));
  cfg.StartWhenExternalReadyIn(c_.externalReadyIn.checked);
  cfg.ExternalStreamControl(c_.externalStreamControl.checked);
  int vici = 0, lcd = 0, fieldCase = 0, modbus = 0, modbusRed = 0;
  cfg.StreamSelectorComPort(static_cast<std::int16_t>(FindPortWithRole(kFnVici, vici)));
  cfg.LCDComport(static_cast<std::int16_t>(FindPortWithRole(kFnLcd, lcd)));
  cfg.FieldCaseComport(static_cast<std::int16_t>(FindPortWithRole(kFnFieldCase, fieldCase)));
  cfg.ModbusComPort(static_cast<std::int16_t>(FindPortWithRole(kFnModbus, modbus)));
  cfg.ModbusRedundantComport(static_cast<std::int16_t>(FindPortWithRole(kFnModbusRed, modbusRed)));
  cfg.ModbusSerialBaudrate(c_.baudRate.selectedValue());
  // Without firmware support these three fields keep the values they had in the record.
  if (modbusSerialSupport()) {
    if (c_.databits.selectedText() == "8") cfg.ModbusSerialDatabits(8);
    else if (c_.databits.selectedText() == "7") cfg.ModbusSerialDatabits(7);
    if (c_.stopbits.selectedText() == "1") cfg.ModbusSerialStopbits(0);
    else if (c_.stopbits.selectedText() == "2") cfg.ModbusSerialStopbits(1);
    const std::string parity = c_.parity.selectedText();
    if (parity == "None") cfg.ModbusSerialParity(0);
    else if (parity == "Odd") cfg.ModbusSerialParity(1);
    else if (parity == "Even") cfg.ModbusSerialParity(2);
  }
  if (com4Support()) {
    cfg.PortTypeCOM3(static_cast<std::int16_t>(c_.portType[0].selected));
    cfg.PortTypeCOM4(static_cast<std::int16_t>(c_.portType[1].selected));
  } else {
    cfg.PortTypeCOM3(3);
    cfg.PortTypeCOM4(3);
  }
  // Duplicates are rejected for the functions offered on several ports. LCD and Field Case need no
  // such test, as COM2's list alone offers them.
  if (vici > 1) {
    message("Only one COM port or USB can be used for the VICI valve connection");
    result = 1;
  }
  if (modbus > 1) {
    message("Only one COM port can be used for the primary MODBUS connection");
    result = 1;
  }
  if (modbusRed > 1) {
    message("Only one COM port can be used for the redundant MODBUS connection");
    result = 1;
  }
  const std::int16_t streams = BoxValue(c_.streams.text);
  // A rejected number is not stored, so the record keeps its earlier stream count.
  if (CheckNumberOfStreams(streams, true) != 0) result = 1;
  else cfg.SamplerMaxStreams(streams);
  // Setter and getter share one name in CConfig; the member-pointer types of store and read pick
  // the right overload in the table below.
  struct Count {
    TextControl& box;
    void (CConfig::*store)(std::int16_t);
    std::int16_t (CConfig::*read)() const;
    std::int16_t limit;
  };
  const Count counts[] = {{c_.alarmRelays, &CConfig::MaxRelayAlarms, &CConfig::MaxRelayAlarms, kMaxAlarmRelays},
                          {c_.eventRelays, &CConfig::MaxTXEvents, &CConfig::MaxTXEvents, kMaxTimedRelays},
                          {c_.digitalInputs, &CConfig::MaxDigitalInputs, &CConfig::MaxDigitalInputs, kMaxDigitalInputs}};
  for (const Count& count : counts) {
    (cfg.*count.store)(BoxValue(count.box.text));
    // Typing 50 alarm relays stores 50, reads it back, finds it above 38, then stores 38 and
    // corrects the box to match.
    if ((cfg.*count.read)() > count.limit) {
      (cfg.*count.store)(count.limit);
      count.box.text = std::to_string(count.limit);
    }
  }
  // From here on GetTotalNumberOfAuxTraces returns kAuxTraceCount instead of 0.
  cfg.ScanTraces(true);
  for (int ch = 1; ch <= 4; ++ch) {
    const std::size_t i = static_cast<std::size_t>(ch - 1);
    auto chan = cfg.Channel(ch);
    chan->ChanInstalled(c_.modInstalled[i].checked);
    chan->ChanDisabled(c_.chanDisabled[i].checked);
    chan->InjHeatEnabled(c_.injHeat[i].checked);
    chan->BackflushEnabled(c_.backflush[i].checked);
    chan->ChannelName(c_.chanDesc[i].text);
    chan->CarrierGas(static_cast<std::int16_t>(c_.carrierGas[i].selected));
    if (c_.detector[i].selected == 0) chan->DetectorType(0);
    else if (c_.detector[i].selected == 1) chan->DetectorType(2);
  }
  return result;
}

// Whether a selector is in use comes from the control, its kind from the record: 64 streams for
// relays, 46 for SSV-VICI, and -1 with no selector.
std::int16_t ConfigPresenter::MaxNumberOfStreams() const {
  if (c_.vici.selected <= 0) return -1;
  switch (config().AutoSamplerIndex()) {
    case 1: return 64;
    case 2: return 46;
    default: return 0;
  }
}

// The sign tells the direction: -1 for too low, 1 for too high, 0 for accepted. With relays in the
// record 64 passes and 65 gives 1. Without a selector the number does not matter and any is
// accepted.
std::int16_t ConfigPresenter::CheckNumberOfStreams(std::int16_t streams, bool withMessage) {
  if (c_.vici.selected <= 0) return 0;
  const std::int16_t max = MaxNumberOfStreams();
  std::int16_t result = 0;
  if (streams <= 0) result = -1;
  else if (streams > max) result = 1;
  if (result != 0 && withMessage)
    message("Please enter a number between 0 and including " + std::to_string(max) + " for the number of streams.");
  return result;
}

bool ConfigPresenter::UserSettingsChanged(UserChanges& out) const {
  // Cleared first because the masks below are only added to.
  out = {};
  const CConfig& cfg = config();
  for (int ch = 1; ch <= 4; ++ch) {
    const std::size_t i = static_cast<std::size_t>(ch - 1);
    // Channels not ticked as installed are left out, so their differences ask for no download.
    if (!c_.modInstalled[i].checked) continue;
    auto chan = cfg.Channel(ch);
    // One bit per channel, channel 1 lowest: changes on channels 1 and 3 give 1 + 4 = 5.
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (ch - 1));
    if (chan->CarrierGas() != c_.carrierGas[i].selected) out.carrierGasMask |= bit;
    if (static_cast<bool>(chan->ChanDisabled()) != c_.chanDisabled[i].checked) out.disabledMask |= bit;
  }
  out.continuousFlow = static_cast<bool>(cfg.ContinuousFlow()) != c_.continuousFlow.checked;
  out.peakSimulation = static_cast<bool>(cfg.PeakSimulation()) != c_.peakSim.checked;
  out.flushCycles = cfg.FlushCycles() != c_.flushCycles.selected;
  return out.carrierGasMask != 0 || out.disabledMask != 0 || out.continuousFlow || out.peakSimulation ||
         out.flushCycles;
}

bool ConfigPresenter::AutomationSettingsChanged(AutomationChanges& out) const {
  out = {};
  const CConfig& cfg = config();
  int count = 0;
  // The typed number is compared before BoxValue's rounding, so 2.5 against a stored 2 counts as a
  // change.
  out.streamSelector = cfg.AutoSamplerIndex() != c_.vici.selected ||
                       WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue(c_.streams.text)) !=
                           cfg.SamplerMaxStreams() ||
                       cfg.StreamSelectorComPort() != FindPortWithRole(kFnVici, count);
  out.lcdPort = cfg.LCDComport() != FindPortWithRole(kFnLcd, count);
  if (fieldCaseSupport()) out.fieldCasePort = cfg.FieldCaseComport() != FindPortWithRole(kFnFieldCase, count);
  out.modbusPort = cfg.ModbusComPort() != FindPortWithRole(kFnModbus, count);
  out.modbusRedundantPort = cfg.ModbusRedundantComport() != FindPortWithRole(kFnModbusRed, count);
  // Against what the window showed for the record: a rate the list lacks shows as 9600, and leaving
  // it so changes nothing the user chose.
  out.modbusSerial = baudIndexOf(cfg.ModbusSerialBaudrate()) != c_.baudRate.selected;
  if (modbusSerialSupport()) {
    const std::string data = c_.databits.selectedText(), stop = c_.stopbits.selectedText(),
                      parity = c_.parity.selectedText();
    const std::int16_t d = cfg.ModbusSerialDatabits(), s = cfg.ModbusSerialStopbits(), p = cfg.ModbusSerialParity();
    // Compares record codes with list texts, so stop-bit code 1 belongs to "2". A code outside the
    // known ones matches no test and does not count as a change.
    if ((d == 7 && data != "7") || (d == 8 && data != "8") || (s == 1 && stop != "2") || (s == 0 && stop != "1") ||
        (p == 2 && parity != "Even") || (p == 1 && parity != "Odd") || (p == 0 && parity != "None"))
      out.modbusSerial = true;
  }
  // Without COM4 support the window forces both types to 3, so a difference would not be the
  // user's choice.
  if (com4Support())
    out.portTypes = cfg.PortTypeCOM3() != c_.portType[0].selected || cfg.PortTypeCOM4() != c_.portType[1].selected;
  return out.streamSelector || out.lcdPort || out.modbusPort || out.modbusRedundantPort || out.modbusSerial ||
         out.portTypes || out.fieldCasePort;
}

// The order goes from cheap to costly for the user: address, stream count, then differences from
// the record. It must run before StoreConfigSettings, after which the compared settings would
// match.
bool ConfigPresenter::ValidateConfigSettings() {
  bool result = true;
  for (const TextControl& label : c_.ipAddress) {
    double value = 0;
    const WorkbenchGeneric::CellValue cell(label.text);
    if (!WorkbenchGeneric::IsNumeric(cell, &value) || value < 0 || value > 255) result = false;
  }
  if (!result) {
    message("Please enter a number between 000 and 255 for all segments of the IP address.");
    return false;
  }
  if (CheckNumberOfStreams(BoxValue(c_.streams.text), true) != 0) return false;
  UserChanges user;
  AutomationChanges automation;
  const bool userChanged = UserSettingsChanged(user);
  const bool automationChanged = AutomationSettingsChanged(automation);
  // Nothing to download: the caller stores the window next, once, with its messages.
  if (!userChanged && !automationChanged) return true;
  const std::string one = "This change must be downloaded first.";
  const std::string many = "These changes must be downloaded first.";
  auto prompt = [&](const std::string& first, const std::string& second) {
    p_.messages.show(first + "\n" + second, MsgButtons::OK, MsgIcon::Exclamation, "Store configuration");
    result = false;
  };
  // A real instrument is recognised by the number in the serial text box, not by an open
  // connection. Without one, changed user settings raise no prompt.
  const bool connected = WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue(c_.serialNr.text)) > kManualConfigured;
  if (connected) {
    // The result test stops at the first user setting, while the automation prompts below are not
    // held back by it. If carrier gas, flush cycles and LCD all changed, two boxes appear: carrier
    // gas and LCD.
    if (result && user.carrierGasMask != 0) prompt("Carrier gas selection has changed!", many);
    if (result && user.disabledMask != 0) prompt("Channel Disabled selection has changed!", many);
    if (result && user.continuousFlow) prompt("Continuous Flow selection has changed!", one);
    if (result && user.peakSimulation) prompt("Peak Simulation selection has changed!", one);
    if (result && user.flushCycles) prompt("Flush cycles selection has changed!", one);
  }
  if (automation.streamSelector) prompt("AutoSampler selection changed!", one);
  if (automation.lcdPort) prompt("LCD selection changed!", one);
  if (automation.modbusPort) prompt("Modbus comport changed!", one);
  if (automation.modbusRedundantPort) prompt("Modbus redundant comport changed!", one);
  if (automation.modbusSerial) prompt("Modbus serial settings changed!", one);
  if (automation.portTypes) prompt("Port type of COM3 or COM 4 changed!", one);
  if (automation.fieldCasePort) prompt("Port of field case selection changed!", one);
  return result;
}

std::string ConfigPresenter::FormatConfigSettings() const { return FormatConfigReport(config(), c_.serialNr.text); }

// Counts the ticks in the window, so changes not yet stored are included.
std::int16_t ConfigPresenter::GetTotalNumberOfChromTraces() const {
  std::int16_t n = 0;
  for (const CheckControl& box : c_.modInstalled)
    if (box.checked) ++n;
  return n;
}

std::int16_t ConfigPresenter::GetTotalNumberOfAuxTraces() const { return config().ScanTraces() ? kAuxTraceCount : 0; }

void ConfigPresenter::ComClicked(int port) {
  if (port == kPortUsb) c_.configUsb.visible = c_.com[kPortUsb].selected != 0;
}

bool ConfigPresenter::OkClicked() {
  // A virtual instrument skips this check, as it has no analyser to which changes could be
  // downloaded first.
  if (!c_.offLineInst.checked && !ValidateConfigSettings()) return false;
  if (!GetConfigSettings()) return false;
  // Serial 0 stops here, while the virtual instrument's 1 passes.
  if (config().InstrInfo()->InstSerialNumber() <= 0) {
    message("Invalid configuration.");
    return false;
  }
  auto data = p_.root.IKeldaData();
  data->DKeldaDStoreConfig()->Configured(true);
  // The name uses the serial number given to the constructor, not the one in the record; 12345
  // gives "12345.cfg".
  std::string file = std::to_string(instSerial_) + ".cfg";
  data->StoreConfiguredInstrument(file);
  // QueryClose refuses while Cancel is disabled, so it has to be enabled before the call below.
  c_.cancel.enabled = true;
  return QueryClose();
}

// A disabled Cancel button blocks closing. Once closed_ is set, further calls still return true
// but do not run onDone_ again.
bool ConfigPresenter::QueryClose() {
  if (!c_.cancel.enabled) return false;
  if (!closed_ && onDone_) onDone_();
  closed_ = true;
  return true;
}

}  // namespace configurator
