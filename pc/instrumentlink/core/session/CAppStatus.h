#pragma once
// The session status record of one instrument session: command line and run mode, the connection
// flag, and the flags and counters through which the dispatcher and the workbench follow a run.
// EmuMode lives outside the record: it is neither written nor compared.
#include "DataObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <cstdint>

class CAppStatus : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 907;
  // Every field 0, False or empty but SelChan 1; the saved copy taken after.
  CAppStatus();
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT32(EventRun, 0)
  IL_PROPERTY_INT32(EventExit, 4)
  EAppRunMode RunMode() const { return static_cast<EAppRunMode>(record_.getInt32(8)); }
  void RunMode(std::int32_t value) { record_.letInt32(8, value); }
  IL_PROPERTY_INT32(Inst, 12)
  IL_PROPERTY_TEXT(Command, 16, 256)
  IL_PROPERTY_BOOLEAN(GCConnected, 272)
  IL_PROPERTY_INT32(LongestChanRunTime, 274)
  IL_PROPERTY_INT16(ChannelMaxRunTime, 278)
  IL_PROPERTY_BOOLEAN(MonitorRun, 280)
  IL_PROPERTY_BOOLEAN(StartOfRunDetected, 282)
  IL_PROPERTY_BOOLEAN(FirstRunDataDetected, 284)
  IL_PROPERTY_BOOLEAN(InRunMode, 286)
  IL_PROPERTY_BOOLEAN(EndOfRunDected, 288)
  IL_PROPERTY_BOOLEAN(EndOfRunSkipRun, 290)
  IL_PROPERTY_INT32(DataStreamTimeOut, 292)
  IL_PROPERTY_BOOLEAN(CannotExitProgram, 296)
  IL_PROPERTY_TEXT(DataFile, 298, 256)
  IL_PROPERTY_BOOLEAN(RunAborted, 554)
  IL_PROPERTY_BOOLEAN(AppAborted, 556)
  IL_PROPERTY_BOOLEAN(RunningSeq, 558)
  IL_PROPERTY_BOOLEAN(RunningSingleRun, 560)
  IL_PROPERTY_INT32(CountSeqRun, 562)
  IL_PROPERTY_BOOLEAN(ReprocessSequence, 566)
  IL_PROPERTY_BOOLEAN(ReprocessSingle, 568)
  IL_PROPERTY_BOOLEAN(NewResultsDetected, 570)
  IL_PROPERTY_INT16(PreviousDataNotHandeled, 572)
  IL_PROPERTY_BOOLEAN(ProAlreadyRunningDetected, 574)
  IL_PROPERTY_BOOLEAN(RequestStoreChrom, 576)
  IL_PROPERTY_BOOLEAN(ClientReadyToReceive, 578)
  IL_PROPERTY_BOOLEAN(ServerStartedToReceive, 580)
  IL_PROPERTY_INT32(RunDataCnt, 582)
  IL_PROPERTY_TEXT(EventState, 586, 256)
  IL_PROPERTY_INT16(SelChan, 842)
  IL_PROPERTY_BYTE(RequestToClearTeeChart, 844)
  IL_PROPERTY_BOOLEAN(RequestedStopAutomation, 845)
  bool EmuMode() const { return emuMode_; }
  void EmuMode(bool value) { emuMode_ = value; }

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }

 private:
  bool emuMode_ = false;
};
