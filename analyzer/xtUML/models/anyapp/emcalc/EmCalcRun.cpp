/*
 * Drives one energy-metering calculation in an initialised domain. configure() writes the method,
 * the reference conditions and one row of constants per component; runCycle() then turns the same
 * composition into peak results, sends the starting event and dispatches events until both queues
 * are empty. The two halves meet in the normalisation index: component i has index i in its
 * constants row and in its peak result, so both calls need the same gas in the same order. Domain
 * writes that are checked, and lookups that find nothing, end in std::runtime_error.
 */
#include "EmCalcRun.h"

#include <cmath>
#include <stdexcept>

#include "AnyAppOperations.h"
#include "EnergyMetering.h"
#include "xtUMLMain.h"

namespace emconst {

SYS_EM_CALC_METHOD_t methodValue(Method m) {
  switch (m) {
    case Method::Iso2016: return SYS_EM_CALC_METHOD_EM_ISO_2016_e;
    case Method::Gost: return SYS_EM_CALC_METHOD_EM_GOST_e;
    case Method::Gpa: return SYS_EM_CALC_METHOD_EM_GPA_e;
    case Method::Astm: return SYS_EM_CALC_METHOD_EM_ASTM_e;
    default: return SYS_EM_CALC_METHOD_EM_ISO_e;
  }
}

// GOST uses the 1995 table. The temperature must be one of the listed ones, as nothing is
// interpolated: 20 degC gives 0.99963 for GOST and 0.999645 for the 2016 edition, while 15.55 degC
// is found only in the latter.
double airCompressibility(Method m, double t) {
  if (isBtuMethod(m)) return 1.0;
  struct Entry {
    double celsius, z;
  };
  static const Entry k1995[] = {{0, 0.99941}, {15, 0.99958}, {20, 0.99963}};
  static const Entry k2016[] = {{0, 0.999419}, {15, 0.999595}, {15.55, 0.999601}, {20, 0.999645}};
  if (m == Method::Iso2016) {
    for (const Entry& e : k2016) {
      // The small tolerance absorbs rounding in a computed temperature without reaching a
      // neighbouring entry.
      if (std::fabs(e.celsius - t) < 1e-9) return e.z;
    }
  } else {
    for (const Entry& e : k1995) {
      if (std::fabs(e.celsius - t) < 1e-9) return e.z;
    }
  }
  throw std::runtime_error("no compression factor of air at " + temperatureLabel(t) + " degC for this method");
}

namespace {
void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("cannot set " + what);
}

void writeBtuRow(i_t n, bool astm, const RowValues& v) {
  if (astm) {
    ANYAPP_EM_CONSTS_op_WriteASTM_SF(n, v.SF);
    ANYAPP_EM_CONSTS_op_WriteASTM_Hv(n, v.Hv);
    ANYAPP_EM_CONSTS_op_WriteASTM_hv(n, v.hv);
    ANYAPP_EM_CONSTS_op_WriteASTM_Hv_mass(n, v.HvMass);
    ANYAPP_EM_CONSTS_op_WriteASTM_hv_mass(n, v.hvMass);
    ANYAPP_EM_CONSTS_op_WriteASTM_Hv_mol(n, v.HvMol);
    ANYAPP_EM_CONSTS_op_WriteASTM_hv_mol(n, v.hvMol);
    ANYAPP_EM_CONSTS_op_WriteASTM_VolumeFactor(n, v.VolumeFactor);
  } else {
    ANYAPP_EM_CONSTS_op_WriteGPA_SF(n, v.SF);
    ANYAPP_EM_CONSTS_op_WriteGPA_Hv(n, v.Hv);
    ANYAPP_EM_CONSTS_op_WriteGPA_hv(n, v.hv);
    ANYAPP_EM_CONSTS_op_WriteGPA_Hv_mass(n, v.HvMass);
    ANYAPP_EM_CONSTS_op_WriteGPA_hv_mass(n, v.hvMass);
    ANYAPP_EM_CONSTS_op_WriteGPA_VolumeFactor(n, v.VolumeFactor);
  }
}

void writeRow(i_t n, i_t normIndex, Method method, const RowValues& v) {
  // The index is written first, and a refusal stops the run before any constant of the row is set;
  // for n = 3 the message is "cannot set row 3".
  check(ANYAPP_EM_CONSTS_op_WriteEM_IndexNormMet(n, normIndex), "row " + std::to_string(n));
  ANYAPP_EM_CONSTS_op_WriteEM_MW(n, v.MW);
  // The two families keep their constants in separate fields, so a Btu method leaves the row's ISO
  // fields untouched.
  if (isBtuMethod(method)) {
    writeBtuRow(n, method == Method::Astm, v);
    return;
  }
  ANYAPP_EM_CONSTS_op_WriteISO_SF(n, v.SF);
  ANYAPP_EM_CONSTS_op_WriteISO_Hs(n, v.Hs);
  ANYAPP_EM_CONSTS_op_WriteISO_Hi(n, v.Hi);
  ANYAPP_EM_CONSTS_op_WriteISO_Hs_mol(n, v.HsMol);
  ANYAPP_EM_CONSTS_op_WriteISO_Hi_mol(n, v.HiMol);
  ANYAPP_EM_CONSTS_op_WriteISO_Hs_mass(n, v.HsMass);
  ANYAPP_EM_CONSTS_op_WriteISO_Hi_mass(n, v.HiMass);
  ANYAPP_EM_CONSTS_op_WriteISO_Density(n, v.Density);
  ANYAPP_EM_CONSTS_op_WriteISO_BJ(n, v.hydrogenAtoms);
}
}  // namespace

// The constants must have been built for the same method and temperatures as the settings: row()
// fills fields by the former, writeRow() chooses fields by the latter, and a mismatch would write
// zeros from unfilled fields.
void configure(const Constants& constants, const RunSettings& s, const Composition& gas) {
  check(ANYAPP_EM_METBRG_op_WriteEMCalcMet(methodValue(s.method)), "the method");
  ANYAPP_EM_METBRG_op_WriteISORefTemperature(s.meteringCelsius);
  ANYAPP_EM_METBRG_op_WriteISOCombustionTemperature(s.combustionCelsius);
  ANYAPP_EM_METBRG_op_WriteISORefPressure(s.pressureBar);
  ANYAPP_EM_METBRG_op_WriteISOSaturatedWaterConc(s.saturatedWaterConc);
  // Throws for a metering temperature without an entry; the settings written above it then stay in
  // the domain.
  ANYAPP_EM_METBRG_op_WriteISOZAir(airCompressibility(s.method, s.meteringCelsius));
  ANYAPP_EM_METBRG_op_WriteGPAHvRefPressure(14.696);
  ANYAPP_EM_METBRG_op_WriteGPABasePressure(s.basePressurePsia);
  ANYAPP_EM_METBRG_op_WriteGPABaseTemperature(60.0);
  ANYAPP_EM_METBRG_op_WriteGPASaturatedWaterConc(s.saturatedWaterConc);
  ANYAPP_EM_METBRG_op_WriteASTMHvRefPressure(14.696);
  ANYAPP_EM_METBRG_op_WriteASTMBasePressure(s.basePressurePsia);
  ANYAPP_EM_METBRG_op_WriteASTMBaseTemperature(60.0);
  ANYAPP_EM_METBRG_op_WriteASTMSaturatedWaterConc(s.saturatedWaterConc);
  // Emptying the rows first keeps those of an earlier, longer composition from surviving into this
  // one.
  check(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(0), "the rows");
  const i_t count = static_cast<i_t>(gas.size());
  for (i_t k = 1; k <= count; ++k) {
    if (gas[k - 1].first != "H2O") continue;
    // The method must cover index k before its estimate can be set; a larger existing count is
    // left alone. Component k sits at gas[k - 1] because the domain counts from 1.
    if (ANYAPP_NRM_MET_op_ReadNormTotalComponents() < count) ANYAPP_NRM_MET_op_WriteNormTotalComponents(count);
    check(ANYAPP_NRM_MET_op_WriteNormUseEstimateConc(k, 1) && ANYAPP_NRM_MET_op_WriteNormEstimateConc(k, gas[k - 1].second),
          "the estimated water component");
  }
  i_t n = 0;
  bool water = false;
  for (const auto& component : gas) {
    const std::string& code = component.first;
    ++n;
    RowValues v = constants.row(code);
    if (code == "H2O") {
      // The liquid-content steps remove and add water with 175.62 ft3/gal; the row agrees with them.
      v.VolumeFactor = 175.62;
      water = true;
    }
    writeRow(n, n, s.method, v);
    if (code == "H2O") ANYAPP_EM_CONSTS_op_WriteEM_IsWater(n, 1);
  }
  // Water in the gas already has its row. Otherwise one is added after the last component: three
  // components without water give rows 1 to 3 with indexes 1 to 3, and row 4 with index 0.
  if (water) return;
  // Water is not a peak of the gas (index 0 matches none) but gives the saturated values' water data.
  ++n;
  RowValues v = constants.row("H2O");
  v.VolumeFactor = 175.62;
  writeRow(n, 0, s.method, v);
  ANYAPP_EM_CONSTS_op_WriteEM_IsWater(n, 1);
}

void runCycle(const Composition& gas) {
  ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
  // The result instance exists only once the domain has been initialised.
  if (rslt == nullptr) throw std::runtime_error("no normalisation result");
  ANYAPP_ForEachInstance<ANYAPP_UNNORMPKRSLT>(ANYAPP_UNNORMPKRSLT_CLASS, [rslt](ANYAPP_UNNORMPKRSLT* p) {
    // Unlinking comes before deletion so that the normalisation result keeps no link to a deleted
    // peak.
    ANYAPP_UNNORMPKRSLT_R29_Unlink_Uses(rslt, p);
    ANYAPP_Delete(p, ANYAPP_UNNORMPKRSLT_CLASS);
  });
  rslt->TotalPeaks = 0;
  i_t index = 0;
  for (const auto& component : gas) {
    ANYAPP_UNNORMPKRSLT* p = ANYAPP_NORMRSLT_NewPeakResult(rslt);
    // Counting from 1 matches the indexes configure() wrote and leaves 0 to the added water row.
    p->PeakIndexInNormMet = ++index;
    p->NormConc = component.second;
  }
  Escher_SendEvent(Escher_NewxtUMLEvent(rslt->EMRSLT_R31_Uses, &ANYAPP_EMRSLTevent1c));
  // Self events are taken before others, and two empty queues mean the cycle has ended. The bound
  // turns an endless exchange of events into an exception.
  for (int guard = 0; guard < 100000; ++guard) {
    Escher_xtUMLEvent_t* event = DequeueOoaSelfEvent(0);
    if (event == nullptr) event = DequeueOoaNonSelfEvent(0);
    if (event == nullptr) return;
    // The normalisation result is not running a cycle here: its answer event is dropped.
    Escher_DispatchAndFree(event);
  }
  throw std::runtime_error("the cycle did not end");
}

}  // namespace emconst
