#pragma once
// Component-constant rows from the constants files of data/component-constants (one CSV file per
// standard and a derived file beside it), filled into the domain's rows for one method and one pair
// of combustion and metering temperatures.
#include <map>
#include <string>
#include <vector>

namespace emconst {

enum class Method { Iso1995, Iso2016, Gost, Gpa, Astm };

inline bool isBtuMethod(Method m) { return m == Method::Gpa || m == Method::Astm; }

// One CSV file, keyed by the code column. Throws std::runtime_error for a file that cannot be read
// or a malformed line.
class CsvTable {
 public:
  explicit CsvTable(const std::string& path);
  bool has(const std::string& code) const { return rows_.count(code) != 0; }
  std::vector<std::string> codes() const;
  // The number in a column of a row; throws when the column is missing or the field empty.
  double number(const std::string& code, const std::string& column) const;

 private:
  std::string path_;
  std::vector<std::string> header_;
  std::map<std::string, std::vector<std::string>> rows_;
};

// The constants of one component for a method and temperatures, in the fields of a row.
struct RowValues {
  double MW = 0, SF = 0, Hs = 0, Hi = 0, HsMol = 0, HiMol = 0, HsMass = 0, HiMass = 0, Density = 0;
  int hydrogenAtoms = 0;
  // GPA and ASTM (British units): heating values on volume, mass and (ASTM) molar basis, ft3/gal.
  double Hv = 0, hv = 0, HvMass = 0, hvMass = 0, HvMol = 0, hvMol = 0, VolumeFactor = 0;
};

class Constants {
 public:
  // dir holds the CSV files; t1 combustion and t2 metering temperature in degrees Celsius (ISO and
  // GOST only: the GPA and ASTM constants are 60 degF values).
  Constants(const std::string& dir, Method method, double t1, double t2);
  bool has(const std::string& code) const { return main_.has(code); }
  std::vector<std::string> codes() const { return main_.codes(); }
  // Throws std::runtime_error for a code or temperature the files do not give.
  RowValues row(const std::string& code) const;

 private:
  Method method_;
  std::string t1_, t2_;
  CsvTable main_, derived_;
  CsvTable gpa_, gpaDerived_;  // the GPA volume factors, which ASTM borrows

  double volumeFactor(const std::string& code) const;
};

// A temperature as the files write it in column names: 0, 15, 15.55.
std::string temperatureLabel(double celsius);

}  // namespace emconst
