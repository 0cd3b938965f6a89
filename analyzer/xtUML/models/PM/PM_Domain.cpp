// The pressure domain's classes, events and descriptor, and the lookups its operations share.
#include <cmath>
#include <cstdint>

#include "FeedForwardPressureController.h"
#include "FuzzyPressureController.h"
#include "PM_Bridge.h"
#include "PM_Classes.h"

namespace {

// Fixed storage for one class: ten list nodes and ten records, handed together to ESCHER_EXTENT
// below. Keep the two arrays the same length when the size changes.
template <typename T>
struct Pool {
  Escher_SetElement_s nodes[10];
  T records[10];
};
Pool<PM_DisabledLE> gDisabledLE;
Pool<PM_EnabledLE> gEnabledLE;
Pool<PM_PLE> gPLE;
Pool<PM_HPTIMER> gHPTIMER;
Pool<PM_XTERNAL> gXTERNAL;
Pool<PM_FuzzyControlSpec> gFuzzySpec;
Pool<PM_FeedFwControlSpec> gFeedFwSpec;
Pool<PM_PCA> gPCA;
Pool<PM_FUZZYPCA> gFUZZYPCA;
Pool<PM_FFWDPCA> gFFWDPCA;
Pool<PM_COMMONSPEC> gCOMMONSPEC;
Pool<PM_ProgCTL> gProgCTL;
Pool<PM_IsoCTL> gIsoCTL;
Pool<PM_ManCTL> gManCTL;
Pool<PM_SPEC> gSPEC;
Pool<PM_MLIM> gMLIM;

constexpr Escher_StateNumber_t kInitialState = 1;

// The position in this table must agree with the class number, because lookups ask for an extent
// by number. The first four classes have state models and start in kInitialState; the others pass
// 0 as they have no states. Insert a class here only together with its PM_..._CLASS_NUMBER
// constant and its entry in gClassInfo.
Escher_Extent_t gExtents[PM_MAX_CLASS_NUMBERS] = {
    ESCHER_EXTENT(gDisabledLE.nodes, gDisabledLE.records, kInitialState),
    ESCHER_EXTENT(gEnabledLE.nodes, gEnabledLE.records, kInitialState),
    ESCHER_EXTENT(gPLE.nodes, gPLE.records, kInitialState),
    ESCHER_EXTENT(gHPTIMER.nodes, gHPTIMER.records, kInitialState),
    ESCHER_EXTENT(gXTERNAL.nodes, gXTERNAL.records, 0),
    ESCHER_EXTENT(gFuzzySpec.nodes, gFuzzySpec.records, 0),
    ESCHER_EXTENT(gFeedFwSpec.nodes, gFeedFwSpec.records, 0),
    ESCHER_EXTENT(gPCA.nodes, gPCA.records, 0),
    ESCHER_EXTENT(gFUZZYPCA.nodes, gFUZZYPCA.records, 0),
    ESCHER_EXTENT(gFFWDPCA.nodes, gFFWDPCA.records, 0),
    ESCHER_EXTENT(gCOMMONSPEC.nodes, gCOMMONSPEC.records, 0),
    ESCHER_EXTENT(gProgCTL.nodes, gProgCTL.records, 0),
    ESCHER_EXTENT(gIsoCTL.nodes, gIsoCTL.records, 0),
    ESCHER_EXTENT(gManCTL.nodes, gManCTL.records, 0),
    ESCHER_EXTENT(gSPEC.nodes, gSPEC.records, 0),
    ESCHER_EXTENT(gMLIM.nodes, gMLIM.records, 0),
};
Escher_Extent_t* const gClassInfo[PM_MAX_CLASS_NUMBERS] = {
    &gExtents[0], &gExtents[1], &gExtents[2],  &gExtents[3],  &gExtents[4],  &gExtents[5],  &gExtents[6],  &gExtents[7],
    &gExtents[8], &gExtents[9], &gExtents[10], &gExtents[11], &gExtents[12], &gExtents[13], &gExtents[14], &gExtents[15],
};

// The dispatchers stand in the same order as the first four extents, so a class with a state model
// must keep the same position in both tables.
const Escher_Dispatcher_t gDispatchers[PM_STATE_MODELS] = {PM_DisabledLE_Dispatch, PM_EnabledLE_Dispatch,
                                                           PM_PLE_Dispatch, PM_HPTIMER_Dispatch};
const Escher_DomainDescriptor_t gDomain = {"PM",         PM_MAX_CLASS_NUMBERS, gClassInfo, PM_STATE_MODELS,
                                           gDispatchers, PM_execute_initialization};

// The caller names the channel field by member pointer, since classes differ in what they call it.
// The result is null when no instance has the channel.
template <typename T>
T* findByChannel(Escher_ClassNumber_t classNumber, i_t channel, i_t T::*field) {
  T* found = nullptr;
  PM_forEach<T>(classNumber, [&](T* x) {
    // The walk has no early exit, so later matches are skipped here and the first instance visited
    // wins if two share a channel.
    if (found == nullptr && x->*field == channel) found = x;
  });
  return found;
}

// For classes expected to have one instance: it takes the head of the active list without checking
// that nothing follows. It returns null when there is no extent or the list is empty.
template <typename T>
T* single(Escher_ClassNumber_t classNumber) {
  Escher_Extent_t* extent = Escher_ClassExtent(PM_DOMAIN_ID, classNumber);
  if (extent == nullptr || extent->active.head == nullptr) return nullptr;
  return static_cast<T*>(extent->active.head->object);
}

}  // namespace

// A const at namespace scope has internal linkage unless an extern declaration was seen first, so
// these names can be used from other source files only with such a declaration in an included
// header.
#define PM_EVENT(cls, name, number) \
  const Escher_xtUMLEventConstant_t name = {PM_DOMAIN_ID, cls, number, 0}
// The number in a name is not the event number: PM_PLEevent4c is event 2 and PM_PLEevent6c is
// event 4. State tables must use the last macro argument.
PM_EVENT(PM_PLE_CLASS_NUMBER, PM_PLEevent1c, 0);
PM_EVENT(PM_PLE_CLASS_NUMBER, PM_PLEevent2c, 1);
PM_EVENT(PM_PLE_CLASS_NUMBER, PM_PLEevent4c, 2);
PM_EVENT(PM_PLE_CLASS_NUMBER, PM_PLEevent3c, 3);
PM_EVENT(PM_PLE_CLASS_NUMBER, PM_PLEevent6c, 4);
PM_EVENT(PM_PLE_CLASS_NUMBER, PM_PLEevent5c, 5);
PM_EVENT(PM_PLE_CLASS_NUMBER, PM_PLEevent7c, 6);
// These numbers must match the E_ constants in PM_EnabledLoop.cpp, which select the column of its
// state matrix. For example, PM_EnabledLEevent13c is 6 and so arrives there as
// E_NOT_READY_IN_TIME.
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent1c, 0);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent8c, 1);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent9c, 2);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent10c, 3);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent11c, 4);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent12c, 5);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent13c, 6);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent14c, 7);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent15c, 8);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent16c, 9);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent17c, 10);
// The events from here on take 11 to 15, in the order of the columns E_USE_LARGE_CHANGED, E_SMALL,
// E_NEW_SETPOINT, E_LARGE and E_OUTSIDE. Reordering them would send pressure readings to the wrong
// transitions.
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent_PLE_PE7c, 11);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent_PLE_PE3c, 12);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent_PLE_PE6c, 13);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent_PLE_PE4c, 14);
PM_EVENT(PM_ENABLEDLE_CLASS_NUMBER, PM_EnabledLEevent_PLE_PE5c, 15);
PM_EVENT(PM_HPTIMER_CLASS_NUMBER, PM_HPTIMERevent1c, 0);
PM_EVENT(PM_HPTIMER_CLASS_NUMBER, PM_HPTIMERevent2c, 1);
PM_EVENT(PM_HPTIMER_CLASS_NUMBER, PM_HPTIMERevent3c, 2);
PM_EVENT(PM_DISABLEDLE_CLASS_NUMBER, PM_DisabledLEevent1c, 0);
#undef PM_EVENT

// The descriptor is registered by address; it and the tables it points to have static storage, so
// they stay valid for the whole program run.
void PM_RegisterDomain() { Escher_RegisterDomain(PM_DOMAIN_ID, &gDomain); }

// Creates no instances, so the lookups below find nothing until other code has created some.
void PM_execute_initialization() {}

// The void pointer carries no type, so classNumber must be the class the instance really belongs
// to.
void PM_delete(void* instance, Escher_ClassNumber_t classNumber) {
  Escher_DeleteInstance(static_cast<Escher_iHandle_t>(instance), PM_DOMAIN_ID, classNumber);
}

PM_PLE* PM_findPLE(i_t channel) { return findByChannel(PM_PLE_CLASS_NUMBER, channel, &PM_PLE::Channel); }
PM_PCA* PM_findPCA(i_t channel) { return findByChannel(PM_PCA_CLASS_NUMBER, channel, &PM_PCA::Channel); }
PM_SPEC* PM_findSPEC(i_t channel) { return findByChannel(PM_SPEC_CLASS_NUMBER, channel, &PM_SPEC::ChannelID); }
PM_ProgCTL* PM_findProgCTL(i_t channel) {
  return findByChannel(PM_PROGCTL_CLASS_NUMBER, channel, &PM_ProgCTL::Channel);
}
PM_IsoCTL* PM_findIsoCTL(i_t channel) { return findByChannel(PM_ISOCTL_CLASS_NUMBER, channel, &PM_IsoCTL::Channel); }
PM_ManCTL* PM_findManCTL(i_t channel) { return findByChannel(PM_MANCTL_CLASS_NUMBER, channel, &PM_ManCTL::Channel); }
// Callers must allow for null here, as with the channel lookups, until the instance exists.
PM_MLIM* PM_limits() { return single<PM_MLIM>(PM_MLIM_CLASS_NUMBER); }
PM_COMMONSPEC* PM_common() { return single<PM_COMMONSPEC>(PM_COMMONSPEC_CLASS_NUMBER); }

// R1_object_id tells which class R1_subtype points to. The static_cast checks nothing itself, so
// the tag has to be compared first; a loop with another control mode gives null. The loop pointer
// must not be null.
PM_ProgCTL* PM_progOf(const PM_PLE* ple) {
  return ple->R1_object_id == PM_PROGCTL_CLASS_NUMBER ? static_cast<PM_ProgCTL*>(ple->R1_subtype) : nullptr;
}
PM_IsoCTL* PM_isoOf(const PM_PLE* ple) {
  return ple->R1_object_id == PM_ISOCTL_CLASS_NUMBER ? static_cast<PM_IsoCTL*>(ple->R1_subtype) : nullptr;
}
PM_ManCTL* PM_manOf(const PM_PLE* ple) {
  return ple->R1_object_id == PM_MANCTL_CLASS_NUMBER ? static_cast<PM_ManCTL*>(ple->R1_subtype) : nullptr;
}
// Null means that the loop is not linked to its enabled subtype through R6, so callers can use the
// result as a test for being enabled.
PM_EnabledLE* PM_enabledOf(const PM_PLE* ple) {
  return ple->R6_object_id == PM_ENABLEDLE_CLASS_NUMBER ? static_cast<PM_EnabledLE*>(ple->R6_subtype) : nullptr;
}
PM_FeedFwControlSpec* PM_feedFwSpecOf(const PM_SPEC* setup) {
  return setup->R4_object_id == PM_FEEDFWCONTROLSPEC_CLASS_NUMBER ? static_cast<PM_FeedFwControlSpec*>(setup->R4_subtype)
                                                                  : nullptr;
}

// A channel counts as a proxy when its control type is neither of the two local ones, so a newly
// added type becomes a proxy by default. A missing setup is not a proxy.
bool PM_SPEC_op_isProxy(const PM_SPEC* setup) {
  return setup != nullptr && setup->ControlType != SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e &&
         setup->ControlType != SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e;
}
// The default for a missing setup is a local type, which agrees with PM_SPEC_op_isProxy answering
// false for null.
SYS_PRESSURE_CONTROL_TYPE_t PM_SPEC_op_getControlType(const PM_SPEC* setup) {
  return setup != nullptr ? setup->ControlType : SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e;
}
// An unknown channel gives a null setup and therefore false.
bool PM_isProxyChannel(i_t channel) { return PM_SPEC_op_isProxy(PM_findSPEC(channel)); }

bool PM_toInteger(r_t value, bool rounded, i_t* out) {
  const r_t v = rounded ? value + 0.5 : value;
  // NaN would pass both range comparisons below, as they are false for it, so it has to be stopped
  // here.
  if (!std::isfinite(v)) return false;
  const r_t t = std::trunc(v);
  // Casting a floating value outside the integer's range is undefined, so the truncated value is
  // tested before the cast.
  if (t < static_cast<r_t>(INT32_MIN) || t > static_cast<r_t>(INT32_MAX)) return false;
  *out = static_cast<i_t>(t);
  return true;
}

r_t PM_FUZZYPCA_op_ComputeOutput(const PM_FUZZYPCA* self, bool p_InRamp, i_t p_PressureError, i_t p_Setpoint) {
  return PM_Realized_FuzzyComputeOutput(self->Channel, p_InRamp, p_PressureError, p_Setpoint);
}
r_t PM_FFWDPCA_op_ComputeOutput(const PM_FFWDPCA* self, i_t p_Pressure, i_t p_Setpoint, r_t* p_rCtrlValFF,
                                r_t* p_rCtrlValI, r_t* p_rCtrlValP) {
  return PM_Realized_FFComputeOutput(self->Channel, p_Pressure, p_Setpoint, p_rCtrlValFF, p_rCtrlValI, p_rCtrlValP);
}
