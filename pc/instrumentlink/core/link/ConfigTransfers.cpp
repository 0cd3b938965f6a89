/*
 * Reads the analyser's configuration into the CConfig object and its channel and instrument
 * records, and writes the changeable part back, both as lists of numbered parameters. A read fills
 * a WorkingList, and its callback turns records into values and stages the setters that store
 * them. Later lists depend on earlier ones: the installed flags choose the channels to ask, the
 * MPU firmware decides which parameters are requested, and the board count sizes the board list.
 * The downloads look at the service switch first and then build their lists from the same object.
 * Single values take a shorter path that raises a message when the read fails.
 */
#include "ConfigTransfers.h"
#include "NeededObject.h"

#include "ClientLibrary.h"
#include "Compatibility.h"
#include "Cp1252.h"
#include "GC.h"
#include "Generic.h"
#include "IOPositions.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace GC {

namespace {

const char* const kUploadConfig = "Upload Config";
const char* const kDownloadUser = "Download Config User";
const char* const kDownloadAutomation = "Download Config Automation";
const char* const kUploadUsb = "Upload USB Config";

constexpr int kConfigChannels = 4;
// Must equal the number of parameters from 829 to 868, because a record's place in the text is its
// parameter number minus 829.
constexpr int kColumnChars = 40;
// Must equal the number of parameters from 903 to 942, because the host name buffer is indexed by
// parameter number minus 903.
constexpr int kHostChars = 40;
constexpr int kNameChars = 20;
constexpr int kUsbSerialChars = 20;
constexpr int kMaxBoards = 8;
constexpr int kMaxSignalInputs = 16;
constexpr int kHighestSignal = 64;
// Serves both as the parameter that is read and as the status the downloads return when it blocks
// them.
constexpr std::int32_t kServiceSwitch = 70;
// Below this MPU firmware, parameter 943 and the whole list of ports and counts are left out;
// below kFirmwareNames the instrument's name and application are not requested.
constexpr double kFirmwareProtocol = 1.22;
constexpr double kFirmwareNames = 2.2;

std::int16_t int16Of(const ParamList& item) { return ToInt16(static_cast<std::int64_t>(item.intvalue)); }
bool isOne(const ParamList& item) { return item.intvalue == 1; }
// The range is tested before the cast, which would otherwise wrap: 256 would become 0 instead of
// raising the overflow error.
std::uint8_t byteOf(const ParamList& item) {
  if (item.intvalue < 0 || item.intvalue > 255) throw RuntimeError(RuntimeError::Overflow);
  return static_cast<std::uint8_t>(item.intvalue);
}
// Byte k of the value, k = 0 the least significant.
int byteAt(std::int32_t value, int k) { return static_cast<int>((static_cast<std::uint32_t>(value) >> (8 * k)) & 0xFFu); }
// The first number of the address is the least significant byte. The value 16820416 is hex
// 0100A8C0, whose bytes from the low end are C0, A8, 00 and 01, giving 192.168.0.1.
std::string dotted(std::int32_t value) {
  std::string text;
  for (int k = 0; k < 4; ++k) text += (k != 0 ? "." : "") + std::to_string(byteAt(value, k));
  return text;
}
// A text read one character per record: the code page's bytes, NULs removed and blanks trimmed.
std::string textOf(const std::string& codes) { return Cp1252::toUtf8(Generic::RemoveNullChars(codes)); }

// Compares with the firmware held in the instrument record, not with a fresh read. During an
// upload the answer is current only after readInstrumentInformation has stored parameter 500.
bool firmwareAtLeast(double version) {
  return needed(needed(Osprey::GetConfig(), "GC")->InstrInfo(), "GC")->MPUFirmware() >= version;
}
bool gate(bool (*check)(EquationType)) { return check(etTrueIfValid); }

// The text of one code per record, appended while the codes lie in 1-255; nothing after the first
// code outside.
class AppendedText {
 public:
  // The end is permanent, so later valid codes are ignored: 65, 0, 66 gives "A". Records must
  // therefore arrive in character order, and a new text needs a new object.
  void add(std::int32_t code) {
    if (ended_ || code < 1 || code > 255) {
      ended_ = true;
      return;
    }
    bytes_ += static_cast<char>(code);
  }
  std::string text() const { return Cp1252::toUtf8(bytes_); }

 private:
  std::string bytes_;
  bool ended_ = false;
};

// A failed read counts as a closed switch, so a download does not go ahead on an unknown state.
bool serviceSwitchOpen() {
  double real = 0.0;
  std::int32_t integer = 0;
  const std::int32_t status =
      Osprey::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, 0, kServiceSwitch, real, integer);
  return status == 0 && integer != 0;
}

// ---- UploadConfig's lists

std::int32_t readInstalledChannels(const ComRef<CConfig>& config) {
  WorkingList list;
  list.Begin();
  // Parameters 502 to 505 stand for channels 1 to 4; the callback gets the channel back by
  // subtracting 501.
  for (int n = 1; n <= kConfigChannels; ++n) list.Add(501 + static_cast<std::uint32_t>(n));
  return ReadList(
      list,
      [&](const ParamList& item, Staging& staging) {
        const auto channel = config->Channel(static_cast<std::int32_t>(item.ParmID) - 501);
        const bool installed = isOne(item);
        // The setter is staged rather than called here, so that a list failing as a whole leaves
        // the fields alone. The lambda captures copies because it may run after the record's
        // locals are gone.
        staging.Store([channel, installed] { channel->ChanInstalled(installed); });
      },
      kUploadConfig);
}

// Asks only the channels marked as installed, so readInstalledChannels must have run before. With
// names set, the forty characters of the channel description are requested too.
std::int32_t readModules(const ComRef<CConfig>& config, bool names) {
  WorkingList list;
  list.Begin(false);
  for (int n = 1; n <= kConfigChannels; ++n) {
    if (!config->Channel(n)->ChanInstalled()) continue;
    const auto ch = static_cast<std::uint32_t>(n);
    for (std::uint32_t parm : {219u, 200u, 879u, 878u, 701u, 201u}) list.Add(parm, ch);
    if (names)
      for (std::uint32_t parm = 829; parm <= 868; ++parm) list.Add(parm, ch);
    list.Add(870, ch);
    list.Add(875, ch);
  }
  // One flag for the whole instrument, gathered over the channels: a single channel reporting 1 is
  // enough to set it.
  bool peakSimulation = false;
  // Indexed by channel number, so slot 0 stays unused. The texts start as NULs, and a code outside
  // 0-255 leaves its NUL in place, which textOf later removes.
  std::array<std::string, kConfigChannels + 1> columns;
  for (auto& c : columns) c.assign(kColumnChars, '\0');
  const std::int32_t status = ReadList(
      list,
      [&](const ParamList& item, Staging& staging) {
        const int n = static_cast<int>(item.Channel);
        const auto channel = config->Channel(n);
        switch (item.ParmID) {
          case 219:
            peakSimulation = peakSimulation || isOne(item);
            break;
          case 200: {
            const bool v = isOne(item);
            staging.Store([channel, v] { channel->ChanDisabled(v); });
            break;
          }
          case 879: {
            const bool v = isOne(item);
            staging.Store([channel, v] { channel->InjHeatEnabled(v); });
            break;
          }
          case 878: {
            const bool v = isOne(item);
            staging.Store([channel, v] { channel->BackflushEnabled(v); });
            break;
          }
          case 701: {
            // The parameter's sense is the reverse of the field's: 0 stores true, and anything
            // else stores false.
            const bool v = item.intvalue == 0;
            staging.Store([channel, v] { channel->Egc(v); });
            break;
          }
          case 201: {
            // Values from 4 up become 0 before any conversion, so a large value such as 70000
            // gives 0 rather than an overflow error. A value of 3 is kept.
            const std::int16_t v = item.intvalue >= 4 ? std::int16_t{0} : int16Of(item);
            staging.Store([channel, v] { channel->CarrierGas(v); });
            break;
          }
          case 870: {
            const double v = item.realvalue;
            staging.Store([channel, v] { channel->MaxColTempDbl(v); });
            break;
          }
          case 875: {
            // Anything outside 0 to 2 becomes 0, again tested before the conversion so that it
            // cannot overflow.
            const std::int16_t v = item.intvalue >= 0 && item.intvalue <= 2 ? int16Of(item) : std::int16_t{0};
            staging.Store([channel, v] { channel->DetectorType(v); });
            break;
          }
          default: {
            // 829-868: the column description, one character per parameter.
            if (item.intvalue >= 0 && item.intvalue <= 255)
              columns[static_cast<std::size_t>(n)][item.ParmID - 829] = static_cast<char>(item.intvalue);
            // The description's last parameter triggers the store, which relies on the records
            // being handled in the order they were added. For channel 2, for example, 829 fills
            // place 0 and 868 fills place 39 of columns[2] before the text is taken.
            if (item.ParmID == 868) {
              const std::string name = textOf(columns[static_cast<std::size_t>(n)]);
              staging.Store([channel, name] { channel->ChannelName(name); });
            }
          }
        }
      },
      kUploadConfig);
  // The flag was gathered outside the staging, so it needs its own status test. A failure of
  // single items still counts as a list that was read; with other failures the old value stays.
  if (status == 0 || status == kListItemFailure) config->PeakSimulation(peakSimulation);
  return status;
}

// Needs the installed flags from readInstalledChannels, and stores the MPU firmware that
// firmwareAtLeast uses for the lists after it.
std::int32_t readInstrumentInformation(const ComRef<CConfig>& config) {
  const auto info = needed(config->InstrInfo(), "GC");
  WorkingList list;
  list.Begin(false);
  for (std::uint32_t parm : {9u, 602u, 2u, 3u, 500u, 501u}) list.Add(parm);
  // Taken once before the read, so that the requests and the clearing afterwards work from the
  // same set of channels.
  std::array<bool, kConfigChannels + 1> installed{};
  for (int n = 1; n <= kConfigChannels; ++n) installed[static_cast<std::size_t>(n)] = config->Channel(n)->ChanInstalled();
  for (int n = 1; n <= kConfigChannels; ++n)
    if (installed[static_cast<std::size_t>(n)]) list.Add(505 + static_cast<std::uint32_t>(n));
  for (int n = 1; n <= kConfigChannels; ++n)
    if (installed[static_cast<std::size_t>(n)])
      for (std::uint32_t parm : {826u, 715u, 827u, 828u}) list.Add(parm, static_cast<std::uint32_t>(n));
  list.Add(601);
  bool flushActive = false;
  const std::int32_t status = ReadList(
      list,
      [&](const ParamList& item, Staging& staging) {
        const auto channelInfo = info->Channel(static_cast<std::int32_t>(item.Channel));
        switch (item.ParmID) {
          case 9: {
            const bool v = isOne(item);
            staging.Store([config, v] { config->ContinuousFlow(v); });
            break;
          }
          case 602: {
            const bool v = isOne(item);
            staging.Store([config, v] { config->HeatedSampleInlet(v); });
            break;
          }
          case 2:
            // Kept in a local for parameter 3, which follows in the list; changing the order of 2
            // and 3 would make the cycle count always 0.
            flushActive = isOne(item);
            break;
          case 3: {
            // Without an active flush the count is stored as 0, whatever parameter 3 holds. With 2
            // reading 0 and 3 reading 5 the field becomes 0, and DownloadConfigUser later takes
            // that 0 as flush off.
            const std::int16_t v = flushActive ? int16Of(item) : std::int16_t{0};
            staging.Store([config, v] { config->FlushCycles(v); });
            break;
          }
          case 500: {
            const double v = item.realvalue;
            staging.Store([info, v] { info->MPUFirmware(v); });
            break;
          }
          case 501: {
            const double v = item.realvalue;
            staging.Store([info, v] { info->IOCFirmware(v); });
            break;
          }
          case 826: {
            const std::int32_t v = item.intvalue;
            staging.Store([channelInfo, v] { channelInfo->ModuleSerialNumber(v); });
            break;
          }
          case 715: {
            const std::int32_t v = item.intvalue;
            staging.Store([channelInfo, v] { channelInfo->CCSerial(v); });
            break;
          }
          case 827: {
            const std::int32_t v = item.intvalue;
            staging.Store([channelInfo, v] { channelInfo->AMPartNr(v); });
            break;
          }
          case 828: {
            const std::int32_t v = item.intvalue;
            staging.Store([channelInfo, v] { channelInfo->ChanPartNr(v); });
            break;
          }
          case 601: {
            const std::int32_t v = item.intvalue;
            staging.Store([info, v] { info->InstSerialNumber(v); });
            break;
          }
          default: {
            // 506-509: the channels' firmware.
            const double v = item.realvalue;
            // These records were added without a channel, so the channel comes from the parameter
            // number: 507 belongs to channel 2.
            const auto firmwareOf = info->Channel(static_cast<std::int32_t>(item.ParmID) - 505);
            staging.Store([firmwareOf, v] { firmwareOf->IOEFirmware(v); });
          }
        }
      },
      kUploadConfig);
  if (status == 0 || status == kListItemFailure) {
    for (int n = 1; n <= kConfigChannels; ++n) {
      // Absent channels had no records in the list, so these fields are set to 0 here instead of
      // keeping values from an earlier upload.
      if (installed[static_cast<std::size_t>(n)]) continue;
      const auto channelInfo = info->Channel(n);
      channelInfo->IOEFirmware(0.0);
      channelInfo->CCSerial(0);
      channelInfo->ModuleSerialNumber(0);
      channelInfo->AMPartNr(0);
    }
  }
  return status;
}

// Both firmware tests are made before the list is built, so readInstrumentInformation has to come
// first. The result of the second one also decides afterwards how the names are set.
std::int32_t readNetworkAndNames(const ComRef<CConfig>& config, bool wired) {
  const auto info = needed(config->InstrInfo(), "GC");
  const bool protocol = firmwareAtLeast(kFirmwareProtocol);
  const bool names = firmwareAtLeast(kFirmwareNames);
  WorkingList list;
  list.Begin();
  // The last argument chooses the network interface whose address is read: 0 for wired, 1
  // otherwise.
  list.Add(900, 0, wired ? 0 : 1);
  list.Add(901);
  list.Add(902);
  for (std::uint32_t parm = 903; parm <= 942; ++parm) list.Add(parm);
  list.Add(59);
  if (protocol) list.Add(943);
  if (names) {
    // All twenty characters of 533 are added in step order, then all of 534, since AppendedText
    // builds its text in arrival order.
    for (std::uint32_t parm : {533u, 534u})
      for (std::uint32_t step = 0; step < kNameChars; ++step) list.Add(parm, 0, step);
  }
  std::string host(kHostChars, '\0');
  bool hostEnded = false;
  // One flag per record, by list position. It is sized from the finished list, so a record added
  // below this line would have no flag.
  std::vector<bool> keep(static_cast<std::size_t>(list.Count()), true);
  AppendedText name, application;
  const std::int32_t status = ReadList(
      list,
      [&](const ParamList& item, Staging& staging) {
        switch (item.ParmID) {
          case 900: {
            std::array<std::string, 4> parts;
            for (int k = 0; k < 4; ++k) parts[static_cast<std::size_t>(k)] = std::to_string(byteAt(item.intvalue, k));
            // Apart from the address the session connects to: a reconnect goes where the user
            // connected, not where the analyser believes it is.
            staging.Store([config, parts] {
              for (int k = 0; k < 4; ++k) config->ReportedIPAddress(k, parts[static_cast<std::size_t>(k)]);
            });
            break;
          }
          case 901: {
            const std::string v = dotted(item.intvalue);
            staging.Store([config, v] { config->SubnetMask(v); });
            break;
          }
          case 902: {
            const std::string v = dotted(item.intvalue);
            staging.Store([config, v] { config->Gateway(v); });
            break;
          }
          case 59: {
            const std::int32_t v = item.intvalue;
            staging.Store([info, v] { info->DiskSize(v); });
            break;
          }
          case 943:
            // A value of 0 or less is not stored, and the selection already in the configuration
            // stays.
            if (item.intvalue > 0) {
              const std::int32_t v = item.intvalue;
              staging.Store([config, v] { config->ProtocolSelection(v); });
            }
            break;
          case 533:
            name.add(item.intvalue);
            break;
          case 534:
            application.add(item.intvalue);
            break;
          default: {
            // 903-942: the host name, up to and with its first NUL.
            const int index = static_cast<int>(&item - list.data());
            if (hostEnded) {
              keep[static_cast<std::size_t>(index)] = false;
            } else {
              // A code outside 0-255 is taken as 0 and so ends the name. With 71, 67, 49, 0 in 903
              // to 906 the name is "GC1", and the records 907 to 942 are neither used nor checked.
              const std::int32_t code = item.intvalue >= 0 && item.intvalue <= 255 ? item.intvalue : 0;
              host[item.ParmID - 903] = static_cast<char>(code);
              hostEnded = code == 0;
            }
            // Reached even when the name ended earlier, so a short name is stored as well.
            if (item.ParmID == 942) {
              const std::string v = textOf(host);
              staging.Store([config, v] { config->HostNameOsprey(v); });
            }
          }
        }
      },
      kUploadConfig, [&](int index, const ParamList& item) -> std::optional<std::int32_t> {
        // Returning no number leaves the record's status out of account, so a failure behind the
        // end of the host name does not spoil the list.
        if (!keep[static_cast<std::size_t>(index)]) return std::nullopt;
        return static_cast<std::int32_t>(item.ParmID);
      });
  if (status == 0 || status == kListItemFailure) {
    // The names are set after the read because they were gathered in locals. An empty name gets a
    // default, and firmware below 2.2, which was not asked, gets a fixed name and an empty
    // application.
    if (names) {
      const std::string n = name.text();
      config->InstrumentName(n.empty() ? "Osprey-GC" : n);
      config->InstrumentApplication(application.text());
    } else {
      config->InstrumentName("Osprey");
      config->InstrumentApplication("");
    }
  }
  return status;
}

// Ties a count parameter to its highest accepted value, inclusive, and to the CConfig setter that
// takes it. The one table serves both to request the counts and to recognise their records, so a
// new count needs just a row here.
struct CountRange {
  std::uint32_t parm;
  std::int32_t highest;
  void (CConfig::*let)(std::int16_t);
};
const std::array<CountRange, 9> kCounts = {{
    {45, 65, &CConfig::TotalDetectedDigOutputs},
    {85, 67, &CConfig::TotalDetectedDigInputs},
    {48, 64, &CConfig::TotalDetected420mA},
    {42, 8, &CConfig::TotalDetectedExtBoards},
    {2046, 38, &CConfig::MaxRelayAlarms},
    {2047, 6, &CConfig::MaxTXEvents},
    {2048, 16, &CConfig::MaxDigitalInputs},
    {2049, 20, &CConfig::Max420mASignals},
    {2050, 6, &CConfig::MaxAnalogInputs},
}};

// The optional groups are added under the same Compatibility checks as in
// DownloadConfigAutomation; keep the two in step. Parameter 38 has to stay ahead of 525, whose
// meaning depends on it.
std::int32_t readPortsAndCounts(const ComRef<CConfig>& config) {
  const auto info = needed(config->InstrInfo(), "GC");
  WorkingList list;
  list.Begin();
  for (std::uint32_t parm : {38u, 525u, 10001u, 521u, 524u, 11001u, 8009u, 8010u, 8000u}) list.Add(parm);
  if (gate(Compatibility::CheckVersionModbusParamSet1))
    for (std::uint32_t parm : {8020u, 8021u, 8022u}) list.Add(parm);
  if (gate(Compatibility::CheckVersionCOM4))
    for (std::uint32_t parm : {8500u, 8501u}) list.Add(parm);
  if (gate(Compatibility::CheckVersionUSB_VICI)) list.Add(690);
  if (gate(Compatibility::CheckVersionFIELD_CASE)) list.Add(10101);
  for (const CountRange& c : kCounts) list.Add(c.parm);

  std::vector<bool> keep(static_cast<std::size_t>(list.Count()), true);
  std::int16_t samplerIndex = 0;
  // Shared path for the plain 16-bit fields. The conversion happens before the staging, so a value
  // that does not fit fails the list before its setter is queued.
  const auto int16Field = [&](void (CConfig::*let)(std::int16_t), const ParamList& item, Staging& staging) {
    const std::int16_t v = int16Of(item);
    staging.Store([config, let, v] { ((*config).*let)(v); });
  };
  const std::int32_t status = ReadList(
      list,
      [&](const ParamList& item, Staging& staging) {
        switch (item.ParmID) {
          case 38:
            // The index is also kept in a local, because the staged setter may not have run when
            // 525 is handled. Values above 2 become 0.
            samplerIndex = item.intvalue > 2 ? std::int16_t{0} : int16Of(item);
            staging.Store([config, v = samplerIndex] { config->AutoSamplerIndex(v); });
            break;
          case 525: {
            // The parameter is inverted and counts only with a sampler: index 2 and 525 reading 0
            // give true, while index 0 gives false whatever 525 reads. DownloadConfigAutomation
            // applies the reverse.
            const bool v = item.intvalue == 0 && samplerIndex > 0;
            staging.Store([config, v] { config->ExternalStreamControl(v); });
            break;
          }
          case 10001: int16Field(&CConfig::StreamSelectorComPort, item, staging); break;
          case 521: {
            const bool v = isOne(item);
            staging.Store([config, v] { config->StartWhenExternalReadyIn(v); });
            break;
          }
          case 524: {
            const std::int16_t v = item.intvalue > 524 ? std::int16_t{1} : int16Of(item);
            staging.Store([config, v] { config->SamplerMaxStreams(v); });
            break;
          }
          case 11001: int16Field(&CConfig::LCDComport, item, staging); break;
          case 8009: int16Field(&CConfig::ModbusComPort, item, staging); break;
          case 8010: int16Field(&CConfig::ModbusRedundantComport, item, staging); break;
          case 8000: {
            const std::int32_t v = item.intvalue;
            staging.Store([config, v] { config->ModbusSerialBaudrate(v); });
            break;
          }
          case 8020: int16Field(&CConfig::ModbusSerialDatabits, item, staging); break;
          case 8021: int16Field(&CConfig::ModbusSerialStopbits, item, staging); break;
          case 8022: int16Field(&CConfig::ModbusSerialParity, item, staging); break;
          case 8500: int16Field(&CConfig::PortTypeCOM3, item, staging); break;
          case 8501: int16Field(&CConfig::PortTypeCOM4, item, staging); break;
          case 690: {
            const std::uint8_t v = byteOf(item);
            staging.Store([info, v] { info->MainboardRevisionID(v); });
            break;
          }
          case 10101: int16Field(&CConfig::FieldCaseComport, item, staging); break;
          default:
            for (const CountRange& c : kCounts) {
              if (c.parm != item.ParmID) continue;
              // A count outside its range is 0, and its record's status is not looked at.
              const bool inRange = item.intvalue >= 0 && item.intvalue <= c.highest;
              keep[static_cast<std::size_t>(&item - list.data())] = inRange;
              const std::int16_t v = inRange ? static_cast<std::int16_t>(item.intvalue) : std::int16_t{0};
              staging.Store([config, let = c.let, v] { ((*config).*let)(v); });
            }
        }
      },
      kUploadConfig, [&](int index, const ParamList& item) -> std::optional<std::int32_t> {
        if (!keep[static_cast<std::size_t>(index)]) return std::nullopt;
        return static_cast<std::int32_t>(item.ParmID);
      });
  return status;
}

std::int32_t readBoards(const ComRef<CConfig>& config) {
  // All slots are cleared at once, not staged, so that boards from an earlier upload do not remain
  // when fewer or none are found.
  for (std::int16_t b = 0; b < kMaxBoards; ++b) {
    config->TypeBoard(b, 0);
    config->BoardAddress(b, 0);
  }
  // The count comes from the configuration, where readPortsAndCounts stores parameter 42. When
  // that list was not read, the count held before is used.
  const std::int16_t boards = config->TotalDetectedExtBoards();
  // A count beyond the eight board slots (a configuration not read from this analyser) addresses none.
  if (boards <= 0 || boards > kMaxBoards) return 0;
  WorkingList list;
  list.Begin(false);
  for (std::uint32_t n = 1; n <= static_cast<std::uint32_t>(boards); ++n) {
    list.Add(43, n);
    list.Add(44, n);
  }
  return ReadList(
      list,
      [&](const ParamList& item, Staging& staging) {
        // Boards are numbered from 1 in the list and from 0 in the configuration, so board 1 fills
        // slot 0.
        const auto board = static_cast<std::int16_t>(item.Channel - 1);
        const std::int16_t v = int16Of(item);
        if (item.ParmID == 43)
          staging.Store([config, board, v] { config->TypeBoard(board, v); });
        else
          staging.Store([config, board, v] { config->BoardAddress(board, v); });
      },
      kUploadConfig);
}

}  // namespace

// The order of the lists is fixed by what they pass on through the configuration: installed flags,
// then MPU firmware, then board count. A failing list does not stop the ones after it; KeepFirst
// retains the first non-zero status for the caller.
std::int32_t UploadConfig(bool bLoadAnalChanNames, bool bWiredNetwork) {
  const auto config = needed(Osprey::GetConfig(), "GC");
  const auto status = needed(Osprey::GetStatus(), "GC");
  // These resets act immediately, before any read. If a list then fails as a whole, its fields
  // hold these starting values and not those of the previous upload.
  config->ContinuousFlow(false);
  config->HeatedSampleInlet(false);
  for (int n = 1; n <= kConfigChannels; ++n) {
    const auto channel = config->Channel(n);
    channel->ChanInstalled(false);
    channel->ChanDisabled(false);
    channel->InjHeatEnabled(false);
    channel->BackflushEnabled(false);
    channel->Egc(true);
    channel->CarrierGas(0);
    channel->MaxColTempDbl(180.0);
    // Names are cleared only when they will be read again; otherwise the present ones are kept.
    if (bLoadAnalChanNames) channel->ChannelName("");
  }
  status->StoreErrorNr(0);
  std::int32_t result = 0;
  KeepFirst(result, readInstalledChannels(config));
  KeepFirst(result, readModules(config, bLoadAnalChanNames));
  KeepFirst(result, readInstrumentInformation(config));
  KeepFirst(result, readNetworkAndNames(config, bWiredNetwork));
  // The test must stand after readInstrumentInformation, which refreshes the firmware it compares.
  if (firmwareAtLeast(kFirmwareProtocol)) KeepFirst(result, readPortsAndCounts(config));
  KeepFirst(result, readBoards(config));
  return result;
}

std::int32_t DownloadConfigUser() {
  const auto config = needed(Osprey::GetConfig(), "GC");
  if (!serviceSwitchOpen()) return kServiceSwitch;
  needed(Osprey::GetStatus(), "GC")->StoreErrorNr(0);
  WorkingList list;
  list.Begin();
  list.Add(9).intvalue = Generic::BoolToInt(config->ContinuousFlow());
  const std::int16_t flushCycles = config->FlushCycles();
  // The count is split into a switch and a number: 5 cycles write 2 as 1 and 3 as 5, while 0
  // writes 2 as 0 and does not touch 3.
  list.Add(2).intvalue = flushCycles != 0 ? 1 : 0;
  if (flushCycles != 0) list.Add(3).intvalue = flushCycles;
  if (firmwareAtLeast(kFirmwareProtocol)) list.Add(943).intvalue = config->ProtocolSelection();
  for (int n = 1; n <= kConfigChannels; ++n) {
    const auto channel = config->Channel(n);
    if (!channel->ChanInstalled()) continue;
    const auto ch = static_cast<std::uint32_t>(n);
    list.Add(200, ch).intvalue = Generic::BoolToInt(channel->ChanDisabled());
    // The one instrument-wide flag is written to each installed channel, the counterpart of
    // readModules, which joins the channels' flags into one.
    list.Add(219, ch).intvalue = Generic::BoolToInt(config->PeakSimulation());
    // The carrier gas of a disabled channel is not written.
    if (!channel->ChanDisabled()) list.Add(201, ch).intvalue = channel->CarrierGas();
  }
  return WriteList(list, kDownloadUser);
}

std::int32_t DownloadConfigAutomation() {
  const auto config = needed(Osprey::GetConfig(), "GC");
  if (!serviceSwitchOpen()) return kServiceSwitch;
  needed(Osprey::GetStatus(), "GC")->StoreErrorNr(0);
  WorkingList list;
  list.Begin();
  // Becomes 1 only with a sampler chosen and no external stream control: index 2 with control off
  // writes 1, index 0 writes 0.
  list.Add(525).intvalue = config->AutoSamplerIndex() > 0 && !config->ExternalStreamControl() ? 1 : 0;
  list.Add(38).intvalue = config->AutoSamplerIndex();
  list.Add(524).intvalue = config->SamplerMaxStreams();
  list.Add(10001).intvalue = config->StreamSelectorComPort();
  list.Add(11001).intvalue = config->LCDComport();
  if (gate(Compatibility::CheckVersionFIELD_CASE)) list.Add(10101).intvalue = config->FieldCaseComport();
  list.Add(8009).intvalue = config->ModbusComPort();
  list.Add(8010).intvalue = config->ModbusRedundantComport();
  list.Add(8000).intvalue = config->ModbusSerialBaudrate();
  if (gate(Compatibility::CheckVersionModbusParamSet1)) {
    list.Add(8020).intvalue = config->ModbusSerialDatabits();
    list.Add(8021).intvalue = config->ModbusSerialStopbits();
    list.Add(8022).intvalue = config->ModbusSerialParity();
  }
  if (gate(Compatibility::CheckVersionCOM4)) {
    list.Add(8500).intvalue = config->PortTypeCOM3();
    list.Add(8501).intvalue = config->PortTypeCOM4();
  }
  list.Add(521).intvalue = Generic::BoolToInt(config->StartWhenExternalReadyIn());
  list.Add(2046).intvalue = config->MaxRelayAlarms();
  list.Add(2047).intvalue = config->MaxTXEvents();
  list.Add(2048).intvalue = config->MaxDigitalInputs();
  list.Add(2049).intvalue = config->Max420mASignals();
  list.Add(2050).intvalue = config->MaxAnalogInputs();
  std::int32_t result = WriteList(list, kDownloadAutomation);

  // The number of inputs limits the signal records below, so at most the first sixteen inputs get
  // one.
  const std::int16_t inputs = config->MaxDigitalInputs();
  list.Begin();
  list.Add(2000).intvalue = inputs;
  // After a failed first write the second list carries parameter 2000 alone.
  if (result == 0) {
    std::int16_t first = 0;
    std::string text;
    DIOposition::GetIOPosition(DIOposition::ioDigitalInput, 1, first, text);
    std::int32_t signal = first;
    // Inputs take consecutive signal numbers from the first digital input's position, and numbers
    // outside 0-64 are written as 0. With a first position of 60 and 8 inputs, inputs 1 to 5 get
    // 60 to 64 and inputs 6 to 8 get 0.
    for (int j = 1; j <= kMaxSignalInputs && j <= inputs; ++j, ++signal)
      list.Add(2054, static_cast<std::uint32_t>(j)).intvalue = signal < 0 || signal > kHighestSignal ? 0 : signal;
  }
  // Both writes count: a failed first write is not hidden by a second one that succeeds.
  KeepFirst(result, WriteList(list, kDownloadAutomation));
  return result;
}

// Firmware without the table is a success with nothing changed. Otherwise the sizes are read
// first, because they decide whether and how many entries are read.
std::int32_t UploadUSBConfiguration() {
  if (!gate(Compatibility::CheckVersionUSB_VICI)) return 0;
  const auto config = needed(Osprey::GetConfig(), "GC");
  const auto info = needed(config->InstrInfo(), "GC");
  WorkingList list;
  list.Begin();
  list.Add(690);
  list.Add(13000);
  list.Add(13001);
  std::int32_t result = ReadList(
      list,
      [&](const ParamList& item, Staging& staging) {
        if (item.ParmID == 690) {
          const std::uint8_t v = byteOf(item);
          staging.Store([info, v] { info->MainboardRevisionID(v); });
        } else if (item.ParmID == 13000) {
          const std::int16_t v = int16Of(item);
          staging.Store([config, v] { config->USBDeviceActualListSize(v); });
        } else {
          const std::int16_t v = int16Of(item);
          staging.Store([config, v] { config->USBDeviceMaximumListSize(v); });
        }
      },
      kUploadUsb);
  // Without the sizes the table cannot be walked, so the old entries stay; a failure of single
  // items goes on with the sizes now held.
  if (result != 0 && result != kListItemFailure) return result;
  // The record holds at most 15 entries: the loops never address beyond them.
  const std::int16_t devices = std::min<std::int16_t>(config->USBDeviceMaximumListSize(), CConfig::kMaxUsbDevices);
  for (std::int16_t e = 0; e < devices; ++e) {
    config->USBDeviceSerialNumber(e, "");
    config->USBDeviceIsDetected(e, false);
  }
  // The actual size decides only whether the entries are read. If it is above 0, every entry up to
  // the maximum size is asked, so detected devices need not be at the front.
  if (config->USBDeviceActualListSize() <= 0) return result;
  for (std::int16_t e = 0; e < devices; ++e) {
    list.Begin(false);
    const auto entry = static_cast<std::uint32_t>(e);
    for (std::uint32_t step = 0; step < kUsbSerialChars; ++step) list.Add(13002, entry, step);
    // Must follow the serial number's twenty characters, since its record completes the entry.
    list.Add(13003, entry);
    // A new text for each entry, because an ended AppendedText takes no more characters.
    AppendedText serial;
    const std::int32_t status = ReadList(
        list,
        [&](const ParamList& item, Staging& staging) {
          if (item.ParmID == 13002) {
            serial.add(item.intvalue);
          } else {
            const bool detected = isOne(item);
            // The text is copied when this record is handled, and both fields are staged together,
            // so serial number and detected flag come from the same list.
            staging.Store([config, e, text = serial.text(), detected] {
              config->USBDeviceSerialNumber(e, text);
              config->USBDeviceIsDetected(e, detected);
            });
          }
        },
        kUploadUsb);
    KeepFirst(result, status);
    // A list that failed as a whole ends the loop and is reported, leaving the remaining entries
    // cleared. A failure of single items is kept in the result and the next entry is read.
    if (status != 0 && status != kListItemFailure) {
      MainServer::ReportReadParamListError(status, list.Count(), list, kUploadUsb);
      break;
    }
  }
  return result;
}

namespace {

// Clears the stored error, reads one parameter and records its status. StoreParamError runs before
// the message is built, because the message takes the parameter number back from the status
// object.
std::int32_t uploadSingle(std::int32_t parm, const char* text, std::int32_t& integer) {
  const auto store = needed(Osprey::GetStatus(), "GC");
  store->StoreErrorNr(0);
  double real = 0.0;
  const std::int32_t status = Osprey::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, 0, parm, real, integer);
  StoreParamError(parm, status);
  if (status != 0)
    MainServer::RaiseMessage(std::string(text) + "; Error=" + std::to_string(status) +
                                 " on paramID=" + std::to_string(store->StoreParmID()),
                             MainServer::kPlain);
  return status;
}

}  // namespace

std::int32_t UploadInstSerial(std::int32_t& lInstSerial) {
  // Starts at 0, so the caller gets 0 and not a leftover value if a failed read does not touch it.
  std::int32_t integer = 0;
  const std::int32_t status = uploadSingle(601, "Upload Instrument Serial#", integer);
  lInstSerial = integer;
  return status;
}

std::int32_t UploadInstrumentState(std::int32_t& lInstState) {
  std::int32_t integer = 0;
  const std::int32_t status = uploadSingle(102, "Upload Instrument State", integer);
  if (status == 0) lInstState = integer;
  return status;
}

}  // namespace GC
