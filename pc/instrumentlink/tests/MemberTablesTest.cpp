// The record classes' dispatch interfaces against their published member lists:
// names in slot order, kinds (P get/let, G get only, M method) and the id scheme.
#include "CAppStatus.h"
#include "ConfigRecords.h"
#include "DetectorData.h"
#include "StatusRecords.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// "P Name" a get/let property, "G Name" get only, "M Name" a method.
std::vector<std::string> slotsOf(const MemberTable& t) {
  // A property is listed through its get entry, so a get and let pair gives one string and the
  // list stays as long as the published one. The order of the table is kept, which makes a moved
  // member a failure and not just a missing one.
  std::vector<std::string> out;
  for (const auto& m : t.members()) {
    switch (m.kind) {
      case MemberTable::Kind::PropertyGet:
        // The second lookup tells the two property kinds apart: IPAddress also has a let entry and
        // becomes "P IPAddress", while Channel has none and becomes "G Channel".
        out.push_back((t.find(m.name, MemberTable::Kind::PropertyLet) ? "P " : "G ") + m.name);
        break;
      case MemberTable::Kind::Method: out.push_back("M " + m.name); break;
      // Let entries end here, since the get of the same name has already accounted for them;
      // adding them would list such a property twice.
      default: break;
    }
  }
  return out;
}

std::vector<std::string> eventsOf(const MemberTable& t) {
  std::vector<std::string> out;
  // The event's id is part of the text, as in "2 DataChangedChannel", so a renumbered event fails
  // as well as a renamed or moved one.
  for (const auto& e : t.events()) out.push_back(std::to_string(e.dispId) + " " + e.name);
  return out;
}

// Cuts at the commas and strips the spaces in front of an item, so the expected lists can be
// wrapped over several source lines. "P Egc, M IsUsed" gives "P Egc" and "M IsUsed". Spaces behind
// a name are kept and would make the comparison fail.
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> out;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    out.push_back(item);
  }
  return out;
}

// Properties numbered from 0x68030000 and methods from 0x60030000 in slot order, get and let one id.
void expectIdScheme(const MemberTable& t) {
  // The two counters start differently because of how they are stepped. The property counter is
  // raised before the comparison, so it starts one below its base and afterwards still holds the
  // id of the latest get; the method counter is raised after the comparison and starts at the base
  // itself.
  std::int32_t property = 0x68030000 - 1, method = 0x60030000;
  for (const auto& m : t.members()) {
    if (m.kind == MemberTable::Kind::PropertyGet) {
      // For the first get this yields 0x68030000, for the second 0x68030001. Methods have their
      // own counter, so they take no number away from the properties.
      EXPECT_EQ(++property, m.dispId) << m.name;
    } else if (m.kind == MemberTable::Kind::Method) {
      EXPECT_EQ(method++, m.dispId) << m.name;
    } else {
      // A let is compared with the id of the get before it and takes no new number. This needs the
      // table to place a let after its own get and before the next one.
      EXPECT_EQ(property, m.dispId) << m.name;
    }
  }
}

// One row per class: a live object to ask for its table, and the two lists in the notation of
// slotsOf and eventsOf. The object is held by the row, so it outlives the table reference used in
// the loop.
struct Expected {
  ComRef<ComObject> object;
  const char* slots;
  const char* events;  // "" for a class without a source interface
};

TEST(MemberTablesTest, ClassesFollowTheirMemberLists) {
  // The names are compared character for character, so spellings such as EndOfRunDected and
  // PreviousDataNotHandeled have to stay as the tables have them. A new member belongs in the list
  // at the place of its slot, not at the end by default.
  const Expected classes[] = {
      {createObject<CConfig>(),
       "P EthernetSelected, P Serialport, P IPAddress, P UseWIFI, P Hostname, P Gateway, P SubnetMask, P DomainName, "
       "P HostNameOsprey, P ProtocolSelection, P ClientClass, P ClientName, P ClientPassword, P ContinuousFlow, "
       "P HeatedSampleInlet, P PressUnit, P PeakSimulation, P FlushCycles, P ScanTraces, P InstNrParamStore, "
       "P StoreStatusIntoParamStore, P AutoSamplerIndex, P ExternalStreamControl, P StartWhenExternalReadyIn, "
       "P SamplerMaxStreams, P MaxRelayAlarms, P MaxTXEvents, P TotalDetectedDigOutputs, P TotalDetectedDigInputs, "
       "P TotalDetected420mA, P MaxDigitalInputs, P Max420mASignals, P MaxAnalogInputs, P TotalDetectedExtBoards, "
       "P TypeBoard, P BoardAddress, P StreamSelectorComPort, P LCDComport, P FieldCaseComport, P ModbusComPort, "
       "P ModbusRedundantComport, P ModbusSerialBaudrate, P DNS1, P DNS2, P ModbusSerialDatabits, "
       "P ModbusSerialStopbits, P ModbusSerialParity, P InstrumentName, P InstrumentApplication, P PortTypeCOM3, "
       "P PortTypeCOM4, P USBDeviceActualListSize, P USBDeviceMaximumListSize, P USBDeviceSerialNumber, "
       "P USBDeviceIsDetected, G Channel, G InstrInfo, M IsDataChanged, M DataPut, M DataGet, M DataPutExt, "
       "M DataGetExt",
       "1 DataChanged, 2 DataChangedChannel, 3 DataChangedInstrumentInfo"},
      {createObject<CChannelConfig>(),
       "G ChannelNumber, P ChanInstalled, P ChanDisabled, P InjHeatEnabled, P BackflushEnabled, P Egc, P CarrierGas, "
       "P ChannelName, P MaxColTempInt, P MaxColTempDbl, P DetectorType, M IsDataChanged, M DataPut, M DataGet, "
       "M IsUsed",
       "1 DataChanged"},
      {createObject<CInstrumentInfo>(),
       "P InstSerialNumber, P DriverVersion, P GCDLLversion, P MPUFirmware, P IOCFirmware, P DiskSize, "
       "P MainboardRevisionID, G Channel, M IsDataChanged, M DataPut, M DataGet",
       "1 DataChanged, 2 DataChangedChannel"},
      {createObject<CChannelInfo>(),
       "G ChannelNumber, P ModuleSerialNumber, P IOEFirmware, P CCSerial, P AMPartNr, P ChanPartNr, M IsDataChanged, "
       "M DataPut, M DataGet",
       "1 DataChanged"},
      {createObject<CStatus>(),
       "P SampleLineTemp, P SampleLineTempState, P SampleLineSetTemp, P InstrumentState, P GeneralErrorState, "
       "P StatusUploaded, P VICIstream, P SamplerVial, P CabinetTemp, P CabinetPress, P PowerSupplyVolt, "
       "P ExternalReadyIn, P ExternalStart, P AnalogInput, P ExternalPowerSupplyOK, P Battery1Supply, "
       "P Battery2Supply, P ExternalRelay, P StoreParmID, P StoreErrorNr, P FreeHeapMem, P CurrentRunTime, "
       "P CleaningTimeLeft, G Channel, M IsDataChanged, M DataPut, M DataGet",
       "1 DataChanged, 2 DataChangedChannel"},
      {createObject<CChannelStatus>(),
       "G ChannelNumber, P ColumnTemp, P InjectorTemp, P ColumnPressure, P AutoZero, P ColumnTempState, "
       "P ColumnPressState, P InjectorTempState, P AmbientTemp, P TCDBridgeVoltPlus, P TCDBridgeVoltMin, "
       "P TCDBridgeCurrent, P RawTCDsignal, P TCDSensitivity, P ColumnSetTemp, P InjectorSetTemp, "
       "P ColumnSetPressure, P DetectorOn, M IsDataChanged, M DataPut, M DataGet",
       "1 DataChanged"},
      {createObject<CChannelDetectorData>(), "G ChannelNumber, P Data", ""},
      {createObject<CInstrDetectorData>(), "G Channel", ""},
      {createObject<CAppStatus>(),
       "P EventRun, P EventExit, P RunMode, P Inst, P Command, P GCConnected, P LongestChanRunTime, "
       "P ChannelMaxRunTime, P MonitorRun, P StartOfRunDetected, P FirstRunDataDetected, P InRunMode, "
       "P EndOfRunDected, P EndOfRunSkipRun, P DataStreamTimeOut, P CannotExitProgram, P DataFile, P RunAborted, "
       "P AppAborted, P RunningSeq, P RunningSingleRun, P CountSeqRun, P ReprocessSequence, P ReprocessSingle, "
       "P NewResultsDetected, P PreviousDataNotHandeled, P ProAlreadyRunningDetected, P RequestStoreChrom, "
       "P ClientReadyToReceive, P ServerStartedToReceive, P RunDataCnt, P EventState, P SelChan, "
       "P RequestToClearTeeChart, P RequestedStopAutomation, P EmuMode, M IsDataChanged, M DataPut, M DataGet",
       "1 DataChanged"},
  };
  for (const Expected& e : classes) {
    const MemberTable& t = e.object->memberTable();
    // The rows share the same assertions, so the class name in the trace is what tells which row
    // failed.
    SCOPED_TRACE(t.className());
    EXPECT_EQ(split(e.slots), slotsOf(t));
    EXPECT_EQ(std::string(e.events).empty() ? std::vector<std::string>() : split(e.events), eventsOf(t));
    // The name of the source interface is derived from the class, CConfig giving "__CConfig"; a
    // class without events must report an empty name.
    EXPECT_EQ(std::string(e.events).empty() ? "" : "__" + t.className(), t.sourceName());
    // Compares two conditions: the word "source" is missing from the dump exactly when the row has
    // no events. The search covers the whole dump, so a member name containing that word in lower
    // case would count too.
    EXPECT_EQ(std::string(e.events).empty(), t.dump().find("source") == std::string::npos);
    // The lists above carry no member ids, so the numbering is checked on its own here.
    expectIdScheme(t);
  }
}

// Fixed ids written out by hand, independent of the counting in expectIdScheme, together with the
// argument lists that the slot texts leave out.
TEST(MemberTablesTest, SpotIdsAndArguments) {
  auto config = createObject<CConfig>();
  const MemberTable& t = config->memberTable();
  using K = MemberTable::Kind;
  EXPECT_EQ(0x68030000, t.find("EthernetSelected", K::PropertyGet)->dispId);
  EXPECT_EQ(0x68030000, t.find("EthernetSelected", K::PropertyLet)->dispId);
  // Serialport is the second property and gets base plus one, which shows that the let of
  // EthernetSelected used no number.
  EXPECT_EQ(0x68030001, t.find("Serialport", K::PropertyGet)->dispId);
  EXPECT_EQ(0x60030000, t.find("IsDataChanged", K::Method)->dispId);
  // DataGetExt is the fifth method of CConfig, hence base plus four.
  EXPECT_EQ(0x60030004, t.find("DataGetExt", K::Method)->dispId);
  // A pair of name and kind that is absent is answered with nullptr; slotsOf relies on this to
  // mark Channel as get only.
  EXPECT_EQ(nullptr, t.find("Channel", K::PropertyLet));
  const auto dump = t.dump();
  EXPECT_NE(std::string::npos, dump.find("get IPAddress(IPByte As EIPAddress) As String")) << dump;
  EXPECT_NE(std::string::npos, dump.find("get TypeBoard(Board As Integer) As Integer"));
  EXPECT_NE(std::string::npos, dump.find("get Channel(lChannel As EChannel) As CChannelConfig"));
  EXPECT_NE(std::string::npos, dump.find("method DataPut(nFile As Integer, InclusiveSubParts As Boolean)"));
  EXPECT_NE(std::string::npos, dump.find("2 DataChangedChannel(lChannel As EChannel)"));
  // A member dump never holds a value, the login fields' included.
  config->ClientPassword("s3cret-pw");
  config->ClientName("login-name");
  // The dump is taken anew after both fields are set; the text in dump dates from before and could
  // not show them.
  EXPECT_EQ(std::string::npos, config->memberTable().dump().find("s3cret"));
  EXPECT_EQ(std::string::npos, config->memberTable().dump().find("login-name"));
  // Numbering starts again in another class: the second property of CStatus has the same id as the
  // second one of CConfig.
  EXPECT_EQ(0x68030001,
            createObject<CStatus>()->memberTable().find("SampleLineTempState", K::PropertyGet)->dispId);
  // IsDataChanged comes after eleven properties in CChannelConfig and still has the first method
  // id.
  EXPECT_EQ(0x60030000, createObject<CChannelConfig>()->memberTable().find("IsDataChanged", K::Method)->dispId);
}

}  // namespace
