// The stream results upload: one list of values and alarm states (blocks A-E, sized by the gates
// and the alarm records once per call), then the stream concentrations of every peak with a
// normalisation component, in lists of whole pairs.
#include "StreamResults.h"

#include "AnyAppModule.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "ResultListRead.h"
#include "SiteInfoModule.h"

#include <limits>
#include <unordered_map>
#include <vector>

namespace AnyApp {

namespace {

using namespace upload;

const char* const kStreamOperation = "Upload Stream Specific Application Results";

constexpr std::uint32_t kStreamAlarm = 2402, kStreamUnnormConc = 2400, kStreamNormConc = 2401;
// Concentrations travel as pairs; a list takes whole pairs below the client library's limit.
constexpr int kConcentrationListItems = kMaxListItems - kMaxListItems % 2;

// The setters are plain function pointers and cannot capture anything, so all they write to, and
// the stream number, reaches them through this struct.
struct Targets {
  ComRef<CAnyAppSampleResults> s;
  ComRef<CAnyAppEMResults> em;
  ComRef<CAnyAppEMISOResults> iso;
  ComRef<CAnyAppEMBTUResults> btu;
  std::int16_t stream;
};

using Setter = void (*)(const Targets&, const Request&, const ParamList&);
// One row serves two purposes: buildStreamList asks for parmId, and setters() finds the function
// that stores the answer.
struct Entry {
  std::uint32_t parmId;
  Setter set;
};

// The lambda captures nothing, which is what lets it convert to the Setter function pointer.
#define IL_STREAM_REAL(obj, Prop) \
  [](const Targets& t, const Request&, const ParamList& p) { t.obj->Prop(p.realvalue); }
// For one value that belongs in two result objects, such as 2408, which goes to both iso and btu.
#define IL_STREAM_REAL2(obj1, Prop1, obj2, Prop2)            \
  [](const Targets& t, const Request&, const ParamList& p) { \
    t.obj1->Prop1(p.realvalue);                              \
    t.obj2->Prop2(p.realvalue);                              \
  }

// Asked for whatever the gates say. The order of the rows sets only the order of the requests,
// since answers are matched by parameter number; 2481 and 2483 can therefore stand after 2417.
const Entry kBlockA[] = {
    {2403,
     [](const Targets& t, const Request&, const ParamList& p) {
       // The stream number comes from the call, not from the reply, and is stored together with
       // the alarm state that belongs to it.
       t.s->SpecificStream(t.stream);
       t.s->StreamAlarmStatus(IsSet(p));
     }},
    {2418, IL_STREAM_REAL(s, StreamTotalESTD)},
    {2404, IL_STREAM_REAL(em, StreamCompressibility)},
    {2405, IL_STREAM_REAL(em, StreamWobbe)},
    {2406, IL_STREAM_REAL(iso, StreamHs_r)},
    {2407, IL_STREAM_REAL(iso, StreamHi_r)},
    {2408, IL_STREAM_REAL2(iso, StreamAbsDens_r, btu, StreamGas_density_r_act)},
    {2409, IL_STREAM_REAL(iso, StreamRelDens_r)},
    {2410, IL_STREAM_REAL(iso, StreamWobbeInferior)},
    {2411, IL_STREAM_REAL(btu, StreamHv_act)},
    {2412, IL_STREAM_REAL(btu, StreamHv_dry)},
    {2413, IL_STREAM_REAL(btu, StreamHv_wet)},
    {2414, IL_STREAM_REAL(btu, StreamSG)},
    {2415, IL_STREAM_REAL(btu, StreamDensitylbft3)},
    {2416, IL_STREAM_REAL(btu, StreamSpecVolume)},
    {2417, IL_STREAM_REAL(btu, StreamHv_act_MJm3)},
    {2481, IL_STREAM_REAL(btu, StreamHv_dry_MJm3)},
    {2483, IL_STREAM_REAL(btu, StreamHv_wet_MJm3)},
};

const Entry kBlockB[] = {
    {2419, IL_STREAM_REAL(btu, Streamhv_act_net)},      {2420, IL_STREAM_REAL(btu, Streamhv_dry_net)},
    {2421, IL_STREAM_REAL(btu, Streamhv_wet_net)},      {2422, IL_STREAM_REAL(btu, Streamhv_act_MJm3_net)},
    {2482, IL_STREAM_REAL(btu, Streamhv_dry_MJm3_net)}, {2484, IL_STREAM_REAL(btu, Streamhv_wet_MJm3_net)},
};

const Entry kBlockC[] = {
    {2423, IL_STREAM_REAL(em, StreamMolarMass)},
    {2424, IL_STREAM_REAL(em, StreamCompressibility_dry)},
    {2425, IL_STREAM_REAL(em, StreamWobbe_dry)},
    {2426, IL_STREAM_REAL(em, StreamMolarMass_dry)},
    {2427, IL_STREAM_REAL(em, StreamCompressibility_satu)},
    {2428, IL_STREAM_REAL(em, StreamWobbe_satu)},
    {2429, IL_STREAM_REAL(em, StreamMolarMass_satu)},
    {2430, IL_STREAM_REAL(iso, StreamHs_i)},
    {2431, IL_STREAM_REAL(iso, StreamHi_i)},
    {2432, IL_STREAM_REAL(iso, StreamHs_mol)},
    {2433, IL_STREAM_REAL(iso, StreamHi_mol)},
    {2434, IL_STREAM_REAL(iso, StreamHs_mass)},
    {2435, IL_STREAM_REAL(iso, StreamHi_mass)},
    {2436, IL_STREAM_REAL(iso, StreamHs_i_satu)},
    {2437, IL_STREAM_REAL(iso, StreamHi_i_satu)},
    {2438, IL_STREAM_REAL(iso, StreamHs_mol_satu)},
    {2439, IL_STREAM_REAL(iso, StreamHi_mol_satu)},
    {2440, IL_STREAM_REAL(iso, StreamHs_mass_satu)},
    {2441, IL_STREAM_REAL(iso, StreamHi_mass_satu)},
    {2442, IL_STREAM_REAL(iso, StreamAbsDens_i)},
    {2443, IL_STREAM_REAL(em, StreamMolarMassRatio)},
    {2444, IL_STREAM_REAL(btu, StreamDensity_lbft3_dry)},
    {2445, IL_STREAM_REAL(em, StreamMolarMassRatio_dry)},
    {2446, IL_STREAM_REAL(btu, StreamGas_density_r_dry)},
    {2447, IL_STREAM_REAL(btu, StreamSG_dry)},
    {2448, IL_STREAM_REAL2(iso, StreamAbsDens_i_satu, btu, StreamDensity_lbft3_wet)},
    {2449, IL_STREAM_REAL2(iso, StreamRelDens_i_satu, em, StreamMolarMassRatio_satu)},
    {2450, IL_STREAM_REAL2(iso, StreamAbsDens_r_satu, btu, StreamGas_density_r_wet)},
    {2451, IL_STREAM_REAL2(iso, StreamRelDens_r_satu, btu, StreamSG_wet)},
    {2452, IL_STREAM_REAL(iso, StreamWobbe_Inf_satu)},
    {2453, IL_STREAM_REAL(btu, StreamHv_i)},
    {2454, IL_STREAM_REAL(btu, Streamhv_i_net)},
    {2455, IL_STREAM_REAL(btu, StreamHv_mol)},
    {2456, IL_STREAM_REAL(btu, Streamhv_mol_net)},
    {2457, IL_STREAM_REAL(btu, StreamHv_mass)},
    {2458, IL_STREAM_REAL(btu, Streamhv_mass_net)},
    {2459, IL_STREAM_REAL(btu, StreamHv_i_dry)},
    {2460, IL_STREAM_REAL(btu, Streamhv_i_dry_net)},
    {2461, IL_STREAM_REAL(btu, StreamHv_mol_dry)},
    {2462, IL_STREAM_REAL(btu, Streamhv_mol_dry_net)},
    {2463, IL_STREAM_REAL(btu, StreamHv_mass_dry)},
    {2464, IL_STREAM_REAL(btu, Streamhv_mass_dry_net)},
    {2465, IL_STREAM_REAL(btu, StreamHv_i_wet)},
    {2466, IL_STREAM_REAL(btu, Streamhv_i_wet_net)},
    {2467, IL_STREAM_REAL(btu, StreamHv_mol_wet)},
    {2468, IL_STREAM_REAL(btu, Streamhv_mol_wet_net)},
    {2469, IL_STREAM_REAL(btu, StreamHv_mass_wet)},
    {2470, IL_STREAM_REAL(btu, Streamhv_mass_wet_net)},
    {2471, IL_STREAM_REAL(btu, StreamTotal_gpm)},
    {2472, IL_STREAM_REAL(btu, StreamSpecificVolume_dry)},
    {2473, IL_STREAM_REAL(btu, StreamTotal_gpm_dry)},
    {2474, IL_STREAM_REAL(btu, StreamSpecificVolume_wet)},
    {2475, IL_STREAM_REAL(btu, StreamTotal_gpm_wet)},
    {2476, IL_STREAM_REAL(iso, StreamHs_r_satu)},
    {2477, IL_STREAM_REAL(iso, StreamHi_r_satu)},
    {2478,
     [](const Targets& t, const Request&, const ParamList& p) {
       // A unit code outside 16 bits has no meaning in the field: stored as 0.
       t.em->StreamCalorieUnit(ValueOrZero<std::int16_t>(static_cast<std::int64_t>(p.intvalue)));
     }},
    {2479, IL_STREAM_REAL(em, StreamWatMolar)},
    {2480, IL_STREAM_REAL(iso, StreamWatMolar_satu)},
};

const Entry kBlockD[] = {
    {2491, IL_STREAM_REAL(em, StreamWobbe_dry_ideal)},
    {2492, IL_STREAM_REAL(em, StreamWobbe_satu_ideal)},
    {2493, IL_STREAM_REAL(em, StreamWobbe_dry_inf_ideal)},
    {2494, IL_STREAM_REAL(em, StreamWobbe_satu_inf_ideal)},
};

#undef IL_STREAM_REAL
#undef IL_STREAM_REAL2

// Alarm k at index k; an index outside the field (alarm 38) is ignored by the result object.
void setStreamAlarm(const Targets& t, const Request& asked, const ParamList& p) {
  // The index is the step that was asked for, not one taken from the reply, so an answer lands on
  // the alarm its request named.
  t.s->StreamAlarmParms(static_cast<std::int32_t>(asked.step), IsSet(p));
}

// Every parameter of the stream list with its targets.
const std::unordered_map<std::uint32_t, Setter>& setters() {
  // Holds all blocks regardless of the gates, so every parameter that buildStreamList can ask for
  // has a setter here.
  static const std::unordered_map<std::uint32_t, Setter> table = [] {
    std::unordered_map<std::uint32_t, Setter> t;
    const auto add = [&](const auto& block) {
      // emplace keeps the first entry for a key, so a parameter number repeated in a later block
      // would silently keep its earlier setter. A number must therefore appear in one block only.
      for (const Entry& e : block) t.emplace(e.parmId, e.set);
    };
    add(kBlockA);
    add(kBlockB);
    add(kBlockC);
    add(kBlockD);
    t.emplace(kStreamAlarm, &setStreamAlarm);
    return t;
  }();
  return table;
}

// The stream list for the gates and the alarm records (clamped to 0-38): blocks A to E.
void buildStreamList(RequestedList& list, std::uint32_t channel, const StreamGates& gates, std::int32_t alarms) {
  const auto append = [&](const auto& block) {
    for (const Entry& e : block) list.Add(e.parmId, channel);
  };
  append(kBlockA);
  if (gates.net) append(kBlockB);
  // Block D is nested in this test, so gates filled in by hand with iso2016 but without massMol
  // ask for neither block.
  if (gates.massMol) {
    append(kBlockC);
    if (gates.iso2016) append(kBlockD);
  }
  const int a = ClampCount(alarms, kMaxAlarms);
  // Steps count from 1: three alarm records give requests with steps 1, 2 and 3, and a count of 0
  // gives none.
  for (int k = 1; k <= a; ++k) list.Add(kStreamAlarm, channel, static_cast<std::uint32_t>(k));
}

// A list in which only some items failed still counts as served, so the lists after it are worth
// sending.
bool servedAsList(std::int32_t status) { return status == 0 || status == GC::kListItemFailure; }

// The peaks p = first .. last - 1 whose concentrations one list carries.
struct ConcentrationList {
  int first = 0;
  int last = 0;
  // Counts requests, not peaks: each peak with a component adds two.
  int items = 0;
};

// Works in two passes: the first notes each peak's component and cuts the peaks into ranges that
// fit one list, the second sends a list per range. TotalPeaks and PeakIndexInNormMethod must
// already be filled in for the sample. An error already in firstError is kept.
void uploadConcentrations(const Targets& t, std::uint32_t channel, std::int32_t& firstError) {
  const int peaks = ClampCount(t.s->TotalPeaks(), kMaxPeaks);
  std::vector<std::int16_t> component(static_cast<std::size_t>(peaks));
  std::vector<ConcentrationList> lists(1);
  for (int p = 0; p < peaks; ++p) {
    // Noted once, so that the splitting, the requests and the decoding all work from the same
    // numbers even if a peak's index changes during the upload.
    const std::int16_t c = Required(t.s->Peak(p), "Peak")->PeakIndexInNormMethod();
    component[static_cast<std::size_t>(p)] = c;
    if (c > 0) {
      // The check is made before the pair is added, so a pair is never split over two lists. The
      // new range begins at p, where the previous one ended, so no peak falls between two ranges.
      if (lists.back().items + 2 > kConcentrationListItems) lists.push_back({p, p, 0});
      lists.back().items += 2;
    }
    // Peaks without a component extend the range too; they need no request but have their stream
    // concentrations set to 0 along with it.
    lists.back().last = p + 1;
  }
  // No peak with a component: nothing is sent and every peak keeps its stream concentrations.
  if (lists.front().items == 0) return;

  RequestedList list;
  for (const ConcentrationList& part : lists) {
    list.Begin();
    // The values go to the peaks by their place in the list: the next pair to the next peak with a
    // component, whatever Step a reply carries.
    std::vector<int> peakOfPair;
    for (int p = part.first; p < part.last; ++p) {
      const std::int16_t c = component[static_cast<std::size_t>(p)];
      if (c < 1) continue;
      list.Add(kStreamUnnormConc, channel, static_cast<std::uint32_t>(c));
      list.Add(kStreamNormConc, channel, static_cast<std::uint32_t>(c));
      // Components 5, 0, 7 for peaks 0 to 2 give requests with steps 5, 5, 7, 7 and peakOfPair {0,
      // 2}. Place 3 then belongs to pair 3 / 2 = 1, which is peak 2, and being odd it is the
      // normalised value.
      peakOfPair.push_back(p);
    }
    // Taken after the last Add, because a growing list may move its storage. The place of an item
    // is its distance from this pointer, so Read has to hand over items of this very list.
    const ParamList* base = list.list().data();
    const std::int32_t status = list.Read(
        [&](const Request&, const ParamList& item, GC::Staging& staging) {
          const std::size_t at = static_cast<std::size_t>(&item - base);
          // The zeros are staged once per list, with its first item, and go through the same
          // staging as the received values instead of being written at once.
          if (at == 0) {
            for (int p = part.first; p < part.last; ++p) {
              if (component[static_cast<std::size_t>(p)] >= 1) continue;
              const auto peak = t.s->Peak(p);
              // The reference is captured by value, so the peak object stays alive until the
              // staged store has run.
              staging.Store([peak] {
                peak->StreamUnnormConc(0);
                peak->StreamNormConc(0);
              });
            }
          }
          const auto peak = t.s->Peak(peakOfPair[at / 2]);
          const double value = item.realvalue;
          if (at % 2 == 0)
            staging.Store([peak, value] { peak->StreamUnnormConc(value); });
          else
            staging.Store([peak, value] { peak->StreamNormConc(value); });
        },
        kStreamOperation);
    // A status for failed items is kept as the error, yet the loop goes on to the next list.
    GC::KeepFirst(firstError, status);
    // A list refused as a whole means the link is gone: the rest would fail the same way.
    if (!servedAsList(status)) break;
  }
}

}  // namespace

StreamGates AskStreamGates(const std::function<bool(Compatibility::Feature)>& reaches) {
  StreamGates g;
  g.net = reaches(Compatibility::Feature::GPA_ASTM_NET);
  g.massMol = reaches(Compatibility::Feature::EM_MASS_MOL);
  // massMol must be set before this line, and the && skips the second question while it is false.
  g.iso2016 = g.massMol && reaches(Compatibility::Feature::ISO2016);
  return g;
}

StreamGates FirmwareStreamGates() {
  return AskStreamGates([](Compatibility::Feature f) { return Compatibility::Check(f, etTrueIfValid); });
}

std::int32_t UploadStreamSpecificResults(std::int32_t stream) {
  return UploadStreamSpecificResults(stream, FirmwareStreamGates());
}

std::int32_t UploadStreamSpecificResults(std::int32_t stream, const StreamGates& gates) {
  // Tested before the number is narrowed: 40000 would otherwise become a different 16-bit stream
  // number in SpecificStream.
  if (stream < std::numeric_limits<std::int16_t>::min() || stream > std::numeric_limits<std::int16_t>::max())
    throw RuntimeError(RuntimeError::Overflow, "stream " + std::to_string(stream));
  Targets t;
  // All four result objects are fetched before the first request, because the setters use them
  // without a test of their own.
  t.s = Required(GetSampleResults(), "AnyApp");
  t.em = Required(GetEMResults(), "AnyApp");
  t.iso = Required(t.em->ISO(), "ISO");
  t.btu = Required(t.em->BTU(), "BTU");
  t.stream = static_cast<std::int16_t>(stream);
  // The channel field carries the stream's 32-bit pattern, negative numbers included.
  const std::uint32_t channel = static_cast<std::uint32_t>(stream);

  // Built once from the gates and the alarm records; decoding goes by what each place asked for, so
  // a gate or a setting that changed meanwhile cannot move a value into another field.
  RequestedList list;
  list.Begin();
  buildStreamList(list, channel, gates, Required(GetAnyApp(), "AnyApp")->AlarmTotalComp());
  std::int32_t firstError = list.Read(
      [&](const Request& asked, const ParamList& item, GC::Staging& staging) {
        // at() throws for an unknown parameter, so a request added to buildStreamList needs an
        // entry in setters() as well.
        const Setter set = setters().at(asked.parmId);
        // The request and the item are copied into the stored function, while t is held by
        // reference. The staged stores must therefore run before this function returns.
        staging.Store([&t, set, asked, item] { set(t, asked, item); });
      },
      kStreamOperation);

  // Runs whatever status the first list gave; firstError then still holds the earlier failure.
  uploadConcentrations(t, channel, firstError);

  // Called once for the whole upload, also when firstError is 0.
  MainServer::ReportReadParamListError(firstError, -1, list.list(), kStreamOperation);
  return firstError;
}

std::string GetStreamName(std::int16_t stream) {
  // Tags are indexed from 0: stream 3 gives StreamTAG(2), while 0 and 17 come back as "0" and
  // "17".
  if (stream >= 1 && stream <= CSiteInfo::kTransferredStreams)
    return Required(SiteInfo::GetSiteInfo(), "SiteInfo")->StreamTAG(stream - 1);
  return std::to_string(stream);
}

void FillSampleResultsIdentity() {
  // The three sources are fetched before the first store, and only four fields of the sample
  // results are written.
  const auto s = Required(GetSampleResults(), "AnyApp");
  const auto site = Required(SiteInfo::GetSiteInfo(), "SiteInfo");
  const auto config = Required(Osprey::GetConfig(), "Osprey");
  s->CustomerID(site->CustomerID());
  s->InstrumentSerial(Required(config->InstrInfo(), "InstrInfo")->InstSerialNumber());
  s->TAGNumber(site->TAGNumber());
  s->Cylinder1TAG(site->Cylinder1TAG());
}

}  // namespace AnyApp
