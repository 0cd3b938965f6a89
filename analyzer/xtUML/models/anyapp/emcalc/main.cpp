// emcalc: one energy-metering cycle on a gas composition, outside the analyser.
//   emcalc [--method iso1995|iso2016|gost|gpa|astm] [--combustion-temperature C] [--metering-temperature C]
//          [--pressure BAR] [--base-pressure PSIA] [--saturated-water MOLPCT] [--constants DIR]
//          [--all | --method-lines] COMPOSITION_FILE
// Each line of the composition file is a component code of the constants files and its mole percent.
// Prints the figures a user reads (calorific values, Wobbe index, relative density, compressibility)
// under the method's result names; with --all every result reader without an argument, one per line,
// in full precision; with --method-lines the energy-metering settings and constant rows it calculated
// with as method-file lines (paramload), so an analyser can be given exactly the same method.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "AnyAppDomain.h"
#include "DataLock.h"
#include "EmCalcRun.h"
#include "EnergyMetering.h"
#include "ModelTimers.h"
#include "xtUMLMain.h"

#ifndef EMCALC_CONSTANTS_DIR
// Relative to the working directory; a definition given by the build replaces it, and --constants
// overrides either at run time.
#define EMCALC_CONSTANTS_DIR "data/component-constants"
#endif

namespace {

using emconst::Method;

// Exit status 2 marks a wrong command line, while main() returns 1 when the files or the
// calculation fail. Being noreturn lets callers use it in branches that would otherwise have to
// return a value.
[[noreturn]] void usage(const std::string& why) {
  std::cerr << "emcalc: " << why << "\n"
            << "usage: emcalc [--method iso1995|iso2016|gost|gpa|astm] [--combustion-temperature C] "
               "[--metering-temperature C] [--pressure BAR] [--base-pressure PSIA] [--saturated-water MOLPCT] "
               "[--constants DIR] [--all | --method-lines] COMPOSITION_FILE\n";
  std::exit(2);
}

// For option values only: a bad number ends the program through usage(), unlike the exceptions
// readComposition() throws for bad file content.
double number(const std::string& text, const std::string& what) {
  std::size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stod accepts a numeric prefix as well as inf and nan, so both the consumed length and
  // finiteness are tested: 15C consumes 2 of 3 characters and is refused. Negative numbers pass,
  // which temperatures need.
  if (text.empty() || used != text.size() || !std::isfinite(v)) usage(what + " is not a number: '" + text + "'");
  return v;
}

// Keeps the order of the file, since a component's position becomes its index in the domain. The
// codes are checked against the constants here so that an unknown one is reported with its file
// and line.
emconst::Composition readComposition(const std::string& path, const emconst::Constants& constants) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  emconst::Composition gas;
  std::string line;
  int n = 0;
  double sum = 0;
  while (std::getline(in, line)) {
    // Counted before blank lines are skipped, so messages give the line number an editor shows.
    ++n;
    std::istringstream fields(line);
    std::string code, value, extra;
    if (!(fields >> code)) continue;
    const std::string where = path + ":" + std::to_string(n);
    // Exactly two words are allowed: a missing percentage and a third word are both refused.
    if (!(fields >> value) || (fields >> extra)) throw std::runtime_error(where + ": expected CODE PERCENT");
    if (!constants.has(code)) throw std::runtime_error(where + ": unknown component code '" + code + "'");
    std::size_t used = 0;
    double pct = 0;
    try {
      pct = std::stod(value, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // An extracted word is never empty, so a failed conversion, which leaves used at 0, is caught
    // by the length test.
    if (used != value.size() || !std::isfinite(pct) || pct < 0) {
      throw std::runtime_error(where + ": '" + value + "' is not a mole percent");
    }
    gas.emplace_back(code, pct);
    sum += pct;
  }
  if (gas.empty()) throw std::runtime_error(path + ": no components");
  // The tolerance allows for rounded percentages: a sum of 99.995 passes and 99.98 is refused. The
  // values are passed on as read, without being rescaled to 100.
  if (std::fabs(sum - 100.0) > 0.01) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", sum);
    throw std::runtime_error(path + ": mole percents sum to " + std::string(buf) + ", not 100");
  }
  return gas;
}

// Seventeen significant digits are enough to read the same double back.
void print(const char* name, double value) { std::printf("%s %.17g\n", name, value); }

// The switch has no default, so a compiler can warn when a new method lacks a title; the question
// mark after it covers values outside the enumeration.
const char* methodTitle(Method m) {
  switch (m) {
    case Method::Iso1995: return "ISO 6976:1995";
    case Method::Iso2016: return "ISO 6976:2016";
    case Method::Gost: return "GOST";
    case Method::Gpa: return "GPA 2172";
    case Method::Astm: return "ASTM D3588";
  }
  return "?";
}

// The figures a user asks for, under the result names of the method's family (the names --all,
// the analyser's readers and the README use).
void printSummary(const emconst::RunSettings& s) {
  const bool btu = emconst::isBtuMethod(s.method);
  if (btu) {
    std::printf("%s, base pressure %g psia; heating values and Wobbe index in Btu/ft3\n", methodTitle(s.method),
                s.basePressurePsia);
  } else {
    std::printf("%s, combustion %g degC, metering %g degC, %g bar; calorific values and Wobbe index in MJ/m3\n",
                methodTitle(s.method), s.combustionCelsius, s.meteringCelsius, s.pressureBar);
  }
  // One declaration defines two tables of the same unnamed struct, pairing each printed name with
  // the function that reads it. The readers are called only when the rows are printed, so they
  // give the domain's state after the cycle.
  const struct {
    const char* name;
    r_t (*read)();
    const char* meaning;
  } iso[] = {{"ISOHs", ANYAPP_EM_RSLT_op_ReadISOHs, "superior calorific value"},
             {"ISOHi", ANYAPP_EM_RSLT_op_ReadISOHi, "inferior calorific value"},
             {"EMWobbe", ANYAPP_EM_RSLT_op_ReadEMWobbe, "Wobbe index (superior)"},
             {"ISOWobbeInferior", ANYAPP_EM_RSLT_op_ReadISOWobbeInferior, "Wobbe index (inferior)"},
             {"ISORelDensity", ANYAPP_EM_RSLT_op_ReadISORelDensity, "relative density"},
             {"EMCompressibility", ANYAPP_EM_RSLT_op_ReadEMCompressibility, "compressibility factor"}},
    gpa[] = {{"BTUHvAct", ANYAPP_EM_RSLT_op_ReadBTUHvAct, "gross heating value (superior)"},
             {"BTUhvAct", ANYAPP_EM_RSLT_op_ReadBTUhvAct, "net heating value (inferior)"},
             {"EMWobbe", ANYAPP_EM_RSLT_op_ReadEMWobbe, "Wobbe index (gross)"},
             {"BTUSG", ANYAPP_EM_RSLT_op_ReadBTUSG, "relative density (specific gravity)"},
             {"EMCompressibility", ANYAPP_EM_RSLT_op_ReadEMCompressibility, "compressibility factor"}};
  // The parameter is generic because the tables have different lengths, 6 and 5; taking them by
  // reference keeps the array type that the range loop needs.
  auto show = [](const auto& rows) {
    for (const auto& r : rows) std::printf("%-18s %12.6f  %s\n", r.name, r.read(), r.meaning);
  };
  if (btu) show(gpa);
  else show(iso);
  std::printf("(every result: emcalc --all ...)\n");
}

// Writes one method-file line with a real value. The step is 0 for a setting and the row number,
// from 1, for a constant: param(2110, 0, 60.0) prints "param 2110 0 0 0 60".
void param(unsigned number, int step, double value) { std::printf("param %u 0 0 %d %.17g\n", number, step, value); }

// The settings and rows under their 6120 parameter numbers; the row count is emptied first so that
// the rows are created in order.
void printMethodLines() {
  // The values are read back from the domain, not taken from the command line, so the output shows
  // what the domain holds after configure(). Settings of every family are listed whatever the
  // method.
  const struct {
    unsigned number;
    r_t (*read)();
  } settings[] = {{2103, ANYAPP_EM_METBRG_op_ReadISORefPressure},   {2104, ANYAPP_EM_METBRG_op_ReadISORefTemperature},
                  {2105, ANYAPP_EM_METBRG_op_ReadISOBasePressure},  {2106, ANYAPP_EM_METBRG_op_ReadISOBaseTemperature},
                  {2107, ANYAPP_EM_METBRG_op_ReadISOZAir},          {2145, ANYAPP_EM_METBRG_op_ReadISOSaturatedWaterConc},
                  {2149, ANYAPP_EM_METBRG_op_ReadISOCombustionTemperature},
                  {2108, ANYAPP_EM_METBRG_op_ReadGPAHvRefPressure}, {2109, ANYAPP_EM_METBRG_op_ReadGPABasePressure},
                  {2110, ANYAPP_EM_METBRG_op_ReadGPABaseTemperature}, {2111, ANYAPP_EM_METBRG_op_ReadGPA_Pwater},
                  {2112, ANYAPP_EM_METBRG_op_ReadGPASaturatedWaterConc},
                  {2113, ANYAPP_EM_METBRG_op_ReadASTMHvRefPressure}, {2114, ANYAPP_EM_METBRG_op_ReadASTMBasePressure},
                  {2115, ANYAPP_EM_METBRG_op_ReadASTMBaseTemperature}, {2116, ANYAPP_EM_METBRG_op_ReadASTM_Pwater},
                  {2117, ANYAPP_EM_METBRG_op_ReadASTMSaturatedWaterConc}};
  // These readers take a row number, unlike those above, which is why they need a table of their
  // own.
  const struct {
    unsigned number;
    r_t (*read)(i_t);
  } constants[] = {{2119, ANYAPP_EM_CONSTS_op_ReadEM_MW},         {2120, ANYAPP_EM_CONSTS_op_ReadISO_Hs},
                   {2121, ANYAPP_EM_CONSTS_op_ReadISO_Hi},        {2122, ANYAPP_EM_CONSTS_op_ReadISO_SF},
                   {2123, ANYAPP_EM_CONSTS_op_ReadISO_Density},   {2124, ANYAPP_EM_CONSTS_op_ReadGPA_Hv},
                   {2125, ANYAPP_EM_CONSTS_op_ReadGPA_SF},        {2126, ANYAPP_EM_CONSTS_op_ReadASTM_Hv},
                   {2127, ANYAPP_EM_CONSTS_op_ReadASTM_SF},       {2131, ANYAPP_EM_CONSTS_op_ReadGPA_hv},
                   {2132, ANYAPP_EM_CONSTS_op_ReadASTM_hv},       {2133, ANYAPP_EM_CONSTS_op_ReadGPA_VolumeFactor},
                   {2134, ANYAPP_EM_CONSTS_op_ReadASTM_VolumeFactor}, {2135, ANYAPP_EM_CONSTS_op_ReadISO_Hs_mass},
                   {2136, ANYAPP_EM_CONSTS_op_ReadISO_Hi_mass},   {2137, ANYAPP_EM_CONSTS_op_ReadISO_Hs_mol},
                   {2138, ANYAPP_EM_CONSTS_op_ReadISO_Hi_mol},    {2139, ANYAPP_EM_CONSTS_op_ReadGPA_Hv_mass},
                   {2140, ANYAPP_EM_CONSTS_op_ReadGPA_hv_mass},   {2141, ANYAPP_EM_CONSTS_op_ReadASTM_Hv_mass},
                   {2142, ANYAPP_EM_CONSTS_op_ReadASTM_hv_mass},  {2143, ANYAPP_EM_CONSTS_op_ReadASTM_Hv_mol},
                   {2144, ANYAPP_EM_CONSTS_op_ReadASTM_hv_mol}};
  // The method, the row count, the indexes, the flags and the hydrogen count are integers and are
  // printed directly, whereas param() writes reals.
  std::printf("param 2100 0 0 0 %d\n", static_cast<int>(ANYAPP_EM_METBRG_op_ReadEMCalcMet()));
  for (const auto& s : settings) param(s.number, 0, s.read());
  std::printf("param 2101 0 0 0 0\n");
  const i_t rows = ANYAPP_EM_METBRG_op_ReadEMTotalComponents();
  for (i_t n = 1; n <= rows; ++n) {
    // The index leads each row's lines, the same order in which writeRow() fills a row.
    std::printf("param 2118 0 0 %d %d\n", static_cast<int>(n), static_cast<int>(ANYAPP_EM_CONSTS_op_ReadEM_IndexNormMet(n)));
    for (const auto& c : constants) param(c.number, n, c.read(n));
    std::printf("param 2128 0 0 %d %d\n", static_cast<int>(n), static_cast<int>(ANYAPP_EM_CONSTS_op_ReadEM_IsWater(n)));
    std::printf("param 2129 0 0 %d %d\n", static_cast<int>(n), static_cast<int>(ANYAPP_EM_CONSTS_op_ReadEM_IsAir(n)));
    std::printf("param 2148 0 0 %d %d\n", static_cast<int>(n), static_cast<int>(ANYAPP_EM_CONSTS_op_ReadISO_BJ(n)));
  }
}

}  // namespace

// Works in three stages: read the options, settle the defaults that depend on the method, then
// load the files and run. The second stage has to wait for the whole command line because --method
// may follow the options it affects. It returns 0 on success and 1 when loading, configuring or
// calculating throws.
int main(int argc, char** argv) {
  emconst::RunSettings settings;
  std::string dir = EMCALC_CONSTANTS_DIR, file;
  // The two Given flags tell an explicit value from an untouched default: with GOST,
  // --metering-temperature 0 stays 0, while leaving the option out gives 20.
  bool meteringGiven = false, waterGiven = false, methodLines = false, all = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Advancing the captured loop index consumes the value, so the loop does not see it as an
    // argument of its own. A leading minus is therefore fine in a value: --combustion-temperature
    // -5 reads -5.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--method") {
      const std::string m = value();
      if (m == "iso1995") settings.method = Method::Iso1995;
      else if (m == "iso2016") settings.method = Method::Iso2016;
      else if (m == "gost") settings.method = Method::Gost;
      else if (m == "gpa") settings.method = Method::Gpa;
      else if (m == "astm") settings.method = Method::Astm;
      else usage("unknown method '" + m + "'");
    } else if (arg == "--combustion-temperature") {
      settings.combustionCelsius = number(value(), arg);
    } else if (arg == "--metering-temperature") {
      settings.meteringCelsius = number(value(), arg);
      meteringGiven = true;
    } else if (arg == "--pressure") {
      settings.pressureBar = number(value(), arg);
    } else if (arg == "--base-pressure") {
      settings.basePressurePsia = number(value(), arg);
    } else if (arg == "--saturated-water") {
      settings.saturatedWaterConc = number(value(), arg);
      waterGiven = true;
    } else if (arg == "--method-lines") {
      methodLines = true;
    } else if (arg == "--all") {
      all = true;
    } else if (arg == "--constants") {
      dir = value();
    } else if (!arg.empty() && arg[0] == '-') {
      // This test comes after the known options and before the file name, so a mistyped option is
      // reported instead of being opened as a composition file.
      usage("unknown option " + arg);
    } else if (file.empty()) {
      file = arg;
    } else {
      usage("one composition file only");
    }
  }
  // Checked after the loop because the file name may stand anywhere among the options.
  if (file.empty()) usage("no composition file");
  if (all && methodLines) usage("--all or --method-lines, not both");
  // GOST practice: 25 degC combustion, 20 degC metering.
  if (settings.method == Method::Gost && !meteringGiven) settings.meteringCelsius = 20.0;
  // The default method's saturated water content of GPA and ASTM.
  if (emconst::isBtuMethod(settings.method) && !waterGiven) settings.saturatedWaterConc = kBtuSaturatedWater;
  try {
    // Built with the same method and temperatures that configure() receives below, as the two must
    // agree. It comes before the domain is started, so a missing table or a bad composition ends
    // the run early.
    const emconst::Constants constants(dir, settings.method, settings.combustionCelsius, settings.meteringCelsius);
    const emconst::Composition gas = readComposition(file, constants);
    // The runtime's start (timers, the data lock taken by this thread) without the callout's console
    // line: the results are all this program prints.
    TIM_init();
    // The lock has to be initialised before this thread can take it, and it is taken before the
    // domain is started.
    InitDataLock();
    TakeDataLock();
    // The domain is registered first so that it is known when the domains are initialised;
    // configure() and runCycle() both need its instances.
    ANYAPP_RegisterDomain();
    Escher_RuntimeInit();
    Escher_InitializeDomains();
    emconst::configure(constants, settings, gas);
    // The method lines depend only on what configure() wrote, so no cycle is run for them.
    if (methodLines) {
      printMethodLines();
      return 0;
    }
    emconst::runCycle(gas);
  } catch (const std::exception& e) {
    // The message goes to standard error, which keeps it out of results redirected to a file.
    std::cerr << "emcalc: " << e.what() << "\n";
    return 1;
  }
  if (!all) {
    printSummary(settings);
    return 0;
  }
  // The results stay in the domain after the cycle, so they can still be read here, outside the
  // try block.
  std::printf("EMActiveMethod %d\n", static_cast<int>(ANYAPP_EM_RSLT_op_ReadEMActiveMethod()));
  std::printf("EMTotalComps %d\n", static_cast<int>(ANYAPP_EM_RSLT_op_ReadEMTotalComps()));
// The list macro applies this to each of its entries, and NAME supplies both the printed label and
// the reader's name: an entry ISOHs becomes print("ISOHs", ANYAPP_EM_RSLT_op_ReadISOHs()). CLASS
// and FIELD belong to the list's format and are not used here.
#define EMCALC_PRINT(NAME, CLASS, FIELD) print(#NAME, ANYAPP_EM_RSLT_op_Read##NAME());
  ANYAPP_EM_RSLT_REALS(EMCALC_PRINT)
#undef EMCALC_PRINT
  print("EMDryZmix", ANYAPP_EM_RSLT_op_ReadEMDryZmix());
  print("EMDryMolarMass", ANYAPP_EM_RSLT_op_ReadEMDryMolarMass());
  print("EMDryMolarMassRatio", ANYAPP_EM_RSLT_op_ReadEMDryMolarMassRatio());
  print("EMDryWobbe", ANYAPP_EM_RSLT_op_ReadEMDryWobbe());
  return 0;
}
