/*
 * Describes the instrument-model front to callers that look members up by name: its constants as
 * read-only properties and its forwarded operations as methods with typed arguments. The table is
 * made on the first call and then shared by all instances.
 */
#include "IOsprey.h"

const MemberTable& IOsprey::memberTable() const {
  static const MemberTable table = [] {
    using Access = MemberTable::Access;
    MemberTable t("IOsprey");
    // These three share type and access, so one loop enters them; a constant of another type needs
    // its own line.
    for (const char* name : {"ManualConfiguredInstrument", "PressureUnitKPA", "PressureUnitPSI"})
      t.property(name, "Long", Access::GetOnly);
    t.property("KpaPsiConversion", "Double", Access::GetOnly);
    t.property("IntegrationMinPointsInPeak", "Long", Access::GetOnly);
    t.property("DefaultIPAddress", "String", Access::GetOnly);
    t.property("USBDevicesMaxCount", "Integer", Access::GetOnly);
    // Entered as a Variant because the member takes either a number or a numeric text.
    t.method("GetUIEgcPressureValue", "Long", {{"vPressure", "Variant"}});
    t.method("GetMetPressureValue", "Long", {{"lPressurePa", "Long"}});
    t.method("ValidateEgcProgram", "Boolean",
             {{"lChannel", "EChannel"}, {"fCalcFinalTime", "Single"}, {"sgnCalcRampTime", "Single"}});
    t.method("MethodDefaultSettings");
    t.method("GetCarrierGas", "String", {{"nCarrierGas", "Integer"}});
    t.method("GetSensitivity", "String", {{"nSensitivity", "Integer"}});
    t.method("GetPressureDim", "String");
    t.method("GetMaxChannelRunTime", "Long", {{"nChanMaxRunTime", "Integer"}});
    t.method("GetCalcPressureFinalTime", "Single", {{"lChannel", "EChannel"}});
    t.method("GetMethodValidation", "Integer", {{"lChanError", "Long"}});
    t.method("GetMethodChannelValidation", "Integer", {{"lChannel", "EChannel"}, {"lChanError", "Long"}});
    return t;
  }();
  return table;
}
