// GPA 2172 and ASTM D3588 steps of the energy-metering cycle. The two share one algorithm; ASTM adds
// the molar basis and takes its own mass-basis heating value of water. No value is rounded; each guard
// leaves the values it protects at 0.0 from the creation step, so no reader sees NaN or infinity.
#include "BtuCalculations.h"

#include "MathBridge.h"

namespace {

constexpr r_t kBtuFt3PerMJM3 = 26.8391466;
constexpr r_t kRankineOffset = 459.67;   // degF to degR
constexpr r_t kGasConstant = 10.7316;    // psia ft3 / (lbmol degR)
constexpr r_t kWaterFt3PerGal = 175.62;  // ideal-gas ft3 per gallon of liquid water
constexpr r_t kGpaWaterHvMass = 1059.8;  // Btu/lbm

ANYAPP_BTUPKRSLT* subtypeOf(const ANYAPP_EMCOMPRSLT& c) {
  return c.R201_object_id == ANYAPP_BTUPKRSLT_CLASS ? static_cast<ANYAPP_BTUPKRSLT*>(c.R201_subtype) : nullptr;
}

r_t wobbe(r_t h, r_t sg) { return sg > 0.0 ? h / MATH_RealSquareRoot(sg) : 0.0; }

// Multiplies each value by the factor of a unit type, asked anew for each value.
template <typename... R>
void toChosenUnits(i_t type, R&... values) {
  ((values *= ANYAPP_INTBRG_op_GetEMConvFactor(type)), ...);
}

// Ideal density in lb/ft3 at Pb (psia) and Tb (degF); 0 at or below absolute zero.
r_t idealDensity(r_t pb, r_t tb, r_t molarMass) {
  const r_t rankine = tb + kRankineOffset;
  return rankine > 0.0 ? pb * molarMass / (rankine * kGasConstant) : 0.0;
}

}  // namespace

void BTU_SinglePeak(const BtuContext& ctx, ANYAPP_EMCOMPRSLT& c, const ANYAPP_METCOMPS& row) {
  const r_t x = c.NormConc;
  c.SF = x * (ctx.astm ? row.SF_astm : row.SF_gpa);
  c.MolarMass = x * row.MW;
  const r_t mwAir = ctx.watAir != nullptr ? ctx.watAir->MW_Air : 0.0;
  if (mwAir > 0.0) {
    c.RelDensity = x * row.MW / mwAir;
    c.MolarMassRatio = c.RelDensity;
  }
  ANYAPP_BTUPKRSLT* sub = subtypeOf(c);
  const r_t pref = ctx.met != nullptr ? ctx.met->HvRefPressure : 0.0;
  if (sub == nullptr || !(pref > 0.0)) return;
  const r_t p = ctx.met->BasePressure / pref;
  sub->Hv = x * (ctx.astm ? row.Hv_astm : row.Hv_gpa) * p;
  sub->hv = x * (ctx.astm ? row.hv_astm : row.hv_gpa) * p;
  sub->Hv_m = x * (ctx.astm ? row.Hv_m_astm : row.Hv_m_gpa) * row.MW;
  sub->hv_m = x * (ctx.astm ? row.hv_m_astm : row.hv_m_gpa) * row.MW;
  if (ctx.astm) {
    // A molar heating value does not depend on the base pressure: not scaled.
    sub->Hv_mol = x * row.Hv_mol_astm;
    sub->hv_mol = x * row.hv_mol_astm;
  }
  const r_t vf = ctx.astm ? row.VolumeFactor_astm : row.VolumeFactor_gpa;
  sub->GPM_i = vf > 0.0 ? x * 1000.0 / vf * p : 0.0;
}

void BTU_SumParams(const BtuContext& ctx, ANYAPP_EMRSLT& em) {
  ANYAPP_BTURSLT* btu = em.BTURSLT_R208;
  ANYAPP_ForEachInOrderAdded<ANYAPP_EMCOMPRSLT>(em.EMCOMPRSLT_R202_Contains, [&em, &ctx, btu](ANYAPP_EMCOMPRSLT* c) {
    em.MolarMass += c->MolarMass;
    em.MolarMassRatio += c->MolarMassRatio;
    if (btu == nullptr) return;
    btu->SF_i += c->SF;
    btu->SG_i += c->RelDensity;
    const ANYAPP_BTUPKRSLT* sub = subtypeOf(*c);
    if (sub == nullptr) return;
    btu->Hv_i += sub->Hv;
    btu->hv_i += sub->hv;
    btu->Hv_mass_actual += sub->Hv_m;
    btu->hv_mass_actual += sub->hv_m;
    if (ctx.astm) {
      btu->Hv_mol_actual += sub->Hv_mol;
      btu->hv_mol_actual += sub->hv_mol;
    }
    btu->total_gpm += sub->GPM_i;
  });
}

void BTU_SampleWide(const BtuContext& ctx, ANYAPP_EMRSLT& em) {
  ANYAPP_BTURSLT* b = em.BTURSLT_R208;
  if (b == nullptr || ctx.watAir == nullptr) return;
  const ANYAPP_WATAIR& wa = *ctx.watAir;
  const r_t pb = ctx.met != nullptr ? ctx.met->BasePressure : 0.0;
  const r_t tb = ctx.met != nullptr ? ctx.met->BaseTemperature : 0.0;
  const r_t saturated = ctx.met != nullptr ? ctx.met->SaturatedWaterConc : 0.0;
  const r_t w = ctx.waterAmount;
  const r_t m = em.MolarMass;
  const r_t mw = wa.MW_Water;
  const r_t hwm = ctx.astm ? wa.Hv_mass_Water : kGpaWaterHvMass;

  // 1. Compressibility.
  b->ZAir = 1.0 - wa.SF_Air * wa.SF_Air * pb;
  const r_t z = 1.0 - b->SF_i * b->SF_i * pb;
  em.Compressibility = z;
  const r_t g = b->total_gpm;
  // 2. Mass basis: the sums are mass-weighted.
  if (m > 0.0) {
    b->Hv_mass_actual /= m;
    b->hv_mass_actual /= m;
  } else {
    b->Hv_mass_actual = b->hv_mass_actual = 0.0;
  }
  // 3. Real values of the gas as analysed.
  if (z > 0.0) {
    b->Hv_actual = b->Hv_i / z;
    b->Hv_act_MJM3 = b->Hv_actual / kBtuFt3PerMJM3;
    b->hv_actual = b->hv_i / z;
    b->hv_act_MJM3 = b->hv_actual / kBtuFt3PerMJM3;
    b->total_gpm = g / z;
    b->SG = b->SG_i * b->ZAir / z;
  }
  // 4. Dry gas: the analysed water taken out and the rest renormalised.
  r_t hd = b->Hv_i, hdNet = b->hv_i, sd = b->SF_i;
  if (w < 100.0) {
    const r_t dryScale = 100.0 / (100.0 - w);
    sd = (b->SF_i - wa.SF_Water * w / 100.0) * dryScale;
    if (sd > 0.0) {
      const r_t zd = 1.0 - sd * sd * pb;
      em.dry_Compressibility = zd;
      em.dry_MolarMass = (m - mw * w / 100.0) * dryScale;
      if (wa.MW_Air > 0.0) em.dry_MolarMassRatio = em.dry_MolarMass / wa.MW_Air;
      hd = (b->Hv_i - w * wa.Hv_Water / 100.0) * dryScale;
      hdNet = (b->hv_i - w * wa.hv_Water / 100.0) * dryScale;
      b->Hv_i_dry = hd;
      b->hv_i_dry = hdNet;
      if (zd > 0.0) {
        b->Hv_dry = hd / zd;
        b->Hv_dry_MJM3 = b->Hv_dry / kBtuFt3PerMJM3;
        b->hv_dry = hdNet / zd;
        b->hv_dry_MJM3 = b->hv_dry / kBtuFt3PerMJM3;
      }
      // Water's mass percentage; without a molar mass (or with water making up all of it) there is
      // no mass basis.
      const r_t wm = m > 0.0 ? w * mw / m : 100.0;
      if (wm < 100.0) {
        b->Hv_mass_dry = (b->Hv_mass_actual - wm * hwm / 100.0) * 100.0 / (100.0 - wm);
        b->hv_mass_dry = b->hv_mass_actual * 100.0 / (100.0 - wm);
      }
      if (ctx.astm) {
        b->Hv_mol_dry = (b->Hv_mol_actual - w * wa.Hv_mol_Water / 100.0) * dryScale;
        b->hv_mol_dry = b->hv_mol_actual * dryScale;
      }
    }
  }
  // 5. Gas saturated with water.
  ctx.watAir->water_mole = saturated;
  const r_t xw = saturated * 0.01;
  const r_t sw = (1.0 - xw) * sd + wa.SF_Water * xw;
  const r_t zw = 1.0 - sw * sw * pb;
  em.Satu_Compressibility = zw;
  if (zw > 0.0) {
    em.Satu_MolarMass = em.dry_MolarMass * (1.0 - xw) + mw * xw;
    if (wa.MW_Air > 0.0) em.Satu_MolarMassRatio = em.Satu_MolarMass / wa.MW_Air;
    const r_t hw = (1.0 - xw) * hd + wa.Hv_Water * xw;
    b->Hv_wet = hw / zw;
    b->Hv_wet_MJM3 = b->Hv_wet / kBtuFt3PerMJM3;
    b->Hv_i_wet = hw;
    const r_t hwNet = (1.0 - xw) * hdNet;
    b->hv_wet = hwNet / zw;
    b->hv_wet_MJM3 = b->hv_wet / kBtuFt3PerMJM3;
    b->hv_i_wet = hwNet;
    if (m > 0.0) {
      // Water's mass fraction against the molar mass of the gas as analysed.
      const r_t ww = mw * xw / m;
      b->Hv_mass_wet = (1.0 - ww) * b->Hv_mass_dry + ww * hwm;
      b->hv_mass_wet = (1.0 - ww) * b->hv_mass_dry;
    }
    if (ctx.astm) {
      b->Hv_mol_wet = (1.0 - xw) * b->Hv_mol_dry + wa.Hv_mol_Water * xw;
      b->hv_mol_wet = (1.0 - xw) * b->hv_mol_dry;
    }
  }
  // 6. Ideal densities.
  b->Density_lbft3 = idealDensity(pb, tb, m);
  b->Density_lbft3_dry = idealDensity(pb, tb, em.dry_MolarMass);
  b->Density_lbft3_wet = idealDensity(pb, tb, em.Satu_MolarMass);
  // 7. Dry real values.
  if (em.dry_Compressibility > 0.0) {
    b->SG_dry = em.dry_MolarMassRatio * b->ZAir / em.dry_Compressibility;
    b->gas_density_r_dry = b->Density_lbft3_dry / em.dry_Compressibility;
    b->total_gpm_dry = ((g - (w * 1000.0 / kWaterFt3PerGal) / 100.0) * 100.0 / (100.0 - w)) / em.dry_Compressibility;
  }
  // 8. Saturated real values.
  if (em.Satu_Compressibility > 0.0) {
    b->SG_wet = em.Satu_MolarMassRatio * b->ZAir / em.Satu_Compressibility;
    b->gas_density_r_wet = b->Density_lbft3_wet / em.Satu_Compressibility;
    b->total_gpm_wet =
        (b->total_gpm_dry * em.dry_Compressibility * (1.0 - xw) + xw * 1000.0 / kWaterFt3PerGal) / em.Satu_Compressibility;
  }
  // 9. Real density of the gas as analysed.
  if (z > 0.0) b->gas_density_r_actual = b->Density_lbft3 / z;
  // 10. Specific volumes, only where there is a real density to invert.
  if (b->Density_lbft3 > 0.0 && b->gas_density_r_actual > 0.0) b->SpecificVolume = 1.0 / b->gas_density_r_actual;
  if (b->Density_lbft3_dry > 0.0 && b->gas_density_r_dry > 0.0) b->SpecificVolume_dry = 1.0 / b->gas_density_r_dry;
  if (b->Density_lbft3_wet > 0.0 && b->gas_density_r_wet > 0.0) b->SpecificVolume_wet = 1.0 / b->gas_density_r_wet;
  // 11. Wobbe indices.
  em.Wobbe = wobbe(b->Hv_actual, b->SG);
  em.dry_wobbe = wobbe(b->Hv_dry, b->SG_dry);
  em.Satu_wobbe = wobbe(b->Hv_wet, b->SG_wet);
  // 12. Units.
  toChosenUnits(2, b->Hv_i, b->hv_i, b->Hv_actual, b->hv_actual, b->Hv_wet, b->hv_wet, b->Hv_i_wet, b->hv_i_wet,
                b->Hv_dry, b->hv_dry, b->Hv_i_dry, b->hv_i_dry, em.Wobbe, em.dry_wobbe, em.Satu_wobbe);
  toChosenUnits(3, b->Hv_mass_actual, b->hv_mass_actual, b->Hv_mass_dry, b->hv_mass_dry, b->Hv_mass_wet,
                b->hv_mass_wet);
}
