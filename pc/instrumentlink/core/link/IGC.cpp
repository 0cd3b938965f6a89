/*
 * Joins a described interface to the free functions of module GC. memberTable gives the members'
 * names, result types and parameters as text, and the methods below it forward to GC. The class
 * adds no state: the connection handles, configuration and status are shared by the module, so two
 * objects act on the same connection. The commands need the control connection that MakeConnection
 * opens.
 */
#include "IGC.h"

#include "ConfigTransfers.h"
#include "GC.h"
#include "GCCommands.h"
#include "InstrumentTexts.h"
#include "MethodTransfers.h"
#include "StatusTransfers.h"

// The table is built on the first call and shared by all objects afterwards; C++ runs that build
// once even when several threads arrive together. The texts are not checked against the C++
// signatures, so a changed method needs its row changed too.
const MemberTable& IGC::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IGC");
    t.method("GetInstStateName", "String", {{"lState", "Long"}});
    t.method("GetGeneralErrorByName", "String", {{"lError", "Long"}, {"lSeverity", "Long"}, {"lLocation", "Long"}});
    t.method("UploadInstSerial", "Long", {{"lInstSerial", "Long"}});
    t.method("UploadInstrumentState", "Long", {{"lInstState", "Long"}});
    t.method("UploadConfig", "Long", {{"bLoadAnalChanNames", "Boolean"}, {"bWiredNetwork", "Boolean"}});
    t.method("DownloadConfigUser", "Long");
    t.method("DownloadConfigAutomation", "Long");
    t.method("DownloadSystemMethod", "Long");
    t.method("UploadSystemMethod", "Long");
    t.method("DownloadChanMethod", "Long");
    t.method("UploadChanMethod", "Long");
    t.method("UploadStatus", "Long");
    t.method("UploadStatusAdvanced", "Long");
    t.method("UploadStatusSetpoints", "Long");
    t.method("CommandStartRun", "Long");
    t.method("CommandStopRun", "Long");
    t.method("CommandReset", "Long");
    t.method("CommandClearErrorLog", "Long");
    t.method("CommandStartMonitor", "Long");
    t.method("CommandStopMonitor", "Long");
    // EChannel is the type named in the table; the method itself takes a plain 32-bit integer and
    // passes on whatever number it gets.
    t.method("CommandCalibTCD", "Long", {{"lChannel", "EChannel"}});
    t.method("CommandCalibPSensors", "Long", {{"lChannel", "EChannel"}});
    t.method("CommandStopStabilization", "Long", {{"lChannel", "EChannel"}});
    t.method("EnterServiceMode", "Long");
    t.method("UpdateMethodFlash", "Long");
    t.method("UpdateIPParamsConfigFlash", "Long");
    // Integer stands for the 16-bit std::int16_t here, Long for std::int32_t.
    t.method("SwitchExternalRelay", "Long", {{"nRelay", "Integer"}, {"nState", "Integer"}});
    t.method("MakeDataStreamConnection", "Variant");
    t.method("StartAnalyzerCore", "Long");
    t.method("MakeConnection", "Long", {{"lConnectionClass", "EOspreyAPIConnectionClass"}});
    t.method("UploadUSBConfiguration", "Long");
    t.method("DownloadSlotMethod", "Long", {{"Slot", "Integer"}, {"filename", "String"}});
    t.method("UploadSlotMethod", "Long", {{"Slot", "Integer"}});
    t.method("ReadSlotMethodName", "String", {{"Index", "Integer"}});
    // No result type is given, matching the void method.
    t.method("UploadSlotNameList");
    return t;
  }();
  return table;
}

// The GC:: prefix is needed in all these methods: inside the class the bare name finds the member
// itself, which would then call itself without end.
std::string IGC::GetInstStateName(std::int32_t lState) { return GC::GetInstStateName(lState); }
std::string IGC::GetGeneralErrorByName(std::int32_t lError, std::int32_t& lSeverity, std::int32_t& lLocation) {
  return GC::GetGeneralErrorByName(lError, lSeverity, lLocation);
}

// The caller's variable goes on by reference, so what GC writes is in it when the call returns,
// beside the status.
std::int32_t IGC::UploadInstSerial(std::int32_t& lInstSerial) { return GC::UploadInstSerial(lInstSerial); }
std::int32_t IGC::UploadInstrumentState(std::int32_t& lInstState) { return GC::UploadInstrumentState(lInstState); }
std::int32_t IGC::UploadConfig(bool bLoadAnalChanNames, bool bWiredNetwork) {
  return GC::UploadConfig(bLoadAnalChanNames, bWiredNetwork);
}
std::int32_t IGC::DownloadConfigUser() { return GC::DownloadConfigUser(); }
std::int32_t IGC::DownloadConfigAutomation() { return GC::DownloadConfigAutomation(); }
std::int32_t IGC::DownloadSystemMethod() { return GC::DownloadSystemMethod(); }
std::int32_t IGC::UploadSystemMethod() { return GC::UploadSystemMethod(); }
std::int32_t IGC::DownloadChanMethod() { return GC::DownloadChanMethod(); }
std::int32_t IGC::UploadChanMethod() { return GC::UploadChanMethod(); }
std::int32_t IGC::UploadStatus() { return GC::UploadStatus(); }
std::int32_t IGC::UploadStatusAdvanced() { return GC::UploadStatusAdvanced(); }
std::int32_t IGC::UploadStatusSetpoints() { return GC::UploadStatusSetpoints(); }
std::int32_t IGC::UploadUSBConfiguration() { return GC::UploadUSBConfiguration(); }
std::int32_t IGC::DownloadSlotMethod(std::int16_t Slot, const std::string& filename) {
  return GC::DownloadSlotMethod(Slot, filename);
}
std::int32_t IGC::UploadSlotMethod(std::int16_t Slot) { return GC::UploadSlotMethod(Slot); }
std::string IGC::ReadSlotMethodName(std::int16_t Index) { return GC::ReadSlotMethodName(Index); }
void IGC::UploadSlotNameList() { GC::UploadSlotNameList(); }

// Four operations of GC's command set have no member here: starting and stopping the column
// reconditioning, the Modbus flash update and the evaluation settings.
std::int32_t IGC::CommandStartRun() { return GC::CommandStartRun(); }
std::int32_t IGC::CommandStopRun() { return GC::CommandStopRun(); }
std::int32_t IGC::CommandReset() { return GC::CommandReset(); }
std::int32_t IGC::CommandClearErrorLog() { return GC::CommandClearErrorLog(); }
std::int32_t IGC::CommandStartMonitor() { return GC::CommandStartMonitor(); }
std::int32_t IGC::CommandStopMonitor() { return GC::CommandStopMonitor(); }
// The channel is not checked on the way; keeping it within 1 to 4 is up to the caller.
std::int32_t IGC::CommandCalibTCD(std::int32_t lChannel) { return GC::CommandCalibTCD(lChannel); }
std::int32_t IGC::CommandCalibPSensors(std::int32_t lChannel) { return GC::CommandCalibPSensors(lChannel); }
std::int32_t IGC::CommandStopStabilization(std::int32_t lChannel) { return GC::CommandStopStabilization(lChannel); }
std::int32_t IGC::EnterServiceMode() { return GC::EnterServiceMode(); }
std::int32_t IGC::UpdateMethodFlash() { return GC::UpdateMethodFlash(); }
std::int32_t IGC::UpdateIPParamsConfigFlash() { return GC::UpdateIPParamsConfigFlash(); }
// A result of 0 does not prove that a relay moved: relay 3 also gives 0, with nothing sent.
std::int32_t IGC::SwitchExternalRelay(std::int16_t nRelay, std::int16_t nState) {
  return GC::SwitchExternalRelay(nRelay, nState);
}
std::int32_t IGC::MakeDataStreamConnection() { return GC::MakeDataStreamConnection(); }
std::int32_t IGC::StartAnalyzerCore() { return GC::StartAnalyzerCore(); }
// The connection class reaches the library unchanged; the client name and password are not the
// caller's to choose but are set in GC.
std::int32_t IGC::MakeConnection(std::int32_t lConnectionClass) { return GC::MakeConnection(lConnectionClass); }
