// The energy block: one table over the methods and the unit codes.
#include <gtest/gtest.h>

#include <sstream>

#include "DataLock.h"
#include "ReportFixture.h"

using namespace reportfixture;

namespace {

// Splits on line feeds and drops them. A final line feed adds no empty entry, and empty text gives
// an empty vector, which is why the "off" case can expect 0 lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// One row of the table. The three unit codes go to units() in the order ISO, GPA, GPA mass;
// lineCount includes the opening and closing markers.
struct EnergyCase {
  const char* name;
  int method;
  bool on;
  int isoUnit, gpaUnit, massUnit;
  std::size_t lineCount;
  std::vector<std::string> present;  // whole lines that must appear
  std::vector<std::string> absent;   // texts that must not appear
};

// Value-initialised, so the members of em_t not set here are zero.
em_t units(int iso, int gpa, int mass) {
  em_t u{};
  u.nCalUnit = iso;
  u.nCalUnit_gpa = gpa;
  u.nCalUnit_gpa_mass = mass;
  return u;
}

TEST(EnergyBlockTest, MethodsAndUnits) {
  InitDataLock();
  // Must come before the setResult calls: it resets the doubles and gives readers generated
  // values, which the calls below then override.
  loadBase();
  // Readers with known values for the lines checked whole.
  doubles::setResult("ANYAPP_BRIDGE_ReadISORelDensity", 0.61234);
  doubles::setResult("ANYAPP_BRIDGE_ReadISOHs", 38.12345);
  doubles::setResult("ANYAPP_BRIDGE_ReadISOSatuHsR", 37.5);
  doubles::setResult("ANYAPP_BRIDGE_ReadBTUHvDry", 1012.25);
  doubles::setResult("ANYAPP_BRIDGE_ReadBTUHvWet", 995.0);
  doubles::setResult("ANYAPP_BRIDGE_ReadBTUHvAct", 1000.04);
  doubles::setResult("ANYAPP_BRIDGE_ReadSatuWaterMole", 1.75);
  // The unit code picks both the unit text and the decimals: 38.12345 reads 38.12 with ISO code 0
  // and 38.123 with code 2. ISO code 17 falls back to two decimals and marks the unit with "--".
  // With GPA code 5 the value 1012.25 is an exact tie at one decimal and rounds to the even digit,
  // 1012.2. Methods outside 1 to 7 give the two markers and nothing between them.
  const EnergyCase cases[] = {
      {"off", 1, false, 0, 5, 10, 0, {}, {">==RM=="}},
      {"method 0", 0, true, 0, 5, 10, 2, {">==RM==", ">======"}, {"Calculation"}},
      {"method 8", 8, true, 0, 5, 10, 2, {">==RM==", ">======"}, {"Calculation"}},
      {"method -1", -1, true, 0, 5, 10, 2, {">==RM==", ">======"}, {"Calculation"}},
      {"ISO 1995 in MJ", 1, true, 0, 5, 10, 20,
       {"Calculation Method: ISO 6976-1995\tDry\tSaturated\tUnit",
        "Superior Heating Value (Volume Real)   :\t 38.12\t 37.50\t[MJ/m3]",
        "Water Mole                            :\t  0.00\t  1.75\t[%]"},
       {"Wobbe Index (Ideal)"}},
      {"ISO 1995 in kWh", 1, true, 2, 5, 10, 20,
       {"Superior Heating Value (Volume Real)   :\t38.123\t37.500\t[KWh/m3]"}, {"[MJ/m3]\n"}},
      {"ISO unit out of range", 1, true, 17, 5, 10, 20,
       {"Superior Heating Value (Volume Real)   :\t 38.12\t 37.50\t[MJ/m3--]"}, {}},
      {"GOST 22667", 4, true, 3, 5, 10, 8,
       {"Calculation Method: GOST 22667\tDry\tUnit", "Relative Density,Real                 :\t 0.612\t[-]",
        "Superior Heating Value (Volume Real)  :\t38.123\t[MJ/m3]"},
       {"KCal"}},
      {"GOST 31369", 5, true, 0, 5, 10, 20, {"Calculation Method: GOST 31369\tDry\tSaturated\tUnit"}, {"(Ideal)   "}},
      {"GOST 31369 area correction", 6, true, 0, 5, 10, 20, {"Calculation Method: GOST 31369\tDry\tSaturated\tUnit"}, {}},
      {"ISO 2016", 7, true, 1, 5, 10, 22,
       {"Calculation Method: ISO 6976-2016\tDry\tSaturated\tUnit",
        "Superior Heating Value (Volume Real)   :\t 38.12\t 37.50\t[KJ/m3]"},
       {}},
      {"GPA 2172 in BTU", 2, true, 0, 5, 10, 20,
       {"Calculation Method: GPA 2172\tDry\tSaturated\tActual\tUnit",
        "Gross Heating Value (Volume Real)     :\t1012.2\t 995.0\t1000.0\t[BTU/ft3]"},
       {"(Molar)", "Net Heating Value (Mass)"}},
      {"GPA 2172 in MJ", 2, true, 0, 9, 11, 20,
       {"Gross Heating Value (Volume Real)     :\t1012.25\t995.00\t1000.04\t[MJ/m3]"}, {}},
      {"ASTM 3588", 3, true, 0, 7, 11, 23,
       {"Calculation Method: ASTM 3588\tDry\tSaturated\tActual\tUnit"}, {"[BTU/lbm]"}},
      {"GPA units out of range", 3, true, 0, 4, 12, 23,
       {"Gross Heating Value (Volume Real)     :\t1012.2\t 995.0\t1000.0\t[BTU/ft3--]"}, {"[BTU/lbm]"}},
  };
  // Held over the whole loop because the readers behind buildEnergyBlock need the data lock.
  DataLockGuard lock;
  for (const EnergyCase& c : cases) {
    const std::string text = buildEnergyBlock(c.method, c.on, units(c.isoUnit, c.gpaUnit, c.massUnit));
    const auto ls = lines(text);
    EXPECT_EQ(ls.size(), c.lineCount) << c.name << "\n" << text;
    for (const std::string& p : c.present) {
      if (p.empty()) continue;
      bool found = false;
      // An entry must equal a whole line, unless it ends in a tab; then it only has to start one,
      // which allows checking a label without its values.
      for (const std::string& l : ls) found = found || l == p || (p.back() == '\t' && l.rfind(p, 0) == 0);
      EXPECT_TRUE(found) << c.name << ": " << p << "\n" << text;
    }
    for (const std::string& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << c.name << ": " << a;
    // Keeps back() away from the empty vector of the "off" case; the two-line cases already name
    // both markers in their present lists.
    if (c.lineCount > 2) {
      EXPECT_EQ(ls.back(), ">======") << c.name;
    }
  }
}

TEST(EnergyBlockTest, LabelWidthsAndOrderOfTheAstmOnlyLines) {
  InitDataLock();
  loadBase();
  DataLockGuard lock;
  const auto astm = lines(buildEnergyBlock(3, true, units(0, 5, 10)));
  const auto gpa = lines(buildEnergyBlock(2, true, units(0, 5, 10)));
  // An ASSERT, because the fixed indexes below count on the three lines that ASTM 3588 has beyond
  // GPA 2172 (23 against 20).
  ASSERT_EQ(astm.size(), gpa.size() + 3);
  EXPECT_EQ(astm[12].rfind("Gross Heating Value (Molar)       :\t", 0), 0u);
  EXPECT_EQ(astm[15].rfind("Net Heating Value (Mass)          :\t", 0), 0u);
  EXPECT_EQ(astm[16].rfind("Net Heating Value (Molar)         :\t", 0), 0u);
  // Starts at 2 to skip the opening marker and the heading, and stops before the closing marker,
  // since those lines have no label column.
  for (std::size_t i = 2; i + 1 < astm.size(); ++i) {
    // Counts the label up to and including its first tab. A line without a tab gives npos + 1,
    // which wraps to 0 and fails the check. "Gross Heating Value (Molar)" with 7 spaces, colon and
    // tab makes 36.
    const std::size_t width = astm[i].find('\t') + 1;
    EXPECT_TRUE(width == 40 || width == 36) << astm[i];
  }
  const auto iso = lines(buildEnergyBlock(7, true, units(0, 5, 10)));
  for (std::size_t i = 2; i + 1 < iso.size(); ++i) {
    const std::size_t width = iso[i].find('\t') + 1;
    // In the ISO blocks the heating value and "(Ideal)" labels are one character wider than the
    // others, 41 against 40 with the tab.
    const bool heating = iso[i].find("Heating Value") != std::string::npos || iso[i].find("(Ideal)") != std::string::npos;
    EXPECT_EQ(width, heating ? 41u : 40u) << iso[i];
  }
}

}  // namespace
