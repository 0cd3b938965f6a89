/*
 * Sets up a fresh session status record and describes its members by name and type. The
 * constructor fills in the one non-zero default and then takes the saved copy. The member table is
 * built on first use and then shared by the instances of the class.
 */
#include "CAppStatus.h"

CAppStatus::CAppStatus() : DataClass(kRecordSize) {
  // Must come before SaveCopy: set afterwards, the default 1 would differ from the saved copy and
  // a new object would count as changed.
  SelChan(1);
  SaveCopy();
}

const MemberTable& CAppStatus::memberTable() const {
  // A function-local static is built once, on the first call, so the returned reference stays
  // valid for later callers.
  static const MemberTable table = [] {
    MemberTable t("CAppStatus");
    t.property("EventRun", "Long").property("EventExit", "Long").property("RunMode", "EAppRunMode");
    t.property("Inst", "Long").property("Command", "String").property("GCConnected", "Boolean");
    t.property("LongestChanRunTime", "Long").property("ChannelMaxRunTime", "Integer");
    for (const char* name : {"MonitorRun", "StartOfRunDetected", "FirstRunDataDetected", "InRunMode",
                             "EndOfRunDected", "EndOfRunSkipRun"})
      t.property(name, "Boolean");
    t.property("DataStreamTimeOut", "Long").property("CannotExitProgram", "Boolean").property("DataFile", "String");
    for (const char* name : {"RunAborted", "AppAborted", "RunningSeq", "RunningSingleRun"}) t.property(name, "Boolean");
    t.property("CountSeqRun", "Long");
    for (const char* name : {"ReprocessSequence", "ReprocessSingle", "NewResultsDetected"}) t.property(name, "Boolean");
    t.property("PreviousDataNotHandeled", "Integer");
    for (const char* name : {"ProAlreadyRunningDetected", "RequestStoreChrom", "ClientReadyToReceive",
                             "ServerStartedToReceive"})
      t.property(name, "Boolean");
    t.property("RunDataCnt", "Long").property("EventState", "String").property("SelChan", "Integer");
    t.property("RequestToClearTeeChart", "Byte").property("RequestedStopAutomation", "Boolean");
    // Listed like the other properties although its value is held outside the record.
    t.property("EmuMode", "Boolean");
    t.method("IsDataChanged", "Boolean")
        .method("DataPut", "", {{"nFile", "Integer"}})
        .method("DataGet", "", {{"nFile", "Integer"}});
    t.event("DataChanged");
    return t;
  }();
  return table;
}
