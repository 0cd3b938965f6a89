/*
 * Offers the functions of the Automation namespace as members of an object, described by name and
 * type in a member table. The methods keep no state; they hand their arguments on and return what
 * comes back, with the results declared as Variant wrapped in a TaggedLong. The table and the
 * method signatures are written separately, so a changed parameter has to be changed in both.
 */
#include "IAutomation.h"

#include "Automation.h"
#include "AutomationLink.h"

namespace {
// Sets only the value; anything else in a TaggedLong stays as its default construction leaves it.
TaggedLong tagged(std::int32_t value) {
  TaggedLong t;
  t.value = value;
  return t;
}
}  // namespace

const MemberTable& IAutomation::memberTable() const {
  // Built on the first call and shared by all objects, so the returned reference stays valid after
  // the object is gone.
  static const MemberTable table = [] {
    // One list serves both RecalcSingleRun and StartSingleRunPEKR, so their parameters must stay
    // the same in number and order.
    const std::vector<MemberTable::Argument> six = {{"lRunType", "Long"},   {"lCalLevel", "Long"},
                                                    {"lStreamNumber", "Long"}, {"RFCalcType", "Long"},
                                                    {"nReplicates", "Long"}, {"nCurrentReplicate", "Long"}};
    MemberTable t("IAutomation");
    t.method("OpenSequence", "Long", {{"strFile", "String"}, {"strErrMessage", "String"}});
    t.method("SaveSequence", "", {{"strFile", "String"}});
    t.method("EmptySequence");
    t.method("GetRunModeStateByName", "String", {{"lState", "Long"}});
    t.method("GetRunTypeByName", "String", {{"lRunType", "Long"}});
    t.method("GetRFCalcTypeByName", "String", {{"lRFCalcType", "Long"}});
    t.method("CommandStartAutomation", "Long");
    t.method("CommandStopAutomation", "Long");
    t.method("CommandStartCalBlock", "Long");
    t.method("CommandStartVFYBlock", "Long");
    t.method("ExecuteSingleSeqLine", "Long", {{"lSeqLine", "Long"}});
    t.method("RecalcSingleRun", "Variant", six);
    t.method("StartSingleRunPEKR", "Variant", six);
    t.method("SelectStreamManually", "Variant", {{"lStream", "Long"}});
    t.method("RemoveSingleCalibrationPoint", "Long",
             {{"lChannel", "EChannel"}, {"lPeak", "Long"}, {"lSampleID", "Long"}});
    return t;
  }();
  return table;
}

// Both strings go on as the caller's own variables, so whatever the call writes into them, such as
// an error text, reaches the caller.
std::int32_t IAutomation::OpenSequence(std::string& strFile, std::string& strErrMessage) {
  return Automation::OpenSequence(strFile, strErrMessage);
}
void IAutomation::SaveSequence(const std::string& strFile) { Automation::SaveSequence(strFile); }
void IAutomation::EmptySequence() { Automation::EmptySequence(); }
// The number is taken by non-const reference, here and in most methods below, so a C++ caller has
// to pass a variable; a literal does not compile.
std::string IAutomation::GetRunModeStateByName(std::int32_t& lState) { return Automation::RunModeStateName(lState); }
std::string IAutomation::GetRunTypeByName(std::int32_t& lRunType) { return Automation::RunTypeName(lRunType); }
std::string IAutomation::GetRFCalcTypeByName(std::int32_t& lRFCalcType) {
  return Automation::RFCalcTypeName(lRFCalcType);
}
std::int32_t IAutomation::CommandStartAutomation() { return Automation::CommandStartAutomation(); }
std::int32_t IAutomation::CommandStopAutomation() { return Automation::CommandStopAutomation(); }
std::int32_t IAutomation::CommandStartCalBlock() { return Automation::CommandStartCalBlock(); }
std::int32_t IAutomation::CommandStartVFYBlock() { return Automation::CommandStartVFYBlock(); }
std::int32_t IAutomation::ExecuteSingleSeqLine(std::int32_t& lSeqLine) { return Automation::ExecuteSingleSeqLine(lSeqLine); }
// All six arguments have the same type, so the compiler does not notice two that are swapped; the
// order here must match the call and the table.
TaggedLong IAutomation::RecalcSingleRun(std::int32_t& lRunType, std::int32_t& lCalLevel, std::int32_t& lStreamNumber,
                                        std::int32_t& RFCalcType, std::int32_t& nReplicates,
                                        std::int32_t& nCurrentReplicate) {
  return tagged(
      Automation::RecalcSingleRun(lRunType, lCalLevel, lStreamNumber, RFCalcType, nReplicates, nCurrentReplicate));
}
TaggedLong IAutomation::StartSingleRunPEKR(std::int32_t& lRunType, std::int32_t& lCalLevel,
                                           std::int32_t& lStreamNumber, std::int32_t& RFCalcType,
                                           std::int32_t& nReplicates, std::int32_t& nCurrentReplicate) {
  return tagged(
      Automation::StartSingleRunPEKR(lRunType, lCalLevel, lStreamNumber, RFCalcType, nReplicates, nCurrentReplicate));
}
TaggedLong IAutomation::SelectStreamManually(std::int32_t& lStream) {
  return tagged(Automation::SelectStreamManually(lStream));
}
// The channel goes on as its plain number. Peak and sample ID are taken by value, unlike the
// numbers of the methods above, so the caller's variables cannot change.
std::int32_t IAutomation::RemoveSingleCalibrationPoint(EChannel lChannel, std::int32_t lPeak, std::int32_t lSampleID) {
  return Automation::RemoveSingleCalibrationPoint(static_cast<std::int32_t>(lChannel), lPeak, lSampleID);
}
