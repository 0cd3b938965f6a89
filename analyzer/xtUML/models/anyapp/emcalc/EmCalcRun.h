#pragma once
// One energy-metering cycle outside the analyser: a gas composition (constants-file codes and mole
// percent) becomes peak results of the normalisation result, the constants rows and settings are set
// for the method, and the cycle runs to its end. Shared by the emcalc harness, the tests and the bench.
#include <string>
#include <utility>
#include <vector>

#include "ConstantsFile.h"
#include "SYS_Enums.h"

namespace emconst {

struct RunSettings {
  Method method = Method::Iso1995;
  double combustionCelsius = 25.0;
  double meteringCelsius = 0.0;
  double pressureBar = 1.01325;
  double saturatedWaterConc = 2.31;  // mol %, the default method's value
  double basePressurePsia = 14.696;  // GPA and ASTM base pressure; their constants are at 14.696 psia
};

using Composition = std::vector<std::pair<std::string, double>>;  // code, mol %

SYS_EM_CALC_METHOD_t methodValue(Method m);
// Z of dry air at the metering temperature as the ISO edition gives it; throws for a temperature it has
// not. GPA and ASTM compute it from the air summation factor.
double airCompressibility(Method m, double meteringCelsius);

// Writes the settings and one constants row per component (row i for component i, normalisation
// index i) plus a water row, into a domain that is already initialised. Water (H2O) in the gas is an
// estimated component of the normalisation method, as an analyser reports it, so the cycle takes its
// percentage as the analysed water content. Throws for an unknown code.
void configure(const Constants& constants, const RunSettings& settings, const Composition& gas);
// Puts the composition into the normalisation result as peak results (normalisation index i for the
// i-th component) and runs one energy-metering cycle to its end on the calling thread.
void runCycle(const Composition& gas);

}  // namespace emconst
