/*
 * Implements the status image and the detector sample buffers that are too long for their headers:
 * member tables, indexed fields, file transfer and change notification. CStatus holds its own
 * record and four channel objects, each with a record of its own, so an operation on the whole
 * status handles the parent first and then channels 1 to 4. Files depend on that order, since
 * DataGet must read the records as DataPut wrote them. A poll fills the records first and calls
 * RaiseDataChanged afterwards. The detector buffers share the channel numbering but have no record
 * and raise nothing.
 */
#include "StatusRecords.h"
#include "MemberArguments.h"

#include "DetectorData.h"

namespace {

// Byte offsets of the two arrays in the CStatus record. They must fit the gaps the header leaves:
// 314 + 6 x 8 = 362, where ExternalPowerSupplyOK starts, and 380 + 2 x 2 = 384, where StoreParmID
// starts.
constexpr std::size_t kAnalogInput = 314, kExternalRelay = 380;

}  // namespace

// ---- CChannelStatus

const MemberTable& CChannelStatus::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CChannelStatus");
    t.property("ChannelNumber", "EChannel", Access::GetOnly);
    for (const char* name : {"ColumnTemp", "InjectorTemp", "ColumnPressure", "AutoZero"}) t.property(name, "Double");
    for (const char* name : {"ColumnTempState", "ColumnPressState", "InjectorTempState", "AmbientTemp"})
      t.property(name, "Long");
    for (const char* name : {"TCDBridgeVoltPlus", "TCDBridgeVoltMin", "TCDBridgeCurrent"}) t.property(name, "Double");
    t.property("RawTCDsignal", "Long").property("TCDSensitivity", "Integer");
    for (const char* name : {"ColumnSetTemp", "InjectorSetTemp", "ColumnSetPressure"}) t.property(name, "Double");
    t.property("DetectorOn", "Boolean");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// ---- CStatus

CStatus::CStatus() : DataClass(kRecordSize) {
  // The channel objects live as long as the status and are never replaced, so a reference handed
  // out by Channel keeps showing the current values. Slot n holds channel n + 1.
  for (int n = 0; n < 4; ++n) {
    channels_[n] = createObject<CChannelStatus>();
    channels_[n]->SetChannelNumber(static_cast<EChannel>(n + 1));
  }
}

const MemberTable& CStatus::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CStatus");
    t.property("SampleLineTemp", "Double").property("SampleLineTempState", "Long").property("SampleLineSetTemp", "Double");
    t.property("InstrumentState", "EAPIConstsInstrumentState").property("GeneralErrorState", "Long");
    t.property("StatusUploaded", "Boolean").property("VICIstream", "String").property("SamplerVial", "Long");
    t.property("CabinetTemp", "Long").property("CabinetPress", "Double").property("PowerSupplyVolt", "Double");
    t.property("ExternalReadyIn", "Boolean").property("ExternalStart", "Boolean");
    // The argument list makes this an indexed property; the accessors below check the index.
    t.property("AnalogInput", "Double", Access::GetLet, {{"InputNumber", "EAnalogInput"}});
    t.property("ExternalPowerSupplyOK", "Boolean").property("Battery1Supply", "Double").property("Battery2Supply", "Double");
    t.property("ExternalRelay", "Boolean", Access::GetLet, {{"RelayNumber", "EExternalRelay"}});
    for (const char* name : {"StoreParmID", "StoreErrorNr", "FreeHeapMem", "CurrentRunTime"}) t.property(name, "Long");
    t.property("CleaningTimeLeft", "Integer");
    t.property("Channel", "CChannelStatus", Access::GetOnly, {kChannelArg});
    t.method("IsDataChanged", "Boolean", {kSubPartsArg})
        .method("DataPut", "", {kFileArg, kSubPartsArg})
        .method("DataGet", "", {kFileArg, kSubPartsArg});
    t.event("DataChanged").event("DataChangedChannel", {kChannelArg});
    return t;
  }();
  return table;
}

// Input 1 lies at offset 314 and input 6 at 354. The offset is left unset until element accepts
// the number, so it may be used only after a true result.
double CStatus::AnalogInput(std::int32_t InputNumber) const {
  std::size_t at;
  return Record::element(kAnalogInput, 8, InputNumber, 1, 6, at) ? record_.getDouble(at) : 0.0;
}
void CStatus::AnalogInput(std::int32_t InputNumber, double value) {
  std::size_t at;
  if (Record::element(kAnalogInput, 8, InputNumber, 1, 6, at)) record_.letDouble(at, value);
}
VariantBool CStatus::ExternalRelay(std::int32_t RelayNumber) const {
  std::size_t at;
  return Record::element(kExternalRelay, 2, RelayNumber, 1, 2, at) ? record_.getBoolean(at) : VariantBool();
}
// Relay 1 lies at offset 380 and relay 2 at 382, two bytes each; any other number leaves the
// record untouched.
void CStatus::ExternalRelay(std::int32_t RelayNumber, VariantBool value) {
  std::size_t at;
  if (Record::element(kExternalRelay, 2, RelayNumber, 1, 2, at)) record_.letBoolean(at, value);
}

// Gives no object outside 1 to 4, so a caller with an unchecked number must test the result before
// using it.
ComRef<CChannelStatus> CStatus::Channel(std::int32_t lChannel) const {
  return lChannel >= 1 && lChannel <= 4 ? channels_[lChannel - 1] : nullptr;
}

// With InclusiveSubParts false, a change that is only in a channel is not reported.
bool CStatus::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  for (const auto& c : channels_)
    if (c->IsDataChanged()) return true;
  return false;
}

// Writes 456 bytes, or 1128 with the channels. The length depends on the flag and nothing in the
// file records it here, so DataGet has to be called with the same flag. A file number of 0 or less
// writes nothing.
void CStatus::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (InclusiveSubParts)
    for (const auto& c : channels_) c->DataPut(nFile);
}

void CStatus::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  // Asks for the length of the whole sequence before the first record is read, rather than record
  // by record.
  RequireRemaining(nFile, InclusiveSubParts ? kSequenceSize : kRecordSize);
  GetRecord(nFile);
  if (InclusiveSubParts)
    for (const auto& c : channels_) c->DataGet(nFile);
}

// Raises the event of the status record first, then goes through the channels. If only channel 3
// changed, clients get DataChangedChannel with 3 and after it the DataChanged of that channel
// object.
void CStatus::RaiseDataChanged() {
  RaiseDataChangedOfRecord();
  for (int n = 0; n < 4; ++n) {
    // Asked before the channel raises its own event, so the answer cannot depend on what that call
    // does to the channel's changed state.
    if (channels_[n]->IsDataChanged())
      RaiseEvent("DataChangedChannel", &CStatusEvents::DataChangedChannel, static_cast<EChannel>(n + 1));
    channels_[n]->RaiseDataChanged();
  }
}

// StoreErrorNr doubles as the "already kept" mark, so StoreParmID means something only while it is
// not 0. After a reset, error 5 on parameter 102 followed by error 7 on 103 leaves 102 and 5.
void CStatus::StoreFirstFailure(std::int32_t ParmID, std::int32_t ErrorNr) {
  if (StoreErrorNr() != 0 || ErrorNr == 0) return;
  StoreParmID(ParmID);
  StoreErrorNr(ErrorNr);
}

// ---- detector buffers

const MemberTable& CChannelDetectorData::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CChannelDetectorData");
    t.property("ChannelNumber", "EChannel", Access::GetOnly);
    t.property("Data", "Long", Access::GetLet, {{"Index", "Long"}});
    return t;
  }();
  return table;
}

// Creates the four buffers up front, which is why Channel returns the same object each time; slot
// n is channel n + 1.
CInstrDetectorData::CInstrDetectorData() {
  for (int n = 0; n < 4; ++n) {
    channels_[n] = createObject<CChannelDetectorData>();
    channels_[n]->SetChannelNumber(static_cast<EChannel>(n + 1));
  }
}

const MemberTable& CInstrDetectorData::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CInstrDetectorData");
    t.property("Channel", "CChannelDetectorData", Access::GetOnly, {kChannelArg});
    return t;
  }();
  return table;
}
