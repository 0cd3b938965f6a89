/*
 * Creates, compares, stores, loads and copies the application's settings as one main record plus
 * ten parts, nine of them lists and one a single energy measurement record. The constructor fills
 * the lists with their fixed number of record objects, and none of the other methods adds, removes
 * or replaces one. Saving and loading walk the parts in one shared order, because the records in
 * the file carry no position or tag here. The small templates at the top do the work for one list,
 * and the methods of the class call them list by list.
 */
#include "AnyApp.h"

#include <algorithm>

namespace {

using Access = MemberTable::Access;

// Makes a separate object for each slot. Filling the vector with copies of one reference would
// make all slots share a single record.
template <class T>
std::vector<ComRef<T>> makeRecords(int count) {
  std::vector<ComRef<T>> list;
  list.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) list.push_back(createObject<T>());
  return list;
}

// Stops at the first changed record, so the rest of the list is not asked.
template <class T>
bool anyChanged(const std::vector<ComRef<T>>& list) {
  for (const auto& r : list)
    if (r->IsDataChanged()) return true;
  return false;
}

template <class T>
void putAll(const std::vector<ComRef<T>>& list, std::int16_t nFile) {
  for (const auto& r : list) r->DataPut(nFile);
}

template <class T>
void getAll(const std::vector<ComRef<T>>& list, std::int16_t nFile) {
  for (const auto& r : list) r->DataGet(nFile);
}

// Needs `from` to be at least as long as `to`. Both sides come from the same constructor with
// constant counts, so their lengths agree.
template <class T>
void copyImages(const std::vector<ComRef<T>>& to, const std::vector<ComRef<T>>& from) {
  for (std::size_t i = 0; i < to.size(); ++i) to[i]->record() = from[i]->record();
}

}  // namespace

CAnyApp::CAnyApp()
    : DataClass(kRecordSize),
      verf_(makeRecords<CAAVerificationRec>(mvMAX_VERF_RECORDS)),
      io_(makeRecords<CAAAnalogOutRec>(mvMax_ANALOG_OUT_RECORDS)),
      alarm_(makeRecords<CAAAlarmRec>(mvMAX_ALARM_RECORDS)),
      norm_(makeRecords<CAANormRec>(mvMAX_NORM_COMP)),
      em_(createObject<CAAEnergyMeasurement>()),
      emComp_(makeRecords<CAAEMCompConstRec>(mvMAX_EM_COMP_ISO2016)),
      analIn_(makeRecords<CAAAnalogInput>(kAnalogInputs)),
      di_(makeRecords<CAADigitalInput>(mvMAX_DIGITAL_INPUTS)),
      tx_(makeRecords<CAATXEvents>(mvMAX_TX_EVENTS)),
      lui_(makeRecords<CAALUItable>(mvMAX_LUI_TABLE_PARAMS)) {}

const MemberTable& CAnyApp::memberTable() const {
  // Built by the lambda on the first call and shared by all instances afterwards, so nothing in it
  // may depend on one object.
  static const MemberTable table = [] {
    MemberTable t("CAnyApp");
    // Repeats by hand the names and types of the properties declared in the class, so a property
    // added there needs an entry here too. Spare is not listed.
    const std::pair<const char*, const char*> fields[] = {
        {"VerfEnabled", "Boolean"},      {"VerfTotalComp", "Integer"},
        {"IOEnabled", "Boolean"},        {"IOTotalComp", "Integer"},
        {"AlarmEnabled", "Boolean"},     {"AlarmTotalComp", "Integer"},
        {"MetUseBridgeComps", "Boolean"}, {"MetTotalComps", "Integer"},
        {"LUIContrast", "Byte"},         {"LUIBackLight", "Byte"},
        {"LUIIntervalTime", "Byte"},     {"LUITotalParams", "Byte"},
        {"ChannelNrC6", "Integer"},      {"PeakNrC6", "Integer"},
        {"ChannelNrComponentByDiff", "Integer"}, {"PeakNrComponentByDiff", "Integer"},
        {"EnableComponentByDiff", "Boolean"},    {"IOIgnoreZeroConc", "Boolean"},
        {"IOIgnoreOutOfRangeConc", "Boolean"},   {"C6PlusSplit", "Boolean"},
        {"C6Value", "Double"}, {"C7Value", "Double"}, {"C8Value", "Double"}, {"C9Value", "Double"}};
    for (const auto& f : fields) t.property(f.first, f.second);
    const MemberTable::Argument index{"lIndex", "Long"};
    // GetOnly, because the class has just a getter for these: a caller changes a record through
    // the returned object but cannot put another object in its place.
    t.property("VerfComp", "_CAAVerificationRec", Access::GetOnly, {index})
        .property("IOComp", "_CAAAnalogOutRec", Access::GetOnly, {index})
        .property("AlarmerComp", "_CAAAlarmRec", Access::GetOnly, {index})
        .property("NormComp", "_CAANormRec", Access::GetOnly, {index})
        .property("EM", "_CAAEnergyMeasurement", Access::GetOnly)
        .property("EMComp", "_CAAEMCompConstRec", Access::GetOnly, {index})
        .property("AnalIn", "_CAAAnalogInput", Access::GetOnly, {{"lAnalogInput", "EAnalogInput"}})
        .property("DI", "_CAADigitalInput", Access::GetOnly, {{"lDigitalInput", "EDigitalInput"}})
        .property("TX", "_CAATXEvents", Access::GetOnly, {{"lTxEvent", "ETxEvent"}})
        .property("LUI", "_CAALUItable", Access::GetOnly, {index});
    const MemberTable::Argument file{"nFile", "Integer"};
    const MemberTable::Argument subParts{"InclusiveSubParts", "Boolean"};
    t.method("IsDataChanged", "Boolean", {subParts})
        .method("DataPut", "", {file, subParts})
        .method("DataGet", "", {file, {"emCompLen", "EAnyAppMaxValue"}, subParts});
    for (const char* name : {"SetUnusedVerfComp", "SetUnusedIOComp", "SetUnusedAlarmerComp", "SetUnusedNormComp",
                             "SetUnusedEMComp", "SetUnusedTXEvents", "SetUnusedAnIn", "SetUnusedDI",
                             "SetUnusedLUI"})
      t.method(name, "", {{"FromStartIndex", "Long"}});
    t.event("DataChanged")
        .event("DataChangedVerificationComponent", {{"lVerfComp", "Long"}})
        .event("DataChangedAnalogOut", {{"lAnalogOutput", "Long"}})
        .event("DataChangedAlarmComp", {{"lAlarmComp", "Long"}})
        .event("DataChangedNormComp", {{"lNormComp", "Long"}})
        .event("DataChangedEnergyMeasurement")
        .event("DataChangedEMCompConst", {{"lEMComp", "Long"}})
        .event("DataChangedAnalogInput", {{"lAnalogInput", "EAnalogInput"}})
        .event("DataChangedDigitalInput", {{"lDigitalInput", "EDigitalInput"}})
        .event("DataChangedTXEvent", {{"lTxEvent", "ETxEvent"}})
        .event("DataChangedLUI", {{"lLUIRec", "Long"}});
    return t;
  }();
  return table;
}

// The main record is compared first and a change there answers at once. With InclusiveSubParts
// false, changes in the lists or in the energy measurement go unreported.
bool CAnyApp::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  return anyChanged(verf_) || anyChanged(io_) || anyChanged(alarm_) || anyChanged(norm_) || em_->IsDataChanged() ||
         anyChanged(emComp_) || anyChanged(analIn_) || anyChanged(di_) || anyChanged(tx_) || anyChanged(lui_);
}

// The order of these calls is the file layout, and DataGet has to follow it step by step; moving a
// line in just one of the two would load records into the wrong parts. All energy-meter components
// are written, whatever number is in use.
void CAnyApp::DataPut(std::int16_t nFile, bool InclusiveSubParts) {
  // A file number of zero or below is ignored without an error, so the caller is not told that
  // nothing was written.
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (!InclusiveSubParts) return;
  putAll(verf_, nFile);
  putAll(io_, nFile);
  putAll(alarm_, nFile);
  putAll(norm_, nFile);
  em_->DataPut(nFile);
  putAll(emComp_, nFile);
  putAll(analIn_, nFile);
  putAll(di_, nFile);
  putAll(tx_, nFile);
  putAll(lui_, nFile);
}

void CAnyApp::DataGet(std::int16_t nFile, std::int32_t emCompLen, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  GetRecord(nFile);
  if (!InclusiveSubParts) return;
  getAll(verf_, nFile);
  getAll(io_, nFile);
  getAll(alarm_, nFile);
  getAll(norm_, nFile);
  em_->DataGet(nFile);
  // With 100 records, an emCompLen of 30 reads the first 30, -5 reads none and 120 reads 100.
  // Components past the count keep what they held. A file written by DataPut holds all 100, so a
  // smaller number suits only a file that has fewer.
  const std::int32_t count = emCompLen < 0 ? 0 : std::min<std::int32_t>(emCompLen, mvMAX_EM_COMP_ISO2016);
  for (std::int32_t i = 0; i < count; ++i) emComp_[static_cast<std::size_t>(i)]->DataGet(nFile);
  // Thrown only after the components are read: the main record and the parts up to here are
  // already loaded, while the last four lists still hold their earlier contents.
  if (emCompLen > mvMAX_EM_COMP_ISO2016) throw RuntimeError(9, "CAnyApp.DataGet: emCompLen above 100");
  getAll(analIn_, nFile);
  getAll(di_, nFile);
  getAll(tx_, nFile);
  getAll(lui_, nFile);
}

void CAnyApp::TakeRecordsOf(const CAnyApp& from) {
  record_ = from.record_;
  copyImages(verf_, from.verf_);
  copyImages(io_, from.io_);
  copyImages(alarm_, from.alarm_);
  copyImages(norm_, from.norm_);
  em_->record() = from.em_->record();
  copyImages(emComp_, from.emComp_);
  // The extension record is held apart from record(), so copyImages does not reach it; without
  // this pass the old extension values would stay beside the new main ones.
  for (std::size_t i = 0; i < emComp_.size(); ++i) emComp_[i]->extRecord() = from.emComp_[i]->extRecord();
  copyImages(analIn_, from.analIn_);
  copyImages(di_, from.di_);
  copyImages(tx_, from.tx_);
  copyImages(lui_, from.lui_);
}
