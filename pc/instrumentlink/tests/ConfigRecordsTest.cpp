// The configuration records: the 4172-byte sequence against the independent reader and the
// emulator's own reading of the configuration file, the special accessors, change notification
// and files.
#include "ConfigRecords.h"
#include "InstrumentLinkVersion.h"
#include "PcFileReader.h"
#include "ProConfig.h"
#include "RecordTestSupport.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using recordtest::bytesOf;
using recordtest::readFrom;
using recordtest::runtimeErrorOf;

// Passing true makes DataPut append the sub-parts to the 2352-byte main record: four channels of
// 342 bytes, the InstrInfo record of 100 and four channel infos of 88, which adds up to 4172
// bytes.
std::vector<std::uint8_t> sequenceOf(const CConfig& c) {
  return bytesOf([&](std::int16_t n) { c.DataPut(n, true); });
}

// Seventeen significant digits are enough to tell any two different doubles apart, so comparing
// the texts is as strict as comparing the values. A value such as 99.25 still prints short.
std::string doubleText(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// Sets every property of a CConfig (sub-parts included) to a value of its own and notes what the
// independent reader must find, by its field names.
struct Filler {
  // Field name as the independent reader spells it, mapped to the text expected for its value. The
  // offset test compares this map with the decoded fields in both directions, so a new field in
  // the layout needs an entry here as well.
  std::map<std::string, std::string> want;
  // One counter feeds the numbers and the numbered texts, so two of these fields that changed
  // places would show up. It starts at 1 to keep the values apart from the zeros of a new record.
  int next = 1;

  std::int16_t i16(const std::string& name) {
    const auto v = static_cast<std::int16_t>(next++);
    want[name] = std::to_string(v);
    return v;
  }
  std::int32_t i32(const std::string& name) {
    // The base of 100000 does not fit in 16 bits, so a field stored or read at half its width
    // would give a different number.
    const std::int32_t v = 100000 + next++;
    want[name] = std::to_string(v);
    return v;
  }
  double f64(const std::string& name) {
    // A quarter is exact in binary, so the value passes through the file without rounding.
    const double v = next++ + 0.25;
    want[name] = doubleText(v);
    return v;
  }
  bool boolean(const std::string& name) {
    // True is stored as a 16-bit -1, in the Visual Basic manner, and the reader reports the stored
    // number instead of a truth value.
    want[name] = "-1";
    return true;
  }
  std::string text(const std::string& name, std::size_t n) {
    const std::string v = "T" + std::to_string(next++);
    // The expected value is the hex of the whole field, padding included, so stray bytes behind
    // the text are noticed too.
    want[name] = pcfile::hex(pcfile::fixedField(v, n));
    return v;
  }

  // The order of the calls decides which number each field gets, not where it is stored.
  // Serialport gets 1, Hostname "T2" and, much later, CarrierGas of channel 1 gets 58. Offsets are
  // left to the setters, except for the two fields written straight into the record.
  void fill(CConfig& c) {
    const std::string m = "Config.";
    c.EthernetSelected(boolean(m + "EthernetSelected"));
    c.Serialport(i16(m + "Serialport"));
    for (int k = 0; k < 4; ++k) {
      // The four address parts are texts of at most three characters, here "10" to "13", and not
      // numbers.
      const std::string v = std::to_string(10 + k);
      c.IPAddress(k, v);
      want[m + "IPAddress[" + std::to_string(k) + "]"] = pcfile::hex(pcfile::fixedField(v, 3));
    }
    c.UseWIFI(boolean(m + "UseWIFI"));
    c.Hostname(text(m + "Hostname", 256));
    c.Gateway(text(m + "Gateway", 256));
    c.SubnetMask(text(m + "SubnetMask", 256));
    c.DomainName(text(m + "DomainName", 256));
    c.HostNameOsprey(text(m + "HostNameOsprey", 256));
    c.record().letInt32(1296, i32(m + "Reserved1"));  // no property: written back as read
    c.ProtocolSelection(i32(m + "ProtocolSelection"));
    c.ClientClass(i16(m + "ClientClass"));
    c.ClientName(text(m + "ClientName", 256));
    c.ClientPassword(text(m + "ClientPassword", 256));
    c.ContinuousFlow(boolean(m + "ContinuousFlow"));
    c.HeatedSampleInlet(boolean(m + "HeatedSampleInlet"));
    c.PressUnit(i16(m + "PressUnit"));
    c.PeakSimulation(boolean(m + "PeakSimulation"));
    c.FlushCycles(i16(m + "FlushCycles"));
    c.ScanTraces(boolean(m + "ScanTraces"));
    c.InstNrParamStore(i16(m + "InstNrParamStore"));
    c.StoreStatusIntoParamStore(boolean(m + "StoreStatusIntoParamStore"));
    c.AutoSamplerIndex(i16(m + "AutoSamplerIndex"));
    c.ExternalStreamControl(boolean(m + "ExternalStreamControl"));
    c.StartWhenExternalReadyIn(boolean(m + "StartWhenExternalReadyIn"));
    c.SamplerMaxStreams(i16(m + "SamplerMaxStreams"));
    c.MaxRelayAlarms(i16(m + "MaxRelayAlarms"));
    c.MaxTXEvents(i16(m + "MaxTXEvents"));
    c.TotalDetectedDigOutputs(i16(m + "TotalDetectedDigOutputs"));
    c.TotalDetectedDigInputs(i16(m + "TotalDetectedDigInputs"));
    c.TotalDetected420mA(i16(m + "TotalDetected420mA"));
    c.MaxDigitalInputs(i16(m + "MaxDigitalInputs"));
    c.Max420mASignals(i16(m + "Max420mASignals"));
    c.MaxAnalogInputs(i16(m + "MaxAnalogInputs"));
    c.TotalDetectedExtBoards(i16(m + "TotalDetectedExtBoards"));
    for (std::int16_t b = 0; b < 8; ++b) {
      c.TypeBoard(b, i16(m + "TypeBoard[" + std::to_string(b) + "]"));
      c.BoardAddress(b, i16(m + "BoardAddress[" + std::to_string(b) + "]"));
    }
    c.StreamSelectorComPort(i16(m + "StreamSelectorComPort"));
    c.LCDComport(i16(m + "LCDComport"));
    c.FieldCaseComport(i16(m + "FieldCaseComport"));
    c.ModbusComPort(i16(m + "ModbusComPort"));
    c.ModbusRedundantComport(i16(m + "ModbusRedundantComport"));
    c.ModbusSerialBaudrate(i32(m + "ModbusSerialBaudrate"));
    c.DNS1(i32(m + "DNS1"));
    c.DNS2(i32(m + "DNS2"));
    c.ModbusSerialDatabits(i16(m + "ModbusSerialDatabits"));
    c.ModbusSerialStopbits(i16(m + "ModbusSerialStopbits"));
    c.ModbusSerialParity(i16(m + "ModbusSerialParity"));
    c.InstrumentName(text(m + "InstrumentName", 20));
    c.InstrumentApplication(text(m + "InstrumentApplication", 20));
    c.PortTypeCOM3(i16(m + "PortTypeCOM3"));
    c.PortTypeCOM4(i16(m + "PortTypeCOM4"));
    // ExtRecordPresent is set through its raw offset. It becomes 57, and any sequence written
    // afterwards must still leave the extended record out.
    c.record().letInt16(1962, i16(m + "ExtRecordPresent"));
    // Reserved areas are expected as zeros, because nothing here sets them. They are still listed,
    // since the reader reports them as fields and a field without an entry fails the offset test.
    want[m + "ReservedText"] = pcfile::hex(std::string(384, '\0'));
    for (int n = 1; n <= 4; ++n) {
      auto ch = c.Channel(n);
      const std::string p = "Channel" + std::to_string(n) + ".";
      ch->ChanInstalled(boolean(p + "ChanInstalled"));
      ch->ChanDisabled(boolean(p + "ChanDisabled"));
      ch->InjHeatEnabled(boolean(p + "InjHeatEnabled"));
      ch->BackflushEnabled(boolean(p + "BackflushEnabled"));
      ch->Egc(boolean(p + "Egc"));
      ch->CarrierGas(i16(p + "CarrierGas"));
      ch->ChannelName(text(p + "ChannelName", 256));
      ch->MaxColTempInt(i16(p + "MaxColTempInt"));
      ch->MaxColTempDbl(f64(p + "MaxColTempDbl"));
      ch->DetectorType(i16(p + "DetectorType"));
      want[p + "ReservedText"] = pcfile::hex(std::string(62, '\0'));
      auto ci = c.InstrInfo()->Channel(n);
      const std::string q = "ChannelInfo" + std::to_string(n) + ".";
      ci->ModuleSerialNumber(i32(q + "ModuleSerialNumber"));
      ci->IOEFirmware(f64(q + "IOEFirmware"));
      ci->CCSerial(i32(q + "CCSerial"));
      ci->AMPartNr(i32(q + "AMPartNr"));
      ci->ChanPartNr(i32(q + "ChanPartNr"));
      want[q + "ReservedText"] = pcfile::hex(std::string(64, '\0'));
    }
    auto info = c.InstrInfo();
    info->InstSerialNumber(i32("InstrInfo.InstSerialNumber"));
    // This value, 99.25, can only be found in the written bytes: the getter answers with the
    // library's own version, whatever is stored.
    info->DriverVersion(f64("InstrInfo.DriverVersion"));
    info->GCDLLversion(f64("InstrInfo.GCDLLversion"));
    info->MPUFirmware(f64("InstrInfo.MPUFirmware"));
    info->IOCFirmware(f64("InstrInfo.IOCFirmware"));
    info->DiskSize(i32("InstrInfo.DiskSize"));
    // The field is a single byte while the expectation keeps the uncut number. The counter stands
    // at 104 here, so both agree; fields added above must not push it past 255.
    info->MainboardRevisionID(static_cast<std::uint8_t>(i16("InstrInfo.MainboardRevisionID")));
    want["InstrInfo.ReservedText"] = pcfile::hex(std::string(59, '\0'));
  }
};

class ConfigRecordsTest : public ::testing::Test {
 protected:
  // File numbers are shared by the whole process. Closing them here keeps a test that stopped
  // early from leaving an open file to the next one, and it happens before the temporary root is
  // destroyed.
  void TearDown() override { FileNumbers::CloseAll(); }
  testsupport::TempRoot root;
};

TEST_F(ConfigRecordsTest, ANewConfigWritesZerosAndReadsEmptyTexts) {
  auto fresh = createObject<CConfig>();
  const auto bytes = sequenceOf(*fresh);
  ASSERT_EQ(4172u, bytes.size());
  EXPECT_EQ(std::vector<std::uint8_t>(4172, 0), bytes);

  auto c = createObject<CConfig>();
  // The object is filled first, so that the empty texts and zeros checked below must come from
  // reading the zero image and not from the state of a new object.
  Filler().fill(*c);
  readFrom(bytes, [&](std::int16_t n) { c->DataGet(n, true); });
  EXPECT_EQ("", c->Hostname());
  EXPECT_EQ("", c->ClientPassword());
  EXPECT_EQ("", c->IPAddress(0));
  EXPECT_EQ("", c->InstrumentApplication());
  EXPECT_EQ("", c->Channel(4)->ChannelName());
  EXPECT_EQ(0, c->InstrInfo()->Channel(4)->ChanPartNr());
  EXPECT_FALSE(c->EthernetSelected());
}

TEST_F(ConfigRecordsTest, EveryFieldLiesAtItsOffsetAndReadsBack) {
  auto c = createObject<CConfig>();
  Filler filler;
  filler.fill(*c);
  const auto bytes = sequenceOf(*c);
  ASSERT_EQ(4172u, bytes.size());
  const std::string path = root.dir() + "/sequence.bin";
  recordtest::writeFile(path, bytes);
  // The decoder works from the file alone and shares no object with CConfig, so a wrong offset
  // used alike by DataPut and DataGet cannot cancel itself out.
  const auto fields = pcfile::decode("ConfigSequence", path);

  for (const auto& [name, value] : filler.want) {
    SCOPED_TRACE(name);
    ASSERT_EQ(1u, fields.count(name));
    EXPECT_EQ(value, fields.at(name).value);
  }
  // The reverse check: a field known to the reader but missing from the filler fails, so the loop
  // above cannot pass over it in silence.
  for (const auto& [name, field] : fields) EXPECT_EQ(1u, filler.want.count(name)) << name << " not set by the test";
  // Where the records and a few fields lie.
  const std::pair<const char*, long> offsets[] = {
      {"Config.EthernetSelected", 0}, {"Config.Reserved1", 1296}, {"Config.ProtocolSelection", 1300},
      {"Config.HeatedSampleInlet", 1820}, {"Config.UseWIFI", 1966}, {"Channel1.ChanInstalled", 2352},
      {"Channel2.ChanInstalled", 2352 + 342}, {"Channel4.MaxColTempDbl", 2352 + 3 * 342 + 270},
      {"InstrInfo.InstSerialNumber", 3720}, {"ChannelInfo1.ModuleSerialNumber", 3820},
      {"ChannelInfo3.ChanPartNr", 3820 + 2 * 88 + 20},
  };
  // The sub-records follow each other without gaps or alignment padding. MaxColTempDbl of channel
  // 4, for example, lies at 2352 + 3 * 342 + 270 = 3648, and ChanPartNr of channel info 3 at 3820
  // + 2 * 88 + 20 = 4016.
  for (const auto& [name, offset] : offsets) EXPECT_EQ(offset, fields.at(name).offset) << name;

  // Read back into a fresh object: every record equal, every property as set.
  auto back = createObject<CConfig>();
  EXPECT_EQ(4172, readFrom(bytes, [&](std::int16_t n) { back->DataGet(n, true); }));
  // Comparing whole records also covers bytes that no property shows, such as Reserved1 and the
  // stored driver version. The getters below are samples on top of that.
  EXPECT_TRUE(back->record().sameAs(c->record()));
  for (int n = 1; n <= 4; ++n) {
    EXPECT_TRUE(back->Channel(n)->record().sameAs(c->Channel(n)->record())) << n;
    EXPECT_TRUE(back->InstrInfo()->Channel(n)->record().sameAs(c->InstrInfo()->Channel(n)->record())) << n;
  }
  EXPECT_TRUE(back->InstrInfo()->record().sameAs(c->InstrInfo()->record()));
  EXPECT_EQ(c->Hostname(), back->Hostname());
  EXPECT_EQ(c->IPAddress(3), back->IPAddress(3));
  EXPECT_EQ(c->TypeBoard(7), back->TypeBoard(7));
  EXPECT_EQ(c->Channel(3)->MaxColTempDbl(), back->Channel(3)->MaxColTempDbl());
  EXPECT_EQ(c->InstrInfo()->MainboardRevisionID(), back->InstrInfo()->MainboardRevisionID());
}

TEST_F(ConfigRecordsTest, FixedTextFields) {
  auto c = createObject<CConfig>();
  c->Hostname("abc");
  // Hostname starts at 16, behind two 16-bit fields and four address parts of three bytes each.
  const auto* host = c->record().data() + 16;
  EXPECT_EQ(pcfile::fixedField("abc", 256), std::string(reinterpret_cast<const char*>(host), 256));
  EXPECT_EQ("abc", c->Hostname());
  // The text has 250 + 10 = 260 characters. The field keeps the first 256, ending in "012345", and
  // has no room left for a terminator, so the getter must stop at the field's end.
  const std::string long300 = std::string(250, 'n') + "0123456789";
  c->Channel(1)->ChannelName(long300);
  EXPECT_EQ(long300.substr(0, 256), c->Channel(1)->ChannelName());
  // Twenty characters fill the field exactly, from 1918 to 1937. A terminator written behind them
  // would land in InstrumentApplication at 1938.
  c->InstrumentName(std::string(20, 'i'));
  EXPECT_EQ(std::string(20, 'i'), c->InstrumentName());
  EXPECT_EQ(0, c->record().getInt16(1938));  // the neighbour field untouched
  // Text that is too long is cut without an error: only three characters of "1921" fit.
  c->IPAddress(0, "1921");
  EXPECT_EQ("192", c->IPAddress(0));
  c->IPAddress(1, "7");
  EXPECT_EQ("7", c->IPAddress(1));
  // A short text is followed by a zero byte and then a space. The explicit length 3 is needed
  // because the expected literal contains a zero. The second address part starts at 4 + 3 = 7.
  EXPECT_EQ(std::string("7\0 ", 3), std::string(reinterpret_cast<const char*>(c->record().data()) + 7, 3));
  c->Hostname("Zürich");
  EXPECT_EQ("Zürich", c->Hostname());
  // In the record the umlaut takes one byte, 0xFC, its code in Latin-1 and Windows-1252, while the
  // getter must return the text just as it was passed in.
  EXPECT_EQ(0xFC, c->record().data()[16 + 1]);
}

TEST_F(ConfigRecordsTest, SpecialAccessors) {
  auto c = createObject<CConfig>();
  const auto unchanged = [&] { return !c->IsDataChanged(true); };
  struct Case {
    const char* what;
    std::function<void()> action;
    // Expected runtime error number; 0 means that the call returns normally and the bad index is
    // simply ignored.
    int error;
  };
  // Bad indexes are handled in two ways. IPAddress and the USB lists ignore them, while TypeBoard
  // and BoardAddress raise error 9, "Subscript out of range", for reading as well as for writing.
  // Callers may depend on either, so the two must not be merged.
  const Case refusals[] = {
      {"IPAddress(4) let", [&] { c->IPAddress(4, "1"); }, 0},
      {"IPAddress(-1) let", [&] { c->IPAddress(-1, "1"); }, 0},
      {"TypeBoard(8) let", [&] { c->TypeBoard(8, 1); }, 9},
      {"TypeBoard(8) get", [&] { c->TypeBoard(8); }, 9},
      {"BoardAddress(-1) let", [&] { c->BoardAddress(-1, 1); }, 9},
      {"BoardAddress(-1) get", [&] { c->BoardAddress(-1); }, 9},
      {"USBDeviceSerialNumber(15) let", [&] { c->USBDeviceSerialNumber(15, "x"); }, 0},
      {"USBDeviceIsDetected(15) let", [&] { c->USBDeviceIsDetected(15, true); }, 0},
      {"USBDeviceIsDetected(-1) let", [&] { c->USBDeviceIsDetected(-1, true); }, 0},
  };
  const auto extBefore = c->extRecord().data()[0];
  for (const Case& k : refusals) {
    EXPECT_EQ(k.error, runtimeErrorOf(k.action)) << k.what;
    EXPECT_TRUE(unchanged()) << k.what;
  }
  // IsDataChanged does not report changes to the extended record, so the ignored USB writes have
  // to be checked on its bytes.
  EXPECT_EQ(std::vector<std::uint8_t>(CConfig::kExtRecordSize, 0),
            std::vector<std::uint8_t>(c->extRecord().data(), c->extRecord().data() + CConfig::kExtRecordSize));
  EXPECT_EQ(extBefore, c->extRecord().data()[0]);
  EXPECT_EQ("", c->IPAddress(4));
  EXPECT_EQ("", c->USBDeviceSerialNumber(15));
  EXPECT_FALSE(c->USBDeviceIsDetected(15));
  EXPECT_NO_THROW(c->TypeBoard(7, 3));
  EXPECT_EQ(3, c->TypeBoard(7));

  // Values above 15 read back as 15, so 16 and 20 both give 15. There is no lower limit: -3 comes
  // back as -3.
  const std::pair<std::int16_t, std::int16_t> maxSizes[] = {{20, 15}, {15, 15}, {16, 15}, {-3, -3}, {0, 0}};
  for (const auto& [set, read] : maxSizes) {
    c->USBDeviceMaximumListSize(set);
    EXPECT_EQ(read, c->USBDeviceMaximumListSize()) << set;
  }
  // Index 14 is the last one accepted; 15 was ignored above.
  c->USBDeviceSerialNumber(14, "SN-14");
  c->USBDeviceIsDetected(14, true);
  EXPECT_EQ("SN-14", c->USBDeviceSerialNumber(14));
  EXPECT_TRUE(c->USBDeviceIsDetected(14));

  // Channel numbers run from 1 to 4. Outside that range the result is a null pointer and not an
  // error, so callers with an unchecked number must test it.
  EXPECT_EQ(nullptr, c->Channel(0));
  EXPECT_EQ(nullptr, c->Channel(5));
  EXPECT_EQ(nullptr, c->InstrInfo()->Channel(0));
  EXPECT_EQ(nullptr, c->InstrInfo()->Channel(5));
  for (int n = 1; n <= 4; ++n) {
    // Repeated calls must hand out the same object, because subscribers and pending changes belong
    // to it. A new wrapper for each call would lose both.
    EXPECT_EQ(c->Channel(n).get(), c->Channel(n).get());
    EXPECT_EQ(n, c->Channel(n)->ChannelNumber());
    EXPECT_EQ(n, c->InstrInfo()->Channel(n)->ChannelNumber());
  }
  EXPECT_EQ(c->InstrInfo().get(), c->InstrInfo().get());

  // A channel counts as used when it is installed and not disabled.
  const std::tuple<bool, bool, bool> used[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  for (const auto& [installed, disabled, isUsed] : used) {
    c->Channel(2)->ChanInstalled(installed);
    c->Channel(2)->ChanDisabled(disabled);
    EXPECT_EQ(isUsed, c->Channel(2)->IsUsed()) << installed << disabled;
  }
}

TEST_F(ConfigRecordsTest, DriverVersionReadsTheLibrarysOwn) {
  // The number is major + minor / 100 + revision / 100000: 4 + 0.03 + 0.00015 = 4.03015, and 12 +
  // 0.34 + 0.005 = 12.345.
  EXPECT_EQ(4.03015, InstrumentLinkVersion::AsNumber(4, 3, 15));
  EXPECT_EQ(1.0, InstrumentLinkVersion::AsNumber(1, 0, 0));
  EXPECT_EQ(12.345, InstrumentLinkVersion::AsNumber(12, 34, 500));
  auto c = createObject<CConfig>();
  auto info = c->InstrInfo();
  const double own = InstrumentLinkVersion::Current();
  // The setter does store 9.5 at offset 4 of the record, yet the getter keeps answering with the
  // running library's version. The stored number must also survive writing and reading, which the
  // second object shows.
  info->DriverVersion(9.5);
  EXPECT_EQ(own, info->DriverVersion());
  EXPECT_EQ(9.5, info->record().getDouble(4));
  auto image = sequenceOf(*c);
  auto other = createObject<CConfig>();
  readFrom(image, [&](std::int16_t n) { other->DataGet(n, true); });
  EXPECT_EQ(own, other->InstrInfo()->DriverVersion());
  EXPECT_EQ(9.5, other->InstrInfo()->record().getDouble(4));
}

// Records every event of a CConfig, its channels and its InstrInfo as text.
struct ConfigLog : CConfigEvents {
  explicit ConfigLog(std::vector<std::string>& log, std::string who) : log(log), who(std::move(who)) {}
  void DataChanged() override { log.push_back(who + ".DataChanged"); }
  void DataChangedChannel(EChannel n) override { log.push_back(who + ".DataChangedChannel(" + std::to_string(n) + ")"); }
  void DataChangedInstrumentInfo() override { log.push_back(who + ".DataChangedInstrumentInfo"); }
  std::vector<std::string>& log;
  std::string who;
};
struct InfoLog : CInstrumentInfoEvents {
  explicit InfoLog(std::vector<std::string>& log, std::string who) : log(log), who(std::move(who)) {}
  void DataChanged() override { log.push_back(who + ".DataChanged"); }
  void DataChangedChannel(EChannel n) override { log.push_back(who + ".DataChangedChannel(" + std::to_string(n) + ")"); }
  std::vector<std::string>& log;
  std::string who;
};
struct PlainLog : DataChangedSink {
  explicit PlainLog(std::vector<std::string>& log, std::string who) : log(log), who(std::move(who)) {}
  void DataChanged() override { log.push_back(who + ".DataChanged"); }
  std::vector<std::string>& log;
  std::string who;
};

// Each sink is attached to the very object that raises the event. This works only because Channel
// and InstrInfo return the same objects on later calls.
void subscribeAll(CConfig& c, std::vector<std::string>& log) {
  c.Events().advise(std::make_shared<ConfigLog>(log, "Config"));
  c.InstrInfo()->Events().advise(std::make_shared<InfoLog>(log, "Info"));
  for (int n = 1; n <= 4; ++n) {
    c.Channel(n)->Events().advise(std::make_shared<PlainLog>(log, "Channel" + std::to_string(n)));
    c.InstrInfo()->Channel(n)->Events().advise(std::make_shared<PlainLog>(log, "ChannelInfo" + std::to_string(n)));
  }
}

TEST_F(ConfigRecordsTest, ChangeNotification) {
  struct Case {
    const char* what;
    std::function<void(CConfig&)> change;
    // Expected answer of IsDataChanged(false), which looks at the main record alone; with true the
    // sub-parts count as well.
    bool changedAlone;
    std::vector<std::string> events;
  };
  // Events go from the outside in: a change in channel info 4 is reported by Config, then Info,
  // then the channel info itself. In the last case MPUFirmware is set first, yet channel 1 is
  // reported first, so RaiseDataChanged follows its own fixed order. Changing only the extended
  // record raises nothing.
  const Case cases[] = {
      {"nothing", [](CConfig&) {}, false, {}},
      {"DetectorType of channel 2", [](CConfig& c) { c.Channel(2)->DetectorType(2); }, false,
       {"Config.DataChangedChannel(2)", "Channel2.DataChanged"}},
      {"Hostname", [](CConfig& c) { c.Hostname("h"); }, true, {"Config.DataChanged"}},
      {"extended record only", [](CConfig& c) { c.USBDeviceActualListSize(3); }, false, {}},
      {"ChanPartNr of channel 4", [](CConfig& c) { c.InstrInfo()->Channel(4)->ChanPartNr(1); }, false,
       {"Config.DataChangedInstrumentInfo", "Info.DataChangedChannel(4)", "ChannelInfo4.DataChanged"}},
      {"MPUFirmware and channel 1", [](CConfig& c) { c.InstrInfo()->MPUFirmware(4.0); c.Channel(1)->Egc(true); }, false,
       {"Config.DataChangedChannel(1)", "Channel1.DataChanged", "Config.DataChangedInstrumentInfo", "Info.DataChanged"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = createObject<CConfig>();
    std::vector<std::string> log;
    subscribeAll(*c, log);
    k.change(*c);
    // Setters only mark the change. The log fills when RaiseDataChanged is called, which also
    // clears the marks, so a second call must stay silent.
    EXPECT_EQ(!k.events.empty(), c->IsDataChanged(true));
    EXPECT_EQ(k.changedAlone, c->IsDataChanged(false));
    c->RaiseDataChanged();
    EXPECT_EQ(k.events, log);
    EXPECT_FALSE(c->IsDataChanged(true));
    log.clear();
    c->RaiseDataChanged();
    EXPECT_TRUE(log.empty());
  }
}

TEST_F(ConfigRecordsTest, ExtendedRecordOnlyWhileExtRecordPresent) {
  auto c = createObject<CConfig>();
  c->USBDeviceActualListSize(2);
  c->USBDeviceSerialNumber(0, "A1");
  // ExtRecordPresent 0: nothing written, the position stays.
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n, std::vector<std::uint8_t>(10, 0xAB));
  // Starting in the middle of a file filled with 0xAB makes a moved position visible as well as a
  // changed byte.
  FileNumbers::Seek(n, 4);
  c->DataPutExt(n, true);
  EXPECT_EQ(4, FileNumbers::Position(n));
  EXPECT_EQ(std::vector<std::uint8_t>(10, 0xAB), FileNumbers::MemoryImage(n));
  c->DataGetExt(n, true);
  // Had DataGetExt read anything, the list size would now come from the 0xAB bytes instead of
  // being 2.
  EXPECT_EQ(2, c->USBDeviceActualListSize());
  FileNumbers::Close(n);

  c->record().letInt16(1962, 1);
  const auto ext = bytesOf([&](std::int16_t f) { c->DataPutExt(f, false); });
  ASSERT_EQ(734u, ext.size());
  EXPECT_EQ(2, ext[0]);
  EXPECT_EQ('A', ext[4]);
  auto other = createObject<CConfig>();
  // The reading object needs the flag too. On a new object it is 0, and DataGetExt would leave the
  // extended record alone.
  other->record().letInt16(1962, 1);
  readFrom(ext, [&](std::int16_t f) { other->DataGetExt(f, false); });
  EXPECT_EQ("A1", other->USBDeviceSerialNumber(0));
  // The sequence never holds the extended record.
  EXPECT_EQ(4172u, sequenceOf(*c).size());
}

TEST_F(ConfigRecordsTest, AShortFileIsRefusedAndChangesNothing) {
  auto source = createObject<CConfig>();
  Filler().fill(*source);
  const auto full = sequenceOf(*source);
  // The cuts fall at an empty file, inside the main record, exactly behind it, and one byte before
  // the end. The last two show that a complete main record is not taken over when sub-parts were
  // asked for and are missing.
  for (const std::size_t cut : {std::size_t{0}, std::size_t{100}, std::size_t{2352}, std::size_t{4171}}) {
    SCOPED_TRACE(cut);
    auto c = createObject<CConfig>();
    c->Hostname("kept");
    c->InstrInfo()->Channel(4)->CCSerial(77);
    const std::vector<std::uint8_t> part(full.begin(), full.begin() + static_cast<long>(cut));
    // Stays at -1 if DataGet does not throw, so the check for position 0 cannot pass by accident.
    std::int64_t position = -1;
    // Error 62 is "Input past end of file". The position has to be taken before the file is
    // closed, and the exception is thrown on so that runtimeErrorOf still sees its number.
    EXPECT_EQ(62, runtimeErrorOf([&] {
                const std::int16_t f = FileNumbers::FreeFile();
                FileNumbers::OpenMemory(f, part);
                try {
                  c->DataGet(f, true);
                } catch (...) {
                  position = FileNumbers::Position(f);
                  FileNumbers::Close(f);
                  throw;
                }
              }));
    EXPECT_EQ(0, position);
    EXPECT_EQ("kept", c->Hostname());
    // With the cut at 4171 the bytes of channel 1 are all there and hold 58 for CarrierGas. Zero
    // here means that nothing is taken over unless everything can be read.
    EXPECT_EQ(0, c->Channel(1)->CarrierGas());
    EXPECT_EQ(77, c->InstrInfo()->Channel(4)->CCSerial());
  }
  // Without sub-parts the main record alone is enough.
  auto c = createObject<CConfig>();
  const std::vector<std::uint8_t> main(full.begin(), full.begin() + 2352);
  EXPECT_EQ(2352, readFrom(main, [&](std::int16_t f) { c->DataGet(f, false); }));
  EXPECT_EQ(source->Hostname(), c->Hostname());
}

TEST_F(ConfigRecordsTest, FileNumberZeroOrLessDoesNothing) {
  auto c = createObject<CConfig>();
  c->Hostname("x");
  // Zero and negative numbers stand for no file: the calls must return without an error and leave
  // the object as it was, for the sub-parts as well as for the whole configuration.
  for (std::int16_t n : {0, -5}) {
    c->DataPut(n, true);
    c->DataGet(n, true);
    c->DataPutExt(n, true);
    c->DataGetExt(n, true);
    c->InstrInfo()->DataGet(n, true);
    c->Channel(1)->DataGet(n);
  }
  EXPECT_EQ("x", c->Hostname());
}

// ---- the emulator's side of the configuration file

std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(ConfigRecordsTest, DecodesTheEmulatorsConfigurationFile) {
  const std::string path = root.dir() + "/12345.cfg";
  // The channels option is a bit mask: 5 is binary 101, so channels 1 and 3 are installed. The
  // path is quoted because the command goes through the shell.
  const std::string command = std::string(EMUCFG) + " --serial 12345 --channels 5 --max-col-temp 3=150 '" + path + "'";
  ASSERT_EQ(0, std::system(command.c_str()));
  const auto file = readAll(path);
  ASSERT_EQ(4512u, file.size());
  auto c = createObject<CConfig>();
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenBinary(n, path, FileNumbers::Access::Read);
  // Skips the 340 bytes in front of the sequence; 340 + 4172 gives the 4512 bytes checked above.
  // Being at the end of the file after DataGet shows that the sequence is its last part.
  FileNumbers::Seek(n, 340);
  c->DataGet(n, true);
  EXPECT_TRUE(FileNumbers::Eof(n));
  FileNumbers::Close(n);
  EXPECT_EQ(12345, c->InstrInfo()->InstSerialNumber());
  const bool installed[] = {true, false, true, false};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(installed[k - 1], c->Channel(k)->ChanInstalled()) << k;
  EXPECT_EQ(150.0, c->Channel(3)->MaxColTempDbl());
}

TEST_F(ConfigRecordsTest, AFileWrittenHereLoadsInTheEmulator) {
  auto c = createObject<CConfig>();
  c->HeatedSampleInlet(true);
  c->InstrInfo()->InstSerialNumber(4711);
  c->Channel(2)->ChanInstalled(true);
  c->Channel(2)->BackflushEnabled(true);
  c->Channel(2)->MaxColTempDbl(210.5);
  c->Channel(2)->ChannelName("Column B");
  c->Channel(4)->ChanInstalled(true);
  c->Channel(4)->InjHeatEnabled(true);
  c->InstrInfo()->Channel(4)->ModuleSerialNumber(444);
  c->InstrInfo()->Channel(4)->AMPartNr(555);
  c->InstrInfo()->Channel(4)->ChanPartNr(666);
  // The configuration file's framing: file header (type, version, date, information text) and the
  // configured-instrument record, then the sequence.
  std::vector<std::uint8_t> file(272 + 68, 0);
  const std::uint32_t type = 0x7FFF0001;
  // The type is written with its lowest byte first: 01 00 FF 7F.
  for (int b = 0; b < 4; ++b) file[b] = static_cast<std::uint8_t>(type >> (8 * b));
  file[4] = 1;
  const auto sequence = sequenceOf(*c);
  file.insert(file.end(), sequence.begin(), sequence.end());
  ASSERT_EQ(4512u, file.size());
  const std::string path = root.dir() + "/4711.cfg";
  recordtest::writeFile(path, file);

  ASSERT_EQ(0, ProConfigLoad(path.c_str()));
  EXPECT_EQ(4711, ProConfigInstrumentSerialNumber());
  // Channel n sets bit n - 1, so channels 2 and 4 give 2 + 8 = 10.
  EXPECT_EQ(2 | 8, ProConfigInstalledMask());
  EXPECT_TRUE(ProConfigBackflush(2));
  EXPECT_FALSE(ProConfigInjectorHeating(2));
  EXPECT_TRUE(ProConfigInjectorHeating(4));
  EXPECT_EQ(210.5, ProConfigMaxTemperature(2));
  // True is stored as -1, so the test asks only for a value other than zero.
  EXPECT_NE(0, ProConfigHeatedSampleLine());
  EXPECT_EQ('C', ProConfigColumnDescrChar(2, 0));
  EXPECT_EQ(444, ProConfigModuleSerialNumber(4));
  // The two part numbers are easy to mix up: the emulator's module part number comes from AMPartNr
  // and its channel part number from ChanPartNr. Different values, 555 and 666, would reveal a
  // swap.
  EXPECT_EQ(555, ProConfigModulePartNumber(4));
  EXPECT_EQ(666, ProConfigChannelPartNumber(4));
}

}  // namespace
