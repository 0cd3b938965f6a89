// Energy-metering settings: the method, its three method-data instances and the component-constant
// rows, with the readers and writers the parameter server reaches them by, and the unit factors.
#include <cmath>

#include "EnergyMetering.h"

namespace {

// Declares the set elements and the instances of one class as two arrays of equal length. The
// extents further down pick both up by the same name prefix.
#define EM_POOL(NAME, TYPE, N)                        \
  Escher_SetElement_s NAME##_container[N];            \
  TYPE NAME##_instances[N];
// The classes with a pool of one are those fetched as the first instance, without a search key.
// GPAMET and ASTMMET share the type ANYAPP_BTUMET but have separate pools, so only the class
// number tells their instances apart.
EM_POOL(EMCOMPRSLT, ANYAPP_EMCOMPRSLT, 100)
EM_POOL(ISOPKRSLT, ANYAPP_ISOPKRSLT, 100)
EM_POOL(BTUPKRSLT, ANYAPP_BTUPKRSLT, 100)
EM_POOL(ISORSLT, ANYAPP_ISORSLT, 1)
EM_POOL(BTURSLT, ANYAPP_BTURSLT, 1)
EM_POOL(EMMET, ANYAPP_EMMET, 1)
EM_POOL(ISOMET, ANYAPP_ISOMET, 1)
EM_POOL(GPAMET, ANYAPP_BTUMET, 1)
EM_POOL(ASTMMET, ANYAPP_BTUMET, 1)
EM_POOL(METCOMPS, ANYAPP_METCOMPS, 101)
EM_POOL(WATAIR, ANYAPP_WATAIR, 1)
#undef EM_POOL

using Row = ANYAPP_METCOMPS;

// Searches all rows by component number and gives null when there is none. The readers below turn
// that null into -1.
Row* findRow(i_t compId) {
  return ANYAPP_FindInstance<Row>(ANYAPP_METCOMPS_CLASS, [compId](const Row* r) { return r->CompNumber == compId; });
}

// The row to write: the existing one, or a new one appended when compId is the next number.
Row* rowForWrite(i_t compId) {
  // An existing row is returned before any check of the count, so changing a known component never
  // alters the table's size.
  if (Row* r = findRow(compId)) return r;
  ANYAPP_EMMET* met = ANYAPP_EmMet();
  // Keeps the numbers free of gaps by allowing only the next one. With five rows, component 6 is
  // appended, while component 7 is refused until 6 exists. Components beyond the maximum are
  // refused as well.
  if (met == nullptr || compId != met->TotalComp + 1 || compId > ANYAPP_MAX_EM_COMPONENTS) return nullptr;
  auto* r = ANYAPP_Create<Row>(ANYAPP_METCOMPS_CLASS);
  if (r == nullptr) return nullptr;
  ANYAPP_METCOMPS_R6_Link_Is_part_of(met, r);
  // The count goes up only after the row has been created, so a full pool leaves it unchanged. The
  // check above ensures that the new number equals compId.
  r->CompNumber = ++met->TotalComp;
  return r;
}

// The cast is unchecked, so T must match the class number. Unlike the helper for the results, this
// one gives a writable pointer, because the setting writers change the instance through it.
template <typename T>
T* first(Escher_ClassNumber_t c) {
  return static_cast<T*>(ANYAPP_First(c));
}
ANYAPP_ISOMET* isoMet() { return first<ANYAPP_ISOMET>(ANYAPP_ISOMET_CLASS); }
ANYAPP_BTUMET* gpaMet() { return first<ANYAPP_BTUMET>(ANYAPP_GPAMET_CLASS); }
ANYAPP_BTUMET* astmMet() { return first<ANYAPP_BTUMET>(ANYAPP_ASTMMET_CLASS); }
ANYAPP_EMMET* emMet() { return ANYAPP_EmMet(); }

}  // namespace

// The extents tie each pair of arrays to its class. They stand outside the unnamed namespace
// because they need external linkage, while the arrays themselves stay private to this file.
Escher_Extent_t ANYAPP_EMCOMPRSLT_extent = ESCHER_EXTENT(EMCOMPRSLT_container, EMCOMPRSLT_instances, 0);
Escher_Extent_t ANYAPP_ISOPKRSLT_extent = ESCHER_EXTENT(ISOPKRSLT_container, ISOPKRSLT_instances, 0);
Escher_Extent_t ANYAPP_BTUPKRSLT_extent = ESCHER_EXTENT(BTUPKRSLT_container, BTUPKRSLT_instances, 0);
Escher_Extent_t ANYAPP_ISORSLT_extent = ESCHER_EXTENT(ISORSLT_container, ISORSLT_instances, 0);
Escher_Extent_t ANYAPP_BTURSLT_extent = ESCHER_EXTENT(BTURSLT_container, BTURSLT_instances, 0);
Escher_Extent_t ANYAPP_EMMET_extent = ESCHER_EXTENT(EMMET_container, EMMET_instances, 0);
Escher_Extent_t ANYAPP_ISOMET_extent = ESCHER_EXTENT(ISOMET_container, ISOMET_instances, 0);
Escher_Extent_t ANYAPP_GPAMET_extent = ESCHER_EXTENT(GPAMET_container, GPAMET_instances, 0);
Escher_Extent_t ANYAPP_ASTMMET_extent = ESCHER_EXTENT(ASTMMET_container, ASTMMET_instances, 0);
Escher_Extent_t ANYAPP_METCOMPS_extent = ESCHER_EXTENT(METCOMPS_container, METCOMPS_instances, 0);
Escher_Extent_t ANYAPP_WATAIR_extent = ESCHER_EXTENT(WATAIR_container, WATAIR_instances, 0);

// Gives null until ANYAPP_InitEnergyMetering has created the instance, which is why the callers
// test the result.
ANYAPP_EMMET* ANYAPP_EmMet() { return first<ANYAPP_EMMET>(ANYAPP_EMMET_CLASS); }

// Creates the method first, because its three data instances copy its ID, and then hangs them on
// it. It is meant to run once, as each of these pools holds a single instance. The component rows
// are not created here; they come from SetDefaultMethod, from the load or from the constant
// writers.
void ANYAPP_InitEnergyMetering(ANYAPP_EMRSLT* em) {
  auto* met = ANYAPP_Create<ANYAPP_EMMET>(ANYAPP_EMMET_CLASS);
  // The instance's own address serves as its ID. The three data instances take it over below, and
  // the R6 link copies it into each component row.
  met->ID = met;
  met->ActiveMethod = SYS_EM_CALC_METHOD_EM_ISO_e;
  met->CalorieUnits = SYS_CALORIE_UNITS_MJ_M3_e;
  met->WaterAmount = 0.0;
  met->CalorieUnits_gpa = SYS_CALORIE_UNITS_BTU_FT3_e;
  met->CalorieUnits_gpa_mass = SYS_CALORIE_UNITS_BTU_LBM_e;
  auto* iso = ANYAPP_Create<ANYAPP_ISOMET>(ANYAPP_ISOMET_CLASS);
  iso->ID = met->ID;
  met->ISOMET_R203_contains = iso;
  auto* gpa = ANYAPP_Create<ANYAPP_BTUMET>(ANYAPP_GPAMET_CLASS);
  gpa->ID = met->ID;
  met->GPAMET_R204_contains = gpa;
  auto* astm = ANYAPP_Create<ANYAPP_BTUMET>(ANYAPP_ASTMMET_CLASS);
  astm->ID = met->ID;
  met->ASTMMET_R205_contains = astm;
  // Tested only after the settings have been built, so a missing result costs just the R4 link and
  // the settings can still be read and written.
  if (em == nullptr) {
    UserEmptyHandleDetectedCalloutf("EMRSLT", "R4_Link_Is_used_by");
    return;
  }
  em->EMMET_R4_Uses = met;
}

// Sets both halves of the relation, the ID in the row and the entry in the method's set. They must
// change together: WriteEMTotalComponents looks for rows in the set, while findRow goes through
// the class, so a row left out of the set would be taken for missing and created again.
void ANYAPP_METCOMPS_R6_Link_Is_part_of(ANYAPP_EMMET* method, ANYAPP_METCOMPS* row) {
  if (method == nullptr || row == nullptr) {
    UserEmptyHandleDetectedCalloutf("METCOMPS", "R6_Link_Is_part_of");
    return;
  }
  row->EMMet_ID = method->ID;
  Escher_SetInsertElement(&method->METCOMPS_R6_Is_part_of, row);
}

// Undoes both halves of the link. It has to run before the row is deleted, or the method's set
// would keep pointing at a released instance.
void ANYAPP_METCOMPS_R6_Unlink_Is_part_of(ANYAPP_EMMET* method, ANYAPP_METCOMPS* row) {
  if (method == nullptr || row == nullptr) {
    UserEmptyHandleDetectedCalloutf("METCOMPS", "R6_Unlink_Is_part_of");
    return;
  }
  row->EMMet_ID = nullptr;
  Escher_SetRemoveElement(&method->METCOMPS_R6_Is_part_of, row);
}

// Accepts a temperature in either Celsius or kelvin and tells them apart by size. 25.0 becomes
// 298.15, while 298.15 and 200.0 itself are returned unchanged. A kelvin value below 200 would be
// taken for Celsius and raised once more.
r_t ANYAPP_EM_Kelvin(r_t stored) { return stored >= 200.0 ? stored : stored + 273.15; }

// ---- Component constants -----------------------------------------------------------------------
i_t ANYAPP_EM_CONSTS_op_ReadEM_IndexNormMet(i_t p_CompID) {
  const Row* r = findRow(p_CompID);
  return r != nullptr ? r->CompIndexInNormMet : -1;
}
// Has three answers: 1 for air, 0 for not air and -1 for no such row. Testing the result as a
// plain truth value would count a missing row as air.
i_t ANYAPP_EM_CONSTS_op_ReadEM_IsAir(i_t p_CompID) {
  const Row* r = findRow(p_CompID);
  return r != nullptr ? (r->IsAir ? 1 : 0) : -1;
}
i_t ANYAPP_EM_CONSTS_op_ReadEM_IsWater(i_t p_CompID) {
  const Row* r = findRow(p_CompID);
  return r != nullptr ? (r->IsWater ? 1 : 0) : -1;
}
i_t ANYAPP_EM_CONSTS_op_ReadISO_BJ(i_t p_CompID) {
  const Row* r = findRow(p_CompID);
  return r != nullptr ? r->BJ_iso : -1;
}
bool ANYAPP_EM_CONSTS_op_WriteEM_IndexNormMet(i_t p_CompID, i_t p_iValue) {
  Row* r = rowForWrite(p_CompID);
  if (r == nullptr) return false;
  r->CompIndexInNormMet = p_iValue;
  return true;
}
// Like the other constant writers, this one may append a row when p_CompID is the next free
// number.
bool ANYAPP_EM_CONSTS_op_WriteEM_IsAir(i_t p_CompID, r_t p_rValue) {
  Row* r = rowForWrite(p_CompID);
  if (r == nullptr) return false;
  // The flag arrives as a real number and only exactly 1.0 sets it. Any other value, such as 0.5
  // or 2.0, clears it and still counts as a successful write.
  r->IsAir = p_rValue == 1.0;
  return true;
}
bool ANYAPP_EM_CONSTS_op_WriteEM_IsWater(i_t p_CompID, i_t p_iValue) {
  Row* r = rowForWrite(p_CompID);
  if (r == nullptr) return false;
  r->IsWater = p_iValue == 1;
  return true;
}
bool ANYAPP_EM_CONSTS_op_WriteISO_BJ(i_t p_CompID, i_t p_iValue) {
  Row* r = rowForWrite(p_CompID);
  if (r == nullptr) return false;
  r->BJ_iso = p_iValue;
  return true;
}

// Defines the reader and the writer of one real constant. The value is checked before rowForWrite
// is called, so an infinite value or NaN is refused without appending an empty row. The reader's
// -1.0 stands for a missing row.
#define EM_DEFINE_CONST(NAME, FIELD)                                 \
  r_t ANYAPP_EM_CONSTS_op_Read##NAME(i_t p_CompID) {                 \
    const Row* r = findRow(p_CompID);                                \
    return r != nullptr ? r->FIELD : -1.0;                           \
  }                                                                  \
  bool ANYAPP_EM_CONSTS_op_Write##NAME(i_t p_CompID, r_t p_rValue) { \
    if (!std::isfinite(p_rValue)) return false;                      \
    Row* r = rowForWrite(p_CompID);                                  \
    if (r == nullptr) return false;                                  \
    r->FIELD = p_rValue;                                             \
    return true;                                                     \
  }
ANYAPP_EM_CONSTS_REALS(EM_DEFINE_CONST)
#undef EM_DEFINE_CONST

// ---- Method settings ---------------------------------------------------------------------------
SYS_EM_CALC_METHOD_t ANYAPP_EM_METBRG_op_ReadEMCalcMet() {
  const ANYAPP_EMMET* m = emMet();
  return m != nullptr ? m->ActiveMethod : SYS_EM_CALC_METHOD_EM_NONE_e;
}
SYS_CALORIE_UNITS_t ANYAPP_EM_METBRG_op_ReadEMCalorieUnits() {
  const ANYAPP_EMMET* m = emMet();
  return m != nullptr ? m->CalorieUnits : SYS_CALORIE_UNITS_BTU_SCF_e;
}
SYS_CALORIE_UNITS_t ANYAPP_EM_METBRG_op_ReadEMCalorieUnits_GPA() {
  const ANYAPP_EMMET* m = emMet();
  return m != nullptr ? m->CalorieUnits_gpa : SYS_CALORIE_UNITS_BTU_FT3_e;
}
SYS_CALORIE_UNITS_t ANYAPP_EM_METBRG_op_ReadEMCalorieUnits_GPA_mass() {
  const ANYAPP_EMMET* m = emMet();
  return m != nullptr ? m->CalorieUnits_gpa_mass : SYS_CALORIE_UNITS_BTU_LBM_e;
}
// -1 means that there is no method instance, which differs from 0 for a method without components.
i_t ANYAPP_EM_METBRG_op_ReadEMTotalComponents() {
  const ANYAPP_EMMET* m = emMet();
  return m != nullptr ? m->TotalComp : -1;
}

// The range check relies on the order of the enumeration, with EM_NONE lowest and EM_ISO_2016
// highest. A method added after EM_ISO_2016 would be refused until the upper bound is moved.
bool ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_t p_EMCalcMet) {
  ANYAPP_EMMET* m = emMet();
  if (m == nullptr || p_EMCalcMet < SYS_EM_CALC_METHOD_EM_NONE_e || p_EMCalcMet > SYS_EM_CALC_METHOD_EM_ISO_2016_e) {
    return false;
  }
  m->ActiveMethod = p_EMCalcMet;
  return true;
}

namespace {
// Shared by the three unit writers, which differ only in the field they pass. The bounds are the
// same for each field, so they do not check that a unit suits it; GetEMConvFactor answers 1.0 for
// a unit it has no case for.
bool writeUnits(SYS_CALORIE_UNITS_t units, SYS_CALORIE_UNITS_t ANYAPP_EMMET::*field) {
  ANYAPP_EMMET* m = emMet();
  if (m == nullptr || units < SYS_CALORIE_UNITS_MJ_M3_e || units > SYS_CALORIE_UNITS_MJ_KG_e) {
    return false;
  }
  m->*field = units;
  return true;
}
}  // namespace

bool ANYAPP_EM_METBRG_op_WriteEMCalorieUnits(SYS_CALORIE_UNITS_t p_CalorieUnits) {
  return writeUnits(p_CalorieUnits, &ANYAPP_EMMET::CalorieUnits);
}
bool ANYAPP_EM_METBRG_op_WriteEMCalorieUnits_GPA(SYS_CALORIE_UNITS_t p_CalorieUnits) {
  return writeUnits(p_CalorieUnits, &ANYAPP_EMMET::CalorieUnits_gpa);
}
bool ANYAPP_EM_METBRG_op_WriteEMCalorieUnits_GPA_mass(SYS_CALORIE_UNITS_t p_CalorieUnits) {
  return writeUnits(p_CalorieUnits, &ANYAPP_EMMET::CalorieUnits_gpa_mass);
}

// Makes the rows match the count. With five rows, writing 3 deletes rows 4 and 5, and writing 7
// adds rows 6 and 7 while the first five keep their values. Writing 0 empties the table, which
// SetDefaultMethod uses before it builds its own rows. A count out of range is refused and changes
// nothing.
bool ANYAPP_EM_METBRG_op_WriteEMTotalComponents(i_t p_IVal) {
  if (p_IVal < 0 || p_IVal > ANYAPP_MAX_EM_COMPONENTS) return false;
  ANYAPP_EMMET* m = emMet();
  if (m == nullptr) return true;
  // Must be set before the two loops, because both compare against the new count.
  m->TotalComp = p_IVal;
  ANYAPP_ForEachInstance<Row>(ANYAPP_METCOMPS_CLASS, [m](Row* r) {
    if (r->CompNumber <= m->TotalComp) return;
    // Unlinking comes first because it still needs the row, both to clear its ID and to take it
    // out of the set.
    ANYAPP_METCOMPS_R6_Unlink_Is_part_of(m, r);
    ANYAPP_Delete(r, ANYAPP_METCOMPS_CLASS);
  });
  // Looks for every number from 1 to the count instead of starting after the last row, so a gap in
  // the middle is filled too.
  for (i_t i = 1; i <= m->TotalComp; ++i) {
    bool present = false;
    Escher_Iterator_s it;
    Escher_IteratorReset(&it, &m->METCOMPS_R6_Is_part_of);
    while (const auto* r = static_cast<const Row*>(Escher_IteratorNext(&it))) present = present || r->CompNumber == i;
    if (present) continue;
    auto* r = ANYAPP_Create<Row>(ANYAPP_METCOMPS_CLASS);
    if (r == nullptr) break;
    r->CompNumber = i;
    ANYAPP_METCOMPS_R6_Link_Is_part_of(m, r);
  }
  return true;
}

namespace {
// These names exist for the setting macro, which joins a class name with Of. GPAMET and ASTMMET
// need separate helpers because their type is the same.
ANYAPP_EMMET* EMMETOf() { return emMet(); }
ANYAPP_ISOMET* ISOMETOf() { return isoMet(); }
ANYAPP_BTUMET* GPAMETOf() { return gpaMet(); }
ANYAPP_BTUMET* ASTMMETOf() { return astmMet(); }
}  // namespace

// Defines the reader and the writer of one real setting. The writer returns false only for an
// infinite value or NaN; without an instance it stores nothing and still returns true. The reader
// gives -1.0 in that case.
#define EM_DEFINE_SETTING(NAME, CLASS, FIELD)          \
  r_t ANYAPP_EM_METBRG_op_Read##NAME() {                \
    const auto* m = CLASS##Of();                        \
    return m != nullptr ? m->FIELD : -1.0;              \
  }                                                     \
  bool ANYAPP_EM_METBRG_op_Write##NAME(r_t p_dVal) {    \
    if (!std::isfinite(p_dVal)) return false;           \
    if (auto* m = CLASS##Of()) m->FIELD = p_dVal;       \
    return true;                                        \
  }
ANYAPP_EM_METBRG_REALS(EM_DEFINE_SETTING)
#undef EM_DEFINE_SETTING

r_t ANYAPP_INTBRG_op_GetEMConvFactor(i_t p_type) {
  const ANYAPP_EMMET* m = emMet();
  if (m == nullptr) return 1.0;
  if (p_type == 1) {
    switch (m->CalorieUnits) {
      case SYS_CALORIE_UNITS_KJ_M3_e: return 1000.0;
      case SYS_CALORIE_UNITS_KWH_M3_e: return 0.2777777777777778;
      case SYS_CALORIE_UNITS_KCAL_M3_e: return 239.00573613767;
      case SYS_CALORIE_UNITS_BTU_SCF_e: return 26.84875658;
      default: return 1.0;
    }
  }
  if (p_type == 2) {
    switch (m->CalorieUnits_gpa) {
      case SYS_CALORIE_UNITS_BTU_M3_e: return 35.3146667;
      case SYS_CALORIE_UNITS_MMBTU_FT3_e: return 1e-06;
      case SYS_CALORIE_UNITS_MMBTU_M3_e: return 3.53146667e-05;
      // Deliberately not the inverse of the ISO factor: the GPA table's own conversion.
      case SYS_CALORIE_UNITS_MJ_M3_GPA_e: return 0.03725900882407342;
      default: return 1.0;
    }
  }
  // Type 3 starts from BTU/lbm, so 20000 BTU/lbm becomes about 46.52 MJ/kg.
  if (p_type == 3 && m->CalorieUnits_gpa_mass == SYS_CALORIE_UNITS_MJ_KG_e) return 0.0023259761269100003;
  return 1.0;
}
