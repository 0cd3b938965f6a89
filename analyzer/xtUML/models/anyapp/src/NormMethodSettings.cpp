// Readers and writers of the normalisation method and its components.
#include "AnyAppDomain.h"
#include "AnyAppOperations.h"
#include "ApplicationInterfaceClasses.h"

namespace {

ANYAPP_NORMCOMPMET* component(i_t compId) { return ANYAPP_FindComponent(compId); }

// The component a per-component writer stores into: the existing one, or a new one appended when
// p_CompID is one past the count (the way a client fills a method row by row). Null for any other
// unknown number, so a stray number cannot land its value on another row.
ANYAPP_NORMCOMPMET* componentToWrite(i_t compId) {
  // The lookup comes first, so writing to a known number changes that component and never appends
  // a second one with the same number.
  if (ANYAPP_NORMCOMPMET* c = component(compId)) return c;
  ANYAPP_NORMMET* met = ANYAPP_NormMet();
  // With 5 components, number 6 is appended while 0 and 7 are refused, which keeps the numbers
  // free of gaps. A full method refuses its next number too.
  if (met == nullptr || compId != met->TotalComponents + 1 || compId > ANYAPP_MAX_COMPONENTS) return nullptr;
  auto* c = ANYAPP_Create<ANYAPP_NORMCOMPMET>(ANYAPP_NORMCOMPMET_CLASS);
  ANYAPP_NORMCOMPMET_R13_Link_Contains(met, c);
  // The count and CompIndex move together: the next call then accepts compId + 1, and a store
  // writes a count that includes the new row.
  met->TotalComponents = compId;
  c->CompIndex = compId;
  return c;
}

// Returns the given substitute when there is no method and calls f only with a valid one. Callers
// name R themselves, so the substitute and the field end up as one type.
template <typename R, typename F>
R readMethod(R missing, F&& f) {
  const ANYAPP_NORMMET* met = ANYAPP_NormMet();
  return met == nullptr ? missing : f(*met);
}

// Reading never creates a component, unlike writeComponent: one past the count is simply missing
// here.
template <typename R, typename F>
R readComponent(i_t compId, R missing, F&& f) {
  const ANYAPP_NORMCOMPMET* c = component(compId);
  return c == nullptr ? missing : f(*c);
}

// The result tells whether a component was there or could be appended, not whether f changed
// anything in it. False means that nothing was stored.
template <typename F>
bool writeComponent(i_t compId, F&& f) {
  ANYAPP_NORMCOMPMET* c = componentToWrite(compId);
  if (c == nullptr) return false;
  f(*c);
  return true;
}

// One mapping for the reader and the writer, so both mean the same field by a number: 1 to 4 stand
// for C6 to C9. For other numbers the null makes the reader return 0.0 and the writer do nothing.
r_t* splitRatio(ANYAPP_NORMMET& met, i_t which) {
  switch (which) {
    case 1: return &met.C6SplitRatio;
    case 2: return &met.C7SplitRatio;
    case 3: return &met.C8SplitRatio;
    case 4: return &met.C9SplitRatio;
    default: return nullptr;
  }
}

}  // namespace

// A negative channel matches components on every channel; otherwise number and channel must both
// agree. The search runs over all instances of the class and not over the method's own list.
ANYAPP_NORMCOMPMET* ANYAPP_FindComponent(i_t index, i_t channel) {
  return ANYAPP_FindInstance<ANYAPP_NORMCOMPMET>(ANYAPP_NORMCOMPMET_CLASS, [&](const ANYAPP_NORMCOMPMET* c) {
    return c->CompIndex == index && (channel < 0 || c->ChannelID == channel);
  });
}

// -1 means that there is no method, which a caller can tell apart from a method with 0 components.
i_t ANYAPP_NRM_MET_op_ReadNormTotalComponents() {
  return readMethod<i_t>(-1, [](const ANYAPP_NORMMET& m) { return m.TotalComponents; });
}
i_t ANYAPP_NRM_MET_op_ReadNormUseBridgeComp() {
  return readMethod<i_t>(-1, [](const ANYAPP_NORMMET& m) { return m.UseBridgeComp ? 1 : 0; });
}
i_t ANYAPP_NRM_MET_op_ReadChannelC6() {
  return readMethod<i_t>(-1, [](const ANYAPP_NORMMET& m) { return m.ChannelNrC6; });
}
i_t ANYAPP_NRM_MET_op_ReadPeakNrC6() {
  return readMethod<i_t>(-1, [](const ANYAPP_NORMMET& m) { return m.PeakNrC6; });
}
SYS_ON_OFF_t ANYAPP_NRM_MET_op_ReadC6PlusSplit() {
  return readMethod<SYS_ON_OFF_t>(SYS_ON_OFF_OFF_e, [](const ANYAPP_NORMMET& m) { return m.C6PlusSplit; });
}
// The ratio is a percentage: splitC6Plus divides it by 100 before it multiplies the C6+
// concentration.
r_t ANYAPP_NRM_MET_op_ReadC6PlusSplitRatio(i_t p_Component) {
  ANYAPP_NORMMET* met = ANYAPP_NormMet();
  const r_t* ratio = met == nullptr ? nullptr : splitRatio(*met, p_Component);
  return ratio == nullptr ? 0.0 : *ratio;
}
// This value lives in the ANYAPP_SYNCDCS instance and not in the method, so it can be read even
// when no method exists.
i_t ANYAPP_NRM_MET_op_ReadDCSSyncTime() {
  const auto* window = static_cast<const ANYAPP_SYNCDCS*>(ANYAPP_First(ANYAPP_SYNCDCS_CLASS));
  return window == nullptr ? -1 : window->SecondsActionTime;
}

i_t ANYAPP_NRM_MET_op_ReadNormChannel(i_t p_CompID) {
  return readComponent<i_t>(p_CompID, -1, [](const ANYAPP_NORMCOMPMET& c) { return c.ChannelID; });
}
i_t ANYAPP_NRM_MET_op_ReadNormPEKRPkTableNr(i_t p_CompID) {
  return readComponent<i_t>(p_CompID, -1, [](const ANYAPP_NORMCOMPMET& c) { return c.PEKRPkTableNr; });
}
// Characters count from 1 here and from 0 in PkChar. An index out of range gives 0, the same value
// that ends a name, so a client reading character by character just sees the end.
i_t ANYAPP_NRM_MET_op_ReadNormPeakName(i_t p_CharIndex, i_t p_CompID) {
  if (p_CharIndex < 1 || p_CharIndex > ANYAPP_NAME_LENGTH) return 0;
  return readComponent<i_t>(p_CompID, 0, [&](const ANYAPP_NORMCOMPMET& c) { return c.PkChar[p_CharIndex - 1]; });
}
i_t ANYAPP_NRM_MET_op_ReadNormBridgeCompNr(i_t p_CompID) {
  return readComponent<i_t>(p_CompID, -1, [](const ANYAPP_NORMCOMPMET& c) { return c.BridgeCompNo; });
}
i_t ANYAPP_NRM_MET_op_ReadNormIgnoreComp(i_t p_CompID) {
  return readComponent<i_t>(p_CompID, -1, [](const ANYAPP_NORMCOMPMET& c) { return c.IgnoreComp ? 1 : 0; });
}
i_t ANYAPP_NRM_MET_op_ReadNormUseEstimateConc(i_t p_CompID) {
  return readComponent<i_t>(p_CompID, -1, [](const ANYAPP_NORMCOMPMET& c) { return c.UseEstimateConc ? 1 : 0; });
}
// -1.0 marks an unknown component, because 0.0 can be a stored concentration.
r_t ANYAPP_NRM_MET_op_ReadNormEstimateConc(i_t p_CompID) {
  return readComponent<r_t>(p_CompID, -1.0, [](const ANYAPP_NORMCOMPMET& c) { return c.EstimatedConc; });
}
r_t ANYAPP_NRM_MET_op_ReadNormTestConc(i_t p_CompID) {
  return readComponent<r_t>(p_CompID, -1.0, [](const ANYAPP_NORMCOMPMET& c) { return c.TestConcentration; });
}
i_t ANYAPP_NRM_MET_op_ReadNormRefPeakNr(i_t p_CompID) {
  return readComponent<i_t>(p_CompID, -1, [](const ANYAPP_NORMCOMPMET& c) { return c.ConcRefPeakNr; });
}
r_t ANYAPP_NRM_MET_op_ReadNormRefPeakConcPerc(i_t p_CompID) {
  return readComponent<r_t>(p_CompID, -1.0, [](const ANYAPP_NORMCOMPMET& c) { return c.RefPeakConcPerc; });
}
// An unknown component reads as 0, which the normalisation cycle also takes as belonging to no
// group.
i_t ANYAPP_NRM_MET_op_ReadGroupNr(i_t p_CompID) {
  return readComponent<i_t>(p_CompID, 0, [](const ANYAPP_NORMCOMPMET& c) { return c.GroupNr; });
}
bool ANYAPP_NRM_MET_op_ReadExcludeFromC6Summation(i_t p_CompID) {
  return readComponent<bool>(p_CompID, false, [](const ANYAPP_NORMCOMPMET& c) { return c.ExcludeFromC6Summation; });
}

// Brings the instances in line with the count: surplus components go, missing numbers are filled
// in, and the others keep their values. Going from 5 to 3 deletes 4 and 5; going back to 5 creates
// new instances without the former settings.
bool ANYAPP_NRM_MET_op_WriteNormTotalComponents(i_t p_iValue) {
  // Each component takes a pool record: a count from a client is held to what the method can store.
  if (p_iValue < 0 || p_iValue > ANYAPP_MAX_COMPONENTS) return false;
  ANYAPP_NORMMET* met = ANYAPP_NormMet();
  // The result speaks for the range of the value only, so an acceptable count returns true even
  // when there is no method to hold it.
  if (met == nullptr) return true;
  met->TotalComponents = p_iValue;
  ANYAPP_ForEachInstance<ANYAPP_NORMCOMPMET>(ANYAPP_NORMCOMPMET_CLASS, [&](ANYAPP_NORMCOMPMET* c) {
    if (c->CompIndex <= p_iValue) return;
    // The link is undone before the delete, so the method's list does not keep a pointer to a
    // record that has been given back.
    if (c->ID != nullptr) ANYAPP_NORMCOMPMET_R13_Unlink_Contains(met, c);
    ANYAPP_Delete(c, ANYAPP_NORMCOMPMET_CLASS);
  });
  for (i_t i = 1; i <= p_iValue; ++i) {
    // The walk has no early exit, so the flag collects over the whole list. It looks at linked
    // components only, as those are the ones that loading and the cycle visit.
    bool linked = false;
    ANYAPP_ForEachInOrderAdded<ANYAPP_NORMCOMPMET>(met->NORMCOMPMET_R13_Contains,
                                                   [&](ANYAPP_NORMCOMPMET* c) { linked = linked || c->CompIndex == i; });
    if (linked) continue;
    auto* c = ANYAPP_Create<ANYAPP_NORMCOMPMET>(ANYAPP_NORMCOMPMET_CLASS);
    ANYAPP_NORMCOMPMET_R13_Link_Contains(met, c);
    c->CompIndex = i;
  }
  return true;
}

// Only 1 switches the option on; every other number switches it off.
bool ANYAPP_NRM_MET_op_WriteNormUseBridgeComp(i_t p_iActivate) {
  if (ANYAPP_NORMMET* met = ANYAPP_NormMet()) met->UseBridgeComp = (p_iActivate == 1);
  return true;
}
bool ANYAPP_NRM_MET_op_WriteChannelC6(i_t p_Channel) {
  if (ANYAPP_NORMMET* met = ANYAPP_NormMet()) met->ChannelNrC6 = p_Channel;
  return true;
}
bool ANYAPP_NRM_MET_op_WritePeakNrC6(i_t p_CompID) {
  if (ANYAPP_NORMMET* met = ANYAPP_NormMet()) met->PeakNrC6 = p_CompID;
  return true;
}
void ANYAPP_NRM_MET_op_WriteC6PlusSplit(SYS_ON_OFF_t p_On_Off) {
  if (ANYAPP_NORMMET* met = ANYAPP_NormMet()) met->C6PlusSplit = p_On_Off;
}
// An unknown component number or a missing method leaves all ratios unchanged, and the caller gets
// no sign of it.
void ANYAPP_NRM_MET_op_WriteC6PlusSplitRatio(i_t p_Component, r_t p_Ratio) {
  ANYAPP_NORMMET* met = ANYAPP_NormMet();
  if (r_t* ratio = met == nullptr ? nullptr : splitRatio(*met, p_Component)) *ratio = p_Ratio;
}
bool ANYAPP_NRM_MET_op_WriteDCSSyncTime(i_t p_iValue) {
  if (auto* window = static_cast<ANYAPP_SYNCDCS*>(ANYAPP_First(ANYAPP_SYNCDCS_CLASS))) {
    window->SecondsActionTime = p_iValue;
  }
  return true;
}

// As with the other per-component writers, the first value written to one past the count creates
// the component. The remaining fields follow in further calls with the same number, in whatever
// order.
bool ANYAPP_NRM_MET_op_WriteNormChannel(i_t p_CompID, i_t p_iValue) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) { c.ChannelID = p_iValue; });
}
bool ANYAPP_NRM_MET_op_WriteNormPEKRPkTableNr(i_t p_CompID, i_t p_iValue) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) { c.PEKRPkTableNr = p_iValue; });
}
// A character index outside 1 to ANYAPP_NAME_LENGTH leaves the name as it was, but the call still
// returns true and may have appended the component, because only the component number decides the
// result.
bool ANYAPP_NRM_MET_op_WriteNormPeakName(i_t p_Char, i_t p_CharIndex, i_t p_CompID) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) {
    if (p_CharIndex >= 1 && p_CharIndex <= ANYAPP_NAME_LENGTH) c.PkChar[p_CharIndex - 1] = p_Char;
  });
}
bool ANYAPP_NRM_MET_op_WriteNormBridgeCompNr(i_t p_CompID, i_t p_iValue) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) { c.BridgeCompNo = p_iValue; });
}
bool ANYAPP_NRM_MET_op_WriteNormIgnoreComp(i_t p_CompID, i_t p_iIgnore) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) { c.IgnoreComp = (p_iIgnore == 1); });
}
bool ANYAPP_NRM_MET_op_WriteNormUseEstimateConc(i_t p_CompID, i_t p_iActivate) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) { c.UseEstimateConc = (p_iActivate == 1); });
}
bool ANYAPP_NRM_MET_op_WriteNormEstimateConc(i_t p_CompID, r_t p_rValue) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) { c.EstimatedConc = p_rValue; });
}
bool ANYAPP_NRM_MET_op_WriteNormTestConc(i_t p_CompID, r_t p_rValue) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) { c.TestConcentration = p_rValue; });
}
// The percentage has an effect only together with a reference number of at least 1; applyEstimate
// uses the fixed estimate when either of the two is missing.
bool ANYAPP_NRM_MET_op_WriteNormRefPeakConcPerc(i_t p_CompID, r_t p_rValue) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) { c.RefPeakConcPerc = p_rValue; });
}
// The number is the CompIndex of the reference component, not a peak number from the integrator. A
// value below 1 selects the fixed estimate.
bool ANYAPP_NRM_MET_op_WriteNormRefPeakNr(i_t p_CompID, i_t p_iValue) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) { c.ConcRefPeakNr = p_iValue; });
}
bool ANYAPP_NRM_MET_op_WriteGroupNr(i_t p_CompID, i_t p_iValue) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) { c.GroupNr = p_iValue; });
}
bool ANYAPP_NRM_MET_op_WriteExcludeFromC6Summation(i_t p_CompID, bool p_bValue) {
  return writeComponent(p_CompID, [&](ANYAPP_NORMCOMPMET& c) { c.ExcludeFromC6Summation = p_bValue; });
}
