// The stream results upload against libFakeAnalyzerClientDll.so: the lists as the fake received them
// against the blocks transcribed below (each item with its targets), the values stored, the
// concentration lists, the failures and their reports; the stream name and the identity copy.
#include "AnyAppModule.h"
#include "ClientLibrary.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IInstrument.h"
#include "RuntimeError.h"
#include "SiteInfo.h"
#include "StreamResults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {
namespace streamtest {

using Item = fakeclient::ListItem;

// Copies the eight bytes instead of converting, so two doubles can be compared by bit pattern.
// Plain == would call -0.0 equal to 0.0 and a NaN unequal to itself.
std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}
// The inverse of bitsOf, used to make a NaN whose payload bits are chosen and can be recognised
// after the upload.
double fromBits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, 8);
  return v;
}

// Leading part of the report for a list that fails as a whole; the message then continues with ";
// ReadParamList error=" and the status.
constexpr const char* kOperation = "Upload Stream Specific Application Results";
// The firmware at a gate's minimum (the feature checks' own table).
double minimumOf(Compatibility::Feature f) { return static_cast<double>(Compatibility::Minimum(f).scaled) / 1e7; }

using Getter = std::function<double()>;
// Pairs a property's name, printed when a comparison fails, with a getter that reads the property
// at the time of the check, so one table serves before and after an upload.
struct Target {
  const char* name;
  Getter get;
};
// One item of the stream list with the properties its realvalue lands in.
struct Row {
  // Rows stand in list order, so a row's place in its block is also the item's offset from the
  // block's start.
  std::uint32_t parm;
  // Empty for an item that is checked by hand, and two entries where one received value is stored
  // in two properties.
  std::vector<Target> targets;
};

// Runs the upload against the fake client and holds handles to the result objects it fills.
// TempRootFirst is the first base, so it is constructed before OnFake and destroyed after it. The
// tests set values in the fake, call the upload, then look at three things: the lists the fake
// recorded, the stored properties, and the status and messages.
class StreamResultsUpload : protected fakeclient::TempRootFirst, public fakeclient::OnFake {
 protected:
  void SetUp() override {
    OnFake::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so the check is needed
    // here to keep the handles below from being fetched on a half-made fixture.
    if (HasFatalFailure()) return;
    s_ = AnyApp::GetSampleResults();
    em_ = AnyApp::GetEMResults();
    iso_ = em_->ISO();
    btu_ = em_->BTU();
    app_ = AnyApp::GetAnyApp();
    status_ = root_->DStatus();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    buildBlocks();
  }

// Each macro makes both the printed name and the getter from one token, so they cannot drift
// apart. The lambda captures the fixture and not the handle, so a table must not outlive its test.
#define S(P) Target{"S." #P, [this] { return s_->P(); }}
#define EM(P) Target{"EM." #P, [this] { return em_->P(); }}
#define ISO(P) Target{"ISO." #P, [this] { return iso_->P(); }}
#define BTU(P) Target{"BTU." #P, [this] { return btu_->P(); }}
  // Blocks A-D as the tables give them; 2403 (position 0) and 2478 (b + 55) are not realvalues and
  // are checked on their own, so their rows carry no target.
  void buildBlocks() {
    // List order is not number order: 2403 and 2418 come first, and 2481 and 2483 close the block
    // at positions 16 and 17. The shape test compares position by position, so sorting these rows
    // would break it. 2408 feeds two properties.
    blockA_ = {{2403, {}},
               {2418, {S(StreamTotalESTD)}},
               {2404, {EM(StreamCompressibility)}},
               {2405, {EM(StreamWobbe)}},
               {2406, {ISO(StreamHs_r)}},
               {2407, {ISO(StreamHi_r)}},
               {2408, {ISO(StreamAbsDens_r), BTU(StreamGas_density_r_act)}},
               {2409, {ISO(StreamRelDens_r)}},
               {2410, {ISO(StreamWobbeInferior)}},
               {2411, {BTU(StreamHv_act)}},
               {2412, {BTU(StreamHv_dry)}},
               {2413, {BTU(StreamHv_wet)}},
               {2414, {BTU(StreamSG)}},
               {2415, {BTU(StreamDensitylbft3)}},
               {2416, {BTU(StreamSpecVolume)}},
               {2417, {BTU(StreamHv_act_MJm3)}},
               {2481, {BTU(StreamHv_dry_MJm3)}},
               {2483, {BTU(StreamHv_wet_MJm3)}}};
    // The six items present only with the NET gate open. They move everything after them: block C
    // starts at 18 without them and at 24 with them.
    blockB_ = {{2419, {BTU(Streamhv_act_net)}},      {2420, {BTU(Streamhv_dry_net)}},
               {2421, {BTU(Streamhv_wet_net)}},      {2422, {BTU(Streamhv_act_MJm3_net)}},
               {2482, {BTU(Streamhv_dry_MJm3_net)}}, {2484, {BTU(Streamhv_wet_MJm3_net)}}};
    // Parameter numbers run without a gap from 2423 to 2480, so an item's offset is its number
    // minus 2423; 2478 gives 55. That makes 58 rows. 2448 to 2451 each feed two properties.
    blockC_ = {{2423, {EM(StreamMolarMass)}},
               {2424, {EM(StreamCompressibility_dry)}},
               {2425, {EM(StreamWobbe_dry)}},
               {2426, {EM(StreamMolarMass_dry)}},
               {2427, {EM(StreamCompressibility_satu)}},
               {2428, {EM(StreamWobbe_satu)}},
               {2429, {EM(StreamMolarMass_satu)}},
               {2430, {ISO(StreamHs_i)}},
               {2431, {ISO(StreamHi_i)}},
               {2432, {ISO(StreamHs_mol)}},
               {2433, {ISO(StreamHi_mol)}},
               {2434, {ISO(StreamHs_mass)}},
               {2435, {ISO(StreamHi_mass)}},
               {2436, {ISO(StreamHs_i_satu)}},
               {2437, {ISO(StreamHi_i_satu)}},
               {2438, {ISO(StreamHs_mol_satu)}},
               {2439, {ISO(StreamHi_mol_satu)}},
               {2440, {ISO(StreamHs_mass_satu)}},
               {2441, {ISO(StreamHi_mass_satu)}},
               {2442, {ISO(StreamAbsDens_i)}},
               {2443, {EM(StreamMolarMassRatio)}},
               {2444, {BTU(StreamDensity_lbft3_dry)}},
               {2445, {EM(StreamMolarMassRatio_dry)}},
               {2446, {BTU(StreamGas_density_r_dry)}},
               {2447, {BTU(StreamSG_dry)}},
               {2448, {ISO(StreamAbsDens_i_satu), BTU(StreamDensity_lbft3_wet)}},
               {2449, {ISO(StreamRelDens_i_satu), EM(StreamMolarMassRatio_satu)}},
               {2450, {ISO(StreamAbsDens_r_satu), BTU(StreamGas_density_r_wet)}},
               {2451, {ISO(StreamRelDens_r_satu), BTU(StreamSG_wet)}},
               {2452, {ISO(StreamWobbe_Inf_satu)}},
               {2453, {BTU(StreamHv_i)}},
               {2454, {BTU(Streamhv_i_net)}},
               {2455, {BTU(StreamHv_mol)}},
               {2456, {BTU(Streamhv_mol_net)}},
               {2457, {BTU(StreamHv_mass)}},
               {2458, {BTU(Streamhv_mass_net)}},
               {2459, {BTU(StreamHv_i_dry)}},
               {2460, {BTU(Streamhv_i_dry_net)}},
               {2461, {BTU(StreamHv_mol_dry)}},
               {2462, {BTU(Streamhv_mol_dry_net)}},
               {2463, {BTU(StreamHv_mass_dry)}},
               {2464, {BTU(Streamhv_mass_dry_net)}},
               {2465, {BTU(StreamHv_i_wet)}},
               {2466, {BTU(Streamhv_i_wet_net)}},
               {2467, {BTU(StreamHv_mol_wet)}},
               {2468, {BTU(Streamhv_mol_wet_net)}},
               {2469, {BTU(StreamHv_mass_wet)}},
               {2470, {BTU(Streamhv_mass_wet_net)}},
               {2471, {BTU(StreamTotal_gpm)}},
               {2472, {BTU(StreamSpecificVolume_dry)}},
               {2473, {BTU(StreamTotal_gpm_dry)}},
               {2474, {BTU(StreamSpecificVolume_wet)}},
               {2475, {BTU(StreamTotal_gpm_wet)}},
               {2476, {ISO(StreamHs_r_satu)}},
               {2477, {ISO(StreamHi_r_satu)}},
               {2478, {}},
               {2479, {EM(StreamWatMolar)}},
               {2480, {ISO(StreamWatMolar_satu)}}};
    // Four items that follow block C directly, which is why they end at 86 when every gate is
    // open: 18 + 6 + 58 + 4.
    blockD_ = {{2491, {EM(StreamWobbe_dry_ideal)}},
               {2492, {EM(StreamWobbe_satu_ideal)}},
               {2493, {EM(StreamWobbe_dry_inf_ideal)}},
               {2494, {EM(StreamWobbe_satu_inf_ideal)}}};
  }
#undef S
#undef EM
#undef ISO
#undef BTU

  // The parameter numbers and Steps of the list that the gates and alarm count give.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> expectedList(bool net, bool massMol, bool iso2016,
                                                                     int alarms) const {
    // Builds the expected list from the same block tables the value test uses, so a row added or
    // moved there changes both checks. With every gate open and 38 alarms it gives 86 + 38 = 124
    // entries.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    const auto add = [&](const std::vector<Row>& block) {
      for (const Row& r : block) out.emplace_back(r.parm, 0u);
    };
    add(blockA_);
    if (net) add(blockB_);
    if (massMol) add(blockC_);
    // An open ISO2016 gate counts only together with MASSMOL; alone it leaves the list as it was.
    if (massMol && iso2016) add(blockD_);
    // Alarm items share one parameter number and are told apart by Step, which counts from 1.
    for (int k = 1; k <= alarms; ++k) out.emplace_back(2402u, static_cast<std::uint32_t>(k));
    return out;
  }

  std::vector<std::vector<Item>> lists() const { return fake_.lists(); }
  // Counts the recorded calls whose text starts with the name; rfind with position 0 can match
  // only at the start. Tests use it where a call may fail or where no list is expected at all.
  int readCalls() const {
    int n = 0;
    for (const auto& c : fake_.calls()) n += c.rfind("ReadParamList", 0) == 0;
    return n;
  }
  // Zeroes both fields so that a later non-zero value must come from the upload under test, and a
  // zero shows it stored nothing.
  void clearStatus() {
    status_->StoreErrorNr(0);
    status_->StoreParmID(0);
  }
  // Peaks 0.. with these component indexes; TotalPeaks their number.
  void peaks(const std::vector<std::int16_t>& components) {
    // Peaks past the given number keep the component index they had. peaks({}) therefore just sets
    // the total to 0, which is enough to leave out the concentration lists.
    s_->TotalPeaks(static_cast<std::int16_t>(components.size()));
    for (std::size_t p = 0; p < components.size(); ++p)
      s_->Peak(static_cast<std::int32_t>(p))->PeakIndexInNormMethod(components[p]);
  }
  // The members are in the order net, massMol, iso2016, as in the case tables below.
  static constexpr AnyApp::StreamGates kAllOpen{true, true, true};
  static constexpr AnyApp::StreamGates kAllClosed{false, false, false};

  ComRef<CAnyAppSampleResults> s_;
  ComRef<CAnyAppEMResults> em_;
  ComRef<CAnyAppEMISOResults> iso_;
  ComRef<CAnyAppEMBTUResults> btu_;
  ComRef<CAnyApp> app_;
  ComRef<CStatus> status_;
  std::vector<Row> blockA_, blockB_, blockC_, blockD_;
};

// Makes one ReadParamList call of an upload (counted from 1) answer `status` as a whole.
struct FailOneCall {
  // Borrowed from the fixture. The fake in turn keeps a pointer to this object, so it must stay
  // alive during every ReadParamList call made while the hook is installed.
  fakeclient::Control* fake;
  int failing;
  long status;
  // Starts at 0 with the object, not with the test, so calls made before install are not counted.
  int calls = 0;
  // Static because the hook takes a plain function and a context pointer. It sets the answer on
  // entry to the call, and clears it on the other calls so that the failure does not carry over to
  // the next list.
  static void enter(void* context) {
    auto* self = static_cast<FailOneCall*>(context);
    if (++self->calls == self->failing)
      self->fake->SetResult("ReadParamList", self->status);
    else
      self->fake->ClearResult("ReadParamList");
  }
  void install() { fake->OnEnter("ReadParamList", &FailOneCall::enter, this); }
};

// Varies gates, alarm count and stream, and checks the exact sequence sent. The gates are passed
// in directly, so the configured firmware plays no part here.
TEST_F(StreamResultsUpload, ListShapeFollowsGatesAndAlarmRecords) {
  struct Case {
    const char* name;
    AnyApp::StreamGates gates;
    std::int16_t alarmTotal;
    std::int32_t stream;
    // The number of alarm items expected after clamping: 500 records give 38 and -4 gives none.
    int alarms;  // in the list
    // Written out by hand as a check on expectedList too; for NET and MASSMOL with two alarms it
    // is 18 + 6 + 58 + 2 = 84.
    std::size_t count;
  } const cases[] = {
      {"every gate closed, no alarm records", kAllClosed, 0, 3, 0, 18},
      {"NET closed, MASSMOL open: block C at 18", {false, true, false}, 0, 3, 0, 76},
      {"NET and MASSMOL: block C at 24", {true, true, false}, 2, 5, 2, 84},
      {"ISO2016 without MASSMOL adds nothing", {true, false, true}, 0, 3, 0, 24},
      {"every gate, 38 alarms: block E at 86", kAllOpen, 38, 3, 38, 124},
      // Alarm records beyond the settings' 38 would push the list towards the library's limit.
      {"500 alarm records clamped to 38", kAllOpen, 500, 3, 38, 124},
      {"a negative alarm count as none", kAllOpen, -4, 3, 0, 86},
      {"stream 0", kAllClosed, 1, 0, 1, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fake for each case, so that exactly one list is on record; the connection has to be
    // made again after the reset.
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    peaks({});
    app_->AlarmTotalComp(c.alarmTotal);
    EXPECT_EQ(AnyApp::UploadStreamSpecificResults(c.stream, c.gates), 0);
    const auto sent = lists();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), c.count);
    const auto expected = expectedList(c.gates.net, c.gates.massMol, c.gates.iso2016, c.alarms);
    ASSERT_EQ(expected.size(), c.count);
    for (std::size_t i = 0; i < c.count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(sent[0][i].parm, expected[i].first);
      EXPECT_EQ(sent[0][i].step, expected[i].second);
      EXPECT_EQ(sent[0][i].channel, static_cast<std::uint32_t>(c.stream));
      EXPECT_EQ(sent[0][i].method, 0u);
    }
    // Pins block C's first position separately from the tables: 24 with NET open, 18 without.
    if (c.gates.massMol) {
      EXPECT_EQ(sent[0][c.gates.net ? 24 : 18].parm, 2423u);
    }
  }
}

// The first half passes its own predicate to see which features are asked and in what order; the
// second lets the upload derive the gates from the configured firmware.
TEST_F(StreamResultsUpload, GatesComeFromTheFirmwareAndIso2016IsAskedOnlyBehindMassMol) {
  std::vector<Compatibility::Feature> asked;
  const auto record = [&](bool net, bool massMol, bool iso) {
    asked.clear();
    return AnyApp::AskStreamGates([&](Compatibility::Feature f) {
      asked.push_back(f);
      return f == Compatibility::Feature::GPA_ASTM_NET ? net : f == Compatibility::Feature::EM_MASS_MOL ? massMol : iso;
    });
  };
  // MASSMOL answers no, so ISO2016 comes out closed although the predicate would have said yes,
  // and it must not appear among the questions.
  const auto closed = record(true, false, true);
  EXPECT_TRUE(closed.net);
  EXPECT_FALSE(closed.massMol);
  EXPECT_FALSE(closed.iso2016);
  EXPECT_EQ(asked, (std::vector<Compatibility::Feature>{Compatibility::Feature::GPA_ASTM_NET,
                                                        Compatibility::Feature::EM_MASS_MOL}));
  // A closed NET gate does not stop the later questions: with MASSMOL open all three are asked.
  const auto open = record(false, true, true);
  EXPECT_TRUE(open.iso2016);
  EXPECT_EQ(asked.size(), 3u);

  // The configuration's firmware sizes the list: each gate at its minimum, closed just below.
  const double net = minimumOf(Compatibility::Feature::GPA_ASTM_NET),
               massMol = minimumOf(Compatibility::Feature::EM_MASS_MOL),
               iso2016 = minimumOf(Compatibility::Feature::ISO2016);
  // Minimums are stored scaled by 1e7, so subtracting 1e-7 is one step below a gate. The counts
  // also rely on the three minimums rising in the order NET, MASSMOL, ISO2016, each adding its
  // block to the one before: 18, 24, 82, 86.
  struct Case {
    double firmware;
    std::size_t count;
  } const cases[] = {{net - 1e-7, 18}, {net, 24}, {massMol - 1e-7, 24}, {massMol, 82}, {iso2016 - 1e-7, 82},
                     {iso2016, 86}};
  app_->AlarmTotalComp(0);
  peaks({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firmware);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    root_->DConfig()->InstrInfo()->MPUFirmware(c.firmware);
    EXPECT_EQ(AnyApp::UploadStreamSpecificResults(2), 0);
    ASSERT_EQ(fake_.ListCount(), 1);
    EXPECT_EQ(lists()[0].size(), c.count);
  }
}

// Gives every item its own value, so a value stored in the wrong property shows up as a mismatch
// and not as a lucky match.
TEST_F(StreamResultsUpload, EveryItemLandsInItsTargets) {
  const std::int32_t stream = 4;
  app_->AlarmTotalComp(38);
  peaks({});
  // Distinct values; three whose bits a conversion would change.
  std::map<std::uint32_t, double> value;
  // The factor is 1 + 1/1024, so values differ from item to item; 2404, for example, becomes
  // 2406.84765625.
  for (const auto* block : {&blockA_, &blockB_, &blockC_, &blockD_})
    for (const Row& r : *block) value[r.parm] = r.parm * 1.0009765625 + 0.5;
  value[2405] = fromBits(0x7ff8000000001234ull);  // a NaN with a payload
  value[2430] = -0.0;
  value[2491] = std::numeric_limits<double>::denorm_min();
  for (const auto& [parm, v] : value) fake_.SetValue(0, stream, 0, parm, v, 0, 0);
  // The loop above also gave 2403 and 2478 a realvalue; these two lines replace that with the
  // integer each is read from.
  fake_.SetValue(0, stream, 0, 2403, 0, 1, 0);
  fake_.SetValue(0, stream, 0, 2478, 0, 0x0203, 0);
  // Alarm states: True only for intvalue 1 (2 and -1 are False); alarm 38 is asked and dropped.
  const std::int32_t alarmInt[] = {1, 0, 2, -1};
  // The states repeat every four alarms: alarm 1 gets 0, alarm 2 gets 2, alarm 3 gets -1 and alarm
  // 4 gets 1, so just the multiples of four should end up true.
  for (int k = 1; k <= 38; ++k) fake_.SetValue(0, stream, k, 2402, 0, alarmInt[k % 4], 0);
  // Starting states chosen so that alarms 2 and 3 begin true and must be cleared by the upload,
  // while entry 0 begins true and must stay so.
  for (int k = 0; k < CAnyAppSampleResults::kAlarms; ++k) s_->StreamAlarmParms(k, k % 4 != 1);
  // Acts as a guard value: storing one alarm too many would overwrite it, and the check after the
  // upload would notice.
  s_->InstrumentSerial(0x01020304);  // right behind the alarm field
  s_->SpecificStream(-9);

  ASSERT_EQ(AnyApp::UploadStreamSpecificResults(stream, kAllOpen), 0);
  EXPECT_TRUE(recorder_->messages.empty());
  EXPECT_EQ(s_->SpecificStream(), stream);
  EXPECT_TRUE(s_->StreamAlarmStatus());
  EXPECT_EQ(em_->StreamCalorieUnit(), 0x0203);
  int checked = 0;
  for (const auto* block : {&blockA_, &blockB_, &blockC_, &blockD_}) {
    for (const Row& r : *block) {
      for (const Target& t : r.targets) {
        // Compared as bits, because the NaN would never equal itself and a lost sign on -0.0 would
        // go unnoticed.
        EXPECT_EQ(bitsOf(t.get()), bitsOf(value[r.parm])) << r.parm << " -> " << t.name;
        ++checked;
      }
    }
  }
  // Keeps the loop honest: a row that lost its target would otherwise just be skipped. The sum is
  // 79 items with one target and five with two, 79 + 10 = 89.
  EXPECT_EQ(checked, 89);  // 84 realvalue items, five of them with two targets
  for (int k = 1; k < CAnyAppSampleResults::kAlarms; ++k) EXPECT_EQ(s_->StreamAlarmParms(k), alarmInt[k % 4] == 1) << k;
  EXPECT_TRUE(s_->StreamAlarmParms(0));  // kept as it was: no alarm 0 is asked
  EXPECT_EQ(s_->InstrumentSerial(), 0x01020304);

  // A flag other than 1 clears the overall state; a unit code outside 16 bits is stored as 0.
  for (const auto& [integer, unit] : std::vector<std::pair<std::int32_t, std::int16_t>>{
           {40000, 0}, {-32768, -32768}, {32767, 32767}, {-32769, 0}}) {
    // The unit must fit a signed 16-bit field: 32767 and -32768 are kept, while 40000 and -32769
    // lie outside and give 0 instead of a wrapped number.
    fake_.SetValue(0, stream, 0, 2478, 0, integer, 0);
    fake_.SetValue(0, stream, 0, 2403, 0, 2, 0);
    EXPECT_EQ(AnyApp::UploadStreamSpecificResults(stream, kAllOpen), 0);
    EXPECT_EQ(em_->StreamCalorieUnit(), unit) << integer;
    EXPECT_FALSE(s_->StreamAlarmStatus());
  }
}

TEST_F(StreamResultsUpload, StreamOutside16BitsIsRefusedBeforeAnythingIsSent) {
  // One peak with a component, so that a concentration list would be due as well and both kinds of
  // list are covered by the checks.
  peaks({3});
  for (std::int32_t stream : {32768, -32769, 100000}) {
    // Caught by hand because the error number matters as well as the type; reaching the line after
    // the call is itself a failure.
    try {
      AnyApp::UploadStreamSpecificResults(stream, kAllClosed);
      ADD_FAILURE() << stream << " accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 6);
    }
  }
  // Nothing was sent for any of the three streams, neither the stream list nor the concentrations.
  EXPECT_EQ(readCalls(), 0);
  // The ends of the range travel as their 32-bit patterns and are stored as given.
  for (std::int32_t stream : {-32768, 32767}) {
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    EXPECT_EQ(AnyApp::UploadStreamSpecificResults(stream, kAllClosed), 0);
    EXPECT_EQ(s_->SpecificStream(), stream);
    // The channel field is unsigned, so -32768 is expected as 0xFFFF8000, in both lists.
    for (const auto& list : lists())
      for (const Item& i : list) EXPECT_EQ(i.channel, static_cast<std::uint32_t>(stream));
  }
}

// Concentrations are asked by the peak's component index in Step, not by peak number, and come in
// a second list after the stream list.
TEST_F(StreamResultsUpload, ConcentrationsFollowThePeaksComponents) {
  const std::int32_t stream = 6;
  app_->AlarmTotalComp(0);
  peaks({0, 3, 0, 7});
  s_->Peak(4)->PeakIndexInNormMethod(9);  // beyond TotalPeaks: not asked
  // Presets -1 so that a peak set to 0 can be told from one never touched; the fifth peak is
  // included to show the difference.
  for (int p = 0; p < 5; ++p) {
    s_->Peak(p)->StreamUnnormConc(-1);
    s_->Peak(p)->StreamNormConc(-1);
  }
  fake_.SetValue(0, stream, 3, 2400, 11.5, 0, 0);
  fake_.SetValue(0, stream, 3, 2401, 12.5, 0, 0);
  fake_.SetValue(0, stream, 7, 2400, 71.5, 0, 0);
  fake_.SetValue(0, stream, 7, 2401, 72.5, 0, 0);
  ASSERT_EQ(AnyApp::UploadStreamSpecificResults(stream, kAllClosed), 0);
  const auto sent = lists();
  ASSERT_EQ(sent.size(), 2u);
  // Two items per peak with a component, 2400 then 2401. The peak at index 1 has component 3 and
  // the one at index 3 has component 7, so four items go out for four peaks.
  const std::vector<std::tuple<std::uint32_t, std::uint32_t>> want = {{2400, 3}, {2401, 3}, {2400, 7}, {2401, 7}};
  ASSERT_EQ(sent[1].size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(std::make_tuple(sent[1][i].parm, sent[1][i].step), want[i]) << i;
    EXPECT_EQ(sent[1][i].channel, static_cast<std::uint32_t>(stream));
  }
  // Once a list is due, peaks inside the total without a component are set to 0; the fifth lies
  // beyond the total and stays at -1.
  const double unnorm[] = {0, 11.5, 0, 71.5, -1}, norm[] = {0, 12.5, 0, 72.5, -1};
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(s_->Peak(p)->StreamUnnormConc(), unnorm[p]) << p;
    EXPECT_EQ(s_->Peak(p)->StreamNormConc(), norm[p]) << p;
  }

  // No peak with a component: no list, every peak keeps its values; likewise TotalPeaks 0 or below.
  for (const auto& components : std::vector<std::vector<std::int16_t>>{{0, -2, 0}, {}}) {
    // Contrast with the case above: when no peak has a component the zeroing does not happen
    // either, so the second peak still holds 11.5 from the earlier upload.
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    peaks(components);
    EXPECT_EQ(AnyApp::UploadStreamSpecificResults(stream, kAllClosed), 0);
    EXPECT_EQ(readCalls(), 1);
    EXPECT_EQ(s_->Peak(1)->StreamUnnormConc(), 11.5);
  }
  fake_.Reset();
  ASSERT_EQ(GC::MakeConnection(0), 0);
  s_->TotalPeaks(-1);
  EXPECT_EQ(AnyApp::UploadStreamSpecificResults(stream, kAllClosed), 0);
  EXPECT_EQ(readCalls(), 1);
}

// Shows how a long concentration list is split, and that a pair of 2400 and 2401 for one component
// is never divided between two lists.
TEST_F(StreamResultsUpload, HundredComponentPeaksTravelInListsOfWholePairs) {
  const std::int32_t stream = 1;
  app_->AlarmTotalComp(38);
  std::vector<std::int16_t> components;
  for (int p = 0; p < 100; ++p) components.push_back(static_cast<std::int16_t>(p + 1));
  peaks(components);
  for (int c = 1; c <= 100; ++c) {
    // Fractions of .25 and .75 separate the two quantities, and the whole part names the
    // component. Peak p has component p + 1, hence the p + 1.25 and p + 1.75 expected below.
    fake_.SetValue(0, stream, c, 2400, c + 0.25, 0, 0);
    fake_.SetValue(0, stream, c, 2401, c + 0.75, 0, 0);
  }
  ASSERT_EQ(AnyApp::UploadStreamSpecificResults(stream, kAllOpen), 0);
  EXPECT_TRUE(recorder_->messages.empty());
  const auto sent = lists();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].size(), 124u);
  // 99 pairs fill the second list and the hundredth goes alone into the third: 198 + 2 = 200 items
  // for 100 peaks.
  EXPECT_EQ(sent[1].size(), 198u);
  EXPECT_EQ(sent[2].size(), 2u);
  EXPECT_EQ(sent[2][0].step, 100u);
  for (int p = 0; p < 100; ++p) {
    EXPECT_EQ(s_->Peak(p)->StreamUnnormConc(), p + 1.25) << p;
    EXPECT_EQ(s_->Peak(p)->StreamNormConc(), p + 1.75) << p;
  }

  // Hostile totals: TotalPeaks beyond the 100 peaks walks the 100.
  fake_.Reset();
  ASSERT_EQ(GC::MakeConnection(0), 0);
  // Still three calls, as with 100 peaks: the total is limited before the peaks are walked.
  s_->TotalPeaks(500);
  EXPECT_EQ(AnyApp::UploadStreamSpecificResults(stream, kAllOpen), 0);
  EXPECT_EQ(readCalls(), 3);

  // A concentration list refused as a whole stops the rest; the peaks of its part keep their values.
  fake_.Reset();
  ASSERT_EQ(GC::MakeConnection(0), 0);
  s_->TotalPeaks(100);
  s_->Peak(0)->StreamUnnormConc(-5);
  // Call 1 is the stream list and call 2 the first concentration list, so the third list is the
  // one that must not be sent.
  FailOneCall fail{&fake_, 2, 6};
  fail.install();
  EXPECT_EQ(AnyApp::UploadStreamSpecificResults(stream, kAllOpen), 6);
  EXPECT_EQ(readCalls(), 2);
  EXPECT_EQ(s_->Peak(0)->StreamUnnormConc(), -5);
}

// A stream list refused as a whole leaves the old stream's data in place, number and values
// together, while the concentrations are still fetched and stored. The result stays 6 although the
// second list succeeds.
TEST_F(StreamResultsUpload, FailedFirstListChangesNoStreamFieldAndStillSendsConcentrations) {
  const std::int32_t stream = 2;
  app_->AlarmTotalComp(3);
  peaks({0, 4});
  s_->SpecificStream(7);
  s_->StreamTotalESTD(99.5);
  em_->StreamWobbe(48.25);
  s_->StreamAlarmParms(2, true);
  // Gives the fake answers that differ from the presets above, so a value taken over despite the
  // failure would be seen.
  for (std::uint32_t parm = 2402; parm <= 2494; ++parm) fake_.SetValue(0, stream, 0, parm, 1.5, 1, 0);
  fake_.SetValue(0, stream, 4, 2400, 40.5, 0, 0);
  fake_.SetValue(0, stream, 4, 2401, 41.5, 0, 0);
  clearStatus();
  FailOneCall fail{&fake_, 1, 6};
  fail.install();

  EXPECT_EQ(AnyApp::UploadStreamSpecificResults(stream, kAllOpen), 6);
  EXPECT_EQ(readCalls(), 2);
  EXPECT_EQ(s_->SpecificStream(), 7);
  EXPECT_EQ(s_->StreamTotalESTD(), 99.5);
  EXPECT_EQ(em_->StreamWobbe(), 48.25);
  EXPECT_TRUE(s_->StreamAlarmParms(2));
  EXPECT_EQ(s_->Peak(1)->StreamUnnormConc(), 40.5);
  EXPECT_EQ(s_->Peak(1)->StreamNormConc(), 41.5);
  // A whole-list failure goes to the message alone; the stored error number is for failures of
  // single items.
  EXPECT_EQ(status_->StoreErrorNr(), 0);
  ASSERT_EQ(recorder_->messages.size(), 1u);
  EXPECT_EQ(recorder_->messages[0].first, std::string(kOperation) + "; ReadParamList error=6");
}

// Differs from a whole-list failure: values are stored even for the items that failed, the upload
// answers 28, and the status fields and the single message name the first failing item only.
TEST_F(StreamResultsUpload, ItemFailuresKeepEveryValueAndReportTheFirst) {
  const std::int32_t stream = 3;
  app_->AlarmTotalComp(0);
  for (std::uint32_t parm = 2402; parm <= 2494; ++parm) fake_.SetValue(0, stream, 0, parm, parm + 0.5, 0, 0);
  // The last argument is the item's own status. 2405 is in block A and 2430 in block C, so 2405
  // with 17 is the first failure in list order.
  fake_.SetValue(0, stream, 0, 2405, 2405.5, 0, 17);
  fake_.SetValue(0, stream, 0, 2430, 2430.5, 0, 23);
  clearStatus();

  // With and without peaks: the concentration list answering 0 does not change the result.
  for (const auto& components : std::vector<std::vector<std::int16_t>>{{}, {2}}) {
    SCOPED_TRACE(components.size());
    // Both rounds expect exactly one message, so what the first round left has to go.
    recorder_->messages.clear();
    clearStatus();
    peaks(components);
    EXPECT_EQ(AnyApp::UploadStreamSpecificResults(stream, kAllOpen), 28);
    EXPECT_EQ(em_->StreamWobbe(), 2405.5);
    EXPECT_EQ(iso_->StreamHs_i(), 2430.5);
    EXPECT_EQ(em_->StreamWobbe_satu_inf_ideal(), 2494.5);
    EXPECT_EQ(status_->StoreParmID(), 2405);
    EXPECT_EQ(status_->StoreErrorNr(), 17);
    ASSERT_EQ(recorder_->messages.size(), 1u);
    EXPECT_NE(recorder_->messages[0].first.find("2405"), std::string::npos) << recorder_->messages[0].first;
    EXPECT_EQ(recorder_->messages[0].first.find("2430"), std::string::npos) << recorder_->messages[0].first;
  }
}

TEST_F(StreamResultsUpload, StreamNameIsTheTagOrTheNumber) {
  const auto site = root_->DSiteInfo();
  // The explicit length keeps the bytes behind the NUL in the field, which shows that the name
  // ends at the NUL. Offsets count from 0, so this is the tag of stream 16.
  site->SetTextBytes(CSiteInfo::StreamOffset(15), std::string("North\0line", 10));
  site->SetTextBytes(CSiteInfo::StreamOffset(0), "ABCDEFGHIJKLMNOPQRST");  // 20 characters, no NUL
  site->SetTextBytes(CSiteInfo::StreamOffset(16), "seventeen");
  const int callsBefore = fake_.CallCount();
  const std::pair<std::int16_t, std::string> cases[] = {
      {0, "0"}, {17, "17"}, {-3, "-3"}, {16, "North"}, {1, "ABCDEFGHIJKLMNOPQRST"}, {-32768, "-32768"}, {2, ""}};
  // Streams 1 to 16 take their tag, at offset index stream - 1. Others give the number as text: 17
  // yields "17" even though bytes were written at the place a seventeenth tag would have.
  for (const auto& [stream, name] : cases) EXPECT_EQ(AnyApp::GetStreamName(stream), name) << stream;
  // The names come from the site information already held, without any call to the client library.
  EXPECT_EQ(fake_.CallCount(), callsBefore);
}

TEST_F(StreamResultsUpload, IdentityIsCopiedBlankPaddedWithoutTheAnalyser) {
  const auto site = root_->DSiteInfo();
  site->SetTextBytes(CSiteInfo::kCustomerIDOffset, std::string("ABC\0DEF", 7));
  // 21 characters, one more than the 20 copied, so the final 7 is expected to be missing.
  site->SetTextBytes(CSiteInfo::kTAGNumberOffset, "TAG-12345678901234567");
  site->SetTextBytes(CSiteInfo::kCylinder1TAGOffset, "");
  root_->DConfig()->InstrInfo()->InstSerialNumber(1234567);
  s_->Cylinder1TAG("old");
  const int callsBefore = fake_.CallCount();
  AnyApp::FillSampleResultsIdentity();
  // Text ends at the NUL and is filled with blanks to 20 characters: 3 + 17. The bytes after the
  // NUL must not come through.
  EXPECT_EQ(s_->CustomerID(), "ABC" + std::string(17, ' '));
  EXPECT_EQ(s_->TAGNumber(), "TAG-1234567890123456");
  EXPECT_EQ(s_->Cylinder1TAG(), std::string(20, ' '));
  EXPECT_EQ(s_->InstrumentSerial(), 1234567);
  EXPECT_EQ(fake_.CallCount(), callsBefore);
}

}  // namespace streamtest
}  // namespace
