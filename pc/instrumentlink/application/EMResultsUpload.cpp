// The energy-metering list, the results upload's last step: which results are asked for follows the
// run's calculation method and the instrument's firmware; every value is a realvalue, stored as a double.
#include "AnyAppModule.h"
#include "AppResultsUpload.h"
#include "Compatibility.h"
#include "MainServer.h"
#include "ResultListRead.h"

#include <array>

namespace AnyApp {

namespace {

using namespace upload;

constexpr const char* kEmResultsOperation = "Upload Application Results";

// Plain pointers without ownership. UploadEMResults holds the root and the settings while they are
// used, and the root holds its two parts.
struct Targets {
  CAnyAppEMResults* root;
  CAnyAppEMISOResults* iso;
  CAnyAppEMBTUResults* btu;
  CAAEnergyMeasurement* settings;
};

// kAlways has two uses: it marks rows wanted for every method, and it is the answer for an unknown
// method, which then gets those 13 rows at most.
enum Family : std::uint8_t { kAlways, kIso, kGpaAstm };
// One bit each, so a row can need several: kNet | kMjm3 is 8 + 4 = 12.
enum Gate : std::uint8_t { kNone = 0, kVolume = 1, kMassMol = 2, kMjm3 = 4, kNet = 8, kIso2016 = 16 };

// One item to ask for, with the conditions for asking and the place its value goes.
struct Row {
  std::uint32_t parmId;
  Family family;
  std::uint8_t gates;
  // A plain function pointer, so the lambdas in the table must capture nothing; the objects come
  // in as the first argument.
  void (*store)(const Targets&, double);
};

// Takes the family as an argument because some root values belong to the ISO methods only. Name is
// used as the member to call, so a misspelt one does not compile.
#define EM_ROOT(id, fam, gates, Name) {id, fam, gates, [](const Targets& t, double v) { t.root->Name(v); }}
#define EM_ISO(id, gates, Name) {id, kIso, gates, [](const Targets& t, double v) { t.iso->Name(v); }}
#define EM_BTU(id, gates, Name) {id, kGpaAstm, gates, [](const Targets& t, double v) { t.btu->Name(v); }}

// In the order the items stand in the list.
const Row kRows[] = {
    EM_ROOT(2262, kAlways, kNone, Compressibility),
    EM_ROOT(2263, kAlways, kNone, MolarMass),
    EM_ROOT(2264, kAlways, kNone, MolarMassRatio),
    EM_ROOT(2265, kAlways, kNone, Wobbe),
    {2102, kAlways, kNone, [](const Targets& t, double v) { t.settings->WaterAmount(v); }},
    EM_ROOT(2313, kAlways, kMassMol, Compressibility_satu),
    EM_ROOT(2314, kAlways, kMassMol, MolarMass_satu),
    EM_ROOT(2315, kAlways, kMassMol, Wobbe_satu),
    EM_ROOT(2318, kAlways, kMassMol, Compressibility_dry),
    EM_ROOT(2319, kAlways, kMassMol, MolarMass_dry),
    EM_ROOT(2320, kAlways, kMassMol, MolarMassRatio_dry),
    EM_ROOT(2321, kAlways, kMassMol, MolarMassRatio_satu),
    EM_ROOT(2322, kAlways, kMassMol, Wobbe_dry),
    EM_ISO(2266, kNone, Hs_r),
    EM_ISO(2267, kNone, Hi_r),
    EM_ISO(2268, kNone, AbsDens_r),
    EM_ISO(2269, kNone, RelDens_r),
    EM_ISO(2271, kNone, WobbeInferior),
    EM_ISO(2325, kMassMol, Hs_r_satu),
    EM_ISO(2326, kMassMol, Hi_r_satu),
    EM_ISO(2327, kMassMol, AbsDens_r_satu),
    EM_ISO(2328, kMassMol, RelDens_r_satu),
    EM_ISO(2329, kMassMol, Wobbe_Inf_satu),
    EM_ISO(2330, kMassMol, AbsDens_i),
    EM_ISO(2331, kMassMol, AbsDens_i_satu),
    EM_ISO(2332, kMassMol, RelDens_i_satu),
    EM_ISO(2333, kMassMol, Hs_mass),
    EM_ISO(2334, kMassMol, Hi_mass),
    EM_ISO(2335, kMassMol, Hs_mass_satu),
    EM_ISO(2336, kMassMol, Hi_mass_satu),
    EM_ISO(2337, kMassMol, Hs_mol),
    EM_ISO(2338, kMassMol, Hi_mol),
    EM_ISO(2339, kMassMol, Hs_mol_satu),
    EM_ISO(2340, kMassMol, Hi_mol_satu),
    EM_ISO(2341, kMassMol, Hs_i),
    EM_ISO(2342, kMassMol, Hi_i),
    EM_ISO(2343, kMassMol, Hs_i_satu),
    EM_ISO(2344, kMassMol, Hi_i_satu),
    // The ideal Wobbe indexes belong to the root, though they travel with the ISO family.
    EM_ROOT(2378, kIso, kMassMol | kIso2016, Wobbe_dry_ideal),
    EM_ROOT(2379, kIso, kMassMol | kIso2016, Wobbe_satu_ideal),
    EM_ROOT(2380, kIso, kMassMol | kIso2016, Wobbe_dry_inf_ideal),
    EM_ROOT(2381, kIso, kMassMol | kIso2016, Wobbe_satu_inf_ideal),
    EM_BTU(2274, kNone, Hv_act),
    EM_BTU(2275, kNone, Hv_dry),
    EM_BTU(2276, kNone, Hv_wet),
    EM_BTU(2277, kNone, SG),
    EM_BTU(2278, kNone, Densitylbft3),
    EM_BTU(2279, kNone, SpecVolume),
    EM_BTU(2280, kNone, Hv_act_MJm3),
    EM_BTU(2374, kMjm3, Hv_dry_MJm3),
    EM_BTU(2376, kMjm3, Hv_wet_MJm3),
    EM_BTU(2281, kNone, Zair),
    EM_BTU(2282, kNone, MWAir),
    EM_BTU(2283, kNone, SFAir),
    EM_BTU(2284, kNone, MWWater),
    EM_BTU(2285, kNone, SFWater),
    EM_BTU(2286, kNone, HvWater),
    EM_BTU(2292, kNet, hv_act_net),
    EM_BTU(2293, kNet, hv_dry_net),
    EM_BTU(2294, kNet, hv_wet_net),
    EM_BTU(2295, kNet, hv_act_MJm3_net),
    EM_BTU(2375, kNet | kMjm3, hv_dry_MJm3_net),
    EM_BTU(2377, kNet | kMjm3, hv_wet_MJm3_net),
    EM_BTU(2311, kVolume, gpm_total),
    EM_BTU(2345, kMassMol, Hv_i_dry),
    EM_BTU(2346, kMassMol, Hv_i_wet),
    EM_BTU(2347, kMassMol, Hv_i),
    EM_BTU(2348, kMassMol, hv_i_net),
    EM_BTU(2349, kMassMol, hv_i_dry_net),
    EM_BTU(2350, kMassMol, hv_i_wet_net),
    EM_BTU(2351, kMassMol, Hv_mass_act),
    EM_BTU(2352, kMassMol, Hv_mol_act),
    EM_BTU(2353, kMassMol, Hv_mass_dry),
    EM_BTU(2354, kMassMol, Hv_mol_dry),
    EM_BTU(2355, kMassMol, Hv_mass_wet),
    EM_BTU(2356, kMassMol, Hv_mol_wet),
    EM_BTU(2357, kMassMol, hv_mass_act_net),
    EM_BTU(2358, kMassMol, hv_mol_act_net),
    EM_BTU(2359, kMassMol, hv_mass_dry_net),
    EM_BTU(2360, kMassMol, hv_mol_dry_net),
    EM_BTU(2361, kMassMol, hv_mass_wet_net),
    EM_BTU(2362, kMassMol, hv_mol_wet_net),
    EM_BTU(2363, kMassMol, SG_dry),
    EM_BTU(2364, kMassMol, SG_wet),
    EM_BTU(2365, kMassMol, Density_lbft3_dry),
    EM_BTU(2366, kMassMol, Density_lbft3_wet),
    EM_BTU(2367, kMassMol, Gas_density_r_act),
    EM_BTU(2368, kMassMol, Gas_density_r_dry),
    EM_BTU(2369, kMassMol, Gas_density_r_wet),
    EM_BTU(2370, kMassMol, SpecificVolume_dry),
    EM_BTU(2371, kMassMol, SpecificVolume_wet),
    EM_BTU(2372, kMassMol, Total_gpm_dry),
    EM_BTU(2373, kMassMol, Total_gpm_wet),
};

#undef EM_ROOT
#undef EM_ISO
#undef EM_BTU

// A check that does not answer true leaves its bit clear, and the rows needing that bit are then
// not asked for.
std::uint8_t openGates() {
  std::uint8_t open = kNone;
  if (Compatibility::CheckVersionGPA_ASTM_VOLUME_FACTOR(etTrueIfValid)) open |= kVolume;
  if (Compatibility::CheckVersionEM_MASS_MOL(etTrueIfValid)) open |= kMassMol;
  if (Compatibility::CheckVersionGPA_ASTM_MJM3(etTrueIfValid)) open |= kMjm3;
  if (Compatibility::CheckVersionGPA_ASTM_NET(etTrueIfValid)) open |= kNet;
  if (Compatibility::CheckVersionISO2016(etTrueIfValid)) open |= kIso2016;
  return open;
}

// Methods 1 and 4 to 7 give kIso, 2 and 3 give kGpaAstm; 0 or 8 and above fall to kAlways, which
// matches neither family's rows.
Family familyOf(std::uint8_t method) {
  switch (method) {
    case 1: case 4: case 5: case 6: case 7: return kIso;
    case 2: case 3: return kGpaAstm;
    default: return kAlways;
  }
}

}  // namespace

// CalcMethod must already hold the run's method when this is called, as it decides the list. The
// rows are filtered into a list, the list is read, and each reply goes to the setter of the row
// that asked for it.
std::int32_t UploadEMResults() {
  const auto em = Required(GetEMResults(), "AnyApp");
  const auto settings = Required(Required(GetAnyApp(), "AnyApp")->EM(), "AnyApp");
  // The references to the parts end with this statement; their pointers stay good because em keeps
  // the root, and the root keeps the same parts. Hence em and settings must stay in scope until
  // the read is done.
  const Targets targets{em.get(), Required(em->ISO(), "AnyApp").get(), Required(em->BTU(), "AnyApp").get(),
                        settings.get()};
  const Family family = familyOf(em->CalcMethod());
  const std::uint8_t open = openGates();

  RequestedList list;
  list.Begin();
  // Runs parallel to the list: element i is the row behind item i. With all gates open the list
  // has 64 items for the GPA and ASTM methods (13 + 51) and 42 for the ISO ones (13 + 29); further
  // rows must still fit kListLength.
  std::array<const Row*, GC::kListLength> rowAt{};
  for (const Row& row : kRows) {
    if (row.family != kAlways && row.family != family) continue;
    // Every bit the row needs must be open. Row 2375 needs 12; with only kNet open, 12 & 8 gives 8
    // and the row is skipped. A row with kNone gives 0 and passes.
    if ((row.gates & open) != row.gates) continue;
    // Must come before Add: until then Count() is the position the new item will get.
    rowAt[static_cast<std::size_t>(list.Count())] = &row;
    list.Add(row.parmId);
  }
  // Counts the replies and relies on Read handing over every item once and in list order.
  int position = 0;
  const std::int32_t status = list.Read(
      [&](const Request&, const ParamList& r, GC::Staging& s) {
        // Moves on with each item, whatever its content; missing one out would store all later
        // values under the wrong row.
        const Row* row = rowAt[static_cast<std::size_t>(position++)];
        const double v = r.realvalue;
        // Row, value and targets are captured by copy, so the stored action does not depend on
        // this call's locals or on the reply record.
        s.Store([=] { row->store(targets, v); });
      },
      kEmResultsOperation);
  // Called for every status, success included, and before the same status goes back to the caller.
  MainServer::ReportReadParamListError(status, -1, list.list(), kEmResultsOperation);
  return status;
}

}  // namespace AnyApp
