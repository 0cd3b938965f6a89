// The domain's class table, its instance pools, the single instances and the links.
#include "AnyAppDomain.h"
#include "ApplicationInterfaceClasses.h"
#include "EnergyMetering.h"
#include "StreamResults.h"

namespace {

// All instances live in fixed arrays: each class has its instances and an equally long array of
// set elements, joined by an extent below. The sizes are hard limits, for example 50 NORMCOMPMET
// and 100 UNNORMPKRSLT instances, and a change to one array of a pair has to be made in the other.
Escher_SetElement_s NORMRSLT_container[1];
ANYAPP_NORMRSLT NORMRSLT_instances[1];
Escher_SetElement_s EMRSLT_container[1];
ANYAPP_EMRSLT EMRSLT_instances[1];
Escher_SetElement_s NORMMET_container[1];
ANYAPP_NORMMET NORMMET_instances[1];
Escher_SetElement_s NORMCOMPMET_container[50];
ANYAPP_NORMCOMPMET NORMCOMPMET_instances[50];
Escher_SetElement_s UNNORMPKRSLT_container[100];
ANYAPP_UNNORMPKRSLT UNNORMPKRSLT_instances[100];
Escher_SetElement_s PKSINCHAN_container[4];
ANYAPP_PKSINCHAN PKSINCHAN_instances[4];
Escher_SetElement_s GROUP_container[10];
ANYAPP_GROUP GROUP_instances[10];
Escher_SetElement_s SAMP_container[1];
ANYAPP_SAMP SAMP_instances[1];

Escher_Extent_t NORMRSLT_extent = ESCHER_EXTENT(NORMRSLT_container, NORMRSLT_instances, NORMRSLT_WAITING);
// The 1 equals S_WAITING in EnergyMeteringCycle.cpp, the one state that accepts event 1, so
// renumbering those states has to reach this line too.
Escher_Extent_t EMRSLT_extent = ESCHER_EXTENT(EMRSLT_container, EMRSLT_instances, 1);
Escher_Extent_t NORMMET_extent = ESCHER_EXTENT(NORMMET_container, NORMMET_instances, 0);
Escher_Extent_t NORMCOMPMET_extent = ESCHER_EXTENT(NORMCOMPMET_container, NORMCOMPMET_instances, 0);
Escher_Extent_t UNNORMPKRSLT_extent = ESCHER_EXTENT(UNNORMPKRSLT_container, UNNORMPKRSLT_instances, 0);
Escher_Extent_t PKSINCHAN_extent = ESCHER_EXTENT(PKSINCHAN_container, PKSINCHAN_instances, 0);
Escher_Extent_t GROUP_extent = ESCHER_EXTENT(GROUP_container, GROUP_instances, 0);
Escher_Extent_t SAMP_extent = ESCHER_EXTENT(SAMP_container, SAMP_instances, 0);

// The position is the class number, so entries must not be reordered or dropped; a number without
// a pool keeps its place with nullptr. Positions past the last entry, if the count leaves room for
// them, are also null because the initialiser is shorter than the array. ANYAPP_First checks for a
// null extent for this reason.
Escher_Extent_t* const ANYAPP_class_info[ANYAPP_CLASS_COUNT] = {
    &NORMRSLT_extent,        // 0
    &EMRSLT_extent,          // 1
    &ANYAPP_SYNCDCS_extent,  // 2
    &ANYAPP_TXEVENT_extent,  // 3
    &ANYAPP_VERF_extent,     // 4
    &ANYAPP_ALARM_extent,    // 5
    &ANYAPP_ANALOUT_extent,  // 6
    &ANYAPP_DI_extent,       // 7
    &ANYAPP_HDWHND_extent,   // 8
    nullptr,
    &NORMMET_extent,            // 10
    &NORMCOMPMET_extent,        // 11
    &UNNORMPKRSLT_extent,       // 12
    &PKSINCHAN_extent,          // 13
    &GROUP_extent,              // 14
    &SAMP_extent,               // 15
    &ANYAPP_STREAMPKRSLT_extent,  // 16
    &ANYAPP_STREAMALRSLT_extent,  // 17
    &ANYAPP_STREAMRSLT_extent,    // 18
    &ANYAPP_PARVERF_extent,   // 19
    &ANYAPP_PARALARM_extent,  // 20
    &ANYAPP_PARANAL_extent,   // 21
    &ANYAPP_ANINCONV_extent,  // 22
    &ANYAPP_CFG_extent,       // 23
    nullptr,                  // 24-26 interface classes
    nullptr,
    nullptr,
    &ANYAPP_EMCOMPRSLT_extent,  // 27
    &ANYAPP_ISOPKRSLT_extent,   // 28
    &ANYAPP_BTUPKRSLT_extent,   // 29
    &ANYAPP_ISORSLT_extent,     // 30
    &ANYAPP_BTURSLT_extent,     // 31
    &ANYAPP_EMMET_extent,       // 32
    nullptr,                    // 33
    &ANYAPP_ISOMET_extent,      // 34
    &ANYAPP_GPAMET_extent,      // 35
    &ANYAPP_ASTMMET_extent,     // 36
    &ANYAPP_METCOMPS_extent,    // 37
    &ANYAPP_WATAIR_extent,      // 38
    // 39: the interface's further classes
};

// Follows the order of the first ten entries of ANYAPP_class_info, so one class number fits both
// tables; position 9 is null in each.
const Escher_Dispatcher_t ANYAPP_EventDispatcher[ANYAPP_STATE_MACHINE_CLASSES] = {
    ANYAPP_NORMRSLT_Dispatch, ANYAPP_EMRSLT_Dispatch, ANYAPP_SYNCDCS_Dispatch, ANYAPP_TXEVENT_Dispatch,
    ANYAPP_VERF_Dispatch,     ANYAPP_ALARM_Dispatch,  ANYAPP_ANALOUT_Dispatch, ANYAPP_DI_Dispatch,
    ANYAPP_HDWHND_Dispatch,   nullptr};

// The order matters: ANYAPP_NormRslt() finds its instance only after the first call has created
// it, otherwise the interface would be initialised with a null pointer.
void initialiseDomain() {
  ANYAPP_InitResultCalculations();
  ANYAPP_InitApplicationInterface(ANYAPP_NormRslt());
}

// The record has static storage, so the pointer handed over by ANYAPP_RegisterDomain stays valid
// for the whole run. Each table stands next to its own count.
const Escher_DomainDescriptor_t gAnyAppDomain = {"ANYAPP",          ANYAPP_CLASS_COUNT,          ANYAPP_class_info,
                                                 ANYAPP_STATE_MACHINE_CLASSES, ANYAPP_EventDispatcher, initialiseDomain};

// Puts the member into the owner's set and stamps it with the owner's ID, which it carries until
// unlinkFrom clears it. A null member is reported under its key letters and leaves the set as it
// was.
template <typename T>
void linkInto(Escher_ObjectSet_s& set, const void* ownerId, T* member, const char* keyLetters, const char* op) {
  if (member == nullptr) {
    UserEmptyHandleDetectedCalloutf(keyLetters, op);
    return;
  }
  member->ID = ownerId;
  Escher_SetInsertElement(&set, member);
}

// Undoes linkInto, but the instance stays allocated: nothing here gives it back to its pool.
template <typename T>
void unlinkFrom(Escher_ObjectSet_s& set, T* member, const char* keyLetters, const char* op) {
  if (member == nullptr) {
    UserEmptyHandleDetectedCalloutf(keyLetters, op);
    return;
  }
  member->ID = nullptr;
  Escher_SetRemoveElement(&set, member);
}

}  // namespace

void ANYAPP_RegisterDomain() { Escher_RegisterDomain(ANYAPP_DOMAIN_ID, &gAnyAppDomain); }

// Returns the head of the class's active list, or nullptr if the class has no extent or no active
// instance. The result is untyped, so the class number and the type a caller casts to have to
// agree.
void* ANYAPP_First(Escher_ClassNumber_t classNumber) {
  Escher_Extent_t* extent = Escher_ClassExtent(ANYAPP_DOMAIN_ID, classNumber);
  if (extent == nullptr || extent->active.head == nullptr) return nullptr;
  return extent->active.head->object;
}

// These accessors rely on pools of one, where the first active instance is the only one. They
// return nullptr until ANYAPP_InitResultCalculations has run.
ANYAPP_NORMRSLT* ANYAPP_NormRslt() { return static_cast<ANYAPP_NORMRSLT*>(ANYAPP_First(ANYAPP_NORMRSLT_CLASS)); }
ANYAPP_NORMMET* ANYAPP_NormMet() { return static_cast<ANYAPP_NORMMET*>(ANYAPP_First(ANYAPP_NORMMET_CLASS)); }
ANYAPP_SAMP* ANYAPP_Samp() { return static_cast<ANYAPP_SAMP*>(ANYAPP_First(ANYAPP_SAMP_CLASS)); }

void ANYAPP_InitResultCalculations() {
  auto* rslt = ANYAPP_Create<ANYAPP_NORMRSLT>(ANYAPP_NORMRSLT_CLASS);
  // A root instance uses its own address as its ID. This has to be set before the method and the
  // sample copy it below.
  rslt->ID = rslt;

  auto* met = ANYAPP_Create<ANYAPP_NORMMET>(ANYAPP_NORMMET_CLASS);
  met->ID = rslt->ID;
  met->C6PlusSplit = SYS_ON_OFF_OFF_e;
  // The four ratios start equal and add up to 100.
  met->C6SplitRatio = met->C7SplitRatio = met->C8SplitRatio = met->C9SplitRatio = 25.0;
  rslt->NORMMET_R12_Uses = met;

  auto* samp = ANYAPP_Create<ANYAPP_SAMP>(ANYAPP_SAMP_CLASS);
  samp->ID = rslt->ID;
  samp->RunType = SYS_RUN_TYPE_ANALYSIS_e;
  samp->CalibLevel = -1;
  samp->ValvePosition = -1;
  samp->StreamOK = true;
  samp->TestSample = false;
  samp->StartupRunType = SYS_STARTUP_RUN_TYPE_STARTING_UP_e;
  samp->AnalyzeState = SYS_ANALYSIS_STATE_IDLE_e;
  samp->AutomationStopping = false;
  samp->CalibStatus = SYS_CALIBRATION_STATUS_FAILED_e;
  samp->CalibMethod = SYS_CALIBRATION_METHOD_DEFAULT_e;
  rslt->SAMP_R30_Is_used_by = samp;

  auto* em = ANYAPP_Create<ANYAPP_EMRSLT>(ANYAPP_EMRSLT_CLASS);
  // This result is a root of its own, so it does not take over the normalisation result's ID but
  // keeps that in NormRslt_ID. Component results later copy both.
  em->ID = em;
  em->TotalComp = 0;
  em->NormRslt_ID = rslt->ID;
  rslt->EMRSLT_R31_Uses = em;
  // The link is needed in both directions: without this back pointer buildComponents finds no
  // peaks and emDone has nobody to answer.
  em->NORMRSLT_R31_Is_used_by = rslt;
  // Comes last so that the energy-metering setup receives a result whose IDs and links are already
  // in place.
  ANYAPP_InitEnergyMetering(em);
}

// The method has to be checked here because its set and ID are read before linkInto runs; a null
// component is reported there. The key letters in the report tell which of the two handles was
// empty.
void ANYAPP_NORMCOMPMET_R13_Link_Contains(ANYAPP_NORMMET* method, ANYAPP_NORMCOMPMET* component) {
  if (method == nullptr) {
    UserEmptyHandleDetectedCalloutf("ANYAPP_NORMMET", "R13_Link_Contains");
    return;
  }
  linkInto(method->NORMCOMPMET_R13_Contains, method->ID, component, "ANYAPP_NORMCOMPMET", "R13_Link_Contains");
}
void ANYAPP_NORMCOMPMET_R13_Unlink_Contains(ANYAPP_NORMMET* method, ANYAPP_NORMCOMPMET* component) {
  if (method == nullptr) {
    UserEmptyHandleDetectedCalloutf("ANYAPP_NORMMET", "R13_Unlink_Contains");
    return;
  }
  unlinkFrom(method->NORMCOMPMET_R13_Contains, component, "ANYAPP_NORMCOMPMET", "R13_Unlink_Contains");
}

// Defines a link and an unlink function for one set of the normalisation result. The # operator
// turns the function name into the operation text of the callout, while KL is passed as a ready
// string.
#define ANYAPP_RSLT_LINKS(TYPE, SET, LINK, UNLINK, KL)                                           \
  void LINK(ANYAPP_NORMRSLT* rslt, TYPE* member) {                                               \
    if (rslt == nullptr) {                                                                       \
      UserEmptyHandleDetectedCalloutf("ANYAPP_NORMRSLT", #LINK);                                 \
      return;                                                                                    \
    }                                                                                            \
    linkInto(rslt->SET, rslt->ID, member, KL, #LINK);                                            \
  }                                                                                              \
  void UNLINK(ANYAPP_NORMRSLT* rslt, TYPE* member) {                                             \
    if (rslt == nullptr) {                                                                       \
      UserEmptyHandleDetectedCalloutf("ANYAPP_NORMRSLT", #UNLINK);                               \
      return;                                                                                    \
    }                                                                                            \
    unlinkFrom(rslt->SET, member, KL, #UNLINK);                                                  \
  }

// With a null result the first function reports ANYAPP_NORMRSLT and
// ANYAPP_UNNORMPKRSLT_R29_Link_Uses; with a null member it reports ANYAPP_UNNORMPKRSLT and the
// same operation.
ANYAPP_RSLT_LINKS(ANYAPP_UNNORMPKRSLT, UNNORMPKRSLT_R29_Uses, ANYAPP_UNNORMPKRSLT_R29_Link_Uses,
                  ANYAPP_UNNORMPKRSLT_R29_Unlink_Uses, "ANYAPP_UNNORMPKRSLT")
ANYAPP_RSLT_LINKS(ANYAPP_PKSINCHAN, PKSINCHAN_R35_Contains, ANYAPP_PKSINCHAN_R35_Link_Contains,
                  ANYAPP_PKSINCHAN_R35_Unlink_Contains, "ANYAPP_PKSINCHAN")
ANYAPP_RSLT_LINKS(ANYAPP_GROUP, GROUP_R39, ANYAPP_GROUP_R39_Link, ANYAPP_GROUP_R39_Unlink, "ANYAPP_GROUP")
