/*
 * Describes the method records to automation through member tables and carries their owners' work
 * on sub-parts. CMethod and CMethodEnhanced create their sub-objects once, in the constructor, and
 * hand out those same objects afterwards, so a block read changes objects that callers may already
 * hold. Asking for changes, writing and reading follow one pattern: the own record first, then, if
 * wanted, the sub-parts in array order. That order is the layout in the method file, so writing
 * and reading must stay in step.
 */
#include "MethodRecords.h"
#include "MemberArguments.h"

namespace {

// For the records without sub-parts, whose three methods take no InclusiveSubParts argument; the
// two owners use recordMethodsWithSubParts instead.
void recordMethods(MemberTable& t) {
  t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
}

}  // namespace

// ---- CChannelMethod

const MemberTable& CChannelMethod::memberTable() const {
  // Built on the first call and shared by all instances. The type names must match the property
  // macros in the header by hand: "Integer" stands for a 16-bit field such as ColTemp, "Long" for
  // a 32-bit one such as InjTime.
  static const MemberTable table = [] {
    MemberTable t("CChannelMethod");
    t.property("ChannelNumber", "EChannel", Access::GetOnly);
    t.property("ColTemp", "Integer").property("InjTemp", "Integer").property("InjTime", "Long");
    t.property("DetectorOn", "Boolean").property("InvertSignal", "Boolean");
    t.property("StartTime", "Double").property("StopTime", "Double").property("Sensitivity", "Integer");
    t.property("LimitCheckON", "Boolean").property("EgcProgrammed", "Boolean").property("BFTime", "Double");
    for (const char* name : {"EgcInitP", "EgcInitTime", "EgcRiseP", "EgcFinalP", "Runtime", "PostSwitchValveDelayTime"})
      t.property(name, "Long");
    recordMethods(t);
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// ---- CAUX

const MemberTable& CAUX::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAUX");
    t.property("AnalogInputNumber", "EAnalogInput", Access::GetOnly);
    t.property("Offset", "Double").property("ScaleFac", "Double");
    recordMethods(t);
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// ---- CMethod

CMethod::CMethod() : DataClass(kRecordSize) {
  // Index n holds channel n + 1, so the number an object reports is the one Channel finds it
  // under. The number is not part of the record, and reading a file leaves it alone.
  for (int n = 0; n < kChannels; ++n) {
    channels_[n] = createObject<CChannelMethod>();
    channels_[n]->SetChannelNumber(static_cast<EChannel>(n + 1));
  }
  for (int n = 0; n < kAnalogInputs; ++n) {
    inputs_[n] = createObject<CAUX>();
    inputs_[n]->SetAnalogInputNumber(static_cast<EAnalogInput>(n + 1));
  }
}

const MemberTable& CMethod::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CMethod");
    for (const char* name : {"SamplingTime", "SampleInletTemp", "StabilizingTime", "PressurizingTime",
                             "EquilibrationTime", "PostPumpDelayTime"})
      t.property(name, "Long");
    // Channel and AUX are get-only: a caller changes the object it receives but cannot put another
    // in its place.
    t.property("Channel", "CChannelMethod", Access::GetOnly, {{"lChannel", "EChannel"}});
    t.property("AUX", "CAUX", Access::GetOnly, {{"lAnalogInput", "EAnalogInput"}});
    recordMethodsWithSubParts(t);
    t.event("DataChanged")
        .event("DataChangedChannel", {{"lChannel", "EChannel"}})
        .event("DataChangedAUX", {{"lAnalogInput", "EAnalogInput"}});
    return t;
  }();
  return table;
}

// Callers count from 1 and the array from 0: channel 4 is channels_[3], while 0 and 5 give a null
// reference that the caller has to test.
ComRef<CChannelMethod> CMethod::Channel(std::int32_t lChannel) const {
  return lChannel >= 1 && lChannel <= kChannels ? channels_[lChannel - 1] : nullptr;
}

ComRef<CAUX> CMethod::AUX(std::int32_t lAnalogInput) const {
  return lAnalogInput >= 1 && lAnalogInput <= kAnalogInputs ? inputs_[lAnalogInput - 1] : nullptr;
}

// Stops at the first changed record. With InclusiveSubParts false, a change in a channel or analog
// input goes unreported.
bool CMethod::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  for (const auto& c : channels_)
    if (c->IsDataChanged()) return true;
  for (const auto& a : inputs_)
    if (a->IsDataChanged()) return true;
  return false;
}

void CMethod::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  // A file number of zero or below means no file: nothing is written and no error is raised.
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& c : channels_) c->DataPut(nFile);
  for (const auto& a : inputs_) a->DataPut(nFile);
}

void CMethod::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  // Asked before the first byte is read, because the records are filled one after another and a
  // file ending halfway would leave old and new values mixed. The need is 832 bytes with sub-parts
  // and 88 without.
  RequireRemaining(nFile, InclusiveSubParts ? kBlockSize : kRecordSize);
  GetRecord(nFile);
  if (!InclusiveSubParts) return;
  // Must run in the order DataPut uses: the records are read purely by position, so swapped loops
  // would put channel bytes into analog inputs.
  for (const auto& c : channels_) c->DataGet(nFile);
  for (const auto& a : inputs_) a->DataGet(nFile);
}

// ---- CMethExportParam

const MemberTable& CMethExportParam::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CMethExportParam");
    t.property("ParamID", "Integer").property("ParamDesc", "String");
    recordMethods(t);
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// ---- CMethodEnhanced

CMethodEnhanced::CMethodEnhanced() : DataClass(kRecordSize) {
  // Unlike the channels of CMethod, the entries get no number of their own; an entry is known only
  // by its position.
  for (auto& p : params_) p = createObject<CMethExportParam>();
}

const MemberTable& CMethodEnhanced::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CMethodEnhanced");
    t.property("ExportToFile", "Boolean").property("ExportToQuillsheet", "Boolean");
    t.property("ExportFile", "String").property("ChromPreFix", "String").property("ChromFilesToHold", "Long");
    t.property("UseRealTime", "Boolean");
    t.property("Param", "CMethExportParam", Access::GetOnly, {{"lIndex", "Long"}});
    recordMethodsWithSubParts(t);
    t.method("ClearParams");
    // DataChangedParam carries a ParamID, not the index that Param takes.
    t.event("DataChanged").event("DataChangedParam", {{"ParamID", "Long"}});
    return t;
  }();
  return table;
}

// Counts from 0, unlike CMethod::Channel and CMethod::AUX: 0 to 99 are valid, and 100 already
// gives a null reference.
ComRef<CMethExportParam> CMethodEnhanced::Param(std::int32_t lIndex) const {
  return lIndex >= 0 && lIndex < kExportParams ? params_[lIndex] : nullptr;
}

// Up to 101 records are asked, the own one first, so a change there spares the walk through the
// entries.
bool CMethodEnhanced::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  for (const auto& p : params_)
    if (p->IsDataChanged()) return true;
  return false;
}

void CMethodEnhanced::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (!InclusiveSubParts) return;
  // All 100 entries are written, cleared ones included; this keeps the block at 344 + 100 * 86 =
  // 8944 bytes, whatever is in use.
  for (const auto& p : params_) p->DataPut(nFile);
}

void CMethodEnhanced::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  // As in CMethod::DataGet, the length is settled before anything is overwritten; without
  // sub-parts only the 344 bytes of the own record are needed.
  RequireRemaining(nFile, InclusiveSubParts ? kBlockSize : kRecordSize);
  GetRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& p : params_) p->DataGet(nFile);
}

void CMethodEnhanced::ClearParams() {
  // Goes through the property and not the raw record, entry by entry; the objects themselves stay,
  // so references obtained from Param remain usable.
  for (const auto& p : params_) p->ParamID(0);
}
