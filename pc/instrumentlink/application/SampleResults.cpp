/*
 * Describes the fields of two record-backed result classes in member tables and moves their
 * records to and from an open file. The sample object handles its own 2486-byte record first and
 * then its 100 peaks in index order, and reading follows the same order as writing, so the two
 * directions must change together. Within a peak, record 1 comes before record 2 because it
 * carries the RecVersion byte that decides whether record 2 is read.
 */
#include "SampleResults.h"
#include "MemberArguments.h"

#include "RuntimeError.h"

namespace {

// Long is the 32-bit and Integer the 16-bit type, matching the std::int32_t lIndex and
// std::int16_t nGroup of the accessors.
const MemberTable::Argument kIndexArg{"lIndex", "Long"};
const MemberTable::Argument kGroupArg{"nGroup", "Integer"};

}  // namespace

// ---- CAnyAppPeakResults

const MemberTable& CAnyAppPeakResults::memberTable() const {
  // Built on the first call and shared by all instances, so the returned reference stays valid and
  // the table must hold nothing that belongs to one object.
  static const MemberTable table = [] {
    MemberTable t("CAnyAppPeakResults");
    t.property("PeakName", "String").property("Channel", "Long").property("Retention", "Single");
    for (const char* name : {"Area", "Height", "UnnormConc", "NormConc"}) t.property(name, "Double");
    for (const char* name : {"IsIgnoreComp", "IsEstimatedConc", "IsBridgeComp"}) t.property(name, "Boolean");
    for (const char* name : {"PeakIndexInNormMethod", "PeakIndexInPEKRPeakTable", "GroupNr"})
      t.property(name, "Integer");
    for (const char* name : {"NewRF", "GPM", "WeightPercentage", "CurrentRF", "InitialRF", "StreamUnnormConc",
                             "StreamNormConc", "FieldCalibFactor"})
      t.property(name, "Double");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

void CAnyAppPeakResults::DataPut(std::int16_t nFile) {
  // The stamp has to be in the record before PutRecord writes it, because DataGet later decides by
  // this byte whether to read record 2.
  record_.letByte(kRecVersionAt, kRecVersion);
  if (nFile <= 0) return;
  PutRecord(nFile);
  appResult::put(nFile, rec2_.live);
}

void CAnyAppPeakResults::DataGet(std::int16_t nFile) {
  if (nFile <= 0) return;
  GetRecord(nFile);
  // RecVersion looks at the record GetRecord has just filled, so the two steps cannot be swapped.
  // With any other version this line leaves record 2 as it was.
  if (RecVersion() == kRecVersion) appResult::get(nFile, rec2_.live);
}

// ---- CAnyAppSampleResults

CAnyAppSampleResults::CAnyAppSampleResults() : DataClass(kRecordSize) {
  // Every slot gets an object here, which is why the loops over peaks_ call through p without
  // testing it.
  for (auto& p : peaks_) p = createObject<CAnyAppPeakResults>();
}

const MemberTable& CAnyAppSampleResults::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAnyAppSampleResults");
    t.property("RunType", "Byte").property("CalLevel", "Byte").property("CalibrationMethod", "Byte");
    t.property("CalibrationStatus", "Byte").property("Stream", "Byte").property("StreamOK", "Boolean");
    t.property("AnalysisCounter", "Long");
    t.property("AnalogInputAtSampling", "Single", Access::GetLet, {kIndexArg});
    t.property("DigitalInput", "Boolean", Access::GetLet, {kIndexArg});
    t.property("OveralAlarm", "Boolean").property("TotalAlarmParms", "Integer");
    t.property("AlarmParams", "Boolean", Access::GetLet, {kIndexArg});
    t.property("OveralVerification", "Boolean").property("TotalVerfParms", "Integer");
    t.property("VerfParams", "Boolean", Access::GetLet, {kIndexArg});
    t.property("TotalAnalOutParms", "Integer");
    t.property("ComputedAnalogOutputs", "Single", Access::GetLet, {kIndexArg});
    t.property("TotalPeaks", "Integer");
    for (const char* name : {"SumUnnormConc", "SumEstimatedConc", "SumTotalArea"}) t.property(name, "Double");
    t.property("FactorBridgeComp1", "Single").property("FactorBridgeComp2", "Single");
    for (const char* name : {"YearOfInjection", "MonthOfInjection", "DayOfInjection", "HourOfInjection",
                             "MinuteOfInjection", "SecondOfInjection"})
      t.property(name, "Integer");
    t.property("IsStartupRun", "Boolean").property("UnknowPeaks", "Integer");
    t.property("GroupESTD", "Single", Access::GetLet, {kGroupArg});
    t.property("GroupNorm", "Single", Access::GetLet, {kGroupArg});
    t.property("SpecificStream", "Integer").property("StreamAlarmStatus", "Boolean");
    t.property("StreamTotalESTD", "Double").property("InstrumentSerial", "Long");
    for (const char* name :
         {"InstrumentName", "SiteStreamName", "TAGNumber", "CustomerID", "Cylinder1TAG", "StreamName"})
      t.property(name, "String");
    t.property("TotalCalibLevels", "Integer");
    t.property("StreamAlarmParms", "Boolean", Access::GetLet, {kIndexArg});
    // Read-only because the sample object keeps its own peaks: a caller changes the fields of a
    // peak, not which object stands at an index.
    t.property("Peak", "CAnyAppPeakResults", Access::GetOnly, {kIndexArg});
    t.method("IsDataChanged", "Boolean", {kSubPartsArg})
        .method("DataPut", "", {kFileArg, kSubPartsArg})
        .method("DataGet", "", {kFileArg, kSubPartsArg});
    t.event("DataChanged").event("DataChangedPeak", {kIndexArg});
    return t;
  }();
  return table;
}

std::size_t CAnyAppSampleResults::groupOffset(std::size_t base, std::int16_t nGroup) {
  std::size_t at;
  // The two arrays lie back to back, ten 4-byte singles from 367 to 406 and ten from 407 to 446.
  // Without this check GroupESTD(10) would land on 407, which is GroupNorm(0). The offset is
  // worked out before letSingle runs, so a bad group leaves the record unchanged.
  if (!appResult::at(base, 4, nGroup, kGroups, at))
    throw RuntimeError(RuntimeError::SubscriptOutOfRange, "group " + std::to_string(nGroup));
  return at;
}

float CAnyAppSampleResults::GroupESTD(std::int16_t nGroup) const { return record_.getSingle(groupOffset(367, nGroup)); }
void CAnyAppSampleResults::GroupESTD(std::int16_t nGroup, float value) {
  record_.letSingle(groupOffset(367, nGroup), value);
}
float CAnyAppSampleResults::GroupNorm(std::int16_t nGroup) const { return record_.getSingle(groupOffset(407, nGroup)); }
void CAnyAppSampleResults::GroupNorm(std::int16_t nGroup, float value) {
  record_.letSingle(groupOffset(407, nGroup), value);
}

ComRef<CAnyAppPeakResults> CAnyAppSampleResults::Peak(std::int32_t lIndex) const {
  // The range test must come before the cast, since a negative index would turn into a huge
  // unsigned one.
  return lIndex >= 0 && lIndex < kPeaks ? peaks_[static_cast<std::size_t>(lIndex)] : nullptr;
}

bool CAnyAppSampleResults::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  // Stops at the first changed peak; a change in either of its two records counts.
  for (const auto& p : peaks_)
    if (p->IsDataChanged()) return true;
  return false;
}

void CAnyAppSampleResults::DataPut(std::int16_t nFile, bool InclusiveSubParts) {
  // Returning here also skips the peaks, so their RecVersion bytes are not stamped by this call.
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (!InclusiveSubParts) return;
  // A full block is 2486 + 100 * 404 = 42886 bytes: peak 0 starts 2486 bytes after the sample
  // record's start and peak 1 at 2890.
  for (const auto& p : peaks_) p->DataPut(nFile);
}

void CAnyAppSampleResults::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  GetRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& p : peaks_) p->DataGet(nFile);
}
