#pragma once
// The ISO 6976 (1995 and 2016) and GOST steps of the energy-metering cycle: one component, the sums
// and the sample-wide values. They read and write the instances only.
#include "EnergyMetering.h"

struct IsoContext {
  SYS_EM_CALC_METHOD_t method;
  const ANYAPP_ISOMET* isoMet;  // null when there are no ISO method data
  ANYAPP_WATAIR* watAir;
};

// Real density of dry air (ISO 6976:1995) for a metering temperature in kelvin; 0 outside the windows.
r_t ISO_AirDensity(r_t kelvin);
// Enthalpy of vaporisation of water (ISO 6976:2016) for a combustion temperature in kelvin.
r_t ISO_WaterL0(r_t kelvin);

void ISO_SinglePeak(const IsoContext& ctx, ANYAPP_EMCOMPRSLT& comp, const ANYAPP_METCOMPS& row);
void ISO2016_SinglePeak(const IsoContext& ctx, ANYAPP_EMCOMPRSLT& comp, const ANYAPP_METCOMPS& row);
// Both editions: adds up the component results, component 1 first.
void ISO_SumParams(ANYAPP_EMRSLT& em);
void ISO_SampleWide(const IsoContext& ctx, ANYAPP_EMRSLT& em);
void ISO2016_SampleWide(const IsoContext& ctx, ANYAPP_EMRSLT& em);
