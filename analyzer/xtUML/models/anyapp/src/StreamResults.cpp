// Stream results: the copy at the end of a run and the readers of each stream's latest records.
#include "StreamResults.h"

#include <algorithm>
#include <vector>


#include "ApplicationInterfaceClasses.h"
#include "EnergyMetering.h"

namespace {

// Fixed storage for the component records, sized so that each stream can hold
// ANYAPP_MAX_STREAM_RECORDS of them. The extents defined further down tie each container to its
// instance array, so the two must keep the same length.
Escher_SetElement_s STREAMPKRSLT_container[ANYAPP_MAX_STREAMS * ANYAPP_MAX_STREAM_RECORDS];
ANYAPP_STREAMPKRSLT STREAMPKRSLT_instances[ANYAPP_MAX_STREAMS * ANYAPP_MAX_STREAM_RECORDS];
Escher_SetElement_s STREAMALRSLT_container[ANYAPP_MAX_STREAMS * ANYAPP_MAX_STREAM_RECORDS];
ANYAPP_STREAMALRSLT STREAMALRSLT_instances[ANYAPP_MAX_STREAMS * ANYAPP_MAX_STREAM_RECORDS];
// One record per stream is enough because ANYAPP_CopyToStreamResults deletes a stream's old record
// before it creates the new one.
Escher_SetElement_s STREAMRSLT_container[ANYAPP_MAX_STREAMS];
ANYAPP_STREAMRSLT STREAMRSLT_instances[ANYAPP_MAX_STREAMS];

using Rec = ANYAPP_STREAMRSLT;

// The methods whose results are kept in an ISORSLT. The GOST methods belong here too; a method
// left out of this list would not get its ISO values copied to the stream.
bool isoFamily(SYS_EM_CALC_METHOD_t m) {
  return m == SYS_EM_CALC_METHOD_EM_ISO_e || m == SYS_EM_CALC_METHOD_EM_GOST_e ||
         m == SYS_EM_CALC_METHOD_EM_GOST_31369_e || m == SYS_EM_CALC_METHOD_EM_GOST_31369_AREA_CORRECTION_e ||
         m == SYS_EM_CALC_METHOD_EM_ISO_2016_e;
}

// Deletes instances while walking over them, so it depends on ANYAPP_ForEachInstance coping with
// the removal of the instance it is currently visiting.
template <typename T, typename P>
void deleteWhere(Escher_ClassNumber_t c, P&& pred) {
  ANYAPP_ForEachInstance<T>(c, [c, &pred](T* r) {
    if (pred(*r)) ANYAPP_Delete(r, c);
  });
}

// Copies the values that do not depend on the calculation family. It has to run before copyIso,
// which reads some of them back from the stream record.
void copyEnergyMetering(Rec& s, const ANYAPP_EMRSLT& em) {
  s.EMCompressibility = em.Compressibility;
  s.EMWobbeSuperior = em.Wobbe;
  s.EMDryCompressibility = em.dry_Compressibility;
  s.EMDryWobbeSuperior = em.dry_wobbe;
  s.EMMolarMass = em.MolarMass;
  s.EMDryMolarMass = em.dry_MolarMass;
  s.EMSatuMolarMass = em.Satu_MolarMass;
  s.EMSatuCompressibility = em.Satu_Compressibility;
  s.EMSatuWobbeSuperior = em.Satu_wobbe;
  if (const ANYAPP_EMMET* met = em.EMMET_R4_Uses) {
    // Packs three unit codes into one integer, four bits each: codes 1, 2 and 3 give (1 * 16 + 2)
    // * 16 + 3 = 291, or hexadecimal 123. Each code must stay below 16, or it would spill into its
    // neighbour. Without a method the field keeps its reset value.
    s.CalorificUnit = (static_cast<i_t>(met->CalorieUnits) * 16 + static_cast<i_t>(met->CalorieUnits_gpa)) * 16 +
                      static_cast<i_t>(met->CalorieUnits_gpa_mass);
  }
}

// Adds the ISO results. Most come from the ISO record, but the ideal relative density is the molar
// mass ratio in the common record.
void copyIso(Rec& s, const ANYAPP_EMRSLT& em, const ANYAPP_ISORSLT& r) {
  s.ISOHs = r.Hs_r;
  s.ISOHi = r.Hi_r;
  s.AbsDensReal = r.Dens_r;
  s.RelDensReal = r.RelDens_r;
  s.ISOWobbeInferior = r.WobbeInferior;
  s.AbsDensIdeal = r.Dens_i;
  s.RelDensIdeal = em.MolarMassRatio;
  s.ISOHs_I = r.Hs_i;
  s.ISOHi_I = r.Hi_i;
  s.ISOHs_mol = r.Hs_mol;
  s.ISOHi_mol = r.Hi_mol;
  s.ISOHi_mass = r.Hi_m;
  s.ISOHs_mass = r.Hs_m;
  s.SatuAbsDensReal = r.Satu_Dens_r;
  s.SatuAbsDensIdeal = r.Satu_Dens_i;
  s.SatuRelDensIdeal = r.Satu_RelDens_i;
  s.ISOSatuWobbeInferior = r.Satu_WobbeInferior;
  s.ISOSatuHs_I = r.Satu_Hs_i;
  s.ISOSatuHi_I = r.Satu_Hi_i;
  s.ISOSatuHs_mol = r.Satu_Hs_mol;
  s.ISOSatuHi_mol = r.Satu_Hi_mol;
  s.ISOSatuHi_mass = r.Satu_Hi_m;
  s.ISOSatuHs_mass = r.Satu_Hs_m;
  s.ISOSatuHs = r.Satu_Hs_r;
  s.ISOSatuHi = r.Satu_Hi_r;
  s.SatuRelDensReal = r.Satu_RelDens_r;
  s.ISOWobbeSuperiorIdeal = r.WobbeSuperior_i;
  s.ISOSatuWobbeSuperiorIdeal = r.Satu_WobbeSuperior_i;
  s.ISOWobbeInferiorIdeal = r.WobbeInferior_i;
  s.ISOSatuWobbeInferiorIdeal = r.Satu_WobbeInferior_i;
  // The ISO calculation has no dry gas: the dry values are those of the gas as analysed.
  s.EMDryCompressibility = s.EMCompressibility;
  // These lines overwrite the dry values that copyEnergyMetering took from the common result. They
  // read from s, so the source fields must already be filled.
  s.EMDryWobbeSuperior = s.EMWobbeSuperior;
  s.EMDryMolarMass = s.EMMolarMass;
  s.DryRelDensIdeal = s.RelDensIdeal;
  // The water content the saturated values were computed with.
  if (const ANYAPP_WATAIR* wa = em.WATAIR_R206_Is_used_by) s.ISOSatuWatMolar = wa->water_mole;
}

// Adds the GPA and ASTM results for the gas as analysed, dry and saturated, the last being called
// wet in the source record. Many fields differ only in the case of one letter, such as BTUHv_I and
// BTUhv_I, and are separate values. The dry values set by copyEnergyMetering stay in force here.
void copyBtu(Rec& s, const ANYAPP_EMRSLT& em, const ANYAPP_BTURSLT& r) {
  s.AbsDensReal = r.gas_density_r_actual;
  s.RelDensReal = r.SG;
  s.ASTMHvAct = r.Hv_actual;
  s.ASTMHvDry = r.Hv_dry;
  s.ASTMHvWet = r.Hv_wet;
  s.AbsDensIdeal = r.Density_lbft3;
  s.ASTMSpecVolume = r.SpecificVolume;
  s.ASTMHvActMJM3 = r.Hv_act_MJM3;
  s.ASTMhvAct = r.hv_actual;
  s.ASTMhvDry = r.hv_dry;
  s.ASTMhvWet = r.hv_wet;
  s.ASTMhvActMJM3 = r.hv_act_MJM3;
  s.DryAbsDensReal = r.gas_density_r_dry;
  s.DryAbsDensIdeal = r.Density_lbft3_dry;
  s.DryRelDensIdeal = em.dry_MolarMassRatio;
  s.RelDensIdeal = em.MolarMassRatio;
  s.BTUDrySpecVolume = r.SpecificVolume_dry;
  s.BTUGPMTotal = r.total_gpm;
  s.BTUHv_I = r.Hv_i;
  s.BTUhv_I = r.hv_i;
  s.BTUHv_mass = r.Hv_mass_actual;
  s.BTUhv_mass = r.hv_mass_actual;
  s.BTUHv_mol = r.Hv_mol_actual;
  s.BTUhv_mol = r.hv_mol_actual;
  s.BTUDryGPMTotal = r.total_gpm_dry;
  s.BTUDryHv_I = r.Hv_i_dry;
  s.BTUDryhv_I = r.hv_i_dry;
  s.BTUDryHv_mass = r.Hv_mass_dry;
  s.BTUDryhv_mass = r.hv_mass_dry;
  s.BTUDryHv_mol = r.Hv_mol_dry;
  s.BTUDryhv_mol = r.hv_mol_dry;
  s.SatuAbsDensReal = r.gas_density_r_wet;
  s.SatuAbsDensIdeal = r.Density_lbft3_wet;
  s.SatuRelDensIdeal = em.Satu_MolarMassRatio;
  s.BTUSatuSpecVolume = r.SpecificVolume_wet;
  s.BTUSatuGPMTotal = r.total_gpm_wet;
  s.BTUSatuHv_I = r.Hv_i_wet;
  s.BTUSatuhv_I = r.hv_i_wet;
  s.BTUSatuHv_mass = r.Hv_mass_wet;
  s.BTUSatuhv_mass = r.hv_mass_wet;
  s.BTUSatuHv_mol = r.Hv_mol_wet;
  s.BTUSatuhv_mol = r.hv_mol_wet;
  s.DryRelDensReal = r.SG_dry;
  s.SatuRelDensReal = r.SG_wet;
  s.ASTMHvDryMJM3 = r.Hv_dry_MJM3;
  s.ASTMHvWetMJM3 = r.Hv_wet_MJM3;
  s.ASTMhvDryMJM3 = r.hv_dry_MJM3;
  s.ASTMhvWetMJM3 = r.hv_wet_MJM3;
  s.btuZAir = r.ZAir;
  // The water amount is taken from the method that ANYAPP_EmMet returns, not through the result's
  // own link to its method; it is 0.0 when there is none.
  const ANYAPP_EMMET* met = ANYAPP_EmMet();
  s.ActWatMolar = met != nullptr ? met->WaterAmount : 0.0;
}

// Updates the stream's alarm records one alarm at a time. Records whose alarm number does not
// occur in this run are kept, unlike the component records, which are replaced as a whole.
void copyAlarms(i_t pos, const ANYAPP_ALARM* alarms) {
  if (alarms == nullptr || !alarms->Enabled) return;  // the stream's earlier alarm records stay
  std::vector<ANYAPP_PARALARM*> rows;
  ANYAPP_ForEachInstance<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS, [&rows](ANYAPP_PARALARM* a) { rows.push_back(a); });
  // Sorting by number makes the cut below predictable: with a limit of 3, alarms 5, 1, 9 and 2
  // leave 1, 2 and 5.
  std::sort(rows.begin(), rows.end(),
            [](const ANYAPP_PARALARM* x, const ANYAPP_PARALARM* y) { return x->ParamNumber < y->ParamNumber; });
  if (rows.size() > static_cast<std::size_t>(ANYAPP_MAX_STREAM_RECORDS)) rows.resize(ANYAPP_MAX_STREAM_RECORDS);
  for (ANYAPP_PARALARM* a : rows) {
    // Removing the old record first frees its place in the pool and keeps at most one record per
    // stream and alarm number.
    deleteWhere<ANYAPP_STREAMALRSLT>(ANYAPP_STREAMALRSLT_CLASS, [pos, a](const ANYAPP_STREAMALRSLT& r) {
      return r.StreamPos == pos && r.AlarmIndex == a->ParamNumber;
    });
    auto* r = ANYAPP_Create<ANYAPP_STREAMALRSLT>(ANYAPP_STREAMALRSLT_CLASS);
    // With no record to be had the copy ends here; alarms already copied keep their new state.
    if (r == nullptr) return;
    *r = ANYAPP_STREAMALRSLT{pos, a->ParamNumber, a->AlarmStatus};
  }
}

// Clears all of the stream's component records before copying, so a component that is absent from
// this run reads as 0.0 and not as its value from an earlier run.
void copyComponents(i_t pos, ANYAPP_NORMRSLT* rslt) {
  deleteWhere<ANYAPP_STREAMPKRSLT>(ANYAPP_STREAMPKRSLT_CLASS,
                                   [pos](const ANYAPP_STREAMPKRSLT& r) { return r.StreamPos == pos; });
  i_t count = 0;
  ANYAPP_ForEachPeakResult(rslt, [pos, &count](ANYAPP_UNNORMPKRSLT* p) {
    // A peak without a method component is skipped before it is counted, because the second test
    // is not evaluated for it. With a limit of 3, counts 1 to 3 pass and the fourth returns. The
    // return leaves only the lambda; the walk goes on to the next peak.
    if (p->PeakIndexInNormMet <= 0 || ++count >= ANYAPP_MAX_STREAM_RECORDS + 1) return;
    auto* r = ANYAPP_Create<ANYAPP_STREAMPKRSLT>(ANYAPP_STREAMPKRSLT_CLASS);
    if (r == nullptr) return;
    *r = ANYAPP_STREAMPKRSLT{pos, p->PeakIndexInNormMet, p->RawConc, p->NormConc};
  });
}

// The field of the newest record for which pred holds; fallback without one.
template <typename T, typename R, typename P, typename F>
R newestMatch(Escher_ClassNumber_t c, R fallback, P&& pred, F&& field) {
  const T* found = ANYAPP_FindInstance<const T>(c, pred);
  return found != nullptr ? field(*found) : fallback;
}

// Null for a stream that has no copied run yet; the readers turn that into false, 0 or 0.0.
const Rec* streamRecord(i_t stream) {
  return ANYAPP_FindInstance<const Rec>(ANYAPP_STREAMRSLT_CLASS,
                                        [stream](const Rec* r) { return r->StreamPos == stream; });
}

}  // namespace

Escher_Extent_t ANYAPP_STREAMPKRSLT_extent = ESCHER_EXTENT(STREAMPKRSLT_container, STREAMPKRSLT_instances, 0);
Escher_Extent_t ANYAPP_STREAMALRSLT_extent = ESCHER_EXTENT(STREAMALRSLT_container, STREAMALRSLT_instances, 0);
Escher_Extent_t ANYAPP_STREAMRSLT_extent = ESCHER_EXTENT(STREAMRSLT_container, STREAMRSLT_instances, 0);

// Replaces a stream's results with those of the finished run. All the guards come before the first
// deletion, so a run that is not copied leaves the earlier results readable.
void ANYAPP_CopyToStreamResults(ANYAPP_NORMRSLT* rslt) {
  if (rslt == nullptr) return;
  const ANYAPP_SAMP* samp = rslt->SAMP_R30_Is_used_by;
  // A run without a stream position has nowhere to go, and a calibration run marked to be ignored
  // must not displace the stream's last results.
  if (samp == nullptr || samp->ValvePosition <= 0 || samp->bIgnoreCalibRun) return;
  const i_t pos = samp->ValvePosition;
  deleteWhere<Rec>(ANYAPP_STREAMRSLT_CLASS, [pos](const Rec& r) { return r.StreamPos == pos; });
  Rec* s = ANYAPP_Create<Rec>(ANYAPP_STREAMRSLT_CLASS);
  // Assigning Rec{} resets all fields, so values of the other calculation family or of the slot's
  // previous use do not show through. If no record could be created, alarms and components are
  // still copied below.
  if (s != nullptr) {
    *s = Rec{};
    s->StreamPos = pos;
    const ANYAPP_ALARM* alarms = rslt->ALARM_R14_Is_used_by;
    s->OverallAlarmStatus = alarms != nullptr && alarms->OverallAlarmStatus;
    s->TotalESTD = rslt->SumUnnormConcs;
    if (const ANYAPP_EMRSLT* em = rslt->EMRSLT_R31_Uses) {
      copyEnergyMetering(*s, *em);
      // Both the method and the link are tested, so the detail record is copied only if it belongs
      // to the calculation that was run. A method of neither family leaves just the common values.
      if (isoFamily(em->CalculatedMethod) && em->ISORSLT_R207 != nullptr) copyIso(*s, *em, *em->ISORSLT_R207);
      const bool btu = em->CalculatedMethod == SYS_EM_CALC_METHOD_EM_GPA_e ||
                       em->CalculatedMethod == SYS_EM_CALC_METHOD_EM_ASTM_e;
      if (btu && em->BTURSLT_R208 != nullptr) copyBtu(*s, *em, *em->BTURSLT_R208);
    }
  }
  copyAlarms(pos, rslt->ALARM_R14_Is_used_by);
  copyComponents(pos, rslt);
}

bool ANYAPP_STRMRS_op_ReadStreamOverallAlarm(i_t p_Stream) {
  const Rec* r = streamRecord(p_Stream);
  return r != nullptr && r->OverallAlarmStatus;
}
i_t ANYAPP_STRMRS_op_ReadStreamCalorieUnits(i_t p_Stream) {
  const Rec* r = streamRecord(p_Stream);
  return r != nullptr ? r->CalorificUnit : 0;
}
// Defines one reader per row of the list: FIELD is the record member and READER completes the
// function name. BRIDGE is a column of the row that this use does not need, but the macro must
// accept it.
#define STREAM_DEFINE_READER(FIELD, READER, BRIDGE)                     \
  r_t ANYAPP_STRMRS_op_ReadStream##READER(i_t p_Stream) {      \
    const Rec* r = streamRecord(p_Stream);                      \
    return r != nullptr ? r->FIELD : 0.0;                       \
  }
ANYAPP_STREAM_REALS(STREAM_DEFINE_READER)
#undef STREAM_DEFINE_READER

r_t ANYAPP_STRMRS_op_ReadStreamCompESTD(i_t p_CompNr, i_t p_Stream) {
  // The component comes first and the stream second; both are integers, so swapped arguments would
  // compile and look up the wrong record.
  return newestMatch<ANYAPP_STREAMPKRSLT, r_t>(
      ANYAPP_STREAMPKRSLT_CLASS, 0.0,
      [=](const ANYAPP_STREAMPKRSLT* r) { return r->StreamPos == p_Stream && r->CompID == p_CompNr; },
      [](const ANYAPP_STREAMPKRSLT& r) { return r.ESTDAmount; });
}
r_t ANYAPP_STRMRS_op_ReadStreamCompNorm(i_t p_CompNr, i_t p_Stream) {
  return newestMatch<ANYAPP_STREAMPKRSLT, r_t>(
      ANYAPP_STREAMPKRSLT_CLASS, 0.0,
      [=](const ANYAPP_STREAMPKRSLT* r) { return r->StreamPos == p_Stream && r->CompID == p_CompNr; },
      [](const ANYAPP_STREAMPKRSLT& r) { return r.NormAmount; });
}
// False means no alarm or no record. Since copyAlarms leaves records alone while alarms are
// disabled, the state may date from an earlier run than the stream's other results.
bool ANYAPP_STRMRS_op_ReadStreamAlarmIndex(i_t p_AlarmIndex, i_t p_Stream) {
  return newestMatch<ANYAPP_STREAMALRSLT, bool>(
      ANYAPP_STREAMALRSLT_CLASS, false,
      [=](const ANYAPP_STREAMALRSLT* r) { return r->StreamPos == p_Stream && r->AlarmIndex == p_AlarmIndex; },
      [](const ANYAPP_STREAMALRSLT& r) { return r.Alarm; });
}
