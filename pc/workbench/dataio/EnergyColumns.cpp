/*
 * Describes the energy columns of the results export as data: two static tables, one per family,
 * pair a header text with a format and the name of a result member. A caller picks the table with
 * EnergyColumnsOf, filters each row through EnergyColumnPresent, then passes the row's member name
 * to ReadEnergyMember, which finds a getter in a name map. The tables and the map are tied
 * together only by these strings, so a misspelt name compiles and shows up at run time as a false
 * return.
 */
#include "EnergyColumns.h"

#include "EMResults.h"

#include <functional>
#include <map>

namespace workbench::dataio {

namespace {

// Used as a divisor: 1000 Btu per cubic foot / 26.8391466 gives about 37.259 MJ per cubic metre,
// or 37.3 with the one decimal these columns ask for.
constexpr double kBtuPerCubicFootToMJPerCubicMetre = 26.8391466;

// Short names for the table rows below; they live in the unnamed namespace, so they do not leak
// into other sources.
constexpr EnergyFeature A = EnergyFeature::Always, S1 = EnergyFeature::S1, S2 = EnergyFeature::S2;
constexpr vocabulary::EnergyUnitRule G = vocabulary::EnergyUnitRule::G, W = vocabulary::EnergyUnitRule::W, H = vocabulary::EnergyUnitRule::H,
                         M = vocabulary::EnergyUnitRule::M;

// Builds a column with a set number of decimals. The rule slot still needs a value and gets G as a
// filler, because a rule counts only when decimals is -1. The divisor stays 1 unless a row has to
// convert its unit.
EnergyColumn fixed(const char* header, EnergyFeature f, int decimals, const char* member, double divisor = 1.0) {
  return {header, f, decimals, G, member, divisor};
}
// Builds a column whose format depends on the chosen unit: decimals is set to -1 to hand the
// decision to the rule, and no divisor is applied.
EnergyColumn ruled(const char* header, EnergyFeature f, vocabulary::EnergyUnitRule rule, const char* member) {
  return {header, f, -1, rule, member, 1.0};
}

// The getter and setter of one result member, stored together so that reading and writing by name
// cannot use different members.
struct Accessor {
  std::function<double(const CAnyAppEMResults&)> get;
  std::function<void(CAnyAppEMResults&, double)> set;
};

// The argument serves as both the key text and the method name, so the two cannot drift apart. It
// relies on the result classes naming the getter and the setter alike: EM_ROOT(Wobbe) gives the
// key "Wobbe" with r.Wobbe() to read and r.Wobbe(v) to write.
#define EM_ROOT(n) {#n, {[](const CAnyAppEMResults& r) { return r.n(); }, [](CAnyAppEMResults& r, double v) { r.n(v); }}}
// Same pattern one object deeper: EM_ISO(Hs_r) gives the key "ISO.Hs_r" and calls r.ISO()->Hs_r().
// The prefix keeps the members of the sub-objects apart from those of the root.
#define EM_ISO(n) \
  {"ISO." #n, {[](const CAnyAppEMResults& r) { return r.ISO()->n(); }, [](CAnyAppEMResults& r, double v) { r.ISO()->n(v); }}}
#define EM_BTU(n) \
  {"BTU." #n, {[](const CAnyAppEMResults& r) { return r.BTU()->n(); }, [](CAnyAppEMResults& r, double v) { r.BTU()->n(v); }}}

// The map is built on the first call and kept for the life of the program. Keys are matched
// exactly, including case, which matters because the names mix "Hv_" and "hv_": "BTU.Hv_dry" and
// "BTU.hv_dry_net" are both right as spelt. A new column needs its member listed here as well as
// in the column table.
const std::map<std::string, Accessor>& accessors() {
  static const std::map<std::string, Accessor> table = {
      EM_ROOT(Compressibility), EM_ROOT(Compressibility_dry), EM_ROOT(Compressibility_satu),
      EM_ROOT(MolarMass), EM_ROOT(MolarMass_dry), EM_ROOT(MolarMass_satu), EM_ROOT(MolarMassRatio),
      EM_ROOT(MolarMassRatio_dry), EM_ROOT(MolarMassRatio_satu), EM_ROOT(Wobbe), EM_ROOT(Wobbe_dry),
      EM_ROOT(Wobbe_satu), EM_ROOT(Wobbe_dry_ideal), EM_ROOT(Wobbe_satu_ideal), EM_ROOT(Wobbe_dry_inf_ideal),
      EM_ROOT(Wobbe_satu_inf_ideal),
      EM_ISO(Hs_r), EM_ISO(Hs_r_satu), EM_ISO(Hi_r), EM_ISO(Hi_r_satu), EM_ISO(Hs_i), EM_ISO(Hs_i_satu),
      EM_ISO(Hi_i), EM_ISO(Hi_i_satu), EM_ISO(Hs_mass), EM_ISO(Hs_mass_satu), EM_ISO(Hi_mass),
      EM_ISO(Hi_mass_satu), EM_ISO(Hs_mol), EM_ISO(Hs_mol_satu), EM_ISO(Hi_mol), EM_ISO(Hi_mol_satu),
      EM_ISO(RelDens_r), EM_ISO(RelDens_r_satu), EM_ISO(RelDens_i_satu), EM_ISO(AbsDens_r),
      EM_ISO(AbsDens_r_satu), EM_ISO(AbsDens_i), EM_ISO(AbsDens_i_satu), EM_ISO(WobbeInferior),
      EM_ISO(Wobbe_Inf_satu),
      EM_BTU(Hv_act), EM_BTU(Hv_wet), EM_BTU(Hv_dry), EM_BTU(hv_act_net), EM_BTU(hv_wet_net),
      EM_BTU(hv_dry_net), EM_BTU(Hv_i), EM_BTU(Hv_i_wet), EM_BTU(Hv_i_dry), EM_BTU(hv_i_net),
      EM_BTU(hv_i_wet_net), EM_BTU(hv_i_dry_net), EM_BTU(Hv_mass_act), EM_BTU(Hv_mass_wet),
      EM_BTU(Hv_mass_dry), EM_BTU(hv_mass_act_net), EM_BTU(hv_mass_wet_net), EM_BTU(hv_mass_dry_net),
      EM_BTU(Hv_mol_act), EM_BTU(Hv_mol_wet), EM_BTU(Hv_mol_dry), EM_BTU(hv_mol_act_net),
      EM_BTU(hv_mol_wet_net), EM_BTU(hv_mol_dry_net), EM_BTU(Hv_act_MJm3), EM_BTU(hv_act_MJm3_net),
      EM_BTU(Densitylbft3), EM_BTU(Density_lbft3_wet), EM_BTU(Density_lbft3_dry), EM_BTU(SpecVolume),
      EM_BTU(SpecificVolume_wet), EM_BTU(SpecificVolume_dry), EM_BTU(Gas_density_r_act),
      EM_BTU(Gas_density_r_wet), EM_BTU(Gas_density_r_dry), EM_BTU(SG), EM_BTU(SG_wet), EM_BTU(SG_dry),
      EM_BTU(gpm_total), EM_BTU(Total_gpm_wet), EM_BTU(Total_gpm_dry),
  };
  return table;
}

#undef EM_ROOT
#undef EM_ISO
#undef EM_BTU

}  // namespace

// Here the plain member names, such as "Compressibility", stand under "Actual." headers, with the
// _satu and _wet members under "Sat." and the _dry ones under "Dry.". Ten rows are marked Always
// and 48 need S1. The two kinds are interleaved, so rows must be filtered one by one and not cut
// off at a position. The saturated and dry MJ columns reuse the Btu members with the divisor,
// while the actual ones read members that are already in MJ.
const std::vector<EnergyColumn>& GpaEnergyColumns() {
  static const std::vector<EnergyColumn> columns = {
      fixed("Actual.Compressibility Zmix", A, 4, "Compressibility"),
      fixed("Actual.Molar Mass", A, 4, "MolarMass"),
      ruled("Actual.Wobbe Sup", A, G, "Wobbe"),
      fixed("Sat.Compressibility Zmix", S1, 4, "Compressibility_satu"),
      fixed("Sat.Molar Mass", S1, 4, "MolarMass_satu"),
      ruled("Sat.Wobbe Sup", S1, G, "Wobbe_satu"),
      ruled("Actual.Gross Heating Value (Volume, real)", A, G, "BTU.Hv_act"),
      ruled("Sat.Gross Heating Value (Volume, real)", A, G, "BTU.Hv_wet"),
      ruled("Actual.Net Heating Value (Volume, real)", A, G, "BTU.hv_act_net"),
      ruled("Sat.Net Heating Value (Volume, real)", A, G, "BTU.hv_wet_net"),
      fixed("Actual.Gas Density,Ideal", A, 4, "BTU.Densitylbft3"),
      fixed("Actual.Spec. Volume, Real", A, 4, "BTU.SpecVolume"),
      fixed("Actual.Relative Density,Ideal", A, 4, "MolarMassRatio"),
      ruled("Actual.Gross Heating Value (Volume, ideal)", S1, G, "BTU.Hv_i"),
      ruled("Actual.Net Heating Value (Volume, ideal)", S1, G, "BTU.hv_i_net"),
      fixed("Actual.Gross Heating Value (Mass)", S1, 1, "BTU.Hv_mass_act"),
      fixed("Actual.Net Heating Value (Mass)", S1, 1, "BTU.hv_mass_act_net"),
      fixed("Actual.Gross Heating Value (Molar)", S1, 1, "BTU.Hv_mol_act"),
      fixed("Actual.Net Heating Value (Molar)", S1, 1, "BTU.hv_mol_act_net"),
      fixed("Actual.Gross Heating Value(MJ/Real m^3)", S1, 1, "BTU.Hv_act_MJm3"),
      fixed("Actual.Net Heating Value(MJ/Real m^3)", S1, 1, "BTU.hv_act_MJm3_net"),
      fixed("Actual.Gas Density, Real", S1, 4, "BTU.Gas_density_r_act"),
      fixed("Actual.Relative Density, Real", S1, 4, "BTU.SG"),
      fixed("Actual.GPM Total, Real", S1, 3, "BTU.gpm_total"),
      fixed("Sat.Relative Density,Ideal", S1, 4, "MolarMassRatio_satu"),
      fixed("Sat.Gas Density,Ideal ", S1, 4, "BTU.Density_lbft3_wet"),
      ruled("Sat.Gross Heating Value (Volume, ideal)", S1, G, "BTU.Hv_i_wet"),
      ruled("Sat.Net Heating Value (Volume, ideal)t", S1, G, "BTU.hv_i_wet_net"),
      fixed("Sat.Gross Heating Value (Mass)", S1, 1, "BTU.Hv_mass_wet"),
      fixed("Sat.Net Heating Value (Mass)", S1, 1, "BTU.hv_mass_wet_net"),
      fixed("Sat.Gross Heating Value (Molar)", S1, 1, "BTU.Hv_mol_wet"),
      fixed("Sat.Net Heating Value (Molar)", S1, 1, "BTU.hv_mol_wet_net"),
      fixed("Sat.Gross Heating Value(MJ/Real m^3)", S1, 1, "BTU.Hv_wet", kBtuPerCubicFootToMJPerCubicMetre),
      fixed("Sat.Net Heating Value(MJ/Real m^3)", S1, 1, "BTU.hv_wet_net", kBtuPerCubicFootToMJPerCubicMetre),
      fixed("Sat.Gas Density,Real", S1, 4, "BTU.Gas_density_r_wet"),
      fixed("Sat.Relative Density,Real", S1, 4, "BTU.SG_wet"),
      fixed("Sat.Spec. Volume, Real", S1, 4, "BTU.SpecificVolume_wet"),
      fixed("Sat.GPM Total, Real", S1, 3, "BTU.Total_gpm_wet"),
      fixed("Dry.Relative Density,Ideal", S1, 4, "MolarMassRatio_dry"),
      fixed("Dry.Gas Density,Ideal ", S1, 4, "BTU.Density_lbft3_dry"),
      ruled("Dry.Gross Heating Value (Volume, real)", S1, G, "BTU.Hv_dry"),
      ruled("Dry.Net Heating Value (Volume, real)", S1, G, "BTU.hv_dry_net"),
      ruled("Dry.Gross Heating Value (Volume, Ideal)", S1, G, "BTU.Hv_i_dry"),
      ruled("Dry.Net Heating Value (Volume, Ideal)", S1, G, "BTU.hv_i_dry_net"),
      fixed("Dry.Gross Heating Value (Mass)", S1, 1, "BTU.Hv_mass_dry"),
      fixed("Dry.Net Heating Value (Mass)", S1, 1, "BTU.hv_mass_dry_net"),
      fixed("Dry.Gross Heating Value (Molar)", S1, 1, "BTU.Hv_mol_dry"),
      fixed("Dry.Net Heating Value (Molar)", S1, 1, "BTU.hv_mol_dry_net"),
      fixed("Dry.Gross Heating Value(MJ/Real m^3)", S1, 1, "BTU.Hv_dry", kBtuPerCubicFootToMJPerCubicMetre),
      fixed("Dry.Net Heating Value(MJ/Real m^3)", S1, 1, "BTU.hv_dry_net", kBtuPerCubicFootToMJPerCubicMetre),
      fixed("Dry.Gas Density,Real", S1, 4, "BTU.Gas_density_r_dry"),
      fixed("Dry.Relative Density,Real", S1, 4, "BTU.SG_dry"),
      fixed("Dry.Spec. Volume, Real", S1, 4, "BTU.SpecificVolume_dry"),
      fixed("Dry.GPM Total, Real", S1, 3, "BTU.Total_gpm_dry"),
      fixed("Dry.Compressibility Zmix", S1, 4, "Compressibility_dry"),
      fixed("Dry.Molar Mass", S1, 4, "MolarMass_dry"),
      fixed("Dry.Mol.Mass Ratio", S1, 4, "MolarMassRatio_dry"),
      ruled("Dry.Wobbe Sup", S1, G, "Wobbe_dry"),
  };
  return columns;
}

// The same root members carry another label in this family: "Compressibility" is the "Dry." value
// here but the "Actual." one in the GPA table, so rows cannot be copied between the tables by
// header. Eight rows are marked Always, 24 need S1 and the last four need S2. Each fixed row uses
// four decimals, and the heating values leave their format to a unit rule.
const std::vector<EnergyColumn>& IsoEnergyColumns() {
  static const std::vector<EnergyColumn> columns = {
      fixed("Dry.Compressibility Zmix", A, 4, "Compressibility"),
      fixed("Dry.Molar Mass", A, 4, "MolarMass"),
      ruled("Dry.Wobbe Sup", A, W, "Wobbe"),
      fixed("Sat.Compressibility Zmix", S1, 4, "Compressibility_satu"),
      fixed("Sat.Molar Mass", S1, 4, "MolarMass_satu"),
      ruled("Sat.Wobbe Sup", S1, W, "Wobbe_satu"),
      fixed("Dry.Relative Density,Ideal", A, 4, "MolarMassRatio"),
      ruled("Dry.Superior Heating Value (Volume Real)", A, H, "ISO.Hs_r"),
      ruled("Dry.Inferior Heating Value (Volume Real)", A, H, "ISO.Hi_r"),
      fixed("Dry.Gas Density,Real", A, 4, "ISO.AbsDens_r"),
      fixed("Dry.Rel.Density,Real", A, 4, "ISO.RelDens_r"),
      fixed("Sat.Relative Density,Ideal", S1, 4, "ISO.RelDens_i_satu"),
      fixed("Dry.Gas Density, Ideal ", S1, 4, "ISO.AbsDens_i"),
      ruled("Dry.Superior Heating Value (Volume Ideal)", S1, H, "ISO.Hs_i"),
      ruled("Dry.Inferior Heating Value (Volume Ideal)", S1, H, "ISO.Hi_i"),
      ruled("Dry.Superior Heating Value(Mass)", S1, M, "ISO.Hs_mass"),
      ruled("Dry.Inferior Heating Value(Mass)", S1, M, "ISO.Hi_mass"),
      ruled("Dry.Superior Heating Value(Molar)", S1, M, "ISO.Hs_mol"),
      ruled("Dry.Inferior Heating Value(Molar)", S1, M, "ISO.Hi_mol"),
      ruled("Dry.Wobbe Index inferior", S1, H, "ISO.WobbeInferior"),
      fixed("Sat.Gas Density,Ideal ", S1, 4, "ISO.AbsDens_i_satu"),
      fixed("Sat.Gas Density,Real ", S1, 4, "ISO.AbsDens_r_satu"),
      fixed("Sat.Relative Density,Real", S1, 4, "ISO.RelDens_r_satu"),
      ruled("Sat.Superior Heating Value (Volume Real)", S1, H, "ISO.Hs_r_satu"),
      ruled("Sat.Inferior Heating Value (Volume Real)", S1, H, "ISO.Hi_r_satu"),
      ruled("Sat.Superior Heating Value (Volume Ideal)", S1, H, "ISO.Hs_i_satu"),
      ruled("Sat.Inferior Heating Value (Volume Ideal)", S1, H, "ISO.Hi_i_satu"),
      ruled("Sat.Superior Heating Value (Mass)", S1, M, "ISO.Hs_mass_satu"),
      ruled("Sat.Inferior Heating Value (Mass)", S1, M, "ISO.Hi_mass_satu"),
      ruled("Sat.Superior Heating Value (Molar)", S1, M, "ISO.Hs_mol_satu"),
      ruled("Sat.Inferior Heating Value (Molar)", S1, M, "ISO.Hi_mol_satu"),
      ruled("Sat.Wobbe Index inferior", S1, H, "ISO.Wobbe_Inf_satu"),
      ruled("Sat.Wobbe Sup, ideal", S2, H, "Wobbe_satu_ideal"),
      ruled("Dry.Wobbe Sup, ideal", S2, H, "Wobbe_dry_ideal"),
      ruled("Sat.Wobbe Inf, ideal", S2, H, "Wobbe_satu_inf_ideal"),
      ruled("Dry.Wobbe Inf, ideal", S2, H, "Wobbe_dry_inf_ideal"),
  };
  return columns;
}

// Gives a reference to a table that lives as long as the program, so the caller may keep it
// without copying.
const std::vector<EnergyColumn>& EnergyColumnsOf(vocabulary::EnergyFamily family) {
  // Static because a reference to it is returned; a local vector would be gone by the time the
  // caller looped over it.
  static const std::vector<EnergyColumn> none;
  switch (family) {
    case vocabulary::EnergyFamily::GPA:
      return GpaEnergyColumns();
    case vocabulary::EnergyFamily::ISO:
      return IsoEnergyColumns();
    // No family means no energy columns: the caller gets an empty list and needs no special case.
    case vocabulary::EnergyFamily::None:
      break;
  }
  return none;
}

// Decides on one row from the two feature switches. With both off, the ISO table yields 8 columns;
// with massMol alone 32; with both 36. The GPA table yields 10 or 58 and does not react to
// iso2016. Header and data must be filtered with the same switches, or their cells no longer line
// up.
bool EnergyColumnPresent(const EnergyColumn& column, bool massMol, bool iso2016) {
  switch (column.feature) {
    case EnergyFeature::Always:
      return true;
    case EnergyFeature::S1:
      return massMol;
    case EnergyFeature::S2:
      // The ideal Wobbe columns build on the S1 set, so iso2016 without massMol adds nothing.
      return massMol && iso2016;
  }
  // Reached only by a value outside the enum; such a column is left out.
  return false;
}

// Looks the name up and runs the stored getter on the given results. The value pointer must be
// valid when the name is known; for an unknown name it is not written, so the caller has to test
// the return before using the number.
bool ReadEnergyMember(const CAnyAppEMResults& results, const std::string& member, double* value) {
  const auto it = accessors().find(member);
  if (it == accessors().end()) return false;
  *value = it->second.get(results);
  return true;
}

// The counterpart of ReadEnergyMember on the same map: a name that can be read can also be
// written. An unknown name changes nothing in the results.
bool WriteEnergyMember(CAnyAppEMResults& results, const std::string& member, double value) {
  const auto it = accessors().find(member);
  if (it == accessors().end()) return false;
  // The number is stored as given; a column's divisor and decimals play no part here.
  it->second.set(results, value);
  return true;
}

}  // namespace workbench::dataio
