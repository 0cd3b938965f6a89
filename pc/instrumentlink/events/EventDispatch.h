#pragma once
// Module EventHandler's dispatcher: the table of the engine's 69 events (texts and actions) and the
// run of one queued event: its text published, its action, its result handed back on the event.
// The actions call the other modules through one table of operations, the modules' own unless a
// test gives others; the run, connection and status cycles are the long actions of
// EventActions.h, in the same table.
#include "EventActions.h"
#include "EventDispatcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Every operation a short action calls: X(member, "Module.Operation", signature, what it calls).
#define IL_EVENT_OPERATIONS(X)                                                                                  \
  X(Disconnect, "EventHandler.Disconnect", std::int32_t(), EventHandler::Disconnect)                           \
  X(StoreRunStartValues, "ParamStore.StoreAnalogInputAndVICIpos", void(), storeRunStartValues)                  \
  X(CommandStopMonitor, "GC.CommandStopMonitor", std::int32_t(), GC::CommandStopMonitor)                        \
  X(CommandStopRun, "GC.CommandStopRun", std::int32_t(), GC::CommandStopRun)                                    \
  X(CommandStopAutomation, "Automation.CommandStopAutomation", std::int32_t(), Automation::CommandStopAutomation) \
  X(CommandStartCalBlock, "Automation.CommandStartCalBlock", std::int32_t(), Automation::CommandStartCalBlock)  \
  X(CommandStartVFYBlock, "Automation.CommandStartVFYBlock", std::int32_t(), Automation::CommandStartVFYBlock)  \
  X(DownloadSystemMethod, "GC.DownloadSystemMethod", std::int32_t(), GC::DownloadSystemMethod)                  \
  X(DownloadChanMethod, "GC.DownloadChanMethod", std::int32_t(), GC::DownloadChanMethod)                        \
  X(DownloadPEKRMethod, "PEKR.DownloadPEKRMethod", std::int32_t(), PEKR::DownloadPEKRMethod)                    \
  X(UpdateMethodFlash, "GC.UpdateMethodFlash", std::int32_t(), GC::UpdateMethodFlash)                           \
  X(UploadSystemMethod, "GC.UploadSystemMethod", std::int32_t(), GC::UploadSystemMethod)                        \
  X(UploadChanMethod, "GC.UploadChanMethod", std::int32_t(), GC::UploadChanMethod)                              \
  X(UploadPEKRMethod, "PEKR.UploadPEKRMethod", std::int32_t(), PEKR::UploadPEKRMethod)                          \
  X(DownloadCalibrationLevels, "PEKR.DownloadCalibrationLevels", std::int32_t(), PEKR::DownloadCalibrationLevels) \
  X(CommandCalibTCD, "GC.CommandCalibTCD", std::int32_t(std::int32_t), GC::CommandCalibTCD)                     \
  X(CommandCalibPSensors, "GC.CommandCalibPSensors", std::int32_t(std::int32_t), GC::CommandCalibPSensors)      \
  X(CommandReset, "GC.CommandReset", std::int32_t(), GC::CommandReset)                                          \
  X(WritePeakSimulation, "Osprey.WriteParam", std::int32_t(std::int32_t, std::int32_t), writePeakSimulation)    \
  X(CommandStopStabilization, "GC.CommandStopStabilization", std::int32_t(std::int32_t),                        \
    GC::CommandStopStabilization)                                                                               \
  X(SwitchExternalRelay, "GC.SwitchExternalRelay", std::int32_t(std::int16_t, std::int16_t),                    \
    GC::SwitchExternalRelay)                                                                                    \
  X(UploadInstrumentState, "GC.UploadInstrumentState", std::int32_t(std::int32_t&), GC::UploadInstrumentState)  \
  X(DownloadSequence, "Automation.DownloadSequence", std::int32_t(), Automation::DownloadSequence)              \
  X(UploadSequence, "Automation.UploadSequence", std::int32_t(), Automation::UploadSequence)                    \
  X(DownloadApplication, "AnyApp.DownloadApplication", std::int32_t(), AnyApp::DownloadApplication)             \
  X(UploadApplication, "AnyApp.UploadApplication", std::int32_t(), AnyApp::UploadApplication)                   \
  X(DownloadModbusTable, "ModbusTable.DownloadModbusTable", std::int32_t(), ModbusTable::DownloadModbusTable)   \
  X(UpdateModbusFlash, "GC.UpdateModbusFlash", std::int32_t(), GC::UpdateModbusFlash)                           \
  X(UpdateIPParamsConfigFlash, "GC.UpdateIPParamsConfigFlash", std::int32_t(), GC::UpdateIPParamsConfigFlash)   \
  X(UploadModbusTable, "ModbusTable.UploadModbusTable", std::int32_t(), ModbusTable::UploadModbusTable)         \
  X(WriteFTPClient, "FTPClient.WriteFTPClient", std::int32_t(), FTPClient::WriteFTPClient)                      \
  X(ReadFTPClient, "FTPClient.ReadFTPClient", std::int32_t(), FTPClient::ReadFTPClient)                         \
  X(UploadRealTimeClock, "Automation.UploadRealTimeClock", std::int32_t(), Automation::UploadRealTimeClock)     \
  X(DownloadRealTimeClock, "Automation.DownloadRealTimeClock", std::int32_t(), Automation::DownloadRealTimeClock) \
  X(DownloadSiteInfo, "SiteInfo.DownloadSiteInfo", std::int32_t(), SiteInfo::DownloadSiteInfo)                 \
  X(UploadSiteInfo, "SiteInfo.UploadSiteInfo", std::int32_t(), SiteInfo::UploadSiteInfo)                       \
  X(PresetTimedRelays, "AnyApp.PresetTimedRelays", std::int32_t(), AnyApp::PresetTimedRelays)                   \
  X(PresetAlarmRelays, "AnyApp.PresetAlarmRelays", std::int32_t(), AnyApp::PresetAlarmRelays)                   \
  X(PresetAnalogOutputs, "AnyApp.PresetAnalogOutputs", std::int32_t(), AnyApp::PresetAnalogOutputs)             \
  X(PresetLatchedDigitalInputs, "AnyApp.PresetLatchedDigitalInputs", std::int32_t(),                            \
    AnyApp::PresetLatchedDigitalInputs)                                                                         \
  X(ResetAllAlarms, "AnyApp.ResetAllAlarms", std::int32_t(), AnyApp::ResetAllAlarms)                            \
  X(SetDigitalChannel, "AnyApp.SetDigitalChannel", std::int32_t(std::int32_t), AnyApp::SetDigitalChannel)       \
  X(ResetDigitalChannel, "AnyApp.ResetDigitalChannel", std::int32_t(std::int32_t), AnyApp::ResetDigitalChannel) \
  X(SetAnalogChannel, "AnyApp.SetAnalogChannel", std::int32_t(double), AnyApp::SetAnalogChannel)                \
  X(ReadDigitalInputs, "AnyApp.ReadDigitalInputs", std::int32_t(std::int32_t), AnyApp::ReadDigitalInputs)       \
  X(ReadDigitalNegInputs, "AnyApp.ReadDigitalNegInputs", std::int32_t(std::int32_t), AnyApp::ReadDigitalNegInputs) \
  X(UploadStreamSpecificResults, "AnyApp.UploadStreamSpecificResults", std::int32_t(std::int32_t),              \
    AnyApp::UploadStreamSpecificResults)                                                                        \
  X(StartColumnReconditioning, "GC.StartColumnReconditioning", std::int32_t(std::int32_t),                      \
    GC::StartColumnReconditioning)                                                                              \
  X(StopColumnReconditioning, "GC.StopColumnReconditioning", std::int32_t(), GC::StopColumnReconditioning)      \
  X(DownloadEvaluationSettings, "GC.DownloadEvaluationSettings", std::int32_t(std::int32_t),                    \
    GC::DownloadEvaluationSettings)                                                                             \
  X(MultiLevelCalibration, "Compatibility.CheckVersionMultiLevelCalibration", bool(), multiLevelCalibration)    \
  X(CommandRecalcCalibrationCurve, "Automation.CommandRecalcCalibrationCurve", std::int32_t(),                  \
    Automation::CommandRecalcCalibrationCurve)                                                                  \
  X(CommandResetRwAllPeaks, "Automation.CommandResetRwAllPeaks", std::int32_t(), Automation::CommandResetRwAllPeaks) \
  X(CommandClearAllCalibLevels, "Automation.CommandClearAllCalibLevels", std::int32_t(),                        \
    Automation::CommandClearAllCalibLevels)                                                                     \
  X(ClearOneCalibLevel, "Automation.ClearOneCalibLevel", std::int32_t(std::int32_t), Automation::ClearOneCalibLevel) \
  X(WriteUSBClient, "USBClient.WriteUSBClient", std::int32_t(), USBClient::WriteUSBClient)                      \
  X(ReadUSBClient, "USBClient.ReadUSBClient", std::int32_t(), USBClient::ReadUSBClient)                         \
  X(DownloadSlotMethod, "GC.DownloadSlotMethod", std::int32_t(std::int16_t, const std::string&),                \
    GC::DownloadSlotMethod)                                                                                     \
  X(UploadSlotMethod, "GC.UploadSlotMethod", std::int32_t(std::int16_t), GC::UploadSlotMethod)                  \
  X(CommandClearErrorLog, "GC.CommandClearErrorLog", std::int32_t(), GC::CommandClearErrorLog)

// The long actions: X(event id, member and function of EventActions.h).
#define IL_EVENT_LONG_ACTIONS(X) \
  X(1, EstablishConnection)      \
  X(3, RunAboutToStart)          \
  X(4, GetDetectorData)          \
  X(5, WaitForGetDetectorData)   \
  X(7, RunEnded)                 \
  X(8, ReadResults)              \
  X(14, ExecuteSingleLine)       \
  X(17, ReprocessNextRun)        \
  X(28, GetInstrumentStatus)

namespace EventHandler {

struct Operations {
#define IL_EVENT_OPERATION_MEMBER(member, name, signature, call) std::function<signature> member;
  IL_EVENT_OPERATIONS(IL_EVENT_OPERATION_MEMBER)
#undef IL_EVENT_OPERATION_MEMBER
#define IL_EVENT_LONG_ACTION_MEMBER(id, member) std::function<void(Dispatch&)> member;
  IL_EVENT_LONG_ACTIONS(IL_EVENT_LONG_ACTION_MEMBER)
#undef IL_EVENT_LONG_ACTION_MEMBER
};

// The modules' own operations and long actions.
Operations ModuleOperations();

// The text of an event as its progress and messages name it: the fixed text of its id, for some
// ids followed by the data; "Unknown EventID #" and the id for an id without a text.
std::string EventText(std::int32_t eventId, const EventData& data);

// The operations that a non-zero result left by the caller's irBefore handler refuses: their work
// is skipped and they go on to irAfter with that result. Every other operation runs whatever the
// handler left (it still becomes the result). Reprocessing (17) makes its own test after irInBetween1.
bool RefusedAtBefore(std::int32_t eventId);

// The ids the table has an action for, in the table's order; every other id does nothing.
std::vector<std::int32_t> HandledEvents();

class EventTable : public EventDispatcher {
 public:
  explicit EventTable(Operations operations = ModuleOperations());
  // EventState := the text, EventStarting, the action, the result into the event's data,
  // EventCompleted; false when the session is to stop.
  bool DispatchEvent(CEvent& event, std::int32_t priority) override;
  std::string GetEventText(const CEvent& event) const override;

 private:
  void run(Dispatch& d) const;
  Operations ops_;
};

}  // namespace EventHandler
