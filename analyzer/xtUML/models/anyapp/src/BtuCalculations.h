#pragma once
// The GPA 2172 and ASTM D3588 steps of the energy-metering cycle: one component, the sums and the
// sample-wide values (actual, dry and water-saturated gas). They read and write the instances only.
#include "EnergyMetering.h"

struct BtuContext {
  bool astm;                  // ASTM D3588; GPA 2172 otherwise
  const ANYAPP_BTUMET* met;   // the method's GPA or ASTM data; null when there are none
  ANYAPP_WATAIR* watAir;        // air and water data; the step sets the saturated water content
  r_t waterAmount;            // mol % of water in the gas as analysed
};

void BTU_SinglePeak(const BtuContext& ctx, ANYAPP_EMCOMPRSLT& comp, const ANYAPP_METCOMPS& row);
// Adds up the component results, component 1 first.
void BTU_SumParams(const BtuContext& ctx, ANYAPP_EMRSLT& em);
void BTU_SampleWide(const BtuContext& ctx, ANYAPP_EMRSLT& em);
