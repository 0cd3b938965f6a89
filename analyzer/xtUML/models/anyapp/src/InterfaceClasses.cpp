// The application interface's alarm, verification, window and configuration classes: their pools,
// the single instances, the rows and the interface's part of the domain initialisation.
#include "ApplicationInterface.h"

namespace {

// Each class below has two arrays of equal length, one of set elements and one of instances. They
// are handed over together as one extent further down, so a change of one length must be made to
// the other. The length 1 is what makes the classes without a row limit single.
Escher_SetElement_s SYNCDCS_container[1];
ANYAPP_SYNCDCS SYNCDCS_instances[1];
Escher_SetElement_s VERF_container[1];
ANYAPP_VERF VERF_instances[1];
Escher_SetElement_s PARVERF_container[ANYAPP_MAX_VERF_PARAMS];
ANYAPP_PARVERF PARVERF_instances[ANYAPP_MAX_VERF_PARAMS];
Escher_SetElement_s ALARM_container[1];
ANYAPP_ALARM ALARM_instances[1];
Escher_SetElement_s PARALARM_container[ANYAPP_MAX_ALARM_PARAMS];
ANYAPP_PARALARM PARALARM_instances[ANYAPP_MAX_ALARM_PARAMS];
Escher_SetElement_s CFG_container[1];
ANYAPP_CFG CFG_instances[1];

// Evaluated at compile time, so the table is complete before any code of the program runs and no
// start-up order has to be kept.
constexpr auto kCheckSetMatrix =
    ANYAPP_BuildMatrix<CHECKSET_STATE_COUNT, CHECKSET_EVENT_COUNT>(ANYAPP_CHECKSET_Transitions);

template <typename T>
T* findRow(Escher_ClassNumber_t classNumber, i_t index) {
  // Matches the row's own number, not its place in the pool: rows can be created in any order, and
  // row 5 may be the only one there is.
  return ANYAPP_FindInstance<T>(classNumber, [&](const T* row) { return row->ParamNumber == index; });
}

template <typename T>
T* createRow(Escher_ClassNumber_t classNumber, i_t index, i_t maxRows) {
  // The range is tested before anything is created, so index 0 or maxRows + 1 takes nothing from
  // the pool and answers null.
  if (index < 1 || index > maxRows) return nullptr;
  // A number that already has its row gets that row back. A second row with the same number would
  // be hidden behind the first one in every search.
  if (T* row = findRow<T>(classNumber, index)) return row;
  T* row = ANYAPP_Create<T>(classNumber);
  // The number must be set at once, since it is the only thing findRow looks at; without it the
  // next write to this index would create yet another row.
  row->ParamNumber = index;
  return row;
}

}  // namespace

// The pointer may be kept for the whole run, because the matrix is a namespace-scope object and
// not a temporary.
const std::uint16_t* const ANYAPP_CHECKSET_Matrix = kCheckSetMatrix.data();

const Escher_xtUMLEventConstant_t ANYAPP_SYNCDCSevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_SYNCDCS_CLASS, 1, 0};
const Escher_xtUMLEventConstant_t ANYAPP_SYNCDCSevent2c = {ANYAPP_DOMAIN_ID, ANYAPP_SYNCDCS_CLASS, 2, 0};
const Escher_xtUMLEventConstant_t ANYAPP_SYNCDCSevent3c = {ANYAPP_DOMAIN_ID, ANYAPP_SYNCDCS_CLASS, 3, 0};
const Escher_xtUMLEventConstant_t ANYAPP_VERFevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_VERF_CLASS, 1, 0};
const Escher_xtUMLEventConstant_t ANYAPP_ALARMevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_ALARM_CLASS, 1, 0};

// The alarm and the verification set both name CHECKSET_IDLE here, a state of one shared set of
// states, while the window has its own. The row classes and the configuration give 0.
Escher_Extent_t ANYAPP_SYNCDCS_extent = ESCHER_EXTENT(SYNCDCS_container, SYNCDCS_instances, SYNCDCS_CLOSED);
Escher_Extent_t ANYAPP_VERF_extent = ESCHER_EXTENT(VERF_container, VERF_instances, CHECKSET_IDLE);
Escher_Extent_t ANYAPP_PARVERF_extent = ESCHER_EXTENT(PARVERF_container, PARVERF_instances, 0);
Escher_Extent_t ANYAPP_ALARM_extent = ESCHER_EXTENT(ALARM_container, ALARM_instances, CHECKSET_IDLE);
Escher_Extent_t ANYAPP_PARALARM_extent = ESCHER_EXTENT(PARALARM_container, PARALARM_instances, 0);
Escher_Extent_t ANYAPP_CFG_extent = ESCHER_EXTENT(CFG_container, CFG_instances, 0);

// These four take the first instance of a pool of one, so there is no choice to make. Callers test
// the answer for null and treat that as a missing set.
ANYAPP_ALARM* ANYAPP_AlarmSet() { return static_cast<ANYAPP_ALARM*>(ANYAPP_First(ANYAPP_ALARM_CLASS)); }
ANYAPP_VERF* ANYAPP_VerfSet() { return static_cast<ANYAPP_VERF*>(ANYAPP_First(ANYAPP_VERF_CLASS)); }
ANYAPP_CFG* ANYAPP_Config() { return static_cast<ANYAPP_CFG*>(ANYAPP_First(ANYAPP_CFG_CLASS)); }
ANYAPP_SYNCDCS* ANYAPP_Window() { return static_cast<ANYAPP_SYNCDCS*>(ANYAPP_First(ANYAPP_SYNCDCS_CLASS)); }

ANYAPP_PARALARM* ANYAPP_AlarmRow(i_t p_Index) { return findRow<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS, p_Index); }
ANYAPP_PARALARM* ANYAPP_CreateAlarmRow(i_t p_Index) {
  return createRow<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS, p_Index, ANYAPP_MAX_ALARM_PARAMS);
}
ANYAPP_PARVERF* ANYAPP_VerfRow(i_t p_Index) { return findRow<ANYAPP_PARVERF>(ANYAPP_PARVERF_CLASS, p_Index); }
ANYAPP_PARVERF* ANYAPP_CreateVerfRow(i_t p_Index) {
  return createRow<ANYAPP_PARVERF>(ANYAPP_PARVERF_CLASS, p_Index, ANYAPP_MAX_VERF_PARAMS);
}

void ANYAPP_InitApplicationInterface(ANYAPP_NORMRSLT* normRslt) {
  auto* verf = ANYAPP_Create<ANYAPP_VERF>(ANYAPP_VERF_CLASS);
  auto* alarm = ANYAPP_Create<ANYAPP_ALARM>(ANYAPP_ALARM_CLASS);
  // The set's identifier is its own address.
  verf->ID = verf;
  alarm->ID = alarm;
  // Without a result instance the sets are still created; only the two links to them are left out.
  if (normRslt != nullptr) {
    normRslt->VERF_R15_Is_used_by = verf;
    normRslt->ALARM_R14_Is_used_by = alarm;
  }
  // The returned pointers can be dropped: both instances are found again through ANYAPP_Window and
  // ANYAPP_Config.
  ANYAPP_Create<ANYAPP_SYNCDCS>(ANYAPP_SYNCDCS_CLASS);
  ANYAPP_Create<ANYAPP_CFG>(ANYAPP_CFG_CLASS);
  ANYAPP_InitApplicationIo(normRslt);
}
