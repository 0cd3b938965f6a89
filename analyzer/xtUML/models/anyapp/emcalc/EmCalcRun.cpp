#include "EmCalcRun.h"

#include <cmath>
#include <stdexcept>

#include "EnergyMetering.h"
#include "xtUMLMain.h"

namespace emconst {

SYS_EM_CALC_METHOD_t methodValue(Method m) {
  switch (m) {
    case Method::Iso2016: return SYS_EM_CALC_METHOD_EM_ISO_2016_e;
    case Method::Gost: return SYS_EM_CALC_METHOD_EM_GOST_e;
    default: return SYS_EM_CALC_METHOD_EM_ISO_e;
  }
}

double airCompressibility(Method m, double t) {
  struct Entry {
    double celsius, z;
  };
  static const Entry k1995[] = {{0, 0.99941}, {15, 0.99958}, {20, 0.99963}};
  static const Entry k2016[] = {{0, 0.999419}, {15, 0.999595}, {15.55, 0.999601}, {20, 0.999645}};
  if (m == Method::Iso2016) {
    for (const Entry& e : k2016) {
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

void writeRow(i_t n, i_t normIndex, const RowValues& v) {
  check(ANYAPP_EM_CONSTS_op_WriteEM_IndexNormMet(n, normIndex), "row " + std::to_string(n));
  ANYAPP_EM_CONSTS_op_WriteEM_MW(n, v.MW);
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

void configure(const Constants& constants, const RunSettings& s, const Composition& gas) {
  check(ANYAPP_EM_METBRG_op_WriteEMCalcMet(methodValue(s.method)), "the method");
  ANYAPP_EM_METBRG_op_WriteISORefTemperature(s.meteringCelsius);
  ANYAPP_EM_METBRG_op_WriteISOCombustionTemperature(s.combustionCelsius);
  ANYAPP_EM_METBRG_op_WriteISORefPressure(s.pressureBar);
  ANYAPP_EM_METBRG_op_WriteISOSaturatedWaterConc(s.saturatedWaterConc);
  ANYAPP_EM_METBRG_op_WriteISOZAir(airCompressibility(s.method, s.meteringCelsius));
  check(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(0), "the rows");
  i_t n = 0;
  for (const auto& [code, pct] : gas) {
    ++n;
    writeRow(n, n, constants.row(code));
  }
  // Water is not a peak of the gas (index 0 matches none) but gives the saturated values' water data.
  ++n;
  writeRow(n, 0, constants.row("H2O"));
  ANYAPP_EM_CONSTS_op_WriteEM_IsWater(n, 1);
}

void runCycle(const Composition& gas) {
  ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
  if (rslt == nullptr) throw std::runtime_error("no normalisation result");
  ANYAPP_ForEachInstance<ANYAPP_UNNORMPKRSLT>(ANYAPP_UNNORMPKRSLT_CLASS, [rslt](ANYAPP_UNNORMPKRSLT* p) {
    ANYAPP_UNNORMPKRSLT_R29_Unlink_Uses(rslt, p);
    ANYAPP_Delete(p, ANYAPP_UNNORMPKRSLT_CLASS);
  });
  rslt->TotalPeaks = 0;
  i_t index = 0;
  for (const auto& component : gas) {
    ANYAPP_UNNORMPKRSLT* p = ANYAPP_NORMRSLT_NewPeakResult(rslt);
    p->PeakIndexInNormMet = ++index;
    p->NormConc = component.second;
  }
  Escher_SendEvent(Escher_NewxtUMLEvent(rslt->EMRSLT_R31_Uses, &ANYAPP_EMRSLTevent1c));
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
