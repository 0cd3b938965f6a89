/*
 * Describes the members of the automation status by name and type, and gives indexed access to the
 * digital inputs in its record. The scalar properties need no code here, as the class declaration
 * ties each to a fixed offset. Reading and writing an input both go through one offset function,
 * which rejects a bad index before the record is touched.
 */
#include "AutomationStatus.h"

#include "RuntimeError.h"

#include <string>

namespace {
// One byte for each input from offset 70, so the 17 bytes end at 86, just before ServiceModeLock
// at 87. Changing either number moves the array into its neighbours.
constexpr std::size_t kDigitalInput = 70, kDigitalInputs = 17;
}  // namespace

const MemberTable& CAutomationStatus::memberTable() const {
  // Built on the first call and then shared by all objects of the class. A property added to the
  // class needs its entry here too.
  static const MemberTable table = [] {
    MemberTable t("CAutomationStatus");
    t.property("ValvePos", "Integer").property("EquilibrationTimeStatus", "Double").property("ExecutionNumber", "Integer");
    t.property("LineNumber", "Long").property("ReplicateStatus", "Long").property("RunMode", "ERunModeAPIRunModeState");
    t.property("SeqLevel", "Long").property("SeqValvePos", "Long").property("RunType", "ERunModeAPIRunTypeChoice");
    t.property("VerificationOK", "Boolean");
    for (const char* name : {"SeqSteps", "CALSteps", "VFYSteps"}) t.property(name, "Long");
    for (const char* name : {"NewDataAvailable", "PEKROff", "ClientNewData"}) t.property(name, "Boolean");
    for (const char* name : {"RTCYear", "RTCMonth", "RTCDay", "RTCHour", "RTCMinute", "RTCSecond"})
      t.property(name, "Integer");
    t.property("InProcessingState", "Boolean");
    t.property("DigitalInput", "Byte", MemberTable::Access::GetLet, {{"Channel", "EDigitalInput"}});
    t.property("ServiceModeLock", "Integer").property("AutoSamplerIndex", "Integer");
    t.property("TimeBetweenRunsStatus", "Double").property("SolutionName", "String");
    t.method("IsDataChanged", "Boolean")
        .method("DataPut", "", {{"nFile", "Integer"}})
        .method("DataGet", "", {{"nFile", "Integer"}});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

std::size_t CAutomationStatus::digitalInputOffset(std::int16_t Channel) {
  std::size_t at = 0;
  // Elements are one byte wide and the index starts at 0, so Channel 5 lies at offset 75.
  if (!Record::element(kDigitalInput, 1, Channel, 0, kDigitalInputs, at))
    throw RuntimeError(RuntimeError::SubscriptOutOfRange, "DigitalInput(" + std::to_string(Channel) + ")");
  return at;
}

std::uint8_t CAutomationStatus::DigitalInput(std::int16_t Channel) const {
  return record_.getByte(digitalInputOffset(Channel));
}

void CAutomationStatus::DigitalInput(std::int16_t Channel, std::uint8_t value) {
  record_.letByte(digitalInputOffset(Channel), value);
}
