// ISO 6976:1995 (also the two GOST 31369 methods), GOST and ISO 6976:2016 steps of the cycle. No value
// is rounded; each guard leaves the values it protects at 0.0 from the creation step.
#include "IsoCalculations.h"

#include "MathBridge.h"

namespace {

constexpr r_t kR2016 = 8.3144621;      // J/(mol K)
constexpr r_t kStandardPressure = 101325.0;  // Pa

// Selects the GOST branch for this one method. The two GOST 31369 methods give false and so follow
// the ISO 6976:1995 path.
bool isGost(SYS_EM_CALC_METHOD_t m) { return m == SYS_EM_CALC_METHOD_EM_GOST_e; }

// Heating value over the root of the relative density: 40 with 0.64 gives 40 / 0.8 = 50. A density
// of zero or below gives 0.0, which avoids a division by zero and the root of a negative number.
r_t wobbe(r_t h, r_t relDensity) { return relDensity > 0.0 ? h / MATH_RealSquareRoot(relDensity) : 0.0; }

// Multiplies each value by the ISO unit factor, asked anew for each as the unit may differ per call.
template <typename... R>
void toChosenUnits(R&... values) {
  ((values *= ANYAPP_INTBRG_op_GetEMConvFactor(1)), ...);
}

// The saturated gas's molar-basis values, common to both editions; returns its compression factor.
r_t saturatedMolarValues(ANYAPP_EMRSLT& em, ANYAPP_ISORSLT& iso, const ANYAPP_WATAIR& wa, r_t xw) {
  // xw is the water fraction and the dry gas fills the rest: with xw = 0.02 each dry value counts
  // for 0.98 and water adds its 0.02 share.
  const r_t dry = 1.0 - xw;
  em.Satu_MolarMass = em.MolarMass * dry + xw * wa.MW_Water;
  // The summation factors are mixed first and squared afterwards. Mixing the finished compression
  // factors instead would give another result. A mixed sum of 0.05 gives 1 - 0.0025 = 0.9975.
  const r_t s = iso.SumFact_i * dry + xw * wa.SF_Water;
  em.Satu_Compressibility = 1.0 - s * s;
  iso.Satu_RelDens_i = wa.MW_Air != 0.0 ? em.Satu_MolarMass / wa.MW_Air : 0.0;
  iso.Satu_Hs_mol = iso.Hs_mol * dry + xw * wa.Hv_mol_Water;
  // No water term here: the inferior value leaves the water as vapour, so water only dilutes it.
  // The superior value above does gain the heat of the condensing water.
  iso.Satu_Hi_mol = iso.Hi_mol * dry;
  if (em.Satu_MolarMass > 0.0) {
    iso.Satu_Hs_m = iso.Satu_Hs_mol / em.Satu_MolarMass;
    iso.Satu_Hi_m = iso.Satu_Hi_mol / em.Satu_MolarMass;
  }
  return em.Satu_Compressibility;
}

}  // namespace

// Takes kelvin and matches three reference temperatures by band: 288.15 gives 1.22540971, while
// 300 matches none and gives 0.0. The caller relies on that 0.0 to recognise an unsupported
// temperature.
r_t ISO_AirDensity(r_t t) {
  if (t > 273.0 && t < 274.0) return 1.29292283;
  if (t > 288.0 && t < 289.0) return 1.22540971;
  if (t > 293.0 && t < 294.0) return 1.20444873;
  return 0.0;
}

r_t ISO_WaterL0(r_t t) {
  if (t > 273.0 && t < 274.0) return 45.064;
  if (t > 288.0 && t < 288.5) return 44.431;
  if (t > 288.5 && t < 289.0) return 44.408;
  if (t > 293.0 && t < 294.0) return 44.222;
  if (t > 298.0 && t < 299.0) return 44.013;
  return 45.064;
}

void ISO_SinglePeak(const IsoContext& ctx, ANYAPP_EMCOMPRSLT& c, const ANYAPP_METCOMPS& row) {
  const r_t x = c.NormConc;
  const r_t mwAir = ctx.watAir != nullptr ? ctx.watAir->MW_Air : 0.0;
  // R201_object_id says which type R201_subtype points to, so the cast is valid only after this
  // test. For another subtype the common fields are still filled.
  auto* sub = c.R201_object_id == ANYAPP_ISOPKRSLT_CLASS ? static_cast<ANYAPP_ISOPKRSLT*>(c.R201_subtype) : nullptr;
  c.SF = x * row.SF_iso;
  if (isGost(ctx.method)) {
    // In the GOST branch Density_iso feeds the relative density, so it must not also be summed as
    // a density; the subtype's Density is set to 0.0 below.
    c.RelDensity = x * row.Density_iso;
    c.MolarMass = 0.0;
    c.MolarMassRatio = 0.0;
  } else {
    c.MolarMass = x * row.MW;
    // Share of the component's molar mass relative to air: 0.9 * 16 / 28.8 = 0.5. Without air data
    // it is 0.0.
    c.RelDensity = mwAir != 0.0 ? x * row.MW / mwAir : 0.0;
    c.MolarMassRatio = c.RelDensity;
  }
  if (sub == nullptr) return;
  sub->Hs = x * row.Hs_iso;
  sub->Hi = x * row.Hi_iso;
  sub->Hs_mol = x * row.Hs_mol_iso;
  sub->Hi_mol = x * row.Hi_mol_iso;
  sub->Density = isGost(ctx.method) ? 0.0 : x * row.Density_iso;
}

// Fills only the molar heating values of the subtype. Hs, Hi and Density are not written, because
// ISO2016_SampleWide derives the volume values from the molar sums.
void ISO2016_SinglePeak(const IsoContext& ctx, ANYAPP_EMCOMPRSLT& c, const ANYAPP_METCOMPS& row) {
  const r_t l0 = ctx.isoMet != nullptr ? ISO_WaterL0(ANYAPP_EM_Kelvin(ctx.isoMet->CombustionTemperature)) : 45.064;
  const r_t x = c.NormConc;
  const r_t mwAir = ctx.watAir != nullptr ? ctx.watAir->MW_Air : 0.0;
  c.SF = x * row.SF_iso;
  c.MolarMass = x * row.MW;
  c.RelDensity = mwAir != 0.0 ? x * row.MW / mwAir : 0.0;
  c.MolarMassRatio = c.RelDensity;
  if (c.R201_object_id != ANYAPP_ISOPKRSLT_CLASS) return;
  auto* sub = static_cast<ANYAPP_ISOPKRSLT*>(c.R201_subtype);
  sub->Hs_mol = x * row.Hs_mol_iso;
  // The heat of condensation of the water the component forms; the sample step subtracts it.
  sub->Hi_mol = x * row.BJ_iso * l0 / 2.0;
}

// Adds to what the result already holds, so the sums must start at 0.0 and this must run once per
// result, after the single-peak step. The fixed order of the walk keeps the rounding of the
// floating-point sums repeatable.
void ISO_SumParams(ANYAPP_EMRSLT& em) {
  ANYAPP_ISORSLT* iso = em.ISORSLT_R207;
  ANYAPP_ForEachInOrderAdded<ANYAPP_EMCOMPRSLT>(em.EMCOMPRSLT_R202_Contains, [&em, iso](ANYAPP_EMCOMPRSLT* c) {
    em.MolarMass += c->MolarMass;
    em.MolarMassRatio += c->MolarMassRatio;
    // Ends the work for this component only; the walk continues, so the molar mass is summed even
    // without an ISO result.
    if (iso == nullptr) return;
    iso->SumFact_i += c->SF;
    iso->RelDens_i += c->RelDensity;
    if (c->R201_object_id != ANYAPP_ISOPKRSLT_CLASS) return;
    const auto* sub = static_cast<const ANYAPP_ISOPKRSLT*>(c->R201_subtype);
    iso->Hs_i += sub->Hs;
    iso->Hi_i += sub->Hi;
    iso->Hs_mol += sub->Hs_mol;
    iso->Hi_mol += sub->Hi_mol;
    iso->Dens_i += sub->Density;
  });
}

// Needs the sums of ISO_SumParams. Real values come from the ideal ones, saturated values from
// both, then the Wobbe indices, and the unit factor comes last.
void ISO_SampleWide(const IsoContext& ctx, ANYAPP_EMRSLT& em) {
  ANYAPP_ISORSLT* iso = em.ISORSLT_R207;
  if (iso == nullptr) return;
  ANYAPP_WATAIR* wa = ctx.watAir;
  if (!isGost(ctx.method)) {
    const r_t z = 1.0 - iso->SumFact_i * iso->SumFact_i;
    em.Compressibility = z;
    if (em.MolarMass > 0.0) {
      iso->Hs_m = iso->Hs_mol / em.MolarMass;
      iso->Hi_m = iso->Hi_mol / em.MolarMass;
    }
    if (z > 0.0) {
      iso->Hs_r = iso->Hs_i / z;
      iso->Hi_r = iso->Hi_i / z;
      // First value, from the summed component densities. It stays only if the reference
      // temperature has no air density; otherwise it is replaced below.
      iso->Dens_r = iso->Dens_i / z;
      if (const ANYAPP_ISOMET* met = ctx.isoMet) {
        iso->RelDens_r = iso->RelDens_i * met->ZAir / z;
        const r_t rhoAir = ISO_AirDensity(ANYAPP_EM_Kelvin(met->RefTemperature));
        if (rhoAir > 0.0 && wa != nullptr) wa->water_mole = met->SaturatedWaterConc;
        // Every density in the table is above 1.0, so this is true exactly when the temperature
        // was matched.
        if (rhoAir > 1.0) {
          iso->Dens_r = iso->RelDens_r * rhoAir;
          iso->Dens_i = em.MolarMassRatio * rhoAir * met->ZAir;
        }
        if (wa != nullptr) {
          // water_mole is a percentage: 2.0 becomes 0.02.
          const r_t xw = wa->water_mole * 0.01;
          const r_t dry = 1.0 - xw;
          // Has to come before the next lines, which use the Satu_RelDens_i it sets.
          const r_t zs = saturatedMolarValues(em, *iso, *wa, xw);
          iso->Satu_Dens_i = iso->Satu_RelDens_i * rhoAir * met->ZAir;
          iso->Satu_Hs_i = iso->Hs_i * dry + xw * wa->Hv_Water;
          iso->Satu_Hi_i = iso->Hi_i * dry;
          if (zs > 0.0) {
            iso->Satu_RelDens_r = iso->Satu_RelDens_i * met->ZAir / zs;
            iso->Satu_Dens_r = iso->Satu_Dens_i / zs;
            iso->Satu_Hs_r = iso->Satu_Hs_i / zs;
            iso->Satu_Hi_r = iso->Satu_Hi_i / zs;
          }
        }
      }
    }
  } else {
    // This branch computes no compression factor: the real values are copies of the ideal ones,
    // and no saturated values are written.
    em.Compressibility = 0.0;
    iso->RelDens_r = iso->RelDens_i;
    iso->Hs_r = iso->Hs_i;
    iso->Hi_r = iso->Hi_i;
    iso->Dens_r = 0.0;
  }
  em.Wobbe = wobbe(iso->Hs_r, iso->RelDens_r);
  iso->WobbeInferior = wobbe(iso->Hi_r, iso->RelDens_r);
  em.Satu_wobbe = wobbe(iso->Satu_Hs_r, iso->Satu_RelDens_r);
  iso->Satu_WobbeInferior = wobbe(iso->Satu_Hi_r, iso->Satu_RelDens_r);
  // Must follow the Wobbe indices. Those are built from unconverted heating values and get the
  // factor here once; converting earlier would apply it to them twice.
  toChosenUnits(iso->Hs_r, iso->Hi_r, iso->Hs_i, iso->Hi_i, em.Wobbe, iso->WobbeInferior, iso->Satu_Hs_r,
                iso->Satu_Hi_r, iso->Satu_Hs_i, iso->Satu_Hi_i, em.Satu_wobbe, iso->Satu_WobbeInferior);
}

void ISO2016_SampleWide(const IsoContext& ctx, ANYAPP_EMRSLT& em) {
  ANYAPP_ISORSLT* iso = em.ISORSLT_R207;
  if (iso == nullptr) return;
  ANYAPP_WATAIR* wa = ctx.watAir;
  const r_t z = 1.0 - iso->SumFact_i * iso->SumFact_i;
  em.Compressibility = z;
  // Until here Hi_mol holds the summed heat of condensation. With Hs_mol = 890 and a sum of 88.816
  // the inferior value becomes 801.184. It must happen once, and before Hi_m and the saturated
  // values use it.
  iso->Hi_mol = iso->Hs_mol - iso->Hi_mol;
  if (em.MolarMass > 0.0) {
    iso->Hs_m = iso->Hs_mol / em.MolarMass;
    iso->Hi_m = iso->Hi_mol / em.MolarMass;
  }
  const ANYAPP_ISOMET* met = ctx.isoMet;
  if (z > 0.0 && met != nullptr) {
    iso->RelDens_r = iso->RelDens_i * met->ZAir / z;
    // Ideal molar volume R * T / p in m3/mol: at 288.15 K about 0.023645, so k is about 23.645 and
    // a molar value of 890 gives about 37.64 per volume.
    const r_t v0 = ANYAPP_EM_Kelvin(met->RefTemperature) * kR2016 / kStandardPressure;
    const r_t k = v0 * 1000.0;
    // A molar volume of zero or below (0 K or less) has no volume basis: those values stay 0.0.
    const bool volume = v0 > 0.0;
    if (volume) {
      iso->Hs_i = iso->Hs_mol / k;
      iso->Hi_i = iso->Hi_mol / k;
      iso->Hs_r = iso->Hs_mol / (z * k);
      iso->Hi_r = iso->Hi_mol / (z * k);
      iso->Dens_i = em.MolarMass / k;
      iso->Dens_r = iso->Dens_i / z;
    }
    if (wa != nullptr) {
      // Set for any reference temperature, since this edition does not depend on the air density
      // table.
      wa->water_mole = met->SaturatedWaterConc;
      const r_t zs = saturatedMolarValues(em, *iso, *wa, wa->water_mole * 0.01);
      if (volume) {
        iso->Satu_Dens_i = em.Satu_MolarMass / k;
        iso->Satu_Hs_i = iso->Satu_Hs_mol / k;
        iso->Satu_Hi_i = iso->Satu_Hi_mol / k;
      }
      if (zs > 0.0) {
        iso->Satu_RelDens_r = iso->Satu_RelDens_i * met->ZAir / zs;
        if (volume) {
          iso->Satu_Dens_r = iso->Satu_Dens_i / zs;
          iso->Satu_Hs_r = iso->Satu_Hs_mol / (zs * k);
          iso->Satu_Hi_r = iso->Satu_Hi_mol / (zs * k);
        }
      }
    }
  }
  em.Wobbe = wobbe(iso->Hs_r, iso->RelDens_r);
  iso->WobbeInferior = wobbe(iso->Hi_r, iso->RelDens_r);
  // The ideal indices pair ideal heating values with the ideal relative density; mixing in a real
  // one would bring the compression factor back in.
  iso->WobbeSuperior_i = wobbe(iso->Hs_i, iso->RelDens_i);
  iso->WobbeInferior_i = wobbe(iso->Hi_i, iso->RelDens_i);
  em.Satu_wobbe = wobbe(iso->Satu_Hs_r, iso->Satu_RelDens_r);
  iso->Satu_WobbeInferior = wobbe(iso->Satu_Hi_r, iso->Satu_RelDens_r);
  iso->Satu_WobbeSuperior_i = wobbe(iso->Satu_Hs_i, iso->Satu_RelDens_i);
  iso->Satu_WobbeInferior_i = wobbe(iso->Satu_Hi_i, iso->Satu_RelDens_i);
  toChosenUnits(iso->Hs_r, iso->Hi_r, iso->Hs_i, iso->Hi_i, em.Wobbe, iso->WobbeInferior, iso->WobbeSuperior_i,
                iso->WobbeInferior_i, iso->Satu_Hs_r, iso->Satu_Hi_r, iso->Satu_Hs_i, iso->Satu_Hi_i, em.Satu_wobbe,
                iso->Satu_WobbeInferior, iso->Satu_WobbeSuperior_i, iso->Satu_WobbeInferior_i);
}
