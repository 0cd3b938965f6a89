// The application's results, energy-metering results and status uploads against the recording stand-in
// libFakeAnalyzerClientDll.so: the lists as the fake received them (32-byte records read at their
// offsets) against the transfer tables transcribed below, the values stored, the reports, and the
// data-available test.
#include "AnyAppModule.h"
#include "AppResultsUpload.h"
#include "AppTransfer.h"
#include "Automation.h"
#include "ClientLibrary.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "MethodModule.h"
#include "OspreyModule.h"
#include "SiteInfoModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace {

// One list item as it travels: Channel, Method, Step, ParmID (u32 at 0, 4, 8, 12), realvalue (double
// at 16), intvalue (i32 at 24), ServiceStatus (u32 at 28).
struct Asked {
  // Members stand in the order parm, channel, step, so `{2210, ch, 0}` is item 2210 of channel
  // `ch`. On the wire the channel comes first and the item number last, so a brace list written in
  // wire order compiles but names another item.
  std::uint32_t parm = 0, channel = 0, step = 0;
  bool operator==(const Asked& o) const { return std::tie(parm, channel, step) == std::tie(o.parm, o.channel, o.step); }
};
// googletest prints the operands of a failed EXPECT_EQ through this operator. It has to stay in
// the namespace of `Asked` to be found, otherwise a failed list comparison shows raw bytes.
std::ostream& operator<<(std::ostream& os, const Asked& a) {
  return os << "{" << a.parm << " ch " << a.channel << " step " << a.step << "}";
}
// One list as the fake received it, in sending order. The method number is kept out of `Asked` and
// folded into one flag for the whole list, which stays true for a list without items.
struct Sent {
  std::vector<Asked> items;
  bool methodZero = true;
};
// Walks the raw list in steps of 32 bytes and copies the fields out with memcpy, so the string's
// data need not be aligned for 32-bit reads. A remainder shorter than 32 bytes is dropped: 70
// bytes give two items. The value and status fields from offset 16 on are not looked at.
Sent sentOf(const std::string& bytes) {
  Sent out;
  for (std::size_t at = 0; at + 32 <= bytes.size(); at += 32) {
    Asked a;
    std::uint32_t method = 0;
    std::memcpy(&a.channel, bytes.data() + at, 4);
    std::memcpy(&method, bytes.data() + at + 4, 4);
    std::memcpy(&a.step, bytes.data() + at + 8, 4);
    std::memcpy(&a.parm, bytes.data() + at + 12, 4);
    // Once a single item carries a method other than 0 the flag stays false, whatever the later
    // items hold.
    out.methodZero = out.methodZero && method == 0;
    out.items.push_back(a);
  }
  return out;
}
// For items that belong to no channel and no step, both of which are sent as 0.
std::vector<Asked> ids(std::initializer_list<std::uint32_t> list) {
  std::vector<Asked> out;
  for (std::uint32_t id : list) out.push_back({id, 0, 0});
  return out;
}
void append(std::vector<Asked>& to, const std::vector<Asked>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Table 1, the sample list, as the transfer table gives it (gate GOST on 2290 and 2291).
std::vector<Asked> sampleListOfTable(bool gost) {
  // With the gate open the list has 58 items: 8, then 2 for the gate, 3, 6 analog inputs, 17, 20
  // group values and the closing 2. With it closed there are 56. The order counts, because the
  // tests compare whole vectors.
  std::vector<Asked> out = ids({2223, 2224, 2225, 2226, 2227, 2228, 2203, 2204});
  if (gost) append(out, ids({2290, 2291}));
  append(out, ids({2205, 2206, 2202}));
  for (std::uint32_t ch = 1; ch <= 6; ++ch) out.push_back({2210, ch, 0});
  append(out, ids({2211, 2028, 2029, 2213, 2039, 2040, 2009, 2010, 2000, 2216, 2217, 2218, 2219, 2220, 2221, 2222, 2229}));
  // The two values of a group travel next to each other, group by group, and not as ten of one
  // followed by ten of the other. The group number goes in the step field.
  for (std::uint32_t g = 1; g <= 10; ++g) {
    out.push_back({2235, 0, g});
    out.push_back({2236, 0, g});
  }
  append(out, ids({2260, 1338}));
  return out;
}

// Table 3, the list of peak p with component index c.
std::vector<Asked> peakListOfTable(std::uint32_t p, std::uint32_t c, bool volume, bool multi) {
  // The longest form has 38 items: 6, then 2 behind the volume gate, 20 name characters, 9, and 1
  // behind the multi gate. A peak without a component has no name to ask for, which leaves 18.
  std::vector<Asked> out;
  for (std::uint32_t id : {2247u, 2242u, 2243u, 2244u, 2245u, 2246u}) out.push_back({id, 0, p});
  // These two are addressed by the component and not by the peak, unlike the items around them.
  // With `c` = 0 they are still asked for, with step 0.
  if (volume) {
    out.push_back({2310, 0, c});
    out.push_back({2312, 0, c});
  }
  if (c > 0)
    for (std::uint32_t k = 1; k <= 20; ++k) out.push_back({2021, k, c});
  // Back to the peak number as step. Mixing up `p` and `c` here would go unseen whenever a peak
  // and its component have the same number, so the tests use pairs that differ, such as peak 1
  // with component 4.
  for (std::uint32_t id : {2253u, 2254u, 2257u, 2241u, 2249u, 2250u, 2251u, 2252u, 2248u}) out.push_back({id, 0, p});
  if (multi) out.push_back({2288, 0, p});
  return out;
}

// The energy-metering table: items always read, the ISO family's and the GPA/ASTM family's, each with
// the gates it needs.
enum EmGate { gNone = 0, gVolume = 1, gMassMol = 2, gMjm3 = 4, gNet = 8, gIso2016 = 16 };
// A row's items are asked for together or not at all. `gates` is a set of bits, and each of them
// has to be open for the row to be read.
struct EmRow {
  std::vector<std::uint32_t> ids;
  int gates;
};
// 13 items with every gate open, and 5 when the mass and mole gate is closed. These are also the
// whole list for a method number that belongs to neither family.
const std::vector<EmRow> kEmAlways = {{{2262, 2263, 2264, 2265}, gNone}, {{2102}, gNone},
                                      {{2313, 2314, 2315}, gMassMol}, {{2318, 2319, 2320, 2321, 2322}, gMassMol}};
// 29 items with every gate open, which together with the common 13 gives the 42 that the tests
// expect. The last row needs two gates, so it drops out first when the firmware is just below the
// newest one.
const std::vector<EmRow> kEmIso = {{{2266, 2267, 2268, 2269, 2271}, gNone},
                                   {{2325, 2326, 2327, 2328, 2329}, gMassMol},
                                   {{2330, 2331, 2332}, gMassMol},
                                   {{2333, 2334, 2335, 2336}, gMassMol},
                                   {{2337, 2338, 2339, 2340}, gMassMol},
                                   {{2341, 2342, 2343, 2344}, gMassMol},
                                   {{2378, 2379, 2380, 2381}, gMassMol | gIso2016}};
// 51 items with every gate open. With the common 13 that makes 64, the longest energy-metering
// list. Row order is sending order, which is why items 2374 and 2376 stand between 2280 and 2281.
const std::vector<EmRow> kEmBtu = {{{2274, 2275, 2276, 2277, 2278, 2279, 2280}, gNone},
                                   {{2374, 2376}, gMjm3},
                                   {{2281, 2282, 2283, 2284, 2285, 2286}, gNone},
                                   {{2292, 2293, 2294, 2295}, gNet},
                                   {{2375, 2377}, gNet | gMjm3},
                                   {{2311}, gVolume},
                                   {{2345, 2346, 2347, 2348, 2349, 2350}, gMassMol},
                                   {{2351, 2352, 2353, 2354, 2355, 2356}, gMassMol},
                                   {{2357, 2358, 2359, 2360, 2361, 2362}, gMassMol},
                                   {{2363, 2364, 2365, 2366}, gMassMol},
                                   {{2367, 2368, 2369}, gMassMol},
                                   {{2370, 2371, 2372, 2373}, gMassMol}};
// Builds the expected list from the tables: the common rows, then at most one family. Methods 1
// and 4 to 7 take the ISO rows, 2 and 3 the GPA/ASTM rows, while 0 and numbers from 8 up take
// neither.
std::vector<Asked> emListOfTable(int method, int open) {
  std::vector<Asked> out;
  // A row passes when its gate bits are all contained in `open`. The row with gates 2 + 16 = 18 is
  // left out for `open` = 15, because 18 & 15 is 2 and not 18. A row with no gates passes for
  // every value of `open`.
  auto add = [&](const std::vector<EmRow>& rows) {
    for (const EmRow& r : rows)
      if ((r.gates & open) == r.gates)
        for (std::uint32_t id : r.ids) out.push_back({id, 0, 0});
  };
  add(kEmAlways);
  if (method == 1 || (method >= 4 && method <= 7)) add(kEmIso);
  if (method == 2 || method == 3) add(kEmBtu);
  return out;
}

constexpr double kEveryGate = 4.03312;  // 4.03 build 31200
// All five bits, 31 as a number. Tests that run at `kEveryGate` pair it with this value, so a new
// gate has to be added here as well as to the enum.
constexpr int kAllOpen = gVolume | gMassMol | gMjm3 | gNet | gIso2016;
const char* const kResults = "Upload Application Results";

// Base classes are constructed in the order written and destroyed in reverse, so `TempRootFirst`
// is set up before `OnFake` and outlives it. Swapping the two would change that order without a
// compile error.
class AppResultsUpload : protected fakeclient::TempRootFirst, public fakeclient::OnFake {
 protected:
  void SetUp() override {
    OnFake::SetUp();
    // An ASSERT that fails inside the base's SetUp returns from that function only. Without this
    // check the code below would go on with a setup that was not completed.
    if (HasFatalFailure()) return;
    sr_ = AnyApp::GetSampleResults();
    em_ = AnyApp::GetEMResults();
    app_ = AnyApp::GetAnyApp();
    appStatus_ = AnyApp::GetAnyAppStatus();
    status_ = root_->DStatus();
    // Tests start with every gate open. One that needs a gate closed calls `firmware` again before
    // it uploads.
    firmware(kEveryGate);
    ASSERT_EQ(GC::MakeConnection(0), 0);
  }
  // The upload chooses its optional items by this number, so setting it is how a test opens or
  // closes gates.
  void firmware(double f) { root_->DConfig()->InstrInfo()->MPUFirmware(f); }

 public:
  // Also from the fake's hooks.
  void value(std::uint32_t parm, std::int32_t integer, double real = 0, std::uint32_t ch = 0, std::uint32_t step = 0,
             std::uint32_t itemStatus = 0) {
    // The order of arguments changes here. `value` takes the integer before the real because most
    // items are integers, while the fake takes the real first and the item number fourth. Both are
    // always passed, so an item that is read as a real needs its integer given as 0.
    fake_.SetValue(0, ch, step, parm, real, integer, itemStatus);
  }

 protected:
  // Starts a fresh case inside one test. It leaves the result objects and the firmware as they
  // are, so values from the case before are still there, and tests use that to notice a value that
  // was not stored. Its ASSERT returns only from this helper, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  void resetFake() {
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    // Cleared after connecting, so that a message from the connection itself is not counted
    // against the upload under test.
    recorder_->messages.clear();
    // The first failure is the one that is kept, so a number left from the case before would hide
    // the next one.
    status_->StoreErrorNr(0);
    status_->StoreParmID(0);
  }
  // A sample list of plausible values, each within its range and none 0.
  void goodRun() {
    // The flags and counts of the input and alarm list are not set and read 0, so that list is not
    // sent. The two peaks of item 2216 and calculation method 1 of item 2260 do bring the peak
    // lists and the ISO items.
    const std::vector<std::pair<std::uint32_t, std::int32_t>> integers = {
        {2223, 2020}, {2224, 6}, {2225, 15}, {2226, 10}, {2227, 20}, {2228, 30}, {2203, 2}, {2204, 3}, {2290, 4},
        {2291, 5},    {2205, 7}, {2206, 1},  {2202, 99}, {2211, 1},  {2213, 1},  {2216, 2}, {2222, 1}, {2229, 2},
        {2260, 1},    {1338, 3}};
    for (const auto& [parm, v] : integers) value(parm, v);
    for (std::uint32_t ch = 1; ch <= 6; ++ch) value(2210, 0, 5.5, ch);
    for (std::uint32_t parm : {2217u, 2218u, 2219u, 2220u, 2221u}) value(parm, 0, 0.5);
    for (std::uint32_t g = 1; g <= 10; ++g) {
      value(2235, 0, 0.5, 0, g);
      value(2236, 0, 0.5, 0, g);
    }
  }
  // The position in the result is the number of the list call less one: `lists()[0]` is the sample
  // list of an upload, whatever follows it.
  std::vector<Sent> lists() const {
    std::vector<Sent> out;
    for (int i = 0; i < fake_.ListCount(); ++i) out.push_back(sentOf(fake_.listBytes(i)));
    return out;
  }
  // The calls as text with handle and item count, such as `ReadParamList h=1 n=58`. `rfind` with
  // position 0 tests only for a match at the start.
  std::vector<std::string> listCalls() const {
    std::vector<std::string> out;
    for (const std::string& c : fake_.calls())
      if (c.rfind("ReadParamList", 0) == 0) out.push_back(c);
    return out;
  }
  // The status the list call number `n` (from 1) returns as a whole, from then on.
  void failListCallFrom(int n, long status) {
    // Counting starts at 0 here, so `n` refers to calls made after this one. The number and the
    // status are stored before the hook is set, because the hook reads both.
    failAt_ = n;
    failStatus_ = status;
    calls_ = 0;
    // The lambda captures nothing and gets the fixture through the `void*`. The comparison is true
    // for one call only, and the result set there then holds for the later calls until the test
    // clears it.
    fake_.OnEnter("ReadParamList",
                  [](void* self) {
                    auto* t = static_cast<AppResultsUpload*>(self);
                    if (++t->calls_ == t->failAt_) t->fake_.SetResult("ReadParamList", t->failStatus_);
                  },
                  this);
  }

  // The same objects that the upload writes to. Tests preset them before an upload and read them
  // back through these references afterwards.
  ComRef<CAnyAppSampleResults> sr_;
  ComRef<CAnyAppEMResults> em_;
  ComRef<CAnyApp> app_;
  ComRef<CAnyAppStatus> appStatus_;
  ComRef<CStatus> status_;

 public:
  // Public because lambdas inside a TEST_F body belong to a class derived from this one and reach
  // the fixture through a base pointer, which protected members do not allow. `calls_` starts at 0
  // for each test, so a hook can count with it directly.
  int failAt_ = 0, calls_ = 0;
  long failStatus_ = 0;
};

TEST_F(AppResultsUpload, SampleListIsTableOneAndItsGates) {
  struct Case {
    double firmware;
    bool gost;
  };
  // The gate is no single threshold. It is open at 2.2200001, closed at 3.19 and open again at
  // 3.20, so a plain comparison against one number would fail one of these cases.
  for (const Case& c : {Case{kEveryGate, true}, Case{3.20, true}, Case{3.19, false}, Case{2.2200001, true}, Case{2.22, false}}) {
    SCOPED_TRACE(c.firmware);
    ASSERT_NO_FATAL_FAILURE(resetFake());
    firmware(c.firmware);
    EXPECT_EQ(AnyApp::UploadApplicationResults(), 0);
    const auto sent = lists();
    // An ASSERT, because the next line indexes the vector.
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0].items, sampleListOfTable(c.gost));
    EXPECT_TRUE(sent[0].methodZero);
  }
  // Checks the transcribed table itself: a line lost while editing it would otherwise surface only
  // as a mismatch against the upload.
  EXPECT_EQ(sampleListOfTable(true).size(), 58u);
}

// Every value of the sample list as the table converts it, one item set at a time (the others read 0).
TEST_F(AppResultsUpload, SampleListValuesAreStoredByTheirRanges) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An item has an integer and a real field, and a case fills the one its item uses. `get` widens
  // each stored type to double, so flags, bytes, singles and doubles share one column.
  struct Case {
    const char* what;
    std::uint32_t parm, ch, step;
    std::int32_t integer;
    double real;
    // Channels, steps and groups count from 1 on the wire and from 0 in the getters: channel 3 is
    // read back as `AnalogInputAtSampling(2)`, group 10 as `GroupNorm(9)`.
    std::function<double(const CAnyAppSampleResults&, const CAnyAppEMResults&)> get;
    double want;
  };
  using S = const CAnyAppSampleResults&;
  using E = const CAnyAppEMResults&;
  // Most cases stand on both sides of a limit. A value outside its range is stored as 0 and not as
  // the nearest limit: year 2201 gives 0, not 2200. The reals kept by single-precision fields are
  // exact in binary, such as 0.75 and 2.25, so they compare equal after the conversion.
  const std::vector<Case> cases = {
      {"year 1999", 2223, 0, 0, 1999, 0, [](S s, E) { return s.YearOfInjection(); }, 0},
      {"year 2000", 2223, 0, 0, 2000, 0, [](S s, E) { return s.YearOfInjection(); }, 2000},
      {"year 2200", 2223, 0, 0, 2200, 0, [](S s, E) { return s.YearOfInjection(); }, 2200},
      {"year 2201", 2223, 0, 0, 2201, 0, [](S s, E) { return s.YearOfInjection(); }, 0},
      {"month 13", 2224, 0, 0, 13, 0, [](S s, E) { return s.MonthOfInjection(); }, 0},
      {"month 12", 2224, 0, 0, 12, 0, [](S s, E) { return s.MonthOfInjection(); }, 12},
      {"day 32", 2225, 0, 0, 32, 0, [](S s, E) { return s.DayOfInjection(); }, 0},
      {"day 31", 2225, 0, 0, 31, 0, [](S s, E) { return s.DayOfInjection(); }, 31},
      {"hour 24 kept", 2226, 0, 0, 24, 0, [](S s, E) { return s.HourOfInjection(); }, 24},
      {"hour 25", 2226, 0, 0, 25, 0, [](S s, E) { return s.HourOfInjection(); }, 0},
      {"minute 60 kept", 2227, 0, 0, 60, 0, [](S s, E) { return s.MinuteOfInjection(); }, 60},
      {"minute -1", 2227, 0, 0, -1, 0, [](S s, E) { return s.MinuteOfInjection(); }, 0},
      {"second 60 kept", 2228, 0, 0, 60, 0, [](S s, E) { return s.SecondOfInjection(); }, 60},
      {"second 61", 2228, 0, 0, 61, 0, [](S s, E) { return s.SecondOfInjection(); }, 0},
      {"run type 4", 2203, 0, 0, 4, 0, [](S s, E) { return s.RunType(); }, 4},
      {"run type 5", 2203, 0, 0, 5, 0, [](S s, E) { return s.RunType(); }, 0},
      {"calibration level 8", 2204, 0, 0, 8, 0, [](S s, E) { return s.CalLevel(); }, 8},
      {"calibration level 9", 2204, 0, 0, 9, 0, [](S s, E) { return s.CalLevel(); }, 0},
      {"calibration method 8", 2290, 0, 0, 8, 0, [](S s, E) { return s.CalibrationMethod(); }, 8},
      {"calibration method 9", 2290, 0, 0, 9, 0, [](S s, E) { return s.CalibrationMethod(); }, 0},
      {"calibration status 9", 2291, 0, 0, 9, 0, [](S s, E) { return s.CalibrationStatus(); }, 0},
      {"stream 255", 2205, 0, 0, 255, 0, [](S s, E) { return s.Stream(); }, 255},
      {"stream 300", 2205, 0, 0, 300, 0, [](S s, E) { return s.Stream(); }, 0},
      {"stream OK 1", 2206, 0, 0, 1, 0, [](S s, E) { return s.StreamOK(); }, 1},
      {"stream OK 2 is no flag", 2206, 0, 0, 2, 0, [](S s, E) { return s.StreamOK(); }, 0},
      {"counter 7", 2202, 0, 0, 7, 0, [](S s, E) { return s.AnalysisCounter(); }, 7},
      {"counter -5", 2202, 0, 0, -5, 0, [](S s, E) { return s.AnalysisCounter(); }, 0},
      {"analog input 3", 2210, 3, 0, 0, -999.5, [](S s, E) { return s.AnalogInputAtSampling(2); }, -999.5},
      {"analog input 6 above 1e6", 2210, 6, 0, 0, 1000000.5, [](S s, E) { return s.AnalogInputAtSampling(5); }, 0},
      {"analog input 1 NaN", 2210, 1, 0, 0, nan, [](S s, E) { return s.AnalogInputAtSampling(0); }, 0},
      {"overall alarm", 2211, 0, 0, 1, 0, [](S s, E) { return s.OveralAlarm(); }, 1},
      {"overall verification", 2213, 0, 0, 1, 0, [](S s, E) { return s.OveralVerification(); }, 1},
      {"total peaks 100", 2216, 0, 0, 100, 0, [](S s, E) { return s.TotalPeaks(); }, 100},
      {"total peaks 101", 2216, 0, 0, 101, 0, [](S s, E) { return s.TotalPeaks(); }, 0},
      {"sum unnormalised", 2217, 0, 0, 0, 99.125, [](S s, E) { return s.SumUnnormConc(); }, 99.125},
      {"sum estimates", 2218, 0, 0, 0, -1e300, [](S s, E) { return s.SumEstimatedConc(); }, -1e300},
      {"bridge 1", 2219, 0, 0, 0, 0.75, [](S s, E) { return s.FactorBridgeComp1(); }, 0.75},
      {"bridge 1 negative", 2219, 0, 0, 0, -0.75, [](S s, E) { return s.FactorBridgeComp1(); }, 0},
      {"bridge 2 above 1e6", 2220, 0, 0, 0, 2e6, [](S s, E) { return s.FactorBridgeComp2(); }, 0},
      {"sum areas", 2221, 0, 0, 0, 12345.5, [](S s, E) { return s.SumTotalArea(); }, 12345.5},
      {"start-up run", 2222, 0, 0, 1, 0, [](S s, E) { return s.IsStartupRun(); }, 1},
      {"unknown peaks -3", 2229, 0, 0, -3, 0, [](S s, E) { return s.UnknowPeaks(); }, -3},
      {"unknown peaks 40000", 2229, 0, 0, 40000, 0, [](S s, E) { return s.UnknowPeaks(); }, 0},
      {"group 1 raw", 2235, 0, 1, 0, 1.5, [](S s, E) { return s.GroupESTD(0); }, 1.5},
      {"group 10 normalised", 2236, 0, 10, 0, 2.25, [](S s, E) { return s.GroupNorm(9); }, 2.25},
      {"group 3 normalised too large for a single", 2236, 0, 3, 0, 1e39, [](S s, E) { return s.GroupNorm(2); }, 0},
      {"calculation method 7", 2260, 0, 0, 7, 0, [](S, E e) { return e.CalcMethod(); }, 7},
      {"calculation method 9", 2260, 0, 0, 9, 0, [](S, E e) { return e.CalcMethod(); }, 0},
      {"calibration levels 12", 1338, 0, 0, 12, 0, [](S s, E) { return s.TotalCalibLevels(); }, 12},
      {"calibration levels 70000", 1338, 0, 0, 70000, 0, [](S s, E) { return s.TotalCalibLevels(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A run that left other values first, so that a value not stored shows; where it left the wanted
    // one, a run that read zeros.
    ASSERT_NO_FATAL_FAILURE(resetFake());
    ASSERT_NO_FATAL_FAILURE(goodRun());
    ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);
    // Example: for "stream OK 1" the good run has already stored 1, so a second run that reads
    // only zeros puts 0 there. For "year 1999" the good run left 2020, which differs from the
    // wanted 0, and no second run is needed.
    if (c.get(*sr_, *em_) == c.want) {
      ASSERT_NO_FATAL_FAILURE(resetFake());
      ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);
    }
    // Guards the test against itself. If the field held the wanted value already, the check below
    // would pass even when the upload stored nothing.
    ASSERT_NE(c.get(*sr_, *em_), c.want) << "the case cannot tell";
    ASSERT_NO_FATAL_FAILURE(resetFake());
    value(c.parm, c.integer, c.real, c.ch, c.step);
    EXPECT_EQ(AnyApp::UploadApplicationResults(), 0);
    EXPECT_EQ(c.get(*sr_, *em_), c.want);
    // A value out of range is replaced silently. It is no failure, so the upload returns 0 and
    // reports nothing.
    EXPECT_TRUE(recorder_->messages.empty());
  }
}

// Stream numbers count from 1 and tags from 0, so stream 16 takes the tag at index 15. From 17 on
// there is no tag and the number itself becomes the name. Stream 300 is out of range, is stored as
// 0 and is therefore named "0".
TEST_F(AppResultsUpload, StreamNameFollowsTheSiteInformationsTags) {
  const auto site = SiteInfo::GetSiteInfo();
  site->StreamTAG(0, "Inlet north");
  site->StreamTAG(2, "Export line");
  site->StreamTAG(15, "Last");
  struct Case {
    std::int32_t stream;
    std::string name;
  };
  for (const Case& c : {Case{1, "Inlet north"}, Case{3, "Export line"}, Case{16, "Last"}, Case{17, "17"},
                        Case{0, "0"}, Case{300, "0"}, Case{255, "255"}}) {
    SCOPED_TRACE(c.stream);
    ASSERT_NO_FATAL_FAILURE(resetFake());
    value(2205, c.stream);
    EXPECT_EQ(AnyApp::UploadApplicationResults(), 0);
    // Blank-padded to 20 characters.
    EXPECT_EQ(sr_->StreamName(), c.name + std::string(20 - c.name.size(), ' '));
  }
}

// The input and alarm list is sized by the sample list's counts, each total only behind its flag, each
// count within what the result object holds.
TEST_F(AppResultsUpload, InputAndAlarmListFollowsTheCountsWithinTheirClamps) {
  // The `want` fields are the numbers of items that should be asked for, that is the count limited
  // to 0 up to the size of the object's array, and 0 unless the flag is exactly 1. The digital
  // inputs have no flag.
  struct Case {
    const char* what;
    std::int32_t inputs, alarmOn, alarms, verifOn, verifs, outputsOn, outputs;
    int wantInputs, wantAlarms, wantVerifs, wantOutputs;
  };
  // The limits show in neighbouring rows: 38 alarms are read in full, and 39 still give 38. The
  // largest list is 16 + 38 + 44 + 20 = 118 items.
  const std::vector<Case> cases = {
      {"every flag off, totals 5", 0, 0, 5, 0, 5, 0, 5, 0, 0, 0, 0},
      {"alarm flag 2 is off", 0, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0},
      {"each on, a few", 3, 1, 5, 1, 4, 1, 2, 3, 5, 4, 2},
      {"at the objects' sizes", 16, 1, 38, 1, 44, 1, 20, 16, 38, 44, 20},
      {"beyond them", 20, 1, 39, 1, 45, 1, 21, 16, 38, 44, 20},
      {"a hostile analyser", 32676, 1, 500, 1, 32767, 1, 1000, 16, 38, 44, 20},
      {"negative counts", -4, 1, -5, 1, -1, 1, -20, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(resetFake());
    value(2000, c.inputs);
    value(2028, c.alarmOn);
    value(2029, c.alarms);
    value(2039, c.verifOn);
    value(2040, c.verifs);
    value(2009, c.outputsOn);
    value(2010, c.outputs);
    ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);
    // The four kinds follow each other in this order. Inputs and outputs are numbered in the
    // channel field, alarms and verifications in the step field.
    std::vector<Asked> want;
    for (int ch = 1; ch <= c.wantInputs; ++ch) want.push_back({2207, static_cast<std::uint32_t>(ch), 0});
    for (int st = 1; st <= c.wantAlarms; ++st) want.push_back({2212, 0, static_cast<std::uint32_t>(st)});
    for (int st = 1; st <= c.wantVerifs; ++st) want.push_back({2214, 0, static_cast<std::uint32_t>(st)});
    for (int ch = 1; ch <= c.wantOutputs; ++ch) want.push_back({2215, static_cast<std::uint32_t>(ch), 0});
    const auto sent = lists();
    // Sample list, the input list when it has items, then the energy-metering list (no peaks).
    ASSERT_EQ(sent.size(), want.empty() ? 2u : 3u);
    if (!want.empty()) { EXPECT_EQ(sent[1].items, want); }
    // The stored total is the limited one: 39 alarms are kept as 38, and a total behind a flag
    // that is off as 0. Later readers can therefore loop over the stored total without leaving the
    // array. For negative counts only the list is checked.
    if (c.alarms >= 0) { EXPECT_EQ(sr_->TotalAlarmParms(), c.wantAlarms); }
    if (c.verifs >= 0) { EXPECT_EQ(sr_->TotalVerfParms(), c.wantVerifs); }
    if (c.outputs >= 0) { EXPECT_EQ(sr_->TotalAnalOutParms(), c.wantOutputs); }
  }
}

TEST_F(AppResultsUpload, InputAndAlarmStatesLandAtTheirPositions) {
  value(2000, 3);
  value(2028, 1);
  value(2029, 2);
  value(2039, 1);
  value(2040, 1);
  value(2009, 1);
  value(2010, 2);
  value(2207, 1, 0, 1);
  value(2207, 7, 0, 3);  // not 1: False
  // Alarm and verification items carry their position in the step, the last argument here, where
  // inputs and outputs carry it in the channel. Step 2 lands at index 1.
  value(2212, 1, 0, 0, 2);
  value(2214, 1, 0, 0, 1);
  value(2215, 0, 12.5, 1);
  // 1e-50 is a valid double but lies below the smallest single, which is about 1.4e-45.
  value(2215, 0, 1e-50, 2);
  // Presets the opposite of what the upload should store. Without it, the False and 0 expected
  // below could be values that were there before.
  sr_->DigitalInput(2, true);
  sr_->AlarmParams(0, true);
  sr_->ComputedAnalogOutputs(1, 3.0f);
  ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);
  EXPECT_TRUE(sr_->DigitalInput(0));
  EXPECT_FALSE(sr_->DigitalInput(1));
  EXPECT_FALSE(sr_->DigitalInput(2));
  EXPECT_FALSE(sr_->AlarmParams(0));
  EXPECT_TRUE(sr_->AlarmParams(1));
  EXPECT_TRUE(sr_->VerfParams(0));
  EXPECT_EQ(sr_->ComputedAnalogOutputs(0), 12.5f);
  // Too small for a single: 0.
  EXPECT_EQ(sr_->ComputedAnalogOutputs(1), 0.0f);
}

// The sample list is still read and stored, so the date and the number of peaks are new. The three
// totals are stored as 0 although flags and counts came in, and no later list is sent.
TEST_F(AppResultsUpload, DisabledApplicationReadsOnlyTheSampleList) {
  Method::GetIntegrationEvents()->AnyAppDisabled(true);
  value(2028, 1);
  value(2029, 5);
  value(2039, 1);
  value(2040, 6);
  value(2009, 1);
  value(2010, 7);
  value(2216, 3);
  value(2223, 2024);
  // A marker: with no peak list sent, the old area has to survive although the new number of peaks
  // covers this peak.
  sr_->Peak(0)->Area(77.0);
  EXPECT_EQ(AnyApp::UploadApplicationResults(), 0);
  EXPECT_EQ(listCalls().size(), 1u);
  EXPECT_EQ(sr_->YearOfInjection(), 2024);
  EXPECT_EQ(sr_->TotalAlarmParms(), 0);
  EXPECT_EQ(sr_->TotalVerfParms(), 0);
  EXPECT_EQ(sr_->TotalAnalOutParms(), 0);
  EXPECT_EQ(sr_->TotalPeaks(), 3);
  EXPECT_EQ(sr_->Peak(0)->Area(), 77.0);
  // The checks above are EXPECTs, so this line is reached even when one of them fails. An ASSERT
  // added before it would return and skip the reset.
  Method::GetIntegrationEvents()->AnyAppDisabled(false);
}

// The whole run-end upload as the fake saw it: list by list, with three peaks.
TEST_F(AppResultsUpload, TranscriptOfARunWithThreePeaks) {
  value(2000, 2);
  value(2028, 1);
  value(2029, 1);
  value(2216, 3);
  value(2247, 4, 0, 0, 1);
  value(2247, 0, 0, 0, 2);
  value(2247, 101, 0, 0, 3);  // out of range: no component
  value(2260, 1);
  ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);
  // The sizes follow from the values above: 58 for the sample list, 2 inputs + 1 alarm = 3, 3 peak
  // indexes, 38 for the peak with a component, 18 for each peak without one, and 13 + 29 = 42 for
  // method 1.
  const std::vector<std::string> want = {"ReadParamList h=1 n=58", "ReadParamList h=1 n=3", "ReadParamList h=1 n=3",
                                         "ReadParamList h=1 n=38", "ReadParamList h=1 n=18", "ReadParamList h=1 n=18",
                                         "ReadParamList h=1 n=42"};
  EXPECT_EQ(listCalls(), want);
  const auto sent = lists();
  ASSERT_EQ(sent.size(), 7u);
  EXPECT_EQ(sent[2].items, (std::vector<Asked>{{2247, 0, 1}, {2247, 0, 2}, {2247, 0, 3}}));
  // Peak 1 named component 4, so its list holds that component's 20 name characters. The other two
  // lists use component 0, one because 0 was received and one because 101 was refused.
  EXPECT_EQ(sent[3].items, peakListOfTable(1, 4, true, true));
  EXPECT_EQ(sent[4].items, peakListOfTable(2, 0, true, true));
  EXPECT_EQ(sent[5].items, peakListOfTable(3, 0, true, true));
  EXPECT_EQ(sent[6].items, emListOfTable(1, kAllOpen));
  for (const Sent& s : sent) EXPECT_TRUE(s.methodZero);
  EXPECT_EQ(sr_->Peak(2)->PeakIndexInNormMethod(), 0);
  EXPECT_TRUE(recorder_->messages.empty());
}

TEST_F(AppResultsUpload, PeakListGatesAndNoPeaks) {
  struct Case {
    double firmware;
    bool volume, multi;
  };
  // The volume gate opens between 3.302794 and 3.302795, the multi gate just above 2.1. Their
  // thresholds are independent, so the volume items can be missing while item 2288 is asked for.
  for (const Case& c : {Case{kEveryGate, true, true}, Case{3.302795, true, true}, Case{3.302794, false, true},
                        Case{2.10001, false, true}, Case{2.1, false, false}}) {
    SCOPED_TRACE(c.firmware);
    ASSERT_NO_FATAL_FAILURE(resetFake());
    firmware(c.firmware);
    value(2216, 1);
    value(2247, 2, 0, 0, 1);
    ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);
    const auto sent = lists();
    // Sample list, peak-index list, one peak and energy metering. The input list is missing
    // because its counts read 0, which puts the peak's list at index 2.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].items, peakListOfTable(1, 2, c.volume, c.multi));
    EXPECT_LE(sent[2].items.size(), 38u);
  }
  // No peaks: neither the peak-index list nor a peak list, the energy-metering list still.
  ASSERT_NO_FATAL_FAILURE(resetFake());
  firmware(kEveryGate);
  value(2216, 0);
  ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);
  const auto sent = lists();
  ASSERT_EQ(sent.size(), 2u);
  // Item 2260 was not set after the reset and reads 0, so only the common 13 items are expected.
  EXPECT_EQ(sent[1].items, emListOfTable(0, kAllOpen));
}

TEST_F(AppResultsUpload, PeakValuesNamesAndComponentIndexes) {
  app_->MetTotalComps(5);
  // Marks six components while the settings count only five. The sixth shows whether the upload
  // keeps to that count, because the other five are either reset to -1 or given a peak number.
  for (int i = 1; i <= 6; ++i) app_->NormComp(i)->IndexUnnorm(55);
  value(2216, 3);
  // Peak 1: no component; peak 2: component 3 named "C1"; peak 3: component 5 with a code outside the
  // code page and blanks around.
  value(2247, 0, 0, 0, 1);
  value(2247, 3, 0, 0, 2);
  value(2247, 5, 0, 0, 3);
  // The name of a component is sent character by character, with the position in the channel and
  // the component in the step. This is component 3, character 1.
  value(2021, 'C', 0, 1, 3);
  value(2021, '1', 0, 2, 3);
  value(2021, ' ', 0, 1, 5);
  value(2021, 'N', 0, 2, 5);
  value(2021, 300, 0, 3, 5);
  value(2021, '2', 0, 4, 5);
  value(2021, ' ', 0, 5, 5);
  // Peak 2's own values.
  value(2242, 0, 61.5, 0, 2);
  value(2243, 0, 1234.5, 0, 2);
  value(2244, 0, 99.0, 0, 2);
  value(2245, 0, 4.5, 0, 2);
  value(2246, 0, 4.25, 0, 2);
  // The step here is 3, the component of peak 2, while the lines around use the peak number 2. An
  // upload that asked by peak would read 0 for both values.
  value(2310, 0, 0.125, 0, 3);
  value(2312, 0, 7.5, 0, 3);
  value(2253, 0, 1.1, 0, 2);
  value(2254, 0, 1.2, 0, 2);
  value(2257, 0, 1.3, 0, 2);
  // The highest channel number accepted, with the first refused one on the next line. The refused
  // one is stored as 0.
  value(2241, 32676, 0, 0, 2);
  value(2241, 32677, 0, 0, 3);
  value(2249, 1, 0, 0, 2);
  value(2250, 1, 0, 0, 2);
  value(2251, 12, 0, 0, 2);
  value(2251, 40000, 0, 0, 3);
  value(2252, 4, 0, 0, 2);
  value(2248, 1, 0, 0, 2);
  value(2288, 0, 0.98, 0, 2);
  value(2242, 0, -1.0, 0, 3);  // below the range: 0
  // A peak without a component must lose the name that the run before gave it.
  sr_->Peak(0)->PeakName("old");
  ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);

  EXPECT_EQ(sr_->Peak(0)->PeakName(), "");
  EXPECT_EQ(sr_->Peak(1)->PeakName(), "C1");
  // The code outside the code page leaves a NUL, which goes with the others.
  EXPECT_EQ(sr_->Peak(2)->PeakName(), "N2");
  // Components named by no peak keep -1; beyond the settings' count they are not touched.
  const std::vector<std::int16_t> index = {-1, -1, 2, -1, 3, 55};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(app_->NormComp(i)->IndexUnnorm(), index[static_cast<std::size_t>(i - 1)]) << i;

  const auto p = sr_->Peak(1);
  EXPECT_EQ(p->PeakIndexInNormMethod(), 3);
  EXPECT_EQ(p->Retention(), 61.5f);
  EXPECT_EQ(p->Area(), 1234.5);
  EXPECT_EQ(p->Height(), 99.0);
  EXPECT_EQ(p->UnnormConc(), 4.5);
  EXPECT_EQ(p->NormConc(), 4.25);
  EXPECT_EQ(p->GPM(), 0.125);
  EXPECT_EQ(p->WeightPercentage(), 7.5);
  EXPECT_EQ(p->NewRF(), 1.1);
  EXPECT_EQ(p->CurrentRF(), 1.2);
  EXPECT_EQ(p->InitialRF(), 1.3);
  EXPECT_EQ(p->Channel(), 32676);
  EXPECT_TRUE(p->IsIgnoreComp());
  EXPECT_TRUE(p->IsEstimatedConc());
  EXPECT_EQ(p->PeakIndexInPEKRPeakTable(), 12);
  EXPECT_EQ(p->GroupNr(), 4);
  EXPECT_TRUE(p->IsBridgeComp());
  EXPECT_EQ(p->FieldCalibFactor(), 0.98);
  // Peak 3 received values just or far outside their ranges, and each became 0. Its GPM is 0
  // because nothing was set for component 5, although component 3 has a value.
  EXPECT_EQ(sr_->Peak(2)->Channel(), 0);
  EXPECT_EQ(sr_->Peak(2)->PeakIndexInPEKRPeakTable(), 0);
  EXPECT_EQ(sr_->Peak(2)->Retention(), 0.0f);
  EXPECT_EQ(sr_->Peak(2)->GPM(), 0.0);
}

// The component index read twice: the name items follow the peak-index list, the peak's own 2247 item
// is stored as read.
TEST_F(AppResultsUpload, ComponentIndexReadTwice) {
  // The count must reach 6, as components beyond it do not get their peak number, which the last
  // check needs.
  app_->MetTotalComps(6);
  value(2216, 1);
  value(2247, 6, 0, 0, 1);
  // `calls_` is still 0 here. With no inputs the calls are sample list, peak-index list and peak
  // list, so the third is the peak's own and its answer changes from component 6 to 2 before it is
  // read.
  fake_.OnEnter("ReadParamList",
                [](void* self) {
                  auto* t = static_cast<AppResultsUpload*>(self);
                  // Between the peak-index list and the peak's list a new result arrives.
                  if (++t->calls_ == 3) t->value(2247, 2, 0, 0, 1);
                },
                this);
  ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);
  const auto sent = lists();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[2].items, peakListOfTable(1, 6, true, true));
  // The two reads end in different places: the peak keeps the 2 of its own list, while the
  // component's back reference follows the 6 of the peak-index list.
  EXPECT_EQ(sr_->Peak(0)->PeakIndexInNormMethod(), 2);
  EXPECT_EQ(app_->NormComp(6)->IndexUnnorm(), 1);
}

TEST_F(AppResultsUpload, ListFailedAsAWholeStopsTheUploadWithNothingOfItStored) {
  struct Case {
    const char* what;
    int failingCall;
    std::size_t callsMade;
  };
  // Lists: 1 sample, 2 inputs, 3 peak index, 4-5 peaks, 6 energy metering.
  for (const Case& c : {Case{"sample list", 1, 1}, Case{"input list", 2, 2}, Case{"peak-index list", 3, 3},
                        Case{"second peak", 5, 5}, Case{"energy-metering list", 6, 6}}) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(resetFake());
    // Values that the fake never sends, so each check below can tell whether the list that carries
    // the field was stored.
    sr_->YearOfInjection(1);
    sr_->DigitalInput(0, false);
    sr_->Peak(1)->Area(-1.0);
    em_->Compressibility(-1.0);
    value(2223, 2030);
    // One input, two peaks and method 1 make sure that all six lists exist. With a count at 0 the
    // later lists would move up and `failingCall` would hit a different one.
    value(2000, 1);
    value(2207, 1, 0, 1);
    value(2216, 2);
    value(2243, 0, 5.5, 0, 2);
    value(2260, 1);
    value(2262, 0, 0.997);
    failListCallFrom(c.failingCall, 6);
    EXPECT_EQ(AnyApp::UploadApplicationResults(), 6);
    // The failing call is itself recorded, so failure at call 3 leaves 3 calls and nothing after
    // it.
    EXPECT_EQ(listCalls().size(), c.callsMade);
    // Each check compares the failing call with the list that carries the field. The area of peak
    // 2 comes with list 5, so it is new only when the failure is at list 6. Compressibility comes
    // with list 6 and keeps its marker in every case.
    EXPECT_EQ(sr_->YearOfInjection(), c.failingCall > 1 ? 2030 : 1);
    EXPECT_EQ(sr_->DigitalInput(0), c.failingCall > 2);
    EXPECT_EQ(sr_->Peak(1)->Area(), c.failingCall > 5 ? 5.5 : -1.0);
    EXPECT_EQ(em_->Compressibility(), -1.0);
    // Only the energy-metering list's whole failure is told.
    if (c.failingCall == 6)
      EXPECT_EQ(recorder_->messages, (linktest::Messages{{"Upload Application Results; ReadParamList error=6", 0}}));
    else
      EXPECT_TRUE(recorder_->messages.empty()) << recorder_->messages[0].first;
    // The forced status was set from inside the hook and holds until it is taken back.
    fake_.ClearResult("ReadParamList");
  }
}

// A list answered 28 is decoded, its first failing item reported, and the upload goes on; it returns 28.
TEST_F(AppResultsUpload, ItemFailureIsReportedAndTheUploadGoesOn) {
  app_->MetTotalComps(3);
  // Two items of one list fail, with 12 and 13, and only the first is reported. Both values are
  // stored all the same, as the checks on year and month show.
  value(2223, 2031, 0, 0, 0, 12);
  value(2224, 5, 0, 0, 0, 13);
  value(2216, 1);
  value(2247, 3, 0, 0, 1);
  value(2021, 'C', 0, 1, 3);
  // Unlike the numbers above, a failed name character is not used. Its place keeps a NUL, which is
  // removed from the name, so "C", the failed one and "3" give "C3".
  value(2021, 'x', 0, 2, 3, 14);  // failed: its NUL stays
  value(2021, '3', 0, 3, 3);
  value(2246, 0, 2.5, 0, 1);
  value(2260, 2);
  value(2274, 0, 1040.5);
  EXPECT_EQ(AnyApp::UploadApplicationResults(), 28);
  // Sample list, peak-index list, one peak and energy metering. The last one succeeds, yet the
  // upload returns 28 because of the earlier item failures.
  EXPECT_EQ(listCalls().size(), 4u);
  EXPECT_EQ(sr_->YearOfInjection(), 2031);
  EXPECT_EQ(sr_->MonthOfInjection(), 5);
  EXPECT_EQ(sr_->Peak(0)->PeakName(), "C3");
  EXPECT_EQ(sr_->Peak(0)->NormConc(), 2.5);
  EXPECT_EQ(app_->NormComp(3)->IndexUnnorm(), 1);
  EXPECT_EQ(em_->BTU()->Hv_act(), 1040.5);
  // One message per failed list, each naming its first failing item; the first failure is kept.
  ASSERT_EQ(recorder_->messages.size(), 2u);
  EXPECT_EQ(recorder_->messages[0].first.rfind("Upload Application Results; Error=12 on paramID=2223", 0), 0u)
      << recorder_->messages[0].first;
  EXPECT_EQ(recorder_->messages[1].first.rfind("Upload Application Results; Error=14 on paramID=2021", 0), 0u)
      << recorder_->messages[1].first;
  // Item 2021 failed later with 14 and did not replace this.
  EXPECT_EQ(status_->StoreErrorNr(), 12);
  EXPECT_EQ(status_->StoreParmID(), 2223);
}

// The energy-metering list by calculation method and firmware, against the table.
TEST_F(AppResultsUpload, EnergyMeteringListByMethodAndFirmware) {
  struct Case {
    int method;
    double firmware;
    int open;
    std::size_t count;
  };
  // The counts follow from the tables. Method 2 without any gate reads 5 + 13 = 18. Method 3 just
  // below 4.0130838 loses four items of the MJ/m3 gate, 64 - 4 = 60. Method 7 just below 4.03312
  // loses the four of the 2016 gate, 42 - 4 = 38.
  const std::vector<Case> cases = {
      {0, kEveryGate, kAllOpen, 13},
      {2, 3.20, gNone, 18},
      {7, kEveryGate, kAllOpen, 42},
      {7, 4.03311, gVolume | gMassMol | gMjm3 | gNet, 38},
      {1, 3.302795, gVolume | gNet, 10},
      {3, kEveryGate, kAllOpen, 64},
      {2, 4.0130838, gVolume | gMassMol | gMjm3 | gNet, 64},
      {3, 4.0130837, gVolume | gMassMol | gNet, 60},
      {4, kEveryGate, kAllOpen, 42},
      {5, 2.0, gNone, 10},
      {6, 2.0, gNone, 10},
      {8, kEveryGate, kAllOpen, 13},  // not a method: what every method reads
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "method " << c.method << " firmware " << c.firmware);
    ASSERT_NO_FATAL_FAILURE(resetFake());
    firmware(c.firmware);
    // The method is set on the result object, because this upload is called alone and no sample
    // list has delivered item 2260.
    em_->CalcMethod(static_cast<std::uint8_t>(c.method));
    EXPECT_EQ(AnyApp::UploadEMResults(), 0);
    const auto sent = lists();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].items, emListOfTable(c.method, c.open));
    EXPECT_EQ(sent[0].items.size(), c.count);
    EXPECT_LE(sent[0].items.size(), 64u);
  }
}

// Every item of the energy-metering table into its target: each answers its number plus a half.
TEST_F(AppResultsUpload, EnergyMeteringValuesLandInTheirTargets) {
  using R = const CAnyAppEMResults&;
  using I = const CAnyAppEMISOResults&;
  using B = const CAnyAppEMBTUResults&;
  // Three maps because the values lie in three objects: the common one, its ISO part and its BTU
  // part. Each entry ties an item number to the getter of its target, so a new item needs a line
  // here as well as in the tables above.
  const std::map<std::uint32_t, std::function<double(R)>> root = {
      {2262, [](R r) { return r.Compressibility(); }},      {2263, [](R r) { return r.MolarMass(); }},
      {2264, [](R r) { return r.MolarMassRatio(); }},       {2265, [](R r) { return r.Wobbe(); }},
      {2313, [](R r) { return r.Compressibility_satu(); }}, {2314, [](R r) { return r.MolarMass_satu(); }},
      {2315, [](R r) { return r.Wobbe_satu(); }},           {2318, [](R r) { return r.Compressibility_dry(); }},
      {2319, [](R r) { return r.MolarMass_dry(); }},        {2320, [](R r) { return r.MolarMassRatio_dry(); }},
      {2321, [](R r) { return r.MolarMassRatio_satu(); }},  {2322, [](R r) { return r.Wobbe_dry(); }},
      {2378, [](R r) { return r.Wobbe_dry_ideal(); }},      {2379, [](R r) { return r.Wobbe_satu_ideal(); }},
      {2380, [](R r) { return r.Wobbe_dry_inf_ideal(); }},  {2381, [](R r) { return r.Wobbe_satu_inf_ideal(); }},
  };
  const std::map<std::uint32_t, std::function<double(I)>> iso = {
      {2266, [](I r) { return r.Hs_r(); }},           {2267, [](I r) { return r.Hi_r(); }},
      {2268, [](I r) { return r.AbsDens_r(); }},      {2269, [](I r) { return r.RelDens_r(); }},
      {2271, [](I r) { return r.WobbeInferior(); }},  {2325, [](I r) { return r.Hs_r_satu(); }},
      {2326, [](I r) { return r.Hi_r_satu(); }},      {2327, [](I r) { return r.AbsDens_r_satu(); }},
      {2328, [](I r) { return r.RelDens_r_satu(); }}, {2329, [](I r) { return r.Wobbe_Inf_satu(); }},
      {2330, [](I r) { return r.AbsDens_i(); }},      {2331, [](I r) { return r.AbsDens_i_satu(); }},
      {2332, [](I r) { return r.RelDens_i_satu(); }}, {2333, [](I r) { return r.Hs_mass(); }},
      {2334, [](I r) { return r.Hi_mass(); }},        {2335, [](I r) { return r.Hs_mass_satu(); }},
      {2336, [](I r) { return r.Hi_mass_satu(); }},   {2337, [](I r) { return r.Hs_mol(); }},
      {2338, [](I r) { return r.Hi_mol(); }},         {2339, [](I r) { return r.Hs_mol_satu(); }},
      {2340, [](I r) { return r.Hi_mol_satu(); }},    {2341, [](I r) { return r.Hs_i(); }},
      {2342, [](I r) { return r.Hi_i(); }},           {2343, [](I r) { return r.Hs_i_satu(); }},
      {2344, [](I r) { return r.Hi_i_satu(); }},
  };
  const std::map<std::uint32_t, std::function<double(B)>> btu = {
      {2274, [](B r) { return r.Hv_act(); }},            {2275, [](B r) { return r.Hv_dry(); }},
      {2276, [](B r) { return r.Hv_wet(); }},            {2277, [](B r) { return r.SG(); }},
      {2278, [](B r) { return r.Densitylbft3(); }},      {2279, [](B r) { return r.SpecVolume(); }},
      {2280, [](B r) { return r.Hv_act_MJm3(); }},       {2374, [](B r) { return r.Hv_dry_MJm3(); }},
      {2376, [](B r) { return r.Hv_wet_MJm3(); }},       {2281, [](B r) { return r.Zair(); }},
      {2282, [](B r) { return r.MWAir(); }},             {2283, [](B r) { return r.SFAir(); }},
      {2284, [](B r) { return r.MWWater(); }},           {2285, [](B r) { return r.SFWater(); }},
      {2286, [](B r) { return r.HvWater(); }},           {2292, [](B r) { return r.hv_act_net(); }},
      {2293, [](B r) { return r.hv_dry_net(); }},        {2294, [](B r) { return r.hv_wet_net(); }},
      {2295, [](B r) { return r.hv_act_MJm3_net(); }},   {2375, [](B r) { return r.hv_dry_MJm3_net(); }},
      {2377, [](B r) { return r.hv_wet_MJm3_net(); }},   {2311, [](B r) { return r.gpm_total(); }},
      {2345, [](B r) { return r.Hv_i_dry(); }},          {2346, [](B r) { return r.Hv_i_wet(); }},
      {2347, [](B r) { return r.Hv_i(); }},              {2348, [](B r) { return r.hv_i_net(); }},
      {2349, [](B r) { return r.hv_i_dry_net(); }},      {2350, [](B r) { return r.hv_i_wet_net(); }},
      {2351, [](B r) { return r.Hv_mass_act(); }},       {2352, [](B r) { return r.Hv_mol_act(); }},
      {2353, [](B r) { return r.Hv_mass_dry(); }},       {2354, [](B r) { return r.Hv_mol_dry(); }},
      {2355, [](B r) { return r.Hv_mass_wet(); }},       {2356, [](B r) { return r.Hv_mol_wet(); }},
      {2357, [](B r) { return r.hv_mass_act_net(); }},   {2358, [](B r) { return r.hv_mol_act_net(); }},
      {2359, [](B r) { return r.hv_mass_dry_net(); }},   {2360, [](B r) { return r.hv_mol_dry_net(); }},
      {2361, [](B r) { return r.hv_mass_wet_net(); }},   {2362, [](B r) { return r.hv_mol_wet_net(); }},
      {2363, [](B r) { return r.SG_dry(); }},            {2364, [](B r) { return r.SG_wet(); }},
      {2365, [](B r) { return r.Density_lbft3_dry(); }}, {2366, [](B r) { return r.Density_lbft3_wet(); }},
      {2367, [](B r) { return r.Gas_density_r_act(); }}, {2368, [](B r) { return r.Gas_density_r_dry(); }},
      {2369, [](B r) { return r.Gas_density_r_wet(); }}, {2370, [](B r) { return r.SpecificVolume_dry(); }},
      {2371, [](B r) { return r.SpecificVolume_wet(); }}, {2372, [](B r) { return r.Total_gpm_dry(); }},
      {2373, [](B r) { return r.Total_gpm_wet(); }},
  };
  // One method from each family, since a single upload reads only one of them. Method 7 at the
  // newest firmware also brings the four 2016 items.
  for (int method : {7, 3}) {
    SCOPED_TRACE(method);
    ASSERT_NO_FATAL_FAILURE(resetFake());
    // Each item gets a value of its own, so two swapped targets show up. The half is exact in
    // single and double precision, and a target that cut the value to an integer would fail.
    for (const Asked& a : emListOfTable(method, kAllOpen)) value(a.parm, 0, a.parm + 0.5);
    em_->CalcMethod(static_cast<std::uint8_t>(method));
    ASSERT_EQ(AnyApp::UploadEMResults(), 0);
    EXPECT_EQ(app_->EM()->WaterAmount(), 2102.5);
    // Item 2102 is stored with the application's settings and not with the results, so it stands
    // in none of the maps and is counted by hand.
    std::set<std::uint32_t> checked = {2102};
    for (const auto& [id, get] : root)
      if (method == 7 || id < 2378) {
        EXPECT_EQ(get(*em_), id + 0.5) << id;
        checked.insert(id);
      }
    if (method == 7)
      for (const auto& [id, get] : iso) {
        EXPECT_EQ(get(*em_->ISO()), id + 0.5) << id;
        checked.insert(id);
      }
    if (method == 3)
      for (const auto& [id, get] : btu) {
        EXPECT_EQ(get(*em_->BTU()), id + 0.5) << id;
        checked.insert(id);
      }
    // Every item of the list has a target checked above.
    EXPECT_EQ(checked.size(), emListOfTable(method, kAllOpen).size());
  }
}

TEST_F(AppResultsUpload, EnergyMeteringMethodNoneKeepsTheFamiliesAndAWholeFailureChangesNothing) {
  // Markers for both families. The fake would answer 99 for either item, so a value of 99 would
  // mean that a family was read although the method is 0.
  em_->ISO()->Hs_r(11.0);
  em_->BTU()->Hv_act(12.0);
  em_->CalcMethod(0);
  value(2266, 0, 99.0);
  value(2274, 0, 99.0);
  value(2262, 0, 0.998);
  ASSERT_EQ(AnyApp::UploadEMResults(), 0);
  EXPECT_EQ(em_->Compressibility(), 0.998);
  EXPECT_EQ(em_->ISO()->Hs_r(), 11.0);
  EXPECT_EQ(em_->BTU()->Hv_act(), 12.0);
  EXPECT_TRUE(recorder_->messages.empty());

  app_->EM()->WaterAmount(3.0);
  em_->CalcMethod(1);
  value(2102, 0, 7.0);
  // Every list call now fails as a whole. The marker in WaterAmount and the values left from the
  // first half must all survive.
  fake_.SetResult("ReadParamList", 6);
  EXPECT_EQ(AnyApp::UploadEMResults(), 6);
  EXPECT_EQ(app_->EM()->WaterAmount(), 3.0);
  EXPECT_EQ(em_->ISO()->Hs_r(), 11.0);
  EXPECT_EQ(em_->Compressibility(), 0.998);
  EXPECT_EQ(recorder_->messages, (linktest::Messages{{"Upload Application Results; ReadParamList error=6", 0}}));
}

// The data-available test, one poll after another.
TEST_F(AppResultsUpload, DataAvailableTestSequence) {
  const auto automation = Automation::GetAutomationStatus();
  struct Poll {
    const char* what;
    std::int32_t pekrOn;
    std::uint32_t pekrStatus;
    std::int32_t counter;
    std::uint32_t counterStatus;
    std::int32_t result;
    bool flag, pekrOff, counterRead;
  };
  // The order of the rows matters, as each counter is compared with the last one read
  // successfully. A larger counter means a new result. A smaller one gives no result but becomes
  // the new base, so 4 after 3 is new although 7 came earlier.
  const std::vector<Poll> polls = {
      {"counter 0 on the first poll", 1, 0, 0, 0, 0, false, false, true},
      {"7: new", 1, 0, 7, 0, 0, true, false, true},
      {"7 again", 1, 0, 7, 0, 0, false, false, true},
      {"3: the instrument restarted", 1, 0, 3, 0, 0, false, false, true},
      {"4 compares with 3", 1, 0, 4, 0, 0, true, false, true},
      {"integrator off", 0, 0, 9, 0, 0, false, true, false},
      {"failed counter read keeps flag and counter", 1, 0, 9, 5, 5, false, false, true},
      {"5 compares with 4, not with the failed read's 9", 1, 0, 5, 0, 0, true, false, true},
      {"failed 1100 read counts as off", 1, 6, 9, 0, 6, false, true, false},
      {"2 after it: smaller", 1, 0, 2, 0, 0, false, false, true},
  };
  // Starts as true, so the first poll has to clear it and cannot pass by leaving the flag alone.
  bool flag = true;
  for (const Poll& p : polls) {
    SCOPED_TRACE(p.what);
    ASSERT_NO_FATAL_FAILURE(resetFake());
    value(1100, p.pekrOn, 0, 0, 0, p.pekrStatus);
    value(2202, p.counter, 0, 0, 0, p.counterStatus);
    // The flag is left as it was when the counter read fails: what the poll before left.
    const bool before = flag;
    EXPECT_EQ(AnyApp::CheckNewResultsAvailable(flag), p.result);
    EXPECT_EQ(flag, p.counterStatus != 0 ? before : p.flag);
    EXPECT_EQ(automation->PEKROff(), p.pekrOff);
    // The integrator state is asked for first. When it is off or cannot be read, the counter is
    // not asked for, so the 9 offered in those rows never becomes the base for the next poll.
    std::vector<std::string> want = {"ReadParam h=1 0 0 0 1100"};
    if (p.counterRead) want.push_back("ReadParam h=1 0 0 0 2202");
    std::vector<std::string> reads;
    // The blank after `ReadParam` matters: without it calls to `ReadParamList` would match too.
    for (const std::string& c : fake_.calls())
      if (c.rfind("ReadParam ", 0) == 0) reads.push_back(c);
    EXPECT_EQ(reads, want);
    // A failed poll is told by its return value alone and puts out no message.
    EXPECT_TRUE(recorder_->messages.empty());
  }
}

TEST_F(AppResultsUpload, StatusUploadCounterAndDigitalInputs) {
  struct Case {
    const char* what;
    std::int32_t counter, inputs;
    std::uint32_t counterItemStatus;
    std::int32_t wantCounter;
    int wantInputs;
    std::int32_t result;
  };
  // The number of inputs is judged in two steps: outside 0 to 32676 it counts as none, and inside
  // it is limited to 16. So 32676 reads 16 inputs and 32677 reads none. A counter below 0 is
  // stored as 0.
  const std::vector<Case> cases = {
      {"counter -1", -1, 3, 0, 0, 3, 0},
      {"counter 42, 16 inputs", 42, 16, 0, 42, 16, 0},
      {"20 inputs: 16", 43, 20, 0, 43, 16, 0},
      {"32676 inputs: 16", 44, 32676, 0, 44, 16, 0},
      {"32677 inputs: none", 45, 32677, 0, 45, 0, 0},
      {"negative inputs: none", 46, -1, 0, 46, 0, 0},
      {"counter item failed: 28, the inputs still", 47, 2, 9, 47, 2, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(resetFake());
    value(2202, c.counter, 0, 0, 0, c.counterItemStatus);
    value(2000, c.inputs);
    for (std::uint32_t n = 1; n <= 16; ++n) value(2207, n % 2, 0, n);
    for (int i = 0; i < 16; ++i) appStatus_->DigitalInput(i, i % 2 == 0);
    EXPECT_EQ(AnyApp::UploadApplicationStatus(), c.result);
    EXPECT_EQ(appStatus_->AnalysisCounter(), c.wantCounter);
    const auto sent = lists();
    // With no inputs the second list is not sent at all.
    ASSERT_EQ(sent.size(), c.wantInputs > 0 ? 2u : 1u);
    EXPECT_EQ(sent[0].items, ids({2202, 2000}));
    std::vector<Asked> want;
    for (int n = 1; n <= c.wantInputs; ++n) want.push_back({2207, static_cast<std::uint32_t>(n), 0});
    if (c.wantInputs > 0) { EXPECT_EQ(sent[1].items, want); }
    for (int i = 0; i < c.wantInputs; ++i) EXPECT_EQ(appStatus_->DigitalInput(i), (i + 1) % 2 == 1) << i;
    for (int i = c.wantInputs; i < 16; ++i) EXPECT_EQ(appStatus_->DigitalInput(i), i % 2 == 0) << i;
    // A failed item gives one message for its list. The closing report does not add another for
    // the returned 28.
    EXPECT_EQ(recorder_->messages.size(), c.counterItemStatus != 0 ? 1u : 0u);
  }
}

TEST_F(AppResultsUpload, StatusUploadFailuresAreReportedOnce) {
  // The first list fails as a whole: no second list, the closing report tells.
  appStatus_->AnalysisCounter(5);
  value(2202, 9);
  value(2000, 4);
  fake_.SetResult("ReadParamList", 6);
  EXPECT_EQ(AnyApp::UploadApplicationStatus(), 6);
  EXPECT_EQ(listCalls().size(), 1u);
  EXPECT_EQ(appStatus_->AnalysisCounter(), 5);
  EXPECT_EQ(recorder_->messages, (linktest::Messages{{"Upload Application Status; ReadParamList error=6", 0}}));

  // The second list fails as a whole: the counter is in, the status of the second list returned.
  ASSERT_NO_FATAL_FAILURE(resetFake());
  value(2202, 9);
  value(2000, 4);
  // Only the second call fails, so the first list is decoded and stored before the upload stops.
  // The closing report is the same as for the first list, with the other status.
  failListCallFrom(2, 1014);
  EXPECT_EQ(AnyApp::UploadApplicationStatus(), 1014);
  EXPECT_EQ(appStatus_->AnalysisCounter(), 9);
  EXPECT_EQ(recorder_->messages, (linktest::Messages{{"Upload Application Status; ReadParamList error=1014", 0}}));
  fake_.ClearResult("ReadParamList");

  // An input that failed: its message, no closing one, 28.
  ASSERT_NO_FATAL_FAILURE(resetFake());
  value(2000, 4);
  // Input 3 answers with item status 11. The message carries that status, while the function
  // returns 28 for the list.
  value(2207, 1, 0, 3, 0, 11);
  EXPECT_EQ(AnyApp::UploadApplicationStatus(), 28);
  ASSERT_EQ(recorder_->messages.size(), 1u);
  EXPECT_EQ(recorder_->messages[0].first.rfind("Upload Application Status; Error=11 on paramID=2207", 0), 0u)
      << recorder_->messages[0].first;
}

// A hostile analyser: counts far beyond the tables and values that are no numbers size no list beyond
// what the client library takes and write nothing outside the objects.
TEST_F(AppResultsUpload, HostileAnalyserCannotOversizeAListOrStoreOutside) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  value(2000, 1000);
  value(2028, 1);
  value(2029, 500);
  value(2039, 1);
  value(2040, 500);
  value(2009, 1);
  value(2010, 32676);
  // 100 is the largest number of peaks accepted. Together with component 100 for each of them it
  // gives the longest run of lists.
  value(2216, 100);
  value(2260, 3);
  for (std::uint32_t p = 1; p <= 100; ++p) value(2247, 100, 0, 0, p);
  value(2242, 0, nan, 0, 1);
  value(2243, 0, nan, 0, 1);
  value(2244, 0, inf, 0, 1);
  value(2219, 0, nan);
  value(2215, 0, inf, 1);
  value(2235, 0, nan, 0, 1);
  value(2274, 0, nan);
  ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);
  const auto sent = lists();
  // Sample, inputs, peak index, 100 peaks, energy metering.
  ASSERT_EQ(sent.size(), 104u);
  for (const Sent& s : sent) EXPECT_LE(s.items.size(), static_cast<std::size_t>(AnyApp::kMaxListItems));
  // Each count was far above its array and is limited to it, 118 items in all.
  EXPECT_EQ(sent[1].items.size(), 16u + 38u + 44u + 20u);
  EXPECT_EQ(sent[2].items.size(), 100u);
  EXPECT_EQ(sent[103].items.size(), 64u);
  // Fields held in single precision turn a NaN or an infinity into 0, as do the bridge factor, the
  // analog output and the group value below.
  EXPECT_EQ(sr_->Peak(0)->Retention(), 0.0f);
  EXPECT_TRUE(std::isnan(sr_->Peak(0)->Area()));  // doubles as received
  EXPECT_TRUE(std::isinf(sr_->Peak(0)->Height()));
  EXPECT_EQ(sr_->FactorBridgeComp1(), 0.0f);
  EXPECT_EQ(sr_->ComputedAnalogOutputs(0), 0.0f);
  EXPECT_EQ(sr_->GroupESTD(0), 0.0f);
  EXPECT_TRUE(std::isnan(em_->BTU()->Hv_act()));
  // All 100 peaks name component 100, and the last one wins.
  EXPECT_EQ(app_->NormComp(100)->IndexUnnorm(), 100);
  // 200 peaks are no count: none read.
  ASSERT_NO_FATAL_FAILURE(resetFake());
  value(2216, 200);
  ASSERT_EQ(AnyApp::UploadApplicationResults(), 0);
  // The sample list and the energy-metering list. A count above 100 becomes 0 and is not cut to
  // 100, so no peak is read.
  EXPECT_EQ(lists().size(), 2u);
  EXPECT_EQ(sr_->TotalPeaks(), 0);
}

}  // namespace
