// The energy-metering result's state machine: after the normalisation cycle has normalised a run it
// builds one component result per method component, sets the air and water data and runs the chosen
// method's steps (per component, sums, sample-wide values), then answers the normalisation result.
// The ISO 6976 and GOST steps are in IsoCalculations.cpp, the GPA and ASTM steps in
// BtuCalculations.cpp.
#include <array>

#include "AnyAppOperations.h"
#include "BtuCalculations.h"
#include "EnergyMetering.h"
#include "IsoCalculations.h"
#include "LogBridges.h"
#include "MathBridge.h"

// Events of this class differ only in their number, so the start event and the whole kEvents table
// come from the same initialiser.
#define EMRSLT_EVENT(n) {ANYAPP_DOMAIN_ID, ANYAPP_EMRSLT_CLASS, n, 0}
// The start event. kTransitions accepts it only in S_WAITING, so a calculation can begin only once
// the previous one has returned there.
const Escher_xtUMLEventConstant_t ANYAPP_EMRSLTevent1c = EMRSLT_EVENT(1);

namespace {

// One more than the highest event number, because number 0 is not sent but still takes a place in
// kEvents and a column in the matrix.
constexpr Escher_EventNumber_t kEventCount = 28;  // events 1 to 27
constexpr Escher_StateNumber_t kStateCount = 19;

// The values are also the positions in kActs and the offsets that progress() adds to
// EMRSLT_PROGRESS_BASE, so a renumbering changes the reported progress codes and requires kActs to
// be reordered.
enum : Escher_StateNumber_t {
  S_WAITING = 1, S_CREATE = 2, S_ISO_PEAK = 3, S_ISO_SUM = 4, S_ISO_WIDE = 5, S_GPA_PEAK = 6, S_ASTM_PEAK = 7,
  S_GPA_SUM = 8, S_ASTM_SUM = 9, S_FINALIZE = 10, S_GPA_WIDE = 11, S_ASTM_WIDE = 12, S_CREATE_GPA = 13,
  S_CREATE_ASTM = 14, S_CREATE_ISO = 15, S_CREATE_ISO2016 = 16, S_ISO2016_PEAK = 17, S_ISO2016_SUM = 18,
  S_ISO2016_WIDE = 19,
};

// The index equals the event number, and static storage keeps the address passed to
// Escher_NewxtUMLEvent valid.
const std::array<Escher_xtUMLEventConstant_t, kEventCount> kEvents = [] {
  std::array<Escher_xtUMLEventConstant_t, kEventCount> e{};
  for (Escher_EventNumber_t n = 0; n < kEventCount; ++n) e[n] = EMRSLT_EVENT(n);
  return e;
}();

using Self = ANYAPP_EMRSLT;
Self* self(Escher_iHandle_t h) { return static_cast<Self*>(h); }
// Valid only for events laid out as ANYAPP_EMRSLT_PeakEvent. The events that lead into the
// per-component states all come from sendSelf, which fills in p_peaknr.
i_t peaknr(const Escher_xtUMLEvent_t* e) { return reinterpret_cast<const ANYAPP_EMRSLT_PeakEvent*>(e)->p_peaknr; }

// An action never calls the next one but queues a self event for it, so each state, and each
// component within a peak state, is a dispatch of its own. The peak number is written even for
// events whose target state does not read it.
void sendSelf(Self* s, Escher_EventNumber_t number, i_t peak = 0) {
  auto* e = reinterpret_cast<ANYAPP_EMRSLT_PeakEvent*>(Escher_NewxtUMLEvent(s, &kEvents[number]));
  e->p_peaknr = peak;
  Escher_SendSelfEvent(&e->header);
}

// Answers the normalisation result with its event 13. This happens after a full calculation and
// also when no method is chosen, so the answer does not depend on the method.
void emDone(Self* s) {
  if (s->NORMRSLT_R31_Is_used_by != nullptr) {
    Escher_SendEvent(Escher_NewxtUMLEvent(s->NORMRSLT_R31_Is_used_by, &ANYAPP_NORMRSLTevent13c));
  }
}

void progress(Escher_StateNumber_t state) { ANYAPP_INTBRG_op_DebugStoreAnyAppState(EMRSLT_PROGRESS_BASE + state); }

// ---- State 2 -------------------------------------------------------------------------------------
void deletePreviousResults(Self* s) {
  // References are cleared before the instance goes back to its pool, since the same slot can be
  // handed out again by the next create.
  if (auto* iso = static_cast<ANYAPP_ISORSLT*>(ANYAPP_First(ANYAPP_ISORSLT_CLASS))) {
    iso->NormRslt_ID = nullptr;
    s->ISORSLT_R207 = nullptr;
    ANYAPP_Delete(iso, ANYAPP_ISORSLT_CLASS);
  }
  if (auto* btu = static_cast<ANYAPP_BTURSLT*>(ANYAPP_First(ANYAPP_BTURSLT_CLASS))) {
    btu->NormRslt_ID = nullptr;
    s->BTURSLT_R208 = nullptr;
    ANYAPP_Delete(btu, ANYAPP_BTURSLT_CLASS);
  }
  // Covers every component result of the class and not just the set of s. The callback deletes the
  // instance it was given, so the iteration must allow that.
  ANYAPP_ForEachInstance<ANYAPP_EMCOMPRSLT>(ANYAPP_EMCOMPRSLT_CLASS, [](ANYAPP_EMCOMPRSLT* c) {
    // The subtype goes first: R201_object_id names its pool, ISOPKRSLT or BTUPKRSLT, and is lost
    // once the component itself is deleted.
    if (c->R201_subtype != nullptr && c->R201_object_id != 0) ANYAPP_Delete(c->R201_subtype, c->R201_object_id);
    c->R201_subtype = nullptr;
    c->R201_object_id = 0;
    // Taken out of the owner's set before deletion, otherwise component() would later walk over a
    // freed element.
    if (Self* owner = c->EMRSLT_R202_Is_part_of) Escher_SetRemoveElement(&owner->EMCOMPRSLT_R202_Contains, c);
    ANYAPP_Delete(c, ANYAPP_EMCOMPRSLT_CLASS);
  });
}

// The water amount is the estimated concentration of the component that the water row points to.
// It stays 0.0 if there is no water row, no such component, or the component does not use its
// estimate; with the estimate on and set to 1.5, WaterAmount becomes 1.5. Only the BTU context
// passes it on.
void setWaterAmount(ANYAPP_EMMET* met) {
  if (met == nullptr) return;
  met->WaterAmount = 0.0;
  const auto* water = ANYAPP_FindInstance<const ANYAPP_METCOMPS>(
      ANYAPP_METCOMPS_CLASS, [](const ANYAPP_METCOMPS* r) { return r->IsWater; });
  if (water == nullptr) return;
  const ANYAPP_NORMCOMPMET* comp = ANYAPP_FindComponent(water->CompIndexInNormMet);
  if (comp != nullptr && comp->UseEstimateConc) met->WaterAmount = comp->EstimatedConc;
}

void createResults(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(S_CREATE);
  Self* s = self(h);
  ANYAPP_EMMET* met = s->EMMET_R4_Uses;
  // The method is copied once per calculation. The later states use this copy for their choices,
  // so a change of ActiveMethod in between does not mix two methods.
  s->CalculatedMethod = met != nullptr ? met->ActiveMethod : SYS_EM_CALC_METHOD_EM_NONE_e;
  s->Compressibility = s->MolarMass = s->MolarMassRatio = s->Wobbe = 0.0;
  s->Satu_MolarMass = s->Satu_Compressibility = s->Satu_wobbe = 0.0;
  s->dry_wobbe = s->dry_Compressibility = s->dry_MolarMass = s->dry_MolarMassRatio = s->Satu_MolarMassRatio = 0.0;
  DLOG_Log("[%d] EM: start calc, method = %d", 0, MATH_EMMethodToInteger(s->CalculatedMethod), 2);
  deletePreviousResults(s);
  setWaterAmount(met);
  // The three GOST methods take the ISO path through event 18; the ISO steps can tell them apart
  // by the method in IsoContext. ISO 2016 has its own event because its peak and sample-wide steps
  // differ.
  switch (s->CalculatedMethod) {
    case SYS_EM_CALC_METHOD_EM_ISO_e:
    case SYS_EM_CALC_METHOD_EM_GOST_31369_e:
    case SYS_EM_CALC_METHOD_EM_GOST_31369_AREA_CORRECTION_e:
    case SYS_EM_CALC_METHOD_EM_GOST_e: sendSelf(s, 18); break;
    case SYS_EM_CALC_METHOD_EM_ISO_2016_e: sendSelf(s, 22); break;
    case SYS_EM_CALC_METHOD_EM_GPA_e: sendSelf(s, 19); break;
    case SYS_EM_CALC_METHOD_EM_ASTM_e: sendSelf(s, 20); break;
    default:
      // Without a method the answer goes out at once and event 21 leads back to waiting. The old
      // results are already deleted and the totals zeroed, so no values of an earlier method
      // remain in them.
      emDone(s);
      sendSelf(s, 21);
      break;
  }
}

// ---- States 13 to 16 -----------------------------------------------------------------------------
enum class Family { Iso, Gpa, Astm };

// Creates one component result for each peak that has a place in the method. Peaks with an index
// of 0 or less are skipped and use up no number, so CompNumber runs from 1 to TotalComp without
// gaps, which singlePeak relies on. Peaks with indices 3, 0 and 7 give components 1 and 2 with
// CompIndexInEMMet 3 and 7.
void buildComponents(Self* s, Family family) {
  s->TotalComp = 0;
  ANYAPP_NORMRSLT* rslt = s->NORMRSLT_R31_Is_used_by;
  if (rslt == nullptr) return;
  ANYAPP_ForEachPeakResult(rslt, [s, family](ANYAPP_UNNORMPKRSLT* peak) {
    if (peak->PeakIndexInNormMet <= 0) return;
    auto* c = ANYAPP_Create<ANYAPP_EMCOMPRSLT>(ANYAPP_EMCOMPRSLT_CLASS);
    if (c == nullptr) return;
    // Counted only after the create has succeeded, so TotalComp equals the number of linked
    // components even when the pool runs out.
    ++s->TotalComp;
    c->ID = s->ID;
    c->NormRslt_ID = s->NormRslt_ID;
    c->EMRSLT_R202_Is_part_of = s;
    Escher_SetInsertElement(&s->EMCOMPRSLT_R202_Contains, c);
    c->CompNumber = s->TotalComp;
    c->CompIndexInPEKR = peak->PeakNumber;
    c->CompIndexInEMMet = peak->PeakIndexInNormMet;
    // Percent becomes a fraction: 95.0 is stored as 0.95.
    c->NormConc = peak->NormConc / 100.0;
    if (family == Family::Iso) {
      auto* sub = ANYAPP_Create<ANYAPP_ISOPKRSLT>(ANYAPP_ISOPKRSLT_CLASS);
      sub->CompNumber = c->CompNumber;
      sub->EMCOMPRSLT_R201 = c;
      c->R201_subtype = sub;
      // Records which pool the subtype came from; deletePreviousResults needs it to give the
      // subtype back.
      c->R201_object_id = ANYAPP_ISOPKRSLT_CLASS;
    } else {
      auto* sub = ANYAPP_Create<ANYAPP_BTUPKRSLT>(ANYAPP_BTUPKRSLT_CLASS);
      sub->CompNumber = c->CompNumber;
      sub->EMCOMPRSLT_R201 = c;
      c->R201_subtype = sub;
      c->R201_object_id = ANYAPP_BTUPKRSLT_CLASS;
    }
  });
}

// The first row of the method's set (most recently linked first) for which pred holds.
template <typename P>
const ANYAPP_METCOMPS* methodRow(const ANYAPP_EMMET* met, P&& pred) {
  // No method counts as no matching row; callers then keep their defaults or skip the step.
  if (met == nullptr) return nullptr;
  Escher_Iterator_s it;
  Escher_IteratorReset(&it, &met->METCOMPS_R6_Is_part_of);
  while (const auto* r = static_cast<const ANYAPP_METCOMPS*>(Escher_IteratorNext(&it))) {
    if (pred(r)) return r;
  }
  return nullptr;
}

struct AirWaterDefaults {
  r_t MW_Air, SF_Air, MW_Water, SF_Water;
};

// Sets the family's default values first and then lets the method's own air and water rows replace
// them. The WATAIR instance is created in the first calculation and reused afterwards, as
// deletePreviousResults leaves it alone. For GPA, an air row with MW 0.0 keeps the default
// 28.9625, while one with 28.96 replaces it.
void setAirAndWater(Self* s, SYS_EM_CALC_METHOD_t method, Family family) {
  ANYAPP_WATAIR* wa = s->WATAIR_R206_Is_used_by;
  if (wa == nullptr) {
    wa = ANYAPP_Create<ANYAPP_WATAIR>(ANYAPP_WATAIR_CLASS);
    wa->ID = s->ID;
    wa->NormRslt_ID = s->NormRslt_ID;
    s->WATAIR_R206_Is_used_by = wa;
  }
  // ISO 2016 shares the ISO family, so its different defaults have to be picked by method.
  const bool iso2016 = method == SYS_EM_CALC_METHOD_EM_ISO_2016_e;
  if (family == Family::Iso) {
    wa->MW_Air = iso2016 ? 28.96546 : 28.9626;
    wa->SF_Air = iso2016 ? 0.3093 : 0.2646;
    wa->MW_Water = iso2016 ? 18.01528 : 18.0153;
    wa->SF_Water = iso2016 ? 0.3093 : 0.2646;
  } else if (family == Family::Gpa) {
    wa->MW_Air = 28.9625;
    wa->SF_Air = 0.00537;
    wa->MW_Water = 18.0153;
    wa->SF_Water = 0.0651;
    wa->Hv_Water = 50.31;
    wa->hv_Water = 0.0;
    wa->water_mole = 0.0;
  } else {
    wa->MW_Air = 28.9625;
    wa->SF_Air = 0.005;
    wa->MW_Water = 18.0153;
    wa->SF_Water = 0.0623;
    wa->Hv_Water = 50.312;
    wa->hv_Water = 0.0;
    wa->Hv_mol_Water = 44.409;
    wa->Hv_mass_Water = 1059.8;
    wa->water_mole = 0.0;
  }
  auto sfOf = [family](const ANYAPP_METCOMPS* r) {
    return family == Family::Iso ? r->SF_iso : family == Family::Gpa ? r->SF_gpa : r->SF_astm;
  };
  const ANYAPP_EMMET* met = s->EMMET_R4_Uses;
  if (const ANYAPP_METCOMPS* air = methodRow(met, [](const ANYAPP_METCOMPS* r) { return r->IsAir; })) {
    // Zero or less means that the row gives no value, and the default stays.
    if (air->MW > 0.0) wa->MW_Air = air->MW;
    if (sfOf(air) > 0.0) wa->SF_Air = sfOf(air);
  }
  if (const ANYAPP_METCOMPS* water = methodRow(met, [](const ANYAPP_METCOMPS* r) { return r->IsWater; })) {
    if (water->MW > 0.0) wa->MW_Water = water->MW;
    if (family == Family::Iso) {
      if (water->SF_iso > 0.0) wa->SF_Water = water->SF_iso;
      if (water->Hs_iso > 0.0) wa->Hv_Water = water->Hs_iso;
      // Copied without the check for a positive value, unlike its neighbours, so a zero in the row
      // does take effect.
      wa->hv_Water = water->Hi_iso;
      if (water->Hs_mol_iso > 0.0) wa->Hv_mol_Water = water->Hs_mol_iso;
      if (water->Hs_m_iso > 0.0) wa->Hv_mass_Water = water->Hs_m_iso;
    } else if (family == Family::Gpa) {
      if (water->Hv_gpa > 0.0) wa->Hv_Water = water->Hv_gpa;
      if (water->SF_gpa > 0.0) wa->SF_Water = water->SF_gpa;
      wa->hv_Water = water->hv_gpa;
    } else {
      if (water->Hv_astm > 0.0) wa->Hv_Water = water->Hv_astm;
      if (water->SF_astm > 0.0) wa->SF_Water = water->SF_astm;
      wa->hv_Water = water->hv_astm;
      if (water->Hv_mol_astm > 0.0) wa->Hv_mol_Water = water->Hv_mol_astm;
      if (water->Hv_m_astm > 0.0) wa->Hv_mass_Water = water->Hv_m_astm;
    }
  }
  // Depends on the family alone: no method row changes it, and the other two families set it to
  // 0.0 above.
  if (family == Family::Iso) wa->water_mole = 1.68;
}

// The new instance is reset as a whole before its IDs are set; the other way round the reset would
// wipe them.
void createIsoResult(Self* s) {
  auto* iso = ANYAPP_Create<ANYAPP_ISORSLT>(ANYAPP_ISORSLT_CLASS);
  *iso = ANYAPP_ISORSLT{};
  iso->ID = s->ID;
  iso->NormRslt_ID = s->NormRslt_ID;
  s->ISORSLT_R207 = iso;
}

void createBtuResult(Self* s) {
  auto* btu = ANYAPP_Create<ANYAPP_BTURSLT>(ANYAPP_BTURSLT_CLASS);
  *btu = ANYAPP_BTURSLT{};
  btu->ID = s->ID;
  btu->NormRslt_ID = s->NormRslt_ID;
  s->BTURSLT_R208 = btu;
}

// Builds all that the per-component steps read: the result object, the component results, and the
// air and water data. The event sent last carries peak number 0, which makes the first visit
// handle component 1.
void createFamily(Escher_iHandle_t h, Escher_StateNumber_t state, Family family, Escher_EventNumber_t next) {
  progress(state);
  Self* s = self(h);
  if (family == Family::Iso) {
    createIsoResult(s);
  } else {
    createBtuResult(s);
  }
  buildComponents(s, family);
  setAirAndWater(s, s->CalculatedMethod, family);
  sendSelf(s, next, 0);
}

void createGpa(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) { createFamily(h, S_CREATE_GPA, Family::Gpa, 8); }
void createAstm(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) { createFamily(h, S_CREATE_ASTM, Family::Astm, 13); }
void createIso(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) { createFamily(h, S_CREATE_ISO, Family::Iso, 2); }
// Takes the ISO family's objects but continues with event 23 into its own peak state.
void createIso2016(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  createFamily(h, S_CREATE_ISO2016, Family::Iso, 23);
}

// ---- Per-component, sum and sample-wide states ---------------------------------------------------
ANYAPP_EMCOMPRSLT* component(Self* s, i_t number) {
  Escher_Iterator_s it;
  Escher_IteratorReset(&it, &s->EMCOMPRSLT_R202_Contains);
  while (auto* c = static_cast<ANYAPP_EMCOMPRSLT*>(Escher_IteratorNext(&it))) {
    if (c->CompNumber == number) return c;
  }
  return nullptr;
}


// Put together anew for each step from the current links. Without a method the ISO data is null,
// and the called step receives it that way.
IsoContext contextOf(Self* s) {
  const ANYAPP_EMMET* met = s->EMMET_R4_Uses;
  return IsoContext{s->CalculatedMethod, met != nullptr ? met->ISOMET_R203_contains : nullptr,
                    s->WATAIR_R206_Is_used_by};
}

// Picks the ASTM or the GPA data, so that one set of BTU steps serves both methods.
BtuContext btuContextOf(Self* s, bool astm) {
  const ANYAPP_EMMET* met = s->EMMET_R4_Uses;
  const ANYAPP_BTUMET* data = met == nullptr ? nullptr : astm ? met->ASTMMET_R205_contains : met->GPAMET_R204_contains;
  return BtuContext{astm, data, s->WATAIR_R206_Is_used_by, met != nullptr ? met->WaterAmount : 0.0};
}

// One visit of a per-component state: step(component, row) for component peaknr + 1, then the next
// visit, or the sums after the last component.
template <typename Step>
void singlePeak(Escher_iHandle_t h, const Escher_xtUMLEvent_t* e, Escher_StateNumber_t state, Step&& step,
                Escher_EventNumber_t next, Escher_EventNumber_t done) {
  progress(state);
  Self* s = self(h);
  // The event carries the number of the last component handled. With TotalComp 2 the visits arrive
  // with 0, 1 and 2: the first two handle components 1 and 2, the third finds 3 > 2 and moves on
  // to the sums. With TotalComp 0 the first visit does so at once.
  const i_t n = peaknr(e) + 1;
  if (n > s->TotalComp) {
    sendSelf(s, done, 0);
    return;
  }
  ANYAPP_EMCOMPRSLT* c = component(s, n);
  const ANYAPP_METCOMPS* row =
      c == nullptr ? nullptr
                   : methodRow(s->EMMET_R4_Uses, [c](const ANYAPP_METCOMPS* r) {
                       return r->CompIndexInNormMet == c->CompIndexInEMMet;
                     });
  // A component without a method row is passed over, yet the next event is still sent, so a single
  // missing row does not stop the machine.
  if (c != nullptr && row != nullptr) step(s, *c, *row);
  sendSelf(s, next, n);
}

// The two numbers at the end are the repeat and the done event. Both need a row for this state in
// kTransitions, and the same holds for the peak functions below.
void isoPeak(Escher_iHandle_t h, const Escher_xtUMLEvent_t* e) {
  singlePeak(h, e, S_ISO_PEAK, [](Self* s, ANYAPP_EMCOMPRSLT& c, const ANYAPP_METCOMPS& r) {
    ISO_SinglePeak(contextOf(s), c, r);
  }, 3, 4);
}
void iso2016Peak(Escher_iHandle_t h, const Escher_xtUMLEvent_t* e) {
  singlePeak(h, e, S_ISO2016_PEAK, [](Self* s, ANYAPP_EMCOMPRSLT& c, const ANYAPP_METCOMPS& r) {
    ISO2016_SinglePeak(contextOf(s), c, r);
  }, 24, 25);
}
void btuSinglePeak(Escher_iHandle_t h, const Escher_xtUMLEvent_t* e, bool astm, Escher_StateNumber_t state,
                   Escher_EventNumber_t next, Escher_EventNumber_t done) {
  singlePeak(h, e, state, [astm](Self* s, ANYAPP_EMCOMPRSLT& c, const ANYAPP_METCOMPS& r) {
    BTU_SinglePeak(btuContextOf(s, astm), c, r);
  }, next, done);
}
void gpaPeak(Escher_iHandle_t h, const Escher_xtUMLEvent_t* e) { btuSinglePeak(h, e, false, S_GPA_PEAK, 9, 10); }
void astmPeak(Escher_iHandle_t h, const Escher_xtUMLEvent_t* e) { btuSinglePeak(h, e, true, S_ASTM_PEAK, 14, 15); }

void isoSum(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(S_ISO_SUM);
  ISO_SumParams(*self(h));
  sendSelf(self(h), 5);
}
// The summing step is the same as for ISO, but event 26 leads to the ISO 2016 sample-wide step
// where event 5 would lead to the older one.
void iso2016Sum(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(S_ISO2016_SUM);
  ISO_SumParams(*self(h));
  sendSelf(self(h), 26);
}
void isoWide(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(S_ISO_WIDE);
  ISO_SampleWide(contextOf(self(h)), *self(h));
  sendSelf(self(h), 6);
}
void iso2016Wide(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(S_ISO2016_WIDE);
  ISO2016_SampleWide(contextOf(self(h)), *self(h));
  sendSelf(self(h), 27);
}
// Runs only after event 10, thus when each component has had its visit; the sample-wide step
// follows through event 11.
void gpaSum(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(S_GPA_SUM);
  BTU_SumParams(btuContextOf(self(h), false), *self(h));
  sendSelf(self(h), 11);
}
void astmSum(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(S_ASTM_SUM);
  BTU_SumParams(btuContextOf(self(h), true), *self(h));
  sendSelf(self(h), 16);
}
void gpaWide(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(S_GPA_WIDE);
  BTU_SampleWide(btuContextOf(self(h), false), *self(h));
  sendSelf(self(h), 12);
}
void astmWide(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(S_ASTM_WIDE);
  BTU_SampleWide(btuContextOf(self(h), true), *self(h));
  sendSelf(self(h), 17);
}

// Sends no event, so the machine rests here until event 1 arrives.
void waiting(Escher_iHandle_t, const Escher_xtUMLEvent_t*) { progress(S_WAITING); }

// Reached by all four calculation paths. The results stay in place for readers after the answer;
// the next calculation deletes them in state 2.
void finalize(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(S_FINALIZE);
  emDone(self(h));
  sendSelf(self(h), 7);
  DLOG_Log("[%d] EM: calc done", 0, 0, 2);
}

// Each row reads state, event, next state, and an event sent by an action needs a row for the
// state that sends it. An ISO run with two components goes through events 1, 18, 2, 3, 3, 4, 5, 6
// and 7.
constexpr ANYAPP_Transition kTransitions[] = {
    {S_WAITING, 1, S_CREATE},         {S_CREATE, 18, S_CREATE_ISO},        {S_CREATE, 19, S_CREATE_GPA},
    {S_CREATE, 20, S_CREATE_ASTM},    {S_CREATE, 21, S_WAITING},           {S_CREATE, 22, S_CREATE_ISO2016},
    {S_CREATE_ISO, 2, S_ISO_PEAK},    {S_ISO_PEAK, 3, S_ISO_PEAK},         {S_ISO_PEAK, 4, S_ISO_SUM},
    {S_ISO_SUM, 5, S_ISO_WIDE},       {S_ISO_WIDE, 6, S_FINALIZE},         {S_CREATE_GPA, 8, S_GPA_PEAK},
    {S_GPA_PEAK, 9, S_GPA_PEAK},      {S_GPA_PEAK, 10, S_GPA_SUM},         {S_GPA_SUM, 11, S_GPA_WIDE},
    {S_GPA_WIDE, 12, S_FINALIZE},     {S_CREATE_ASTM, 13, S_ASTM_PEAK},    {S_ASTM_PEAK, 14, S_ASTM_PEAK},
    {S_ASTM_PEAK, 15, S_ASTM_SUM},    {S_ASTM_SUM, 16, S_ASTM_WIDE},       {S_ASTM_WIDE, 17, S_FINALIZE},
    {S_CREATE_ISO2016, 23, S_ISO2016_PEAK}, {S_ISO2016_PEAK, 24, S_ISO2016_PEAK},
    {S_ISO2016_PEAK, 25, S_ISO2016_SUM},    {S_ISO2016_SUM, 26, S_ISO2016_WIDE},
    {S_ISO2016_WIDE, 27, S_FINALIZE},       {S_FINALIZE, 7, S_WAITING},
};

constexpr auto kMatrix = ANYAPP_BuildMatrix<kStateCount, kEventCount>(kTransitions);

// Indexed by state number, with an empty place 0 because states start at 1. The order is that of
// the enum and not of execution: finalize stands at 10, before gpaWide at 11.
const Escher_StateAction_t kActs[kStateCount + 1] = {
    nullptr,  waiting,   createResults, isoPeak,    isoSum,     isoWide,       gpaPeak,
    astmPeak, gpaSum,    astmSum,       finalize,   gpaWide,    astmWide,      createGpa,
    createAstm, createIso, createIso2016, iso2016Peak, iso2016Sum, iso2016Wide};

const Escher_StateMachine_t kMachine = {kStateCount, kEventCount, kMatrix.data(), kActs, nullptr, 0};

}  // namespace

void ANYAPP_EMRSLT_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }
