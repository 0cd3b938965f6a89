// Writes the standard application templates into a folder, each with 13 natural-gas components and
// their constants read from the shipped component-constants tables: the calorific power window's 20
// ISO 6976-2016 templates "ISO2016 <combustion>-<reference>.kapp", and the application wizard's
// ISO 6976:1995 and GPA templates ("ISO 15-0.kapp", "GPA 14.696 Psi.kapp", ...). The wizard's GOST
// and ASTM templates are not written: no GOST constants are shipped, and the ASTM table lacks the
// net heating values of n-heptane to n-nonane.
// Run at build time for the installation's "Default".
//
//   MakeStandardTemplates <constants folder> <output folder>
#include "AnyAppModule.h"
#include "AppFile.h"
#include "CalorificRules.h"
#include "ConstantsFile.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kComponents = {"C1",  "C2",  "C3",  "iC4", "nC4", "iC5", "nC5",
                                              "nC6", "nC7", "nC8", "nC9", "N2",  "CO2"};
constexpr double kKelvin = 273.15;
// The GPA and ASTM constants are those of 60 degF and 14.696 psia.
constexpr double kBtuBaseTemperature = 60.0;
constexpr double kBtuPressure = 14.696;

using RowFill = std::function<void(CAAEMCompConstRec&, const emconst::RowValues&)>;

// The components, named and enabled in the normalisation and energy-meter tables, each energy-meter
// row filled by `fill` from its constants.
void fillComponents(CAnyApp& app, const emconst::Constants& k, const RowFill& fill) {
  const auto n = static_cast<std::int16_t>(kComponents.size());
  app.MetTotalComps(n);
  for (std::int16_t i = 1; i <= n; ++i) {
    const std::string& code = kComponents[static_cast<std::size_t>(i - 1)];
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
    fill(*r, k.row(code));
  }
  // As the window stores a table of 13 rows and its blank entry row.
  app.SetUnusedNormComp(n + 1);
  app.SetUnusedEMComp(n + 1);
  app.EM()->TotalComp(static_cast<std::int16_t>(n + 1));
}

// Combustion and reference temperatures (kelvin) of an ISO method, with the reference list's constants.
void isoConditions(CAAEnergyMeasurement& em, std::int16_t method, double combustion, double reference) {
  em.MethodMode(method);
  em.CombustionTemp(combustion);
  em.RefTemp(reference);
  if (auto c = workbench::gasquality::ReferenceConstantsAt(method, workbench::gasquality::RefTempIndex(reference, method))) {
    em.Zair(c->zair);
    em.SaturatedWaterConstant(c->saturatedWater);
  }
}

void iso2016(CAnyApp& app, const emconst::Constants& k, double combustion, double reference) {
  isoConditions(*app.EM(), workbench::gasquality::kIso2016, combustion, reference);
  app.EM()->PWaterConstant(0.25636);
  fillComponents(app, k, [](CAAEMCompConstRec& r, const emconst::RowValues& v) {
    r.MW(v.MW);
    r.SF_iso(v.SF);
    r.Hs_mol_iso(v.HsMol);
    r.Bj(static_cast<std::int16_t>(v.hydrogenAtoms));
  });
}

void iso1995(CAnyApp& app, const emconst::Constants& k, double combustion, double reference) {
  isoConditions(*app.EM(), workbench::gasquality::kIso1995, combustion, reference);
  fillComponents(app, k, [](CAAEMCompConstRec& r, const emconst::RowValues& v) {
    r.MW(v.MW);
    r.SF_iso(v.SF);
    r.Hs_iso(v.Hs);
    r.Hi_iso(v.Hi);
    r.Density(v.Density);
    r.Hs_mol_iso(v.HsMol);
    r.Hi_mol_iso(v.HiMol);
    r.Hs_m_iso(v.HsMass);
    r.Hi_m_iso(v.HiMass);
  });
}

void btuConditions(CAAEnergyMeasurement& em, std::int16_t method) {
  em.MethodMode(method);
  em.BaseTemp(kBtuBaseTemperature);
  em.BasePressure(kBtuPressure);
  em.RefPressure(kBtuPressure);
}

void gpa(CAnyApp& app, const emconst::Constants& k) {
  btuConditions(*app.EM(), workbench::gasquality::kGpa2172);
  fillComponents(app, k, [](CAAEMCompConstRec& r, const emconst::RowValues& v) {
    r.MW(v.MW);
    r.SF_gpa(v.SF);
    r.Hv_gpa_gross(v.Hv);
    r.hv_gpa_net(v.hv);
    r.Hv_m_gpa_gross(v.HvMass);
    r.Hv_m_gpa_net(v.hvMass);
    r.gpa_volume_factor(v.VolumeFactor);
  });
}

// Rounded to the tables' column labels (0, 15, 15.55, 20, 25).
double celsius(double kelvin) { return std::round((kelvin - kKelvin) * 100) / 100; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeStandardTemplates <constants folder> <output folder>\n");
    return 2;
  }
  const std::string constants = argv[1];
  const std::filesystem::path out = argv[2];
  std::string failure;
  AnyApp::SetMessageSink([&failure](const std::string& text, std::int32_t) { failure = text; });
  const auto write = [&](const std::string& name, const std::function<void(CAnyApp&)>& fill) {
    AnyApp::InitModule();
    fill(*AnyApp::GetAnyApp());
    const std::string file = (out / name).string();
    AnyApp::SaveAppMethod(file);
    AnyApp::TerminateModule();
    if (!failure.empty()) throw std::runtime_error(file + ": " + failure);
  };
  try {
    std::filesystem::create_directories(out);
    for (int combustion = 0; combustion < 5; ++combustion)
      for (int reference = 0; reference < 4; ++reference) {
        const double t1 = workbench::gasquality::EntryTemperature(workbench::gasquality::CombustionEntries(), combustion);
        const double t2 = workbench::gasquality::EntryTemperature(workbench::gasquality::ReferenceEntries(workbench::gasquality::kIso2016), reference);
        const emconst::Constants k(constants, emconst::Method::Iso2016, celsius(t1), celsius(t2));
        write(workbench::gasquality::Iso2016TemplateName(combustion, reference), [&](CAnyApp& app) { iso2016(app, k, t1, t2); });
      }
    // The wizard's ISO templates: "ISO <combustion>-<reference>.kapp" in degrees Celsius.
    for (const auto& [t1, t2] : std::vector<std::pair<int, int>>{{0, 0}, {15, 0}, {15, 15}, {20, 20}, {25, 0}, {25, 20}}) {
      const emconst::Constants k(constants, emconst::Method::Iso1995, t1, t2);
      write("ISO " + std::to_string(t1) + "-" + std::to_string(t2) + ".kapp",
            [&](CAnyApp& app) { iso1995(app, k, t1 + kKelvin, t2 + kKelvin); });
    }
    const emconst::Constants gpaConstants(constants, emconst::Method::Gpa, 0, 0);
    write("GPA 14.696 Psi.kapp", [&](CAnyApp& app) { gpa(app, gpaConstants); });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "MakeStandardTemplates: %s\n", e.what());
    return 1;
  }
  return 0;
}
