#pragma once
// The application domain (domain 1): class numbers, events and instance records of the result
// calculations, in the runtime's shape (see runtime/tests/TestDomain.cpp).
//
// Class numbers of the domain. Classes with a state machine take the lowest numbers; the gaps are
// kept for the classes of the application interface and of energy metering that are built apart.
//    0 NORMRSLT (state machine)       1 EMRSLT (state machine)       2 SYNCDCS (state machine)
//    3 TXEVENT (state machine)        4 VERF (state machine)         5 ALARM (state machine)
//    6 ANALOUT (state machine)        7 DI (state machine)           8 HDWHND (state machine)
//    9 free for an interface machine
//   10 NORMMET                        11 NORMCOMPMET                 12 UNNORMPKRSLT
//   13 PKSINCHAN                      14 GROUP                       15 SAMP
//   16-18 stream results              19 PARVERF                     20 PARALARM
//   21 PARANAL                        22 ANINCONV                    23 CFG
//   24-26 free for interface classes  27-38 energy-metering results and settings (fixed numbers)
//   39 and above: further interface classes.
#include <array>
#include <cstddef>
#include <vector>

#include "Escher.h"
#include "SYS_Enums.h"

enum : Escher_ClassNumber_t {
  ANYAPP_NORMRSLT_CLASS = 0,
  ANYAPP_EMRSLT_CLASS = 1,
  ANYAPP_SYNCDCS_CLASS = 2,
  ANYAPP_TXEVENT_CLASS = 3,
  ANYAPP_VERF_CLASS = 4,
  ANYAPP_ALARM_CLASS = 5,
  ANYAPP_ANALOUT_CLASS = 6,
  ANYAPP_DI_CLASS = 7,
  ANYAPP_HDWHND_CLASS = 8,
  ANYAPP_STATE_MACHINE_CLASSES = 10,
  ANYAPP_NORMMET_CLASS = 10,
  ANYAPP_NORMCOMPMET_CLASS = 11,
  ANYAPP_UNNORMPKRSLT_CLASS = 12,
  ANYAPP_PKSINCHAN_CLASS = 13,
  ANYAPP_GROUP_CLASS = 14,
  ANYAPP_SAMP_CLASS = 15,
  ANYAPP_PARVERF_CLASS = 19,
  ANYAPP_PARALARM_CLASS = 20,
  ANYAPP_PARANAL_CLASS = 21,
  ANYAPP_ANINCONV_CLASS = 22,
  ANYAPP_CFG_CLASS = 23,
  ANYAPP_CLASS_COUNT = 40,
};

// Limits of the peak results and of the method.
constexpr i_t ANYAPP_MAX_PEAK_RESULTS = 99;
constexpr i_t ANYAPP_MAX_STORED_PEAKS = 99;  // peaks the integrator shell keeps per channel
constexpr i_t ANYAPP_MAX_COMPONENTS = 100;   // rows of the stored method
constexpr i_t ANYAPP_NAME_LENGTH = 20;
constexpr i_t ANYAPP_ANALYSIS_COUNTER_WRAP = 2000000000;

// ---- Normalisation result: events and states --------------------------------------------------
enum : Escher_EventNumber_t {
  NORMRSLT_EV_CALCULATE = 1,
  NORMRSLT_EV_START_READING = 2,
  NORMRSLT_EV_READ_NEXT = 3,
  NORMRSLT_EV_ALL_READ = 4,
  NORMRSLT_EV_SIMULATE = 5,
  NORMRSLT_EV_SIMULATE_NEXT = 6,
  NORMRSLT_EV_SIMULATION_DONE = 7,
  NORMRSLT_EV_IDENTIFY_NEXT = 8,
  NORMRSLT_EV_IDENTIFICATION_DONE = 9,
  NORMRSLT_EV_ESTIMATES_ADDED = 10,
  NORMRSLT_EV_NORMALISE = 11,
  NORMRSLT_EV_NORMALISED = 12,
  NORMRSLT_EV_EM_DONE = 13,
  NORMRSLT_EV_VERIFIED = 14,
  NORMRSLT_EV_ALARMS_SET = 15,
  NORMRSLT_EV_OUTPUTS_SET = 16,
  NORMRSLT_EV_COMPLETE = 17,
  NORMRSLT_EV_GROUPS_SUMMED = 18,
  NORMRSLT_EV_UNKNOWNS_SUMMED = 19,
  NORMRSLT_EV_BRIDGE_DONE = 20,
  NORMRSLT_EV_STREAMS_COPIED = 21,
  NORMRSLT_EV_BY_DIFFERENCE = 22,
  NORMRSLT_EVENT_COUNT = 23,  // event 0 is not used
};

enum : Escher_StateNumber_t {
  NORMRSLT_WAITING = 1,
  NORMRSLT_SETUP = 2,
  NORMRSLT_READING = 3,
  NORMRSLT_SIMULATING = 4,
  NORMRSLT_IDENTIFYING = 5,
  NORMRSLT_ADDING_ESTIMATES = 6,
  NORMRSLT_BRIDGE_CORRECTION = 7,
  NORMRSLT_NORMALISING = 8,
  NORMRSLT_ENERGY_METERING = 9,
  NORMRSLT_VALIDATING = 10,
  NORMRSLT_SETTING_ALARMS = 11,
  NORMRSLT_SETTING_OUTPUTS = 12,
  NORMRSLT_SETTING_DATA_AVAILABLE = 13,
  NORMRSLT_SUMMING_GROUPS = 14,
  NORMRSLT_SUMMING_UNKNOWNS = 15,
  NORMRSLT_SUMMING_ESTDS = 16,
  NORMRSLT_COPYING_STREAMS = 17,
  NORMRSLT_BY_DIFFERENCE = 18,
  NORMRSLT_STATE_COUNT = 18,
};

// Progress codes: hundreds per class plus the state.
constexpr i_t NORMRSLT_PROGRESS_BASE = 1900;

// Events 2 to 8 of the normalisation result carry a channel and a peak number (events 4 to 8 only
// the peak number).
struct ANYAPP_NORMRSLT_PeakEvent {
  Escher_xtUMLEvent_t header;
  i_t p_channel;
  i_t p_peaknr;
};
ESCHER_EVENT_FITS(ANYAPP_NORMRSLT_PeakEvent);

// ---- Records -----------------------------------------------------------------------------------
struct ANYAPP_NORMMET;
struct ANYAPP_SAMP;
struct ANYAPP_EMRSLT;
struct ANYAPP_ALARM;
struct ANYAPP_VERF;
struct ANYAPP_ANALOUT;

// The sample description as the running cycle took it at its start.
struct ANYAPP_SampleDescription {
  SYS_RUN_TYPE_t RunType;
  i_t CalibLevel;
  i_t ValvePosition;
  bool StreamOK;
  bool TestSample;
  SYS_ANALYSIS_STATE_t AnalyzeState;
  bool bIgnoreCalibRun;
  SYS_CALIBRATION_METHOD_t CalibMethod;
  SYS_CALIBRATION_STATUS_t CalibStatus;
};

struct ANYAPP_NORMRSLT : Escher_InstanceBase_t {
  const void* ID;
  i_t TotalPeaks;
  r_t SumUnnormConcs;
  r_t SumEstimatedConcs;
  r_t SumAreas;
  r_t CalcBridgeFactor1;
  r_t CalcBridgeFactor2;
  i_t AnalysisCounter;
  i_t UnknownPeaks;
  bool PEKRCalibAlarm;
  r_t SumUnknownConcs;
  // A calculation asked for while a cycle runs; started when the cycle is back in state 1.
  bool PendingCalculation;
  ANYAPP_SampleDescription CycleSample;
  ANYAPP_NORMMET* NORMMET_R12_Uses;
  ANYAPP_ALARM* ALARM_R14_Is_used_by;
  ANYAPP_VERF* VERF_R15_Is_used_by;
  ANYAPP_ANALOUT* ANALOUT_R17_Is_used_by;
  Escher_ObjectSet_s UNNORMPKRSLT_R29_Uses;
  ANYAPP_SAMP* SAMP_R30_Is_used_by;
  ANYAPP_EMRSLT* EMRSLT_R31_Uses;
  Escher_ObjectSet_s PKSINCHAN_R35_Contains;
  Escher_ObjectSet_s GROUP_R39;
};

struct ANYAPP_NORMMET {
  const void* ID;
  i_t TotalComponents;
  bool UseBridgeComp;
  i_t ChannelNrC6;
  i_t PeakNrC6;
  bool EnableComponentByDiff;
  i_t ChannelNrComponentByDiff;
  i_t PeakNrComponentByDiff;
  bool UseEstimateConcentrationsVerfCal;
  SYS_ON_OFF_t C6PlusSplit;
  r_t C6SplitRatio;
  r_t C7SplitRatio;
  r_t C8SplitRatio;
  r_t C9SplitRatio;
  Escher_ObjectSet_s NORMCOMPMET_R13_Contains;
};

struct ANYAPP_NORMCOMPMET {
  i_t CompIndex;
  i_t PEKRPkTableNr;
  i_t ChannelID;
  i_t BridgeCompNo;
  bool IgnoreComp;
  bool UseEstimateConc;
  r_t EstimatedConc;
  r_t TestConcentration;
  i_t ConcRefPeakNr;
  r_t RefPeakConcPerc;
  i_t GroupNr;
  i_t PkChar[ANYAPP_NAME_LENGTH];  // PkChar1 to PkChar20
  const void* ID;
  bool ExcludeFromC6Summation;
};

struct ANYAPP_UNNORMPKRSLT {
  i_t PeakNumber;
  i_t PEKRPkTableNr;
  i_t ChannelID;
  i_t PeakIndexInNormMet;
  r_t Retention;
  r_t Area;
  r_t Height;
  r_t RawConc;
  r_t NormConc;
  i_t BridgeCompNo;
  bool IgnoreComp;
  bool IsEstimatedConc;
  i_t GroupNr;
  r_t NewRF;
  r_t CurrentRF;
  r_t InitialRF;
  r_t FieldCalibFactor;
  i_t PkChar[ANYAPP_NAME_LENGTH];
  const void* ID;
  bool ExcludeFromC6Summation;
};

struct ANYAPP_PKSINCHAN {
  i_t ChannelID;
  const void* ID;
  i_t TotalIdentifiedPeaks;
  i_t TotalDetectedPeaks;
};

struct ANYAPP_GROUP {
  i_t GroupNr;
  r_t ESTD;
  r_t Norm;
  const void* ID;
};

struct ANYAPP_SAMP {
  const void* ID;
  SYS_RUN_TYPE_t RunType;
  i_t CalibLevel;
  i_t ValvePosition;
  bool StreamOK;
  bool TestSample;
  SYS_STARTUP_RUN_TYPE_t StartupRunType;
  i_t YearOfInjection;
  i_t MonthOfInjection;
  i_t DayOfInjection;
  i_t HourOfInjection;
  i_t MinuteOfInjection;
  i_t SecondOfInjection;
  SYS_ANALYSIS_STATE_t AnalyzeState;
  bool AutomationStopping;
  bool bIgnoreCalibRun;
  SYS_CALIBRATION_METHOD_t CalibMethod;
  SYS_CALIBRATION_STATUS_t CalibStatus;
};

struct ANYAPP_EMMET;
struct ANYAPP_WATAIR;
struct ANYAPP_ISORSLT;
struct ANYAPP_BTURSLT;

// The energy-metering result (its cycle is EnergyMeteringCycle.cpp).
struct ANYAPP_EMRSLT : Escher_InstanceBase_t {
  const void* ID;
  i_t TotalComp;
  SYS_EM_CALC_METHOD_t CalculatedMethod;
  const void* NormRslt_ID;
  r_t Compressibility, MolarMass, MolarMassRatio, Wobbe;
  r_t Satu_MolarMass, Satu_Compressibility, Satu_wobbe;
  r_t dry_wobbe, dry_Compressibility, dry_MolarMass, dry_MolarMassRatio, Satu_MolarMassRatio;
  ANYAPP_EMMET* EMMET_R4_Uses;
  ANYAPP_NORMRSLT* NORMRSLT_R31_Is_used_by;
  Escher_ObjectSet_s EMCOMPRSLT_R202_Contains;
  ANYAPP_WATAIR* WATAIR_R206_Is_used_by;
  ANYAPP_ISORSLT* ISORSLT_R207;
  ANYAPP_BTURSLT* BTURSLT_R208;
};

// Events 2, 3, 8, 9, 13, 14, 23 and 24 of the energy-metering result carry the component handled last.
struct ANYAPP_EMRSLT_PeakEvent {
  Escher_xtUMLEvent_t header;
  i_t p_peaknr;
};
ESCHER_EVENT_FITS(ANYAPP_EMRSLT_PeakEvent);

extern const Escher_xtUMLEventConstant_t ANYAPP_NORMRSLTevent1c, ANYAPP_NORMRSLTevent13c, ANYAPP_NORMRSLTevent14c,
    ANYAPP_NORMRSLTevent15c, ANYAPP_NORMRSLTevent16c;
extern const Escher_xtUMLEventConstant_t ANYAPP_EMRSLTevent1c;

// A state machine's transitions and its state-event matrix: row 0 (no state) cannot happen, every
// other pair without a transition is ignored.
struct ANYAPP_Transition {
  Escher_StateNumber_t from;
  Escher_EventNumber_t event;
  Escher_StateNumber_t to;
};
template <std::size_t States, std::size_t Events, std::size_t N>
constexpr std::array<std::uint16_t, (States + 1) * Events> ANYAPP_BuildMatrix(const ANYAPP_Transition (&ts)[N]) {
  std::array<std::uint16_t, (States + 1) * Events> m{};
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = i < Events ? ESCHER_CANT_HAPPEN : ESCHER_EVENT_IGNORED;
  for (const ANYAPP_Transition& t : ts) m[t.from * Events + t.event] = t.to;
  return m;
}

// ---- Domain ------------------------------------------------------------------------------------
// Registers domain 1 with the runtime (its classes, dispatchers and initialisation).
void ANYAPP_RegisterDomain();
// The result calculations' part of the domain initialisation: the normalisation result with its
// method, sample description and energy-metering result.
void ANYAPP_InitResultCalculations();

// A new instance of a class of this domain (every attribute zero) and its deletion.
template <typename T>
T* ANYAPP_Create(Escher_ClassNumber_t classNumber) {
  return reinterpret_cast<T*>(Escher_CreateInstance(ANYAPP_DOMAIN_ID, classNumber));
}
inline void ANYAPP_Delete(void* instance, Escher_ClassNumber_t classNumber) {
  Escher_DeleteInstance(static_cast<Escher_iHandle_t>(instance), ANYAPP_DOMAIN_ID, classNumber);
}
// Every live instance of a class, newest first; the list is taken before the first call, so the
// function may delete the instance it is given.
template <typename T, typename F>
void ANYAPP_ForEachInstance(Escher_ClassNumber_t classNumber, F&& f) {
  Escher_Extent_t* extent = Escher_ClassExtent(ANYAPP_DOMAIN_ID, classNumber);
  if (extent == nullptr) return;
  std::vector<T*> all;
  for (Escher_SetElement_s* node = extent->active.head; node != nullptr; node = node->next) {
    all.push_back(static_cast<T*>(node->object));
  }
  for (T* instance : all) f(instance);
}
// The newest instance of a class for which pred holds, or null.
template <typename T, typename P>
T* ANYAPP_FindInstance(Escher_ClassNumber_t classNumber, P&& pred) {
  Escher_Extent_t* extent = Escher_ClassExtent(ANYAPP_DOMAIN_ID, classNumber);
  if (extent == nullptr) return nullptr;
  for (Escher_SetElement_s* node = extent->active.head; node != nullptr; node = node->next) {
    T* instance = static_cast<T*>(node->object);
    if (pred(instance)) return instance;
  }
  return nullptr;
}

// The single instances (null when there is none).
ANYAPP_NORMRSLT* ANYAPP_NormRslt();
ANYAPP_NORMMET* ANYAPP_NormMet();
ANYAPP_SAMP* ANYAPP_Samp();
// The first instance of a class, newest first; null when there is none.
void* ANYAPP_First(Escher_ClassNumber_t classNumber);

// Links (runtime rules: the member takes the owner's ID and joins the head of the owner's set).
void ANYAPP_NORMCOMPMET_R13_Link_Contains(ANYAPP_NORMMET* method, ANYAPP_NORMCOMPMET* component);
void ANYAPP_NORMCOMPMET_R13_Unlink_Contains(ANYAPP_NORMMET* method, ANYAPP_NORMCOMPMET* component);
void ANYAPP_UNNORMPKRSLT_R29_Link_Uses(ANYAPP_NORMRSLT* rslt, ANYAPP_UNNORMPKRSLT* peak);
void ANYAPP_UNNORMPKRSLT_R29_Unlink_Uses(ANYAPP_NORMRSLT* rslt, ANYAPP_UNNORMPKRSLT* peak);
void ANYAPP_PKSINCHAN_R35_Link_Contains(ANYAPP_NORMRSLT* rslt, ANYAPP_PKSINCHAN* count);
void ANYAPP_PKSINCHAN_R35_Unlink_Contains(ANYAPP_NORMRSLT* rslt, ANYAPP_PKSINCHAN* count);
void ANYAPP_GROUP_R39_Link(ANYAPP_NORMRSLT* rslt, ANYAPP_GROUP* group);
void ANYAPP_GROUP_R39_Unlink(ANYAPP_NORMRSLT* rslt, ANYAPP_GROUP* group);

// The members of a set in the order they were linked (a set iterates newest first).
template <typename T, typename F>
void ANYAPP_ForEachInOrderAdded(const Escher_ObjectSet_s& set, F&& f) {
  std::vector<T*> members;
  members.reserve(128);
  Escher_Iterator_s it;
  Escher_IteratorReset(&it, &set);
  while (void* p = Escher_IteratorNext(&it)) members.push_back(static_cast<T*>(p));
  for (auto m = members.rbegin(); m != members.rend(); ++m) f(*m);
}

// The peak results of the current cycle in the order they were added.
template <typename F>
void ANYAPP_ForEachPeakResult(ANYAPP_NORMRSLT* rslt, F&& f) {
  ANYAPP_ForEachInOrderAdded<ANYAPP_UNNORMPKRSLT>(rslt->UNNORMPKRSLT_R29_Uses, f);
}

// The normalisation cycle's steps that have their own file.
void ANYAPP_NORMRSLT_SumUnidentified(ANYAPP_NORMRSLT* self);
void ANYAPP_NORMRSLT_Dispatch(Escher_xtUMLEvent_t* event);
void ANYAPP_EMRSLT_Dispatch(Escher_xtUMLEvent_t* event);
// A new peak result, linked, numbered TotalPeaks + 1 (TotalPeaks takes that value).
ANYAPP_UNNORMPKRSLT* ANYAPP_NORMRSLT_NewPeakResult(ANYAPP_NORMRSLT* self);
// The method component with CompIndex = index (with channel = -1: on any channel), or null.
ANYAPP_NORMCOMPMET* ANYAPP_FindComponent(i_t index, i_t channel = -1);

// Case-insensitive peak-name comparison of the normalisation cycle.
bool ANYAPP_NamesMatch(const i_t* peakName, const i_t* componentName);
