/*
 * Decides which columns the component constants table has for a calculation method, and which
 * record member each numeric column shows. ColumnMapFor numbers the columns from the list
 * dataColumns gives, ColumnHeads turns that map into captions and widths, and FieldOf links a
 * column kind to its member. All three must be given the same method, since captions and members
 * depend on it as much as the column set does. A column added to dataColumns needs a caption, and
 * a case in FieldOf if it shows a double.
 */
#include "ComponentColumns.h"

#include "CalorificRules.h"

namespace workbench::gasquality {
namespace {

using K = ColKind;
using R = CAAEMCompConstRec;

bool isoLike(std::int16_t m) { return m == kIso1995 || m == kGost31369 || m == kGost31369AreaCorr; }

// The order of each list is the order of the columns on screen. The firmware flags matter only to
// methods not returned by the first three tests, which for valid codes are kGpa2172 and
// kAstmD3588.
std::vector<ColKind> dataColumns(std::int16_t method, EmFirmware fw) {
  if (isoLike(method)) return {K::Hs, K::Hi, K::SF, K::MW, K::HsMass, K::HiMass, K::HsMol, K::HiMol, K::CompType};
  if (method == kIso2016) return {K::SF, K::MW, K::HsMol, K::Bj, K::CompType};
  if (method == kGost22667) return {K::Hs, K::Hi, K::Density};
  // The flags are tested from the richest column set down, so massMol wins over volumeFactor and
  // that over net. kGpa2172 gets a shorter list here because FieldOf has no HiMass, HsMol or HiMol
  // member for it.
  if (fw.massMol && method == kGpa2172) return {K::Hs, K::HvNet, K::Vfact, K::SF, K::MW, K::HsMass, K::CompType};
  if (fw.massMol)
    return {K::Hs, K::HvNet, K::Vfact, K::SF, K::MW, K::HsMass, K::HiMass, K::HsMol, K::HiMol, K::CompType};
  if (fw.volumeFactor) return {K::Hs, K::HvNet, K::Vfact, K::SF, K::MW, K::CompType};
  if (fw.net) return {K::Hs, K::HvNet, K::SF, K::MW, K::CompType};
  return {K::Hs, K::SF, K::MW, K::CompType};
}

std::string caption(ColKind k, std::int16_t m) {
  const bool iso = isoLike(m), gpaAstm = m == kGpa2172 || m == kAstmD3588;
  switch (k) {
    case K::Nr: return "#";
    case K::Active: return "Active";
    case K::CompName: return "Component Name";
    case K::Index: return "Index";
    // Case carries meaning in these captions: "Hv" heads the gross value and "hv" the net one, as
    // the members chosen in FieldOf show.
    case K::Hs: return m == kGost22667 ? "Hs(r)" : gpaAstm ? "Hv" : "Hs";
    case K::HvNet: return "hv";
    case K::Vfact: return "Vfact.";
    case K::Hi: return m == kGost22667 ? "Hi(r)" : "Hi";
    case K::SF: return "SF";
    case K::MW: return "MW";
    case K::Density: return "Rel.Density";
    case K::CompType: return "Comp.Type";
    case K::HsMass: return iso ? "Hs.Mass" : "Hv.Mass";
    case K::HiMass: return iso ? "Hi.Mass" : "hv.Mass";
    case K::HsMol: return m == kAstmD3588 ? "Hv.Mol" : "Hs.Mol";
    case K::HiMol: return iso ? "Hi.Mol" : "hv.Mol";
    case K::Bj: return "Bj";
    default: return "";
  }
}

std::int32_t width(ColKind k) {
  switch (k) {
    case K::Nr: return 500;
    case K::Active: case K::Index: return 700;
    case K::CompName: return 2400;
    case K::Density: return 1400;
    case K::CompType: return 1600;
    default: return 1000;
  }
}

}  // namespace

ColKind ColumnMap::KindAt(std::int32_t col) const {
  // Kinds without a column hold -1, so `col` must be 0 or more to find a real one. A column beyond
  // the last gives Count, which has an empty caption.
  for (std::size_t k = 0; k < kColKinds; ++k)
    if (at[k] == col) return static_cast<ColKind>(k);
  return K::Count;
}

ColumnMap ColumnMapFor(std::int16_t method, EmFirmware fw, const ColumnMap& previous) {
  // An unknown method, 0 included, leaves the table as it was instead of emptying it.
  if (method < kIso1995 || method > kIso2016) return previous;
  ColumnMap map;
  // Must precede the numbering: kinds the method does not use keep -1, which no real column number
  // equals.
  map.at.fill(-1);
  std::int32_t col = 0;
  // These four take columns 0 to 3 for every method, so the data columns start at 4. For kIso2016
  // that gives SF 4, MW 5, HsMol 6, Bj 7 and CompType 8, with `last` at 8.
  for (ColKind k : {K::Nr, K::Active, K::CompName, K::Index}) map.at[static_cast<std::size_t>(k)] = col++;
  for (ColKind k : dataColumns(method, fw)) map.at[static_cast<std::size_t>(k)] = col++;
  map.last = col - 1;
  return map;
}

std::vector<ColumnHead> ColumnHeads(const ColumnMap& map, std::int16_t method) {
  // Column numbers run without gaps from 0 to `last`, so each head gets its kind; a `last` of -1
  // gives an empty list.
  std::vector<ColumnHead> heads(static_cast<std::size_t>(map.last + 1));
  for (std::int32_t c = 0; c <= map.last; ++c) {
    const ColKind k = map.KindAt(c);
    heads[static_cast<std::size_t>(c)] = {caption(k, method), width(k)};
  }
  return heads;
}

// Picks the member by kind and method together, as the same column shows different members under
// different standards. A pair of kind and method with no member leaves the switch and gets the
// empty field, for example HiMass with kGpa2172, so callers must be ready for one.
DoubleField FieldOf(ColKind k, std::int16_t m) {
  const bool iso = isoLike(m), gpa = m == kGpa2172, astm = m == kAstmD3588;
  switch (k) {
    case K::Hs:
      // kGost22667 shares these members with the ISO-like methods, so a value edited under one of
      // them also appears under the others. The same holds for Hi below.
      if (iso || m == kGost22667) return {&R::Hs_iso, &R::Hs_iso};
      if (gpa) return {&R::Hv_gpa_gross, &R::Hv_gpa_gross};
      if (astm) return {&R::Hv_astm_gross, &R::Hv_astm_gross};
      break;
    case K::HvNet:
      if (gpa) return {&R::hv_gpa_net, &R::hv_gpa_net};
      if (astm) return {&R::hv_astm_net, &R::hv_astm_net};
      break;
    case K::Vfact:
      if (gpa) return {&R::gpa_volume_factor, &R::gpa_volume_factor};
      if (astm) return {&R::astm_volume_factor, &R::astm_volume_factor};
      break;
    case K::Hi:
      if (iso || m == kGost22667) return {&R::Hi_iso, &R::Hi_iso};
      break;
    case K::SF:
      // kIso2016 uses the same SF and HsMol members as the ISO-like methods; it has no table of
      // its own for them.
      if (iso || m == kIso2016) return {&R::SF_iso, &R::SF_iso};
      if (gpa) return {&R::SF_gpa, &R::SF_gpa};
      if (astm) return {&R::SF_astm, &R::SF_astm};
      break;
    // MW and Density do not depend on the method, so a change to them shows under every method
    // that has the column.
    case K::MW: return {&R::MW, &R::MW};
    case K::Density: return {&R::Density, &R::Density};
    case K::HsMass:
      if (iso) return {&R::Hs_m_iso, &R::Hs_m_iso};
      if (gpa) return {&R::Hv_m_gpa_gross, &R::Hv_m_gpa_gross};
      if (astm) return {&R::Hv_m_astm_gross, &R::Hv_m_astm_gross};
      break;
    case K::HiMass:
      if (iso) return {&R::Hi_m_iso, &R::Hi_m_iso};
      if (astm) return {&R::Hv_m_astm_net, &R::Hv_m_astm_net};
      break;
    case K::HsMol:
      if (iso || m == kIso2016) return {&R::Hs_mol_iso, &R::Hs_mol_iso};
      if (astm) return {&R::Hv_mol_astm_gross, &R::Hv_mol_astm_gross};
      break;
    case K::HiMol:
      if (iso) return {&R::Hi_mol_iso, &R::Hi_mol_iso};
      if (astm) return {&R::Hv_mol_astm_net, &R::Hv_mol_astm_net};
      break;
    default: break;
  }
  return {};
}

}  // namespace workbench::gasquality
