// The dispatcher and the table of the engine's events: texts, and per id the action with the frame
// it runs in. Every action keeps the first non-zero status of its operations as the event's result
// (TakeResult) and runs each operation it lists whatever the ones before gave.
#include "EventDispatch.h"
#include "EventHandler.h"
#include "EventHandlerDetail.h"

#include "AnyAppModule.h"
#include "AppCommands.h"
#include "AppSettingsTransfer.h"
#include "Automation.h"
#include "AutomationLink.h"
#include "CAppStatus.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "Compatibility.h"
#include "ConfigTransfers.h"
#include "EventControl.h"
#include "ExportClients.h"
#include "GCCommands.h"
#include "Generic.h"
#include "InstrumentLinkEnums.h"
#include "KeldaData.h"
#include "MainServer.h"
#include "MethodTransfers.h"
#include "ModbusTableModule.h"
#include "OspreyModule.h"
#include "PEKRTransfers.h"
#include "ParamStoreBridge.h"
#include "RuntimeError.h"
#include "SiteInfo.h"
#include "StreamResults.h"

#include <array>
#include <limits>
#include <utility>

namespace EventHandler {

namespace {

using detail::needed;

// Both ends belong to the range. kLastEvent also sizes kTexts and the index in entryOf, each with
// one place more so that the id itself is the subscript. An event beyond the last id needs
// kLastEvent moved first: a longer list of texts would not compile, and a shorter one leaves null
// pointers at its end.
constexpr std::int32_t kFirstEvent = evtEstablishConnection;
constexpr std::int32_t kLastEvent = evtClearErrorLog;
constexpr const char* kUnknownEvent = "Unknown EventID #";

// The fixed texts by id; none for the ids that are named by number.
const std::array<const char*, kLastEvent + 1> kTexts = {
    nullptr,
    "Establishing connection",
    "Breaking connection",
    "Run about to start",
    "Reading detector data",
    "Wait for Reading detector data",
    "Run started",
    "Run ended",
    "Reading PEKR & Appl. Results",
    "Stopping run now",
    "Starting sequence",  // 10
    "Stopping sequence",
    "Start Calibration Table",
    "Start Verification Table",
    "Execute Single Line#",
    "Reprocessing run",
    "Reprocessing sequence",
    "Reprocessing next",
    "Downloading method",
    "Uploading method",
    "Downloading Cal.Levels",  // 20
    "Calibrate TCD",
    "Calibrate Pressure Sensors",
    "Reboot Osprey",
    "Peak Sim ",
    "Stop Stabilization",
    "Switch Relays",
    "Manually select stream",
    "Reading instrument status",
    "Get instrument state",
    "Downloading sequence",  // 30
    "Uploading sequence",
    "Downloading application",
    "Uploading application",
    "Downloading modbus table",
    "Uploading modbus table",
    "Downloading chromatogram",
    "Uploading chromatogram",
    "Downloading FTPClient",
    "Uploading FTPClient",
    "Upload Real Time Clock",  // 40
    "Download Real Time Clock",
    "Upload sample Results",
    "Upload Diagnostics",
    "Start Single Run + PEKR",
    "Download Site info",
    "Upload Site info",
    "Preset Timed Relays",
    "Preset Alarm Relays",
    "Preset Analog Outputs",
    "Preset Latched Digital Inputs",  // 50
    "Reset all alarms",
    "Set Digital Channel",
    "Reset Digital Channel",
    "Set Analog Channel",
    "Read Digital Inputs StartAddr=",
    "Read Digital Neg.Inputs StartAddr=",
    "Read Stream specific results",
    "Start column reconditioning",
    "Stop column reconditioning",
    "Download Evaluation settings",  // 60
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "Downloading USB storage",
    "Uploading USB storage",
    "Downloading Solution",
    "Uploading Solution",
    "Clear ErrorLog.txt",
};

// ---- the operations that are not one module function
void storeRunStartValues() {
  // Works on the status the client already holds; no command goes to the analyser from here. It
  // returns nothing, so it cannot add to the event's result.
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  const auto status = needed(Osprey::GetStatus(), "Osprey");
  ParamStore::StoreAnalogInputAndVICIpos(ParamStoreInUse(), *config, *status, true);
}

// The peak simulation switch of one channel (the analyser's PARM_CM_TCD_SIMGRAM).
std::int32_t writePeakSimulation(std::int32_t channel, std::int32_t value) {
  return Osprey::WriteParam(ClientLibrary::ConnectionHandle(), cDummyMethod, channel, cDummyStep,
                            piID_MET_PEAK_SIMULATION, 0.0, value);
}

bool multiLevelCalibration() { return Compatibility::CheckVersionMultiLevelCalibration(etTrueIfValid); }

// A 16-bit argument: a number beyond it is an overflow, never a wrapped value.
std::int16_t toInt16(std::int32_t value) {
  // Both limits pass: 32767 is accepted and 32768 throws. A bare cast would turn 70000 into 4464
  // and send a plausible but wrong number.
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    throw RuntimeError(RuntimeError::Overflow, "EventHandler");
  return static_cast<std::int16_t>(value);
}

// Calls each(channel) for the used channels in rising order, both end channels included. What the
// callback does with a status cannot end the loop, so a channel that fails does not keep the later
// ones from their turn; only an exception does.
template <class Each>
void perUsedChannel(Each&& each) {
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  for (std::int32_t channel = c_FirstChannel; channel <= c_LastChannel; ++channel)
    if (config->Channel(channel)->IsUsed()) each(channel);
}

}  // namespace

// Fills one member per row of the two lists in the header. The generic lambda forwards its
// arguments unchanged, so a reference parameter such as the one of UploadInstrumentState still
// reaches the caller's variable. The rows that name storeRunStartValues, writePeakSimulation and
// multiLevelCalibration resolve because the list is expanded here, where these local functions are
// visible.
Operations ModuleOperations() {
  Operations ops;
#define IL_EVENT_OPERATION_DEFAULT(member, name, signature, call) \
  ops.member = [](auto&&... args) -> decltype(auto) { return call(std::forward<decltype(args)>(args)...); };
  IL_EVENT_OPERATIONS(IL_EVENT_OPERATION_DEFAULT)
#undef IL_EVENT_OPERATION_DEFAULT
#define IL_EVENT_LONG_ACTION_DEFAULT(id, member) ops.member = &EventHandler::member;
  IL_EVENT_LONG_ACTIONS(IL_EVENT_LONG_ACTION_DEFAULT)
#undef IL_EVENT_LONG_ACTION_DEFAULT
  return ops;
}

// Looks up the fixed text and, for a few ids, appends what the data says. It must see the event's
// input data: once DispatchEvent has put the result there, the same call would describe the result
// instead.
std::string EventText(std::int32_t eventId, const EventData& data) {
  const char* fixed = eventId >= kFirstEvent && eventId <= kLastEvent ? kTexts[static_cast<std::size_t>(eventId)] : nullptr;
  // Covers ids outside the range and ids inside it without a text: 70 gives "Unknown EventID #70",
  // and 61 gives "Unknown EventID #61". The range test above has to come before the subscript, as
  // a negative id cast to size_t would be a huge index.
  if (fixed == nullptr) return kUnknownEvent + std::to_string(eventId);
  switch (eventId) {
    case evtCmdExectuteSingleLine:
    case evtSetDigitalChannel:
    case evtResetDigitalChannel:
    case evtSetAnalogChannel:
    case evtReadDigitalInputs:
    case evtReadDigitalNegInputs:
      return fixed + DataAsText(data);
    case evtPeakSim:
    case evtRelays:
      // Any number other than 0 counts as ON, so both 1 and -1 give "Peak Sim ON".
      return std::string(fixed) + (DataAsNumber(data) != 0 ? "ON" : "OFF");
    default:
      return fixed;
  }
}

namespace {

// What an action works with: the event with its result so far, the operations and the session's
// status. A download's parts go through send(): the analyser stores its parameter database (command
// 15) only after everything was sent, since a download cut short must not be kept half-written; a
// refused list item (28) still got there.
class Step {
 public:
  Step(Dispatch& dispatch, const Operations& operations, CAppStatus& appStatus)
      : d(dispatch), op(operations), data(dispatch.event.Data()), app(appStatus) {}

  // References only: a Step lives for one action inside EventTable::run, which keeps the dispatch
  // and the status object alive for that time.
  Dispatch& d;
  const Operations& op;
  const EventData& data;
  CAppStatus& app;

  std::int32_t id() const { return d.event.EventID(); }
  void take(std::int32_t status) { TakeResult(d, status); }
  // The status always counts for the event's result, but only some statuses block the store. Parts
  // giving 0, 28, 0 end with result 28 and are stored; parts giving 0, 5, 0 end with result 5 and
  // are not.
  void send(std::int32_t status) {
    take(status);
    sendFailed_ = sendFailed_ || (status != 0 && status != GC::kListItemFailure);
  }
  // To be called after the last send(). It looks at the sent parts alone, not at the event's
  // result, so a non-zero value left by a handler at B does not hold the store back. The status of
  // the store itself becomes the result only if nothing before it failed.
  void storeWhenSent() {
    if (!sendFailed_) take(op.UpdateMethodFlash());
  }

 private:
  bool sendFailed_ = false;
};

// How the dispatcher frames an action.
enum class Frame {
  Own,        // the action runs as it stands: its own markers, its own test of the connection
  Connected,  // only while connected: B, the action, A
  Refusable,  // as Connected, but a result other than 0 left at B skips the action and goes to A
};

using Action = void (*)(Step&);

// The action is a plain function pointer, so a row takes a free function or a lambda without
// captures; whatever an action needs has to come through Step.
struct EventEntry {
  std::int32_t id;
  Frame frame;
  Action action;
};

// ---- the actions that take more than a row of the table

void runStartedDetected(Step& s) {
  // Without a connection the event leaves no trace here: no markers, no run mode and no follow-up
  // event.
  if (!Connected()) return;
  Mark(s.d, kMarkerBefore);
  s.app.InRunMode(true);
  Mark(s.d, kMarkerBetween1);
  if (needed(Osprey::GetConfig(), "Osprey")->StoreStatusIntoParamStore()) s.op.StoreRunStartValues();
  // Reading the detector data is left to an event of its own at low priority, so this action does
  // not wait for it.
  QueueEvent(s.d, evtWaitForGetDetectorData, evLow);
  Mark(s.d, kMarkerAfter);
}

// The status flags change before the connection is tested, so a stop is noted as an aborted run
// even when no command can be sent. Both markers are raised either way. MonitorRun chooses which
// of the two stop commands goes out.
void stopRunNow(Step& s) {
  Mark(s.d, kMarkerBefore);
  s.app.EndOfRunDected(true);
  s.app.CannotExitProgram(false);
  s.app.RunAborted(true);
  s.app.RequestedStopAutomation(false);
  if (Connected()) s.take(s.app.MonitorRun() ? s.op.CommandStopMonitor() : s.op.CommandStopRun());
  Mark(s.d, kMarkerAfter);
}

// Sends nothing to the analyser. It puts the session's flags into the state of a fresh sequence,
// with the run count at 0, and leaves the start to evtRunAboutToStart, whose parameter tells it
// that automation is to be started. The flags are set before that event is queued, so it finds
// them ready.
void startAutomation(Step& s) {
  Mark(s.d, kMarkerBefore);
  s.app.RunningSeq(true);
  s.app.CountSeqRun(0);
  s.app.RunAborted(false);
  s.app.RequestedStopAutomation(false);
  s.app.ServerStartedToReceive(true);
  QueueEvent(s.d, evtRunAboutToStart, evMiddle, std::int32_t{epPARAM1_ID_CMD_START_AUTOMATION});
  Mark(s.d, kMarkerAfter);
}

// Sends the stop when connected, then decides from the automation status, not from the command's
// result, whether the sequence is over. While RunMode is not 0 or results are still awaited, the
// three flags keep their values, including a pending stop request.
void stopAutomation(Step& s) {
  Mark(s.d, kMarkerBefore);
  if (Connected()) s.take(s.op.CommandStopAutomation());
  // A run whose results wait for its end stays open: the status poll reads them then.
  if (needed(Automation::GetAutomationStatus(), "Automation")->RunMode() == 0 &&
      !detail::ResultsAheadOfTheRunEnd(s.app)) {
    s.app.RunningSeq(false);
    s.app.RunningSingleRun(false);
    s.app.RequestedStopAutomation(false);
  }
  Mark(s.d, kMarkerAfter);
}

// The calibration and the verification block.
void startBlock(Step& s) {
  // Serves two event ids; s.id() picks the command, and the rest is common to both.
  Mark(s.d, kMarkerBefore);
  s.app.RunningSeq(true);
  s.app.RequestedStopAutomation(false);
  s.app.RunAborted(false);
  s.app.ServerStartedToReceive(true);
  if (Connected())
    s.take(s.id() == evtCmdStartCalibrationBlock ? s.op.CommandStartCalBlock() : s.op.CommandStartVFYBlock());
  QueueEvent(s.d, evtRunAboutToStart, evMiddle, std::int32_t{epPARAM1_ID_CMD_START_AUTOMATION});
  Mark(s.d, kMarkerAfter);
}

void reprocessRun(Step& s) {
  // A stop request is cleared even without a connection; only the markers depend on it. No
  // operation runs between them, so the event's result can only come from the handlers.
  s.app.RequestedStopAutomation(false);
  if (!Connected()) return;
  Mark(s.d, kMarkerBefore);
  Mark(s.d, kMarkerAfter);
}

void startReprocessAutomation(Step& s) {
  // Cleared before the connection test, so an old stop request is gone even if reprocessing does
  // not start.
  s.app.RequestedStopAutomation(false);
  if (!Connected()) return;
  Mark(s.d, kMarkerBefore);
  s.app.CountSeqRun(0);
  // These two flags together tell a sequence being reprocessed from one being measured, so they
  // are set before the first evtReprocessNextRun is queued.
  s.app.ReprocessSequence(true);
  s.app.RunningSeq(false);
  QueueEvent(s.d, evtReprocessNextRun, evMiddle);
  Mark(s.d, kMarkerAfter);
}

// Stream selection and a single run: the client's own work before A.
void afterOnlyWhenConnected(Step& s) {
  // Raises A without a B before it.
  if (!Connected()) return;
  Mark(s.d, kMarkerAfter);
}

void uploadDiagnostics(Step& s) {
  // Raises B and no A; the completion that DispatchEvent reports still follows.
  if (!Connected()) return;
  Mark(s.d, kMarkerBefore);
}

void downloadChromData(Step& s) {
  // RemoveNullChars also trims the blanks.
  if (Generic::RemoveNullChars(needed(KeldaData::Files(), "KeldaData")->Data()).empty() || !Connected()) return;
  // Reached only with data that is more than nulls and blanks, and with a connection; otherwise
  // neither marker is raised.
  Mark(s.d, kMarkerBefore);
  Mark(s.d, kMarkerAfter);
}

// The instrument state is looked at only when connected, and the command goes out only for a state
// above 1. A is raised in every case, also when nothing was sent, whereas the stop below returns
// without it.
void startColumnReconditioning(Step& s) {
  if (Connected() && needed(Osprey::GetStatus(), "Osprey")->InstrumentState() > 1)
    s.take(s.op.StartColumnReconditioning(DataAsNumber(s.data)));
  Mark(s.d, kMarkerAfter);
}

void stopColumnReconditioning(Step& s) {
  if (!Connected() || needed(Osprey::GetStatus(), "Osprey")->InstrumentState() <= 1) return;
  s.take(s.op.StopColumnReconditioning());
  Mark(s.d, kMarkerAfter);
}

// Raises no markers. Without a connection nothing is sent and the result stays as it was.
void downloadEvaluationSettings(Step& s) {
  if (Connected()) s.take(s.op.DownloadEvaluationSettings(DataAsNumber(s.data)));
}

// The calibration-level commands: only with the firmware that has them, and connected.
template <void (*work)(Step&)>
void withMultiLevelCalibration(Step& s) {
  // The work is a template argument, so each use is a function of its own that fits the table's
  // plain pointer. These events are framed as Own because the firmware test must also pass before
  // B is raised.
  if (!s.op.MultiLevelCalibration() || !Connected()) return;
  Mark(s.d, kMarkerBefore);
  work(s);
  Mark(s.d, kMarkerAfter);
}

// The upload has to follow the command, as it would otherwise bring back the method from before
// the recalculation. It runs even if the command failed, and the command's status then remains the
// result.
void recalcCalibrationCurve(Step& s) {
  s.take(s.op.CommandRecalcCalibrationCurve());
  s.take(s.op.UploadPEKRMethod());
}

void resetRwAllPeaks(Step& s) {
  s.take(s.op.CommandResetRwAllPeaks());
  s.take(s.op.UploadPEKRMethod());
}

void clearAllCalibLevels(Step& s) { s.take(s.op.CommandClearAllCalibLevels()); }

void clearOneCalibLevel(Step& s) { s.take(s.op.ClearOneCalibLevel(DataAsNumber(s.data))); }

// All three parts are sent even when the first one fails; the store at the end is then left out.
// Moving storeWhenSent() up would store a method whose later parts are still missing.
void downloadInstMethod(Step& s) {
  s.send(s.op.DownloadSystemMethod());
  s.send(s.op.DownloadChanMethod());
  s.send(s.op.DownloadPEKRMethod());
  s.storeWhenSent();
}

// Uses take() rather than send(), since there is nothing for the analyser to store after an
// upload. Statuses 0, 5, 7 give the result 5.
void uploadInstMethod(Step& s) {
  s.take(s.op.UploadSystemMethod());
  s.take(s.op.UploadChanMethod());
  s.take(s.op.UploadPEKRMethod());
}

void downloadCalLevelsOnly(Step& s) {
  s.send(s.op.DownloadCalibrationLevels());
  s.storeWhenSent();
}

// The number is passed on as it is to each used channel, and the first channel that fails gives
// the event's result.
void peakSimulation(Step& s) {
  const std::int32_t n = DataAsNumber(s.data);
  perUsedChannel([&](std::int32_t channel) { s.take(s.op.WritePeakSimulation(channel, n)); });
}

void relays(Step& s) {
  // Converted once before either relay is switched, so a number out of range throws while both are
  // still untouched. The second relay is switched even if the first one failed.
  const std::int16_t n = toInt16(DataAsNumber(s.data));
  s.take(s.op.SwitchExternalRelay(erExternRelay1, n));
  s.take(s.op.SwitchExternalRelay(erExternRelay2, n));
}

void uploadInstState(Step& s) {
  // The state read goes into a copy: the event only reports whether it could be read.
  std::int32_t state = needed(Osprey::GetStatus(), "Osprey")->InstrumentState();
  s.take(s.op.UploadInstrumentState(state));
}

void downloadSolution(Step& s) {
  const auto anyApp = needed(AnyApp::GetAnyAppStatus(), "AnyApp");
  s.take(s.op.DownloadSlotMethod(anyApp->SlotNum(), anyApp->SlotName()));
}

// The five uploads run in this order whatever each gives: statuses 0, 3, 0, 4, 0 make 3 the
// result.
void uploadSolution(Step& s) {
  s.take(s.op.UploadSlotMethod(needed(AnyApp::GetAnyAppStatus(), "AnyApp")->SlotNum()));
  s.take(s.op.UploadSystemMethod());
  s.take(s.op.UploadChanMethod());
  s.take(s.op.UploadPEKRMethod());
  s.take(s.op.UploadApplication());
}

// ---- the table: every event id with its frame and its action

#define IL_EVENT_LONG_ACTION_ENTRY(id, member) {id, Frame::Own, [](Step& s) { s.op.member(s.d); }},

// The rows may stand in any order, since entryOf finds them by id, but HandledEvents returns them
// as they stand here. Each id must be unique and at most kLastEvent: the index is filled without a
// range check, and of two rows with one id the later would win. Operations are called through
// s.op, so the ones given to EventTable take effect.
const EventEntry kEvents[] = {
    IL_EVENT_LONG_ACTIONS(IL_EVENT_LONG_ACTION_ENTRY)

    {evtBreakConnection, Frame::Own,
     [](Step& s) {
       // Framed as Own because it does not ask for a connection: Disconnect and both markers run
       // in any case.
       Mark(s.d, kMarkerBefore);
       s.take(s.op.Disconnect());
       Mark(s.d, kMarkerAfter);
     }},
    {evtRunStartedDetected, Frame::Own, runStartedDetected},
    {evtStopRunNow, Frame::Own, stopRunNow},
    {evtCmdStartAutomation, Frame::Own, startAutomation},
    {evtCmdStopAutomation, Frame::Own, stopAutomation},
    {evtCmdStartCalibrationBlock, Frame::Own, startBlock},
    {evtCmdStartVerificationBlock, Frame::Own, startBlock},
    {evtReprocessRun, Frame::Own, reprocessRun},
    {evtStartReprocessAutomation, Frame::Own, startReprocessAutomation},
    {evtManuallySetStream, Frame::Own, afterOnlyWhenConnected},
    {evtStartSingleRunPEKR, Frame::Own, afterOnlyWhenConnected},
    {evtUploadDiagnostics, Frame::Own, uploadDiagnostics},
    {evtDownloadChromData, Frame::Own, downloadChromData},
    {evtStartColumnReconditioning, Frame::Own, startColumnReconditioning},
    {evtStopColumnReconditioning, Frame::Own, stopColumnReconditioning},
    {evtDownloadEvaluationSettings, Frame::Own, downloadEvaluationSettings},
    {evtRecalcCalibrationCurve, Frame::Own, withMultiLevelCalibration<recalcCalibrationCurve>},
    {evtResetRwAllPeaks, Frame::Own, withMultiLevelCalibration<resetRwAllPeaks>},
    {evtClearAllCalibLevels, Frame::Own, withMultiLevelCalibration<clearAllCalibLevels>},
    {evtClearOneCalibLevel, Frame::Own, withMultiLevelCalibration<clearOneCalibLevel>},

    {evtDownloadInstMethod, Frame::Refusable, downloadInstMethod},
    {evtUploadInstMethod, Frame::Connected, uploadInstMethod},
    {evtDownloadCalLevelsOnly, Frame::Refusable, downloadCalLevelsOnly},
    // The command goes to each used channel in turn.
    {evtCalibrateTcd, Frame::Connected,
     [](Step& s) { perUsedChannel([&](std::int32_t channel) { s.take(s.op.CommandCalibTCD(channel)); }); }},
    {evtCalibratePressureSensors, Frame::Connected,
     [](Step& s) { perUsedChannel([&](std::int32_t channel) { s.take(s.op.CommandCalibPSensors(channel)); }); }},
    {evtStopStabilization, Frame::Connected,
     [](Step& s) { perUsedChannel([&](std::int32_t channel) { s.take(s.op.CommandStopStabilization(channel)); }); }},
    {evtRebootOsprey, Frame::Connected, [](Step& s) { s.take(s.op.CommandReset()); }},
    {evtPeakSim, Frame::Connected, peakSimulation},
    {evtRelays, Frame::Connected, relays},
    {evtUploadInstState, Frame::Connected, uploadInstState},
    {evtDownloadSequence, Frame::Refusable,
     [](Step& s) {
       s.send(s.op.DownloadSequence());
       s.storeWhenSent();
     }},
    {evtUploadSequence, Frame::Connected, [](Step& s) { s.take(s.op.UploadSequence()); }},
    {evtDownloadApplication, Frame::Connected,
     [](Step& s) {
       s.send(s.op.DownloadApplication());
       s.storeWhenSent();
     }},
    {evtUploadApplication, Frame::Refusable, [](Step& s) { s.take(s.op.UploadApplication()); }},
    {evtDownloadModbusTable, Frame::Refusable,
     [](Step& s) {
       // These statuses go through take(), so both flash updates run even after a failed table
       // download; send() and storeWhenSent() guard only the store of the method. The FTP, USB and
       // site info downloads below work the same way.
       s.take(s.op.DownloadModbusTable());
       s.take(s.op.UpdateModbusFlash());
       s.take(s.op.UpdateIPParamsConfigFlash());
     }},
    {evtUploadModbusTable, Frame::Connected, [](Step& s) { s.take(s.op.UploadModbusTable()); }},
    // The client's own work between B and A.
    {evtUploadChromData, Frame::Connected, [](Step&) {}},
    {evtDownloadFtpClient, Frame::Refusable,
     [](Step& s) {
       s.take(s.op.WriteFTPClient());
       s.take(s.op.UpdateIPParamsConfigFlash());
     }},
    {evtUploadFtpClient, Frame::Connected, [](Step& s) { s.take(s.op.ReadFTPClient()); }},
    {evtUploadRealTimeClock, Frame::Connected, [](Step& s) { s.take(s.op.UploadRealTimeClock()); }},
    {evtDownloadRealTimeClock, Frame::Refusable, [](Step& s) { s.take(s.op.DownloadRealTimeClock()); }},
    {evtUploadSampleResults, Frame::Refusable, [](Step& s) { QueueEvent(s.d, evtReadPEKR, evMiddle); }},
    {evtDownloadSiteInfo, Frame::Connected,
     [](Step& s) {
       s.take(s.op.DownloadSiteInfo());
       s.take(s.op.UpdateIPParamsConfigFlash());
     }},
    {evtUploadSiteInfo, Frame::Connected, [](Step& s) { s.take(s.op.UploadSiteInfo()); }},
    {evtPresetTimedRelays, Frame::Connected, [](Step& s) { s.take(s.op.PresetTimedRelays()); }},
    {evtPresetAlarmRelays, Frame::Connected, [](Step& s) { s.take(s.op.PresetAlarmRelays()); }},
    {evtPresetAnalogOutputs, Frame::Connected, [](Step& s) { s.take(s.op.PresetAnalogOutputs()); }},
    {evtPresetLatchedDigitalInputs, Frame::Connected, [](Step& s) { s.take(s.op.PresetLatchedDigitalInputs()); }},
    {evtResetAllAlarms, Frame::Connected, [](Step& s) { s.take(s.op.ResetAllAlarms()); }},
    {evtSetDigitalChannel, Frame::Connected, [](Step& s) { s.take(s.op.SetDigitalChannel(DataAsNumber(s.data))); }},
    {evtResetDigitalChannel, Frame::Connected,
     [](Step& s) { s.take(s.op.ResetDigitalChannel(DataAsNumber(s.data))); }},
    {evtSetAnalogChannel, Frame::Connected, [](Step& s) { s.take(s.op.SetAnalogChannel(DataAsReal(s.data))); }},
    {evtReadDigitalInputs, Frame::Connected, [](Step& s) { s.take(s.op.ReadDigitalInputs(DataAsNumber(s.data))); }},
    {evtReadDigitalNegInputs, Frame::Connected,
     [](Step& s) { s.take(s.op.ReadDigitalNegInputs(DataAsNumber(s.data))); }},
    {evtReadStreamSpecificResults, Frame::Connected,
     [](Step& s) { s.take(s.op.UploadStreamSpecificResults(DataAsNumber(s.data))); }},
    {evtDownloadUSBClient, Frame::Refusable,
     [](Step& s) {
       s.take(s.op.WriteUSBClient());
       s.take(s.op.UpdateIPParamsConfigFlash());
     }},
    {evtUploadUSBClient, Frame::Connected, [](Step& s) { s.take(s.op.ReadUSBClient()); }},
    {evtDownloadSolution, Frame::Refusable, downloadSolution},
    {evtUploadSolution, Frame::Refusable, uploadSolution},
    {evtClearErrorLog, Frame::Connected, [](Step& s) { s.take(s.op.CommandClearErrorLog()); }},
};

#undef IL_EVENT_LONG_ACTION_ENTRY

// The entry of an id, or none.
const EventEntry* entryOf(std::int32_t id) {
  // Built once, on the first call, and pointing into kEvents, which lives as long as the program.
  // Places without a row stay null, which run() takes as an event with nothing to do.
  static const auto byId = [] {
    std::array<const EventEntry*, kLastEvent + 1> index{};
    for (const EventEntry& entry : kEvents) index[static_cast<std::size_t>(entry.id)] = &entry;
    return index;
  }();
  return id >= kFirstEvent && id <= kLastEvent ? byId[static_cast<std::size_t>(id)] : nullptr;
}

}  // namespace

// Answers from the same frame that run() acts on, so the two cannot disagree. An id without a row
// gives false.
bool RefusedAtBefore(std::int32_t eventId) {
  const EventEntry* entry = entryOf(eventId);
  return entry != nullptr && entry->frame == Frame::Refusable;
}

// The rows of the long actions come first, so the list begins 1, 3, 4, 5, 7, 8, 14, 17, 28.
std::vector<std::int32_t> HandledEvents() {
  std::vector<std::int32_t> ids;
  for (const EventEntry& entry : kEvents) ids.push_back(entry.id);
  return ids;
}

// Takes over the whole set of operations. A member left empty does no harm until an action calls
// it; then std::function throws std::bad_function_call.
EventTable::EventTable(Operations operations) : ops_(std::move(operations)) {}

std::string EventTable::GetEventText(const CEvent& event) const { return EventText(event.EventID(), event.Data()); }

// Nothing is caught here: an exception from an action, such as the overflow in relays, leaves this
// function before the result is stored and before EventCompleted is raised.
bool EventTable::DispatchEvent(CEvent& event, std::int32_t priority) {
  Dispatch d{event, priority};
  // Taken once, before the action, because the data is overwritten below. A peak simulation event
  // with data 1 reads "Peak Sim ON"; after success its data is 0 and the text would turn to OFF.
  const std::string text = GetEventText(event);
  needed(MainServer::GetAppStatus(), "MainServer")->EventState(text);
  RaiseEventStarting(event, text);
  run(d);
  // Stored before EventCompleted, so a handler that reads the event's data finds the result there.
  event.Data(d.result);
  RaiseEventCompleted(event, priority, d.result);
  return d.keepRunning;
}

void EventTable::run(Dispatch& d) const {
  const auto app = needed(MainServer::GetAppStatus(), "MainServer");
  const EventEntry* entry = entryOf(d.event.EventID());
  // An unknown id is no error: no action and no markers, but DispatchEvent still raises its start
  // and completion.
  if (entry == nullptr) return;
  Step step(d, ops_, *app);
  if (entry->frame == Frame::Own) {
    entry->action(step);
    return;
  }
  // Without a connection the framed events skip B, the action and A together, and the result stays
  // untouched.
  if (!Connected()) return;
  Mark(d, kMarkerBefore);
  // Suppose a handler leaves 7 at B. A Refusable event skips its action, a Connected one still
  // runs it; in both cases A follows and 7 is the result, since the first non-zero status is kept.
  if (!(entry->frame == Frame::Refusable && d.result != 0)) entry->action(step);
  Mark(d, kMarkerAfter);
}

}  // namespace EventHandler
