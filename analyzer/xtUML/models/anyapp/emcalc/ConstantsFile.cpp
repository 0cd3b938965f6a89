/*
 * Loads the CSV tables of component constants into maps keyed by component code, and picks from
 * them the columns that suit one calculation method and one pair of temperatures. A table is read
 * and checked completely while it is constructed, so later lookups touch no file. A lookup finds
 * the row, then the column by its header name, and converts the text to a number only then. A
 * missing code, column or value surfaces as std::runtime_error, except for the volume factor,
 * which falls back to zero.
 */
#include "ConstantsFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace emconst {

namespace {

// One RFC 4180 line (the files have no line breaks inside fields).
std::vector<std::string> splitCsv(const std::string& line) {
  // Starting with one empty field keeps the count at one more than the separating commas: a,,b
  // gives three fields, and a trailing comma adds an empty last one.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A doubled quote inside quotes is one literal quote, and the extra increment skips its
      // second half. This test must precede the closing-quote test, which would otherwise end the
      // field early.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        out.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else if (c != '\r') {
      // Carriage returns outside quotes are dropped, so a file with CRLF line ends yields the same
      // last header name and last field as one with LF.
      out.back() += c;
    }
  }
  if (quoted) throw std::runtime_error("unterminated quote");
  return out;
}

}  // namespace

CsvTable::CsvTable(const std::string& path) : path_(path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string line;
  if (!std::getline(in, line)) throw std::runtime_error(path + ": empty file");
  header_ = splitCsv(line);
  int n = 1;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty()) continue;
    std::vector<std::string> fields = splitCsv(line);
    // Equal lengths let number() use a header position as an index into a row without a bounds
    // check.
    if (fields.size() != header_.size()) {
      throw std::runtime_error(path + ": line " + std::to_string(n) + " has the wrong number of fields");
    }
    // A code that occurs twice keeps its later row.
    rows_[fields[0]] = std::move(fields);
  }
}

std::vector<std::string> CsvTable::codes() const {
  std::vector<std::string> out;
  // The codes come out in the map's string order, not in the order of the file's lines.
  for (const auto& row : rows_) out.push_back(row.first);
  return out;
}

double CsvTable::number(const std::string& code, const std::string& column) const {
  auto row = rows_.find(code);
  if (row == rows_.end()) throw std::runtime_error(path_ + ": no component " + code);
  for (std::size_t i = 0; i < header_.size(); ++i) {
    if (header_[i] != column) continue;
    const std::string& field = row->second[i];
    std::size_t used = 0;
    double v = 0;
    try {
      v = std::stod(field, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // The whole field must be consumed: for 12.5x, stod stops after 4 of 5 characters and the
    // field is refused. A failed conversion arrives here with used at 0 and is refused the same
    // way.
    if (field.empty() || used != field.size()) {
      throw std::runtime_error(path_ + ": no value of " + column + " for " + code);
    }
    return v;
  }
  throw std::runtime_error(path_ + ": no column " + column);
}

// The result becomes part of column names, so it must match the header text exactly; %g drops
// trailing zeros, turning 15.0 into 15.
std::string temperatureLabel(double celsius) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", celsius);
  return buf;
}

namespace {
// GOST takes the default branch and so shares the ISO 6976:1995 files.
std::string mainFile(Method m) {
  switch (m) {
    case Method::Iso2016: return "iso6976-2016";
    case Method::Gpa: return "gpa2145-16";
    case Method::Astm: return "astm-d3588";
    default: return "iso6976-1995";
  }
}

bool hasNumber(const CsvTable& t, const std::string& code, const std::string& column) {
  try {
    t.number(code, column);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}
}  // namespace

// All four tables are opened whatever the method, so a missing GPA file stops an ISO calculation
// too. For GPA the main and the volume-factor tables are the same files, read twice.
Constants::Constants(const std::string& dir, Method method, double t1, double t2)
    : method_(method),
      t1_(temperatureLabel(t1)),
      t2_(temperatureLabel(t2)),
      main_(dir + "/" + mainFile(method) + ".csv"),
      derived_(dir + "/" + mainFile(method) + "-derived.csv"),
      gpa_(dir + "/gpa2145-16.csv"),
      gpaDerived_(dir + "/gpa2145-16-derived.csv") {}

// Quoted in the GPA table where it is, else computed beside it; ASTM has none and takes GPA's.
double Constants::volumeFactor(const std::string& code) const {
  const std::string column = "VolumeFactor_ft3_gas_per_gal_liquid";
  if (hasNumber(gpa_, code, column)) return gpa_.number(code, column);
  if (hasNumber(gpaDerived_, code, column)) return gpaDerived_.number(code, column);
  return 0.0;
}

// Fields a method has no constants for keep their zero from RowValues; GPA, for example, leaves
// the molar heating values at 0.
RowValues Constants::row(const std::string& code) const {
  RowValues v;
  if (method_ == Method::Gpa) {
    v.MW = main_.number(code, "MW_lbm_per_lbmol");
    v.SF = main_.number(code, "SF_per_sqrt_psia");
    v.Hv = main_.number(code, "Hv_gross_ideal_Btu_per_ft3");
    v.hv = main_.number(code, "hv_net_ideal_Btu_per_ft3");
    v.HvMass = main_.number(code, "Hv_gross_ideal_Btu_per_lbm");
    v.hvMass = derived_.number(code, "hv_net_ideal_Btu_per_lbm");
    v.VolumeFactor = volumeFactor(code);
    return v;
  }
  if (method_ == Method::Astm) {
    v.MW = main_.number(code, "MW_g_per_mol_ISO6976_1995_standin");
    v.SF = main_.number(code, "SF_per_sqrt_psia");
    v.Hv = main_.number(code, "Hv_gross_ideal_Btu_per_ft3");
    v.hv = main_.number(code, "hv_net_ideal_Btu_per_ft3");
    v.HvMass = derived_.number(code, "Hv_gross_ideal_Btu_per_lbm");
    v.hvMass = derived_.number(code, "hv_net_ideal_Btu_per_lbm");
    v.HvMol = derived_.number(code, "Hv_gross_ideal_kJ_per_mol");
    v.hvMol = derived_.number(code, "hv_net_ideal_kJ_per_mol");
    v.VolumeFactor = volumeFactor(code);
    return v;
  }
  v.MW = main_.number(code, "MW_g_per_mol");
  // With 25 degC combustion and 0 degC metering this reads SF_0C, the next line
  // Hs_mol_25C_kJ_per_mol, and the volumetric values further down use both labels, as in
  // Hs_vol_ideal_25C_0C_MJ_per_m3. A temperature without such a column throws.
  v.SF = main_.number(code, "SF_" + t2_ + "C");
  v.HsMol = main_.number(code, "Hs_mol_" + t1_ + "C_kJ_per_mol");
  v.hydrogenAtoms = static_cast<int>(std::lround(main_.number(code, "H_atoms")));
  if (method_ == Method::Iso2016) return v;  // the 2016 steps read no other constant
  v.HiMol = main_.number(code, "Hi_mol_" + t1_ + "C_kJ_per_mol");
  v.Hs = derived_.number(code, "Hs_vol_ideal_" + t1_ + "C_" + t2_ + "C_MJ_per_m3");
  v.Hi = derived_.number(code, "Hi_vol_ideal_" + t1_ + "C_" + t2_ + "C_MJ_per_m3");
  v.HsMass = derived_.number(code, "Hs_mass_" + t1_ + "C_MJ_per_kg");
  v.HiMass = derived_.number(code, "Hi_mass_" + t1_ + "C_MJ_per_kg");
  // GOST keeps the component's relative density in the density field (the ideal value stands in for
  // the GOST table).
  v.Density = method_ == Method::Gost ? derived_.number(code, "RelDensity_ideal_M_over_Mair")
                                      : derived_.number(code, "Density_ideal_" + t2_ + "C_kg_per_m3");
  return v;
}

}  // namespace emconst
