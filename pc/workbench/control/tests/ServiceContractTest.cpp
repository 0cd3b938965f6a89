// What instrument control uses of InstrumentLink and of the frame, checked against the real
// objects: every member it names is in the object's dispatch table (properties, methods, events),
// and the frame's own operations exist with the shapes the commands call.
#include "FormRecords.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "InstSettings.h"
#include "MainFrame.h"
#include "RegAccess.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

// The frame's operations the commands call, with the shapes they call them in: checked when this
// file compiles.
using workbench::MainFrame;
// Each pointer-to-member type is compared exactly, so a changed return type, parameter or const
// qualifier, or a second overload that makes the address ambiguous, stops the build here. Nothing
// in this block runs.
static_assert(std::is_same_v<decltype(&MainFrame::GetMethodFromForms), bool (MainFrame::*)()>);
static_assert(std::is_same_v<decltype(&MainFrame::RefreshMethodForms), void (MainFrame::*)()>);
static_assert(std::is_same_v<decltype(&MainFrame::GetApplicationFromForms), std::int32_t (MainFrame::*)()>);
static_assert(std::is_same_v<decltype(&MainFrame::RefreshApplicationForms), void (MainFrame::*)()>);
static_assert(std::is_same_v<decltype(&MainFrame::SetAllMethodTablesModified), void (MainFrame::*)(bool)>);
static_assert(std::is_same_v<decltype(&MainFrame::SetAllAppTablesModified), void (MainFrame::*)(bool)>);
static_assert(std::is_same_v<decltype(&MainFrame::UpdateInstrumentStatus), void (MainFrame::*)()>);
// The third parameter is a non-const reference, so a caller has to pass a variable of its own that
// the frame can write to. Taking it by value would change the type and break this check.
static_assert(std::is_same_v<decltype(&MainFrame::InteractionRequestExecEvent),
                             void (MainFrame::*)(std::int32_t, std::int32_t, std::int32_t&)>);
// The class named in the pointer type must be the one that declares the member. If ControlMainMenu
// moved to a base of FrameCommands, its address would take the base's type and this comparison
// would fail.
static_assert(std::is_same_v<decltype(&workbench::FrameCommands::ControlMainMenu),
                             void (workbench::FrameCommands::*)(bool)>);
static_assert(std::is_same_v<decltype(&workbench::FramePort::MainAppCaption), void (workbench::FramePort::*)()>);


// One row of the contract: an object and the names that must be found in its table. An empty list
// means nothing of that kind is checked for the object.
struct Uses {
  const char* object;
  // The row does not own the object, so its owner must live until the loop at the end of the test
  // has read the row.
  const ComObject* instance;
  std::vector<const char*> properties;
  std::vector<const char*> methods;
  std::vector<const char*> events;
};

// Events are searched by walking the table's own event list, while properties and methods go
// through find() with a kind. The name has to match in full, including case.
bool hasEvent(const MemberTable& t, const std::string& name) {
  for (const MemberTable::Event& e : t.events())
    if (e.name == name) return true;
  return false;
}

TEST(InstrumentControlContract, EveryNamedMemberIsInItsDispatchTable) {
  // The instrument rows are reached through this one root, so it has to stay alive while their raw
  // pointers are in use.
  auto root = createObject<IInstrument>();
  // Held in a local because four rows go through it: its own and those of its three sub-objects.
  const auto keldaData = root->IKeldaData();
  // Each row gives the class name, the instance, then properties, methods and events in that
  // order. The class name can differ from the getter's name: DAppStatus() is expected to give a
  // CAppStatus. To cover a newly used member, add its name to the list of its kind.
  const std::vector<Uses> uses = {
      {"IInstrument", root.get(),
       {"DAppStatus", "DStatus", "DConfig", "DAutomStatus", "DAnyAppStatus", "DMethod", "DMethEnh", "DMethCalib",
        "DMethIntEvents", "DMethPkTable", "DPEKRrslt", "DAppRslt", "IEventControl", "ICompatibility", "IGC", "IOsprey",
        "IOspreyAPI", "IAutomation", "IKeldaData", "IAnyApp", "IParamStore"},
       {},
       {"Message", "ShutdownApplication"}},
      {"IEventControl", root->IEventControl().get(),
       {"UpdateIntervalInstrStat", "EnableInstumentStatusEvents"},
       {"AddEvent"},
       {"InteractionRequestExecEvent", "EventStarting", "EventCompleted", "UpdateInstrumentStatus",
        "AddChromDataPoint"}},
      {"CAppStatus", root->DAppStatus().get(),
       {"RunMode", "EmuMode", "GCConnected", "SelChan", "InRunMode", "RunningSeq", "RunningSingleRun", "AppAborted",
        "DataFile", "RequestStoreChrom", "ClientReadyToReceive", "EndOfRunDected", "ReprocessSingle",
        "ReprocessSequence", "CountSeqRun", "NewResultsDetected", "RequestedStopAutomation",
        "ProAlreadyRunningDetected", "RequestToClearTeeChart"},
       {},
       {}},
      {"CStatus", root->DStatus().get(),
       {"InstrumentState", "StatusUploaded", "GeneralErrorState", "SampleLineTemp", "SampleLineSetTemp",
        "SampleLineTempState", "CabinetTemp", "CabinetPress", "PowerSupplyVolt", "Battery1Supply", "Battery2Supply",
        "ExternalReadyIn", "ExternalStart", "AnalogInput", "CurrentRunTime", "CleaningTimeLeft", "ExternalRelay",
        "Channel"},
       {},
       {}},
      {"CChannelStatus", root->DStatus()->Channel(1).get(),
       {"ColumnTemp", "InjectorTemp", "ColumnPressure", "AutoZero", "ColumnTempState", "InjectorTempState",
        "ColumnPressState", "ColumnSetTemp", "InjectorSetTemp", "ColumnSetPressure", "DetectorOn",
        "TCDBridgeVoltPlus", "TCDBridgeVoltMin", "TCDBridgeCurrent", "AmbientTemp", "RawTCDsignal", "TCDSensitivity"},
       {},
       {}},
      {"CConfig", root->DConfig().get(),
       {"Channel", "AutoSamplerIndex", "SamplerMaxStreams", "ExternalStreamControl", "HeatedSampleInlet",
        "ContinuousFlow", "ScanTraces", "StartWhenExternalReadyIn", "PeakSimulation", "StoreStatusIntoParamStore",
        "FlushCycles", "PressUnit", "MaxDigitalInputs", "MaxAnalogInputs", "Max420mASignals", "MaxTXEvents",
        "LCDComport"},
       {},
       {}},
      {"CChannelConfig", root->DConfig()->Channel(1).get(),
       {"ChanInstalled", "ChanDisabled", "InjHeatEnabled", "BackflushEnabled", "Egc", "CarrierGas", "ChannelName",
        "MaxColTempDbl", "DetectorType"},
       {"IsUsed"},  // worked out from the two flags, so a method
       {}},
      {"ICompatibility", root->ICompatibility().get(),
       {},
       {"CheckVersionMulti_Solutions_Support", "CheckVersionUSB_Storage_Support", "CheckVersionC6PLUS_Support",
        "CheckVersionINVERT_SIGNAL_Support", "CheckVersionMultilevelCalibration", "CheckVersionGOSTCalibration"},
       {}},
      {"IGC", root->IGC().get(), {}, {"GetInstStateName", "GetGeneralErrorByName", "UploadSlotNameList",
                                      "ReadSlotMethodName"}, {}},
      {"IOspreyAPI", root->IOspreyAPI().get(), {}, {"RFILECopy", "FtpGetFile"}, {}},
      {"CAutomationStatus", root->DAutomStatus().get(),
       {"RunMode", "InProcessingState", "PEKROff", "ValvePos", "SeqValvePos", "EquilibrationTimeStatus",
        "TimeBetweenRunsStatus", "ExecutionNumber", "LineNumber", "ReplicateStatus", "SeqLevel", "RunType",
        "ServiceModeLock", "SolutionName", "DigitalInput", "RTCYear", "RTCMonth", "RTCDay", "RTCHour", "RTCMinute",
        "RTCSecond"},
       {},
       {}},
      {"IAutomation", root->IAutomation().get(),
       {},
       {"GetRunTypeByName", "GetRFCalcTypeByName", "GetRunModeStateByName", "SelectStreamManually", "RecalcSingleRun",
        "StartSingleRunPEKR", "RemoveSingleCalibrationPoint"},
       {}},
      {"IKeldaData", keldaData.get(), {"DKeldaDFiles", "DKeldaDFilePaths", "DKeldaDStoreConfig"}, {}, {}},
      {"CKeldaDFiles", keldaData->DKeldaDFiles().get(), {"Data", "ReprocessFile"}, {}, {}},
      {"CKeldaDFilePaths", keldaData->DKeldaDFilePaths().get(), {"DataPath", "ExportFilePath"}, {}, {}},
      {"CKeldaDStoreConfig", keldaData->DKeldaDStoreConfig().get(), {"Title", "Serial"}, {}, {}},
      {"IParamStore", root->IParamStore().get(), {}, {"UpdateExternalStatus"}, {}},
  };
  // These three are created directly rather than through the root. They are declared before the
  // table that points at them, so they outlive it.
  CAppStatusGUI gui;
  CForms forms;
  CInstSettings settings;
  const std::vector<Uses> frame = {
      {"CAppStatusGUI", &gui, {"Show", "Modified", "ChannelData"}, {}, {}},
      {"CForms", &forms,
       {"InstStatus", "InstMethod", "IntEvents", "PkTable", "MetAdvanced", "MetProperties", "InstChanChrom",
        "IntegrationReport", "AnyAppReport", "StreamReport", "DiagReport", "Sequence", "ModbusTable", "AutoFTP",
        "AutoUSB", "SiteInfo", "DateTime", "IOTest", "IOService", "ErrorDialog", "AppNorm", "UpdateCalLevel"},
       {},
       {}},
      {"CInstSettings", &settings, {"Upload", "Download", "StartRun"},
       {"IsDataChanged", "DataPut", "DataGet", "RaiseDataChanged"},
       {"DataChangedUpload", "DataChangedDownload", "DataChangedStartRun"}},
  };
  // The list holds pointers, so both tables go through the same checks without being copied.
  for (const std::vector<Uses>* group : {&uses, static_cast<const std::vector<Uses>*>(&frame)}) {
    for (const Uses& u : *group) {
      // A missing object ends the test here with its name, because the next line dereferences the
      // pointer. The checks further down use EXPECT, so one run reports all the missing names
      // together.
      ASSERT_NE(nullptr, u.instance) << u.object;
      const MemberTable& t = u.instance->memberTable();
      // Ties the row to the real class: a row whose getter gives a different object fails here,
      // even if the member names happen to exist there too.
      EXPECT_EQ(u.object, t.className());
      // The lookup asks for the read accessor. Whether a property can also be written is not
      // checked here, even for those that the commands set.
      for (const char* p : u.properties)
        EXPECT_NE(nullptr, t.find(p, MemberTable::Kind::PropertyGet)) << u.object << "." << p;
      // The kind is part of the lookup, so a member that turns from a method into a property has
      // to move to the other list in its row.
      for (const char* m : u.methods) EXPECT_NE(nullptr, t.find(m, MemberTable::Kind::Method)) << u.object << "." << m;
      for (const char* e : u.events) EXPECT_TRUE(hasEvent(t, e)) << u.object << " event " << e;
    }
  }
}

// The remote-file choice read through RegAccess: plain FTP unless the value is "1"; the kit's
// settings for the emulator choose the remote-file service.
TEST(InstrumentControlContract, UseRFileIsPlainFtpUnlessOne) {
  // No value and an empty value are separate cases, and both must give plain FTP. The " 1 " case
  // shows that blanks around the value do not count, while "2" and "yes" show that other text does
  // not switch the service on.
  const struct {
    const char* stored;  // nullptr: no value
    bool remote;
  } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {" 1 ", true}, {"2", false}, {"", false}, {"yes", false}};
  for (const auto& c : cases) {
    // The settings are new for each case, so a value stored by an earlier case cannot answer for
    // the one that has none.
    frametest::MapSettings settings;
    if (c.stored) settings.values["UseRFile"] = c.stored;
    // The stored pointer can be null, so the failure message prints "(none)" instead of streaming
    // it.
    EXPECT_EQ(c.remote, workbench::RegAccess::UseRFile(settings)) << (c.stored ? c.stored : "(none)");
  }
  EXPECT_TRUE(workbench::RegAccess::UseRFile(frametest::EmulatorSettings()));
}

}  // namespace
