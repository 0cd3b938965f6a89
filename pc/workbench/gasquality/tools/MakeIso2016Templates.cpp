// Writes the 20 ISO 6976-2016 standard templates "ISO2016 <combustion>-<reference>.kapp" into a
// folder: 13 natural-gas components, each with the constants of the file's two temperatures read
// from the shipped component-constants tables. Run at build time for the installation's "Default".
//
//   MakeIso2016Templates <constants folder> <output folder>
#include "AnyAppModule.h"
#include "AppFile.h"
#include "CalorificRules.h"
#include "ConstantsFile.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The order fixes the row numbers: component i, counted from 1, is written to row i and takes i as
// its PkID, so moving an entry renumbers the rows.
const std::vector<std::string> kComponents = {"C1",  "C2",  "C3",  "iC4", "nC4", "iC5", "nC5",
                                              "nC6", "nC7", "nC8", "nC9", "N2",  "CO2"};
constexpr double kKelvin = 273.15;

// The indices pick the temperatures written to the template, while k holds constants already read
// for one pair, so the caller must build k from the same two indices.
void fillTemplate(CAnyApp& app, const emconst::Constants& k, int combustion, int reference) {
  using namespace gasquality;
  CAAEnergyMeasurement& em = *app.EM();
  em.MethodMode(kIso2016);
  em.CombustionTemp(EntryTemperature(CombustionEntries(), combustion));
  em.RefTemp(EntryTemperature(ReferenceEntries(kIso2016), reference));
  // Without an entry for this reference, the air and water constants keep the values the
  // application already has.
  if (auto c = ReferenceConstantsAt(kIso2016, reference)) {
    em.Zair(c->zair);
    em.SaturatedWaterConstant(c->saturatedWater);
  }
  em.PWaterConstant(0.25636);
  const auto n = static_cast<std::int16_t>(kComponents.size());
  app.MetTotalComps(n);
  for (std::int16_t i = 1; i <= n; ++i) {
    // The application's rows count from 1 and the vector from 0, so i = 1 reads "C1" and i = 13
    // reads "CO2".
    const std::string& code = kComponents[static_cast<std::size_t>(i - 1)];
    const emconst::RowValues v = k.row(code);
    auto norm = app.NormComp(i);
    norm->Enabled(true);
    norm->PkName(code);
    norm->PkID(i);
    norm->Channel(1);
    auto r = app.EMComp(i);
    r->Enabled(true);
    r->Index(i);
    r->revision(1);
    r->PkName(code);
    r->CompType(0);
    r->MW(v.MW);
    r->SF_iso(v.SF);
    r->Hs_mol_iso(v.HsMol);
    r->Bj(static_cast<std::int16_t>(v.hydrogenAtoms));
  }
  // As the window stores a table of 13 rows and its blank entry row.
  app.SetUnusedNormComp(n + 1);
  // Row 14 is the first unused one in both tables. The energy-meter total counts it (13 + 1 = 14),
  // while MetTotalComps stays at 13.
  app.SetUnusedEMComp(n + 1);
  em.TotalComp(static_cast<std::int16_t>(n + 1));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeIso2016Templates <constants folder> <output folder>\n");
    return 2;
  }
  const std::string constants = argv[1];
  const std::filesystem::path out = argv[2];
  std::string failure;
  // Message text is the only sign of failure looked at after a save. A later message replaces an
  // earlier one.
  AnyApp::SetMessageSink([&failure](const std::string& text, std::int32_t) { failure = text; });
  try {
    std::filesystem::create_directories(out);
    for (int combustion = 0; combustion < 5; ++combustion)
      for (int reference = 0; reference < 4; ++reference) {
        // The subtraction can leave a tail such as 15.5500000001; times 100 it rounds to 1555,
        // which gives 15.55 again.
        const double t1 = gasquality::EntryTemperature(gasquality::CombustionEntries(), combustion) - kKelvin;
        const double t2 =
            gasquality::EntryTemperature(gasquality::ReferenceEntries(gasquality::kIso2016), reference) - kKelvin;
        // Rounded to the tables' column labels (0, 15, 15.55, 20, 25).
        const emconst::Constants k(constants, emconst::Method::Iso2016, std::round(t1 * 100) / 100,
                                   std::round(t2 * 100) / 100);
        AnyApp::InitModule();
        fillTemplate(*AnyApp::GetAnyApp(), k, combustion, reference);
        const std::string file = (out / gasquality::Iso2016TemplateName(combustion, reference)).string();
        AnyApp::SaveAppMethod(file);
        AnyApp::TerminateModule();
        // Checked after TerminateModule, so the module is already closed when this throws. The
        // first failure ends both loops with exit code 1, and files written earlier stay in the
        // folder.
        if (!failure.empty()) throw std::runtime_error(file + ": " + failure);
      }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "MakeIso2016Templates: %s\n", e.what());
    return 1;
  }
  return 0;
}
