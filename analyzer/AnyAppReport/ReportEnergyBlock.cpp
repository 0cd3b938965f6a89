// Row 40 of the sample report: calorific values and gas properties by the energy-meter method.
#include "AnyAppReport.h"
#include "ApplicationServices.h"
#include "ReportFormat.h"

namespace {

// Builds the text of the energy-meter row. buildEnergyBlock picks a title and a layout by
// calculation method, and each layout zeroes a block on the stack, fills it through the bridge
// reads and appends one line per quantity. Methods with dry and saturated columns use the
// two-value block; those that add an actual column use the three-value one. The quantities are
// read at the moment of building, while only the unit codes come from the em_t handed in, so both
// must belong to the same run.
struct block_ISO_t {
  // Index 0 is printed under Dry and index 1 under Saturated; gostBlock prints index 0 alone.
  double Hs_V_ideal[2], Hi_V_ideal[2], Hs_V_real[2], Hi_V_real[2], Hs_mass[2], Hi_mass[2], Hs_mol[2], Hi_mol[2];
  double WobbeIndex[2], WobbeIndexInferior[2], WobbeIndexIdeal[2], WobbeIndexInferiorIdeal[2];
  double Compressibility[2], Density_Ideal[2], Density_Real[2], RelativeDensity_Real[2], MolarMass[2];
  // MolarMassRatio is what the report prints as the ideal relative density.
  double MolarMassRatio[2], WaterMolar[2];
  // Holds a code for isoUnit, which names 0 to 4.
  int CalUnit;
};

// The same idea with three columns: index 0 is dry, 1 saturated and 2 actual, in the order of the
// title line that buildEnergyBlock writes.
struct block_ASTM_GPA_t {
  double Hv_V_ideal[3], hv_V_ideal[3], Hv_V_real[3], hv_V_real[3], Hv_mass[3], hv_mass[3], Hv_mol[3], hv_mol[3];
  double SpecGrav[3], GasDensityReal[3], Densitylbft3[3], SpecVolume[3], Compressibility[3], MolarMass[3];
  // Hv_MJM3 and hv_MJM3 are printed in MJ/m3 whatever unit code is set, next to the values that
  // follow CalUnit_gpa.
  double MolarMassRatio[3], GPM[3], Wobbe[3], WaterMole[3], Hv_MJM3[3], hv_MJM3[3];
  // The volume code (5 to 9) and the mass code (10 or 11) are kept apart because each has its own
  // lookup and its own setter.
  int CalUnit_gpa;
  int CalUnit_mass;
};

// Pastes the names into two assignments, so PAIR(Hs_mass, ISOHsMass, ISOSatuHsMass) sets
// b.Hs_mass[0] from ANYAPP_BRIDGE_ReadISOHsMass() and b.Hs_mass[1] from
// ANYAPP_BRIDGE_ReadISOSatuHsMass(). It needs a block named b in scope, and being two bare
// statements it must not be the body of an unbraced if.
#define PAIR(FIELD, DRY, SAT)         \
  b.FIELD[0] = ANYAPP_BRIDGE_Read##DRY(); \
  b.FIELD[1] = ANYAPP_BRIDGE_Read##SAT();
// As PAIR, with a third assignment for the actual column; the argument order dry, wet, actual
// fixes the column order of the report.
#define TRIPLE(FIELD, DRY, WET, ACT)  \
  b.FIELD[0] = ANYAPP_BRIDGE_Read##DRY(); \
  b.FIELD[1] = ANYAPP_BRIDGE_Read##WET(); \
  b.FIELD[2] = ANYAPP_BRIDGE_Read##ACT();

// Fills every field of the block, including those that a given layout leaves out.
void getDatablock_ISO(block_ISO_t& b, const em_t& units) {
  PAIR(Hs_V_ideal, ISOHsIdeal, ISOSatuHsI)
  PAIR(Hi_V_ideal, ISOHiIdeal, ISOSatuHiI)
  PAIR(Hs_V_real, ISOHs, ISOSatuHsR)
  PAIR(Hi_V_real, ISOHi, ISOSatuHiR)
  PAIR(Hs_mass, ISOHsMass, ISOSatuHsMass)
  PAIR(Hi_mass, ISOHiMass, ISOSatuHiMass)
  PAIR(Hs_mol, ISOHsMolar, ISOSatuHsMolar)
  PAIR(Hi_mol, ISOHiMolar, ISOSatuHiMolar)
  PAIR(WobbeIndex, EMWobbe, EMSatuWobbe)
  PAIR(WobbeIndexInferior, ISOWobbeInferior, ISOSatuWobbeInf)
  PAIR(WobbeIndexIdeal, ISOWobbeSuperiorIdeal, ISOSatuWobbeSuperiorIdeal)
  PAIR(WobbeIndexInferiorIdeal, ISOWobbeInferiorIdeal, ISOSatuWobbeInferiorIdeal)
  PAIR(Compressibility, EMCompressibility, EMSatuZmix)
  PAIR(Density_Ideal, ISOAbsDensityIdeal, ISOSatuAbsDensityIdeal)
  PAIR(Density_Real, ISOAbsDensity, ISOSatuAbsDensityReal)
  PAIR(RelativeDensity_Real, ISORelDensity, ISOSatuRelDensityReal)
  PAIR(MolarMass, EMMolarMass, EMSatuMolarMass)
  PAIR(MolarMassRatio, EMMolarMassRatio, ISOSatuRelDensityIdeal)
  b.WaterMolar[0] = 0.0;
  // The dry column has no water by definition, so only the saturated value is read.
  b.WaterMolar[1] = ANYAPP_BRIDGE_ReadSatuWaterMole();
  b.CalUnit = units.nCalUnit;
}

// EMCompressibility, EMMolarMass, EMMolarMassRatio and EMWobbe feed the actual column here but
// column 0 in getDatablock_ISO, so lines cannot be copied from one function to the other without
// checking the order.
void getDatablock_ASTM_GPA(block_ASTM_GPA_t& b, const em_t& units) {
  TRIPLE(Hv_V_ideal, BTUHvIdealDry, BTUHvIdealWet, BTUHvIdeal)
  TRIPLE(hv_V_ideal, BTUhvIdealDry, BTUhvIdealWet, BTUhvIdeal)
  TRIPLE(Hv_V_real, BTUHvDry, BTUHvWet, BTUHvAct)
  TRIPLE(hv_V_real, BTUhvDry, BTUhvWet, BTUhvAct)
  TRIPLE(Hv_mass, BTUHvMassDry, BTUHvMassWet, BTUHvMass)
  TRIPLE(hv_mass, BTUhvMassDry, BTUhvMassWet, BTUhvMass)
  TRIPLE(Hv_mol, BTUHvMolDry, BTUHvMolWet, BTUHvMol)
  TRIPLE(hv_mol, BTUhvMolDry, BTUhvMolWet, BTUhvMol)
  TRIPLE(SpecGrav, BTUSGDry, BTUSGWet, BTUSG)
  TRIPLE(GasDensityReal, BTUDensityRealDry, BTUDensityRealWet, BTUDensityReal)
  TRIPLE(Densitylbft3, BTUDensitylbft3Dry, BTUDensitylbft3Wet, BTUDensitylbft3)
  TRIPLE(SpecVolume, BTUSpecVolumeDry, BTUSpecVolumeWet, BTUSpecVolume)
  TRIPLE(Compressibility, EMDryZmix, EMSatuZmix, EMCompressibility)
  TRIPLE(MolarMass, EMDryMolarMass, EMSatuMolarMass, EMMolarMass)
  TRIPLE(MolarMassRatio, EMDryMolarMassRatio, EMSatuMolarMassRatio, EMMolarMassRatio)
  TRIPLE(GPM, BTUTotalGPMDry, BTUTotalGPMWet, TotalGPM)
  TRIPLE(Wobbe, EMDryWobbe, EMSatuWobbe, EMWobbe)
  b.WaterMole[0] = 0.0;
  b.WaterMole[1] = ANYAPP_BRIDGE_ReadSatuWaterMole();
  // Actual gas may carry water of its own, so this column is read and not set to zero.
  b.WaterMole[2] = ANYAPP_BRIDGE_ReadWaterMole();
  TRIPLE(Hv_MJM3, BTUHvDryMJM3, BTUHvWetMJM3, BTUHvActMJM3)
  TRIPLE(hv_MJM3, BTUhvDryMJM3, BTUhvWetMJM3, BTUhvActMJM3)
  b.CalUnit_gpa = units.nCalUnit_gpa;
  b.CalUnit_mass = units.nCalUnit_gpa_mass;
}

#undef PAIR
#undef TRIPLE

// The range check keeps a stray code from reading past the table. Code 4 gives [BTU/CF], while 5
// or -1 gives the fallback, whose trailing dashes show in the report that the code was not known.
const char* isoUnit(int code) {
  static const char* const kUnits[] = {"[MJ/m3]", "[KJ/m3]", "[KWh/m3]", "[KCal/m3]", "[BTU/CF]"};
  return code >= 0 && code <= 4 ? kUnits[code] : "[MJ/m3--]";
}
// The codes start at 5, so 5 is subtracted to index the table: code 7 reads entry 2, [MMBTU/ft3].
// A code from the ISO range, such as 0, ends in the fallback.
const char* gpaVolumeUnit(int code) {
  static const char* const kUnits[] = {"[BTU/ft3]", "[BTU/m3]", "[MMBTU/ft3]", "[MMBTU/m3]", "[MJ/m3]"};
  return code >= 5 && code <= 9 ? kUnits[code - 5] : "[BTU/ft3--]";
}
const char* gpaMassUnit(int code) { return code == 10 ? "[BTU/lbm]" : code == 11 ? "[MJ/kg]" : "[BTU/lbm--]"; }

// Prints the dry value only, with three decimals. The array is taken by reference with its size,
// so a three-column field does not compile here.
void one(std::string& out, const char* label, const double (&v)[2], const char* unit) {
  appendf(out, "%s%6.3f\t%s\n", label, v[0], unit);
}
// Each asterisk in the format takes its precision from an int argument ahead of the value, which
// is why decimals is passed once per column. With decimals 2, 38.456 becomes 38.46, padded on the
// left to six characters.
void two(std::string& out, const char* label, const double (&v)[2], int decimals, const char* unit) {
  appendf(out, "%s%6.*f\t%6.*f\t%s\n", label, decimals, v[0], decimals, v[1], unit);
}
void three(std::string& out, const char* label, const double (&v)[3], int decimals, const char* unit) {
  appendf(out, "%s%6.*f\t%6.*f\t%6.*f\t%s\n", label, decimals, v[0], decimals, v[1], decimals, v[2], unit);
}

// Writes 17 lines; the method matters only for the two ideal Wobbe lines at the end, which make it
// 19.
void isoBlock(std::string& out, int method, const em_t& units) {
  block_ISO_t b{};
  getDatablock_ISO(b, units);
  const char* vu = isoUnit(b.CalUnit);
  const int vd = b.CalUnit == 2 ? 3 : 2;  // kWh per cubic metre needs the third decimal
  two(out, "Water Mole                            :\t", b.WaterMolar, 2, "[%]");
  two(out, "Molar Mass                            :\t", b.MolarMass, 4, "[kg/kmol]");
  two(out, "Relative Density, Ideal               :\t", b.MolarMassRatio, 4, "[-]");
  two(out, "Relative Density, Real                :\t", b.RelativeDensity_Real, 4, "[-]");
  two(out, "Gas Density, Ideal                    :\t", b.Density_Ideal, 4, "[kg/m3]");
  two(out, "Gas Density, Real                     :\t", b.Density_Real, 4, "[kg/m3]");
  two(out, "Compress Zmix                         :\t", b.Compressibility, 4, "[-]");
  two(out, "Superior Heating Value (Volume Ideal)  :\t", b.Hs_V_ideal, vd, vu);
  two(out, "Superior Heating Value (Volume Real)   :\t", b.Hs_V_real, vd, vu);
  // The mass value keeps its own unit and two decimals; vu and vd apply only to values per volume
  // and to the Wobbe index.
  two(out, "Superior Heating Value (Mass)          :\t", b.Hs_mass, 2, "[MJ/kg]");
  two(out, "Superior Heating Value (Molar)         :\t", b.Hs_mol, 2, "[kg/mol]");
  two(out, "Inferior Heating Value (Volume Ideal)  :\t", b.Hi_V_ideal, vd, vu);
  two(out, "Inferior Heating Value (Volume Real)   :\t", b.Hi_V_real, vd, vu);
  two(out, "Inferior Heating Value (Mass)          :\t", b.Hi_mass, 2, "[MJ/kg]");
  two(out, "Inferior Heating Value (Molar)         :\t", b.Hi_mol, 2, "[kg/mol]");
  two(out, "Wobbe Index (Real)                    :\t", b.WobbeIndex, vd, vu);
  two(out, "Wobbe Index inferior                  :\t", b.WobbeIndexInferior, vd, vu);
  if (method == CALCMETHOD_ISO6976_2016) {
    two(out, "Wobbe Index (Ideal)                    :\t", b.WobbeIndexIdeal, vd, vu);
    two(out, "Wobbe Index inferior (Ideal)           :\t", b.WobbeIndexInferiorIdeal, vd, vu);
  }
}

void gostBlock(std::string& out, const em_t& units) {
  block_ISO_t b{};
  getDatablock_ISO(b, units);
  one(out, "Relative Density,Real                 :\t", b.RelativeDensity_Real, "[-]");
  one(out, "Superior Heating Value (Volume Real)  :\t", b.Hs_V_real, "[MJ/m3]");
  one(out, "Inferior Heating Value (Volume Real)  :\t", b.Hi_V_real, "[MJ/m3]");
  one(out, "Wobbe Index (Real)                    :\t", b.WobbeIndex, "[MJ/m3]");
  one(out, "Wobbe Index inferior                  :\t", b.WobbeIndexInferior, "[MJ/m3]");
}

// Writes 17 lines for GPA 2172 and 20 for ASTM 3588, which adds the gross molar, net mass and net
// molar values.
void gpaBlock(std::string& out, int method, const em_t& units) {
  block_ASTM_GPA_t b{};
  getDatablock_ASTM_GPA(b, units);
  const char* vu = gpaVolumeUnit(b.CalUnit_gpa);
  const char* mu = gpaMassUnit(b.CalUnit_mass);
  const int vd = b.CalUnit_gpa == 9 ? 2 : 1;  // MJ per cubic metre needs the second decimal
  const bool astm = method == CALCMETHOD_ASTM3588;
  three(out, "Water Mole                            :\t", b.WaterMole, 2, "[%]");
  three(out, "Molar Mass                            :\t", b.MolarMass, 4, "[kg/kmol]");
  three(out, "Relative Density ,Ideal               :\t", b.MolarMassRatio, 4, "[-]");
  three(out, "Relative Density ,Real                :\t", b.SpecGrav, 4, "[-]");
  three(out, "Gas Density ,Ideal                    :\t", b.Densitylbft3, 4, "[lbm/ft3]");
  three(out, "Gas Density ,Real                     :\t", b.GasDensityReal, 4, "[lbm/ft3]");
  three(out, "Compress Zmix                         :\t", b.Compressibility, 4, "[-]");
  three(out, "Gross Heating Value (Volume Ideal)    :\t", b.Hv_V_ideal, vd, vu);
  three(out, "Gross Heating Value (Volume Real)     :\t", b.Hv_V_real, vd, vu);
  three(out, "Gross Heating Value (Mass)            :\t", b.Hv_mass, 1, mu);
  if (astm) three(out, "Gross Heating Value (Molar)       :\t", b.Hv_mol, 1, "[kg/mol]");
  three(out, "Net Heating Value (Volume Ideal)      :\t", b.hv_V_ideal, vd, vu);
  three(out, "Net Heating Value (Volume Real)       :\t", b.hv_V_real, vd, vu);
  if (astm) {
    three(out, "Net Heating Value (Mass)          :\t", b.hv_mass, 1, mu);
    three(out, "Net Heating Value (Molar)         :\t", b.hv_mol, 1, "[kg/mol]");
  }
  three(out, "Gross Heating Value[MJ/Real m^3]:      \t", b.Hv_MJM3, 1, "[MJ/m3]");
  three(out, "Net Heating Value[MJ/Real m^3]:        \t", b.hv_MJM3, 1, "[MJ/m3]");
  three(out, "Wobbe Index, Real                     :\t", b.Wobbe, vd, vu);
  three(out, "Spec. Volume, Real                    :\t", b.SpecVolume, 4, "[ft3/lbm]");
  three(out, "GPM Total, Real                       :\t", b.GPM, 3, "[gal/1000ft3]");
}

}  // namespace

// Without an energy meter the result is empty, and the report row is then just its line end.
// Otherwise the opening and closing marks are written for every method.
std::string buildEnergyBlock(int calcMethod, bool energyMeter, const em_t& units) {
  std::string out;
  if (!energyMeter) return out;
  // Stays in force until the return, so every number below gets a decimal point. Nested inside the
  // guard of buildSampleReportRows it only puts back the C locale already set there.
  CNumbers cLocale;
  out += ">==RM==\n";
  switch (calcMethod) {
    case CALCMETHOD_ISO6976:
      out += "Calculation Method: ISO 6976-1995\tDry\tSaturated\tUnit\n";
      isoBlock(out, calcMethod, units);
      break;
    case CALCMETHOD_GPA2172:
      out += "Calculation Method: GPA 2172\tDry\tSaturated\tActual\tUnit\n";
      gpaBlock(out, calcMethod, units);
      break;
    case CALCMETHOD_ASTM3588:
      out += "Calculation Method: ASTM 3588\tDry\tSaturated\tActual\tUnit\n";
      gpaBlock(out, calcMethod, units);
      break;
    case CALCMETHOD_GOST:
      out += "Calculation Method: GOST 22667\tDry\tUnit\n";
      gostBlock(out, units);
      break;
    // Both codes share one title and layout, so the report does not tell them apart.
    case CALCMETHOD_GOST31369:
    case CALCMETHOD_GOST31369_AREA_CORR:
      out += "Calculation Method: GOST 31369\tDry\tSaturated\tUnit\n";
      isoBlock(out, calcMethod, units);
      break;
    case CALCMETHOD_ISO6976_2016:
      out += "Calculation Method: ISO 6976-2016\tDry\tSaturated\tUnit\n";
      isoBlock(out, calcMethod, units);
      break;
    // A method without a layout leaves the two marks with nothing between them.
    default:
      break;
  }
  out += ">======\n";
  return out;
}
