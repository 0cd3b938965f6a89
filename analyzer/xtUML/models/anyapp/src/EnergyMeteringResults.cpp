// Readers of the latest energy-metering results. Each reads the first instance of its class and gives
// 0.0 while there is none (before the first cycle, or after a cycle of the other method family).
#include "EnergyMetering.h"

namespace {

// The cast is unchecked: T has to be the type that belongs to class number c. The named helpers
// below fix each pair once, so the readers cannot mix them up.
template <typename T>
const T* first(Escher_ClassNumber_t c) {
  return static_cast<const T*>(ANYAPP_First(c));
}
// The reader macro builds these helper names by joining a class name with Of. Renaming one, or
// adding a class to the reader list without such a helper, stops the file from compiling.
const ANYAPP_EMRSLT* EMRSLTOf() { return first<ANYAPP_EMRSLT>(ANYAPP_EMRSLT_CLASS); }
const ANYAPP_ISORSLT* ISORSLTOf() { return first<ANYAPP_ISORSLT>(ANYAPP_ISORSLT_CLASS); }
const ANYAPP_BTURSLT* BTURSLTOf() { return first<ANYAPP_BTURSLT>(ANYAPP_BTURSLT_CLASS); }
const ANYAPP_WATAIR* WATAIROf() { return first<ANYAPP_WATAIR>(ANYAPP_WATAIR_CLASS); }
const ANYAPP_EMMET* EMMETOf() { return first<ANYAPP_EMMET>(ANYAPP_EMMET_CLASS); }

// The caller must have checked em for null.
bool dryFamily(const ANYAPP_EMRSLT* em) {
  return em->CalculatedMethod == SYS_EM_CALC_METHOD_EM_GPA_e || em->CalculatedMethod == SYS_EM_CALC_METHOD_EM_ASTM_e;
}

// Takes both candidate fields as member pointers and picks by the method that produced the result,
// not by the method now set. After a GPA or ASTM cycle ReadEMDryWobbe gives dry_wobbe; after any
// other method it gives Wobbe.
r_t dryOr(r_t ANYAPP_EMRSLT::*dry, r_t ANYAPP_EMRSLT::*asAnalysed) {
  const ANYAPP_EMRSLT* em = EMRSLTOf();
  if (em == nullptr) return 0.0;
  return dryFamily(em) ? em->*dry : em->*asAnalysed;
}

}  // namespace

// Expanded once for each entry of ANYAPP_EM_RSLT_REALS, so a new plain result needs only a new
// entry there. CLASS selects the helper above and FIELD the member to return.
#define EM_DEFINE_READER(NAME, CLASS, FIELD) \
  r_t ANYAPP_EM_RSLT_op_Read##NAME() {        \
    const auto* i = CLASS##Of();              \
    return i != nullptr ? i->FIELD : 0.0;     \
  }
ANYAPP_EM_RSLT_REALS(EM_DEFINE_READER)
#undef EM_DEFINE_READER

SYS_EM_CALC_METHOD_t ANYAPP_EM_RSLT_op_ReadEMActiveMethod() {
  const ANYAPP_EMRSLT* em = EMRSLTOf();
  return em != nullptr ? em->CalculatedMethod : SYS_EM_CALC_METHOD_EM_NONE_e;
}
i_t ANYAPP_EM_RSLT_op_ReadEMTotalComps() {
  const ANYAPP_EMRSLT* em = EMRSLTOf();
  return em != nullptr ? em->TotalComp : 0;
}

r_t ANYAPP_EM_RSLT_op_ReadEMDryZmix() {
  return dryOr(&ANYAPP_EMRSLT::dry_Compressibility, &ANYAPP_EMRSLT::Compressibility);
}
r_t ANYAPP_EM_RSLT_op_ReadEMDryMolarMass() { return dryOr(&ANYAPP_EMRSLT::dry_MolarMass, &ANYAPP_EMRSLT::MolarMass); }
r_t ANYAPP_EM_RSLT_op_ReadEMDryMolarMassRatio() {
  return dryOr(&ANYAPP_EMRSLT::dry_MolarMassRatio, &ANYAPP_EMRSLT::MolarMassRatio);
}
r_t ANYAPP_EM_RSLT_op_ReadEMDryWobbe() { return dryOr(&ANYAPP_EMRSLT::dry_wobbe, &ANYAPP_EMRSLT::Wobbe); }

// Finds the component result by number and returns the value that p_Index selects. Indexes 1 to 7
// work for both method families, 8 to 10 only for an ISO result and 11 to 12 only for a BTU
// result. An unknown component, an unknown index and a value of the other family all give 0.0, so
// the caller cannot tell them from a real zero.
r_t ANYAPP_EM_RSLT_op_ReadEMPkParams(i_t p_CompNr, i_t p_Index) {
  const auto* c = ANYAPP_FindInstance<const ANYAPP_EMCOMPRSLT>(
      ANYAPP_EMCOMPRSLT_CLASS, [p_CompNr](const ANYAPP_EMCOMPRSLT* r) { return r->CompNumber == p_CompNr; });
  if (c == nullptr) return 0.0;
  // The subtype pointer carries no type of its own, so the class number stored beside it must be
  // compared before the cast. At most one of iso and btu is non-null.
  const auto* iso = c->R201_object_id == ANYAPP_ISOPKRSLT_CLASS ? static_cast<const ANYAPP_ISOPKRSLT*>(c->R201_subtype)
                                                                : nullptr;
  const auto* btu = c->R201_object_id == ANYAPP_BTUPKRSLT_CLASS ? static_cast<const ANYAPP_BTUPKRSLT*>(c->R201_subtype)
                                                                : nullptr;
  switch (p_Index) {
    case 1: return static_cast<r_t>(c->CompIndexInEMMet);
    case 2: return static_cast<r_t>(c->CompIndexInPEKR);
    case 3: return c->NormConc;
    case 4: return c->SF;
    case 5: return c->RelDensity;
    case 6: return c->MolarMass;
    case 7: return c->MolarMassRatio;
    case 8: return iso != nullptr ? iso->Hs : 0.0;
    case 9: return iso != nullptr ? iso->Hi : 0.0;
    case 10: return iso != nullptr ? iso->Density : 0.0;
    case 11: return btu != nullptr ? btu->Hv : 0.0;
    case 12: return btu != nullptr ? btu->hv : 0.0;
    default: return 0.0;
  }
}
