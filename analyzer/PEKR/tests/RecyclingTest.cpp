// A thread that integrates run after run reuses what its earlier runs freed: after the first run a run
// allocates nothing, gives the same results, and a record handed back comes out again as new.
#include "GeneralState.h"
#include "Integrator.h"
#include "OwnedRecords.h"
#include "RecordBits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Every allocation and release of this test program is counted (the counts are read around integrations
// only, where nothing else runs).
namespace {
// Atomic because the test that releases records on another thread runs Integrate there too, so two
// threads may count at the same time.
std::atomic<long long> gRecyclingNews{0};
std::atomic<long long> gRecyclingDeletes{0};
}  // namespace

// Replaces the global operator for the whole program. Memory comes from malloc, so the counting
// itself never calls back into operator new.
void* operator new(std::size_t n) {
  ++gRecyclingNews;
  // malloc(0) may return null, which the next line would take for a failure, so an empty request
  // asks for one byte.
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
// The array and no-throw forms end in the plain operators, so one request is counted exactly once
// whichever form the caller used.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  // Deleting null releases nothing and is left out, which lets a test read a difference of 1 as
  // one block really given back.
  if (p != nullptr) ++gRecyclingDeletes;
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
// The no-throw forms too: a library that allocates with them frees with the plain delete above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {

constexpr double kRecyclingDt = 1.0 / 6000;

// Two minutes on a drifting baseline: a tailing peak with a small one on its tail, a fused pair, a
// negative peak and a lone peak.
std::vector<double> recyclingSignal() {
  std::vector<double> s(12000);
  // A fixed seed and unsigned arithmetic, which wraps at 32 bits, give the same noise each time
  // the signal is built.
  unsigned seed = 11;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) * kRecyclingDt;
    auto g = [t](double apex, double sigma, double h) {
      const double z = (t - apex) / sigma;
      return h * std::exp(-0.5 * z * z);
    };
    // Both branches give 900 at t = 0.3, so the rise (sigma 0.01) passes without a jump into the
    // slower exponential fall (time constant 0.08).
    const double tail = t < 0.3 ? g(0.3, 0.01, 900) : 900 * std::exp(-(t - 0.3) / 0.08);
    seed = seed * 1103515245u + 12345u;
    // Bits 16 to 30 of the seed give 0 to 32767. Scaled, that is noise from -0.1 up to just under
    // 0.1, far below the smallest peak of 150.
    const double noise = (static_cast<double>((seed >> 16) & 0x7fff) / 32768.0 - 0.5) * 0.2;
    s[i] = 50 + 20 * t + tail + g(0.4, 0.008, 150) + g(0.8, 0.015, 800) + g(0.87, 0.012, 500) -
           g(1.3, 0.02, 400) + g(1.65, 0.02, 600) + noise;
  }
  return s;
}

Params recyclingSettings(const std::vector<INT_EVENT>& events) {
  return noiseReducedSettings(kRecyclingDt, events, 0.05);
}

// One set of integration events with a label that is printed when an expectation fails.
struct RecyclingCase {
  const char* what;
  std::vector<INT_EVENT> events;
};

// Built on the first call and kept for the program's life, so the reference stays valid. The
// events of a case need not be in time order: the baseline case lists 0.35 after 1.9.
const std::vector<RecyclingCase>& recyclingCases() {
  static const std::vector<RecyclingCase> cases = {
      {"plain", {}},
      {"minimal area and height", {{0, IEV_SET_MINIMAL_AREA_PC, 0.05, false}, {0, IEV_SET_MINIMAL_HEIGHT, 1, false}}},
      {"tangent skimming", {{0, IEV_TANGENT_SKIM_REAR, 0, true}, {0, IEV_SET_SKIM_RATIO, 3, false}}},
      {"exponential skimming", {{0, IEV_EXPONENTIAL_SKIM_REAR, 0, true}, {0, IEV_SET_SKIM_RATIO, 3, false}}},
      {"negative peaks", {{0, IEV_DETECT_NEGATIVE_PEAKS, 0, true}}},
      {"baseline events",
       {{0.7, IEV_HORIZONTAL_BASELINE, 0, true}, {0.95, IEV_HORIZONTAL_BASELINE, 0, false},
        {1.5, IEV_BASELINE_VALLEY_TO_VALLEY, 0, true}, {1.9, IEV_BASELINE_VALLEY_TO_VALLEY, 0, false},
        {0.35, IEV_FORCE_BASELINE, 0, true}, {0.5, IEV_FORCE_BASELINE, 0, false}, {1.65, IEV_BASELINE_NOW, 0, false}}},
      {"forced peaks and slices",
       {{0.75, IEV_START_PEAK_NOW, 0, false}, {0.95, IEV_STOP_PEAK_NOW, 0, false}, {0.84, IEV_SPLIT_PEAK_NOW, 0, false},
        {1.5, IEV_SLICE_INTEGRATION, 0, true}, {1.8, IEV_SLICE_INTEGRATION, 0, false},
        {0.78, IEV_ADD_PEAKS, 0, true}, {0.9, IEV_ADD_PEAKS, 0, false}}},
      {"integration off, noise, estimated threshold",
       {{1.1, IEV_TURN_INTEGRATION, 0, false}, {1.2, IEV_TURN_INTEGRATION, 0, true},
        {1.0, IEV_COMPUTE_NOISE, 0, true}, {1.2, IEV_COMPUTE_NOISE, 0, false}, {0.1, IEV_ESTIMATE_THRESHOLD, 0, false},
        {0, IEV_SET_PEAK_WIDTH, 0.05, false}, {0.6, IEV_DOUBLE_PEAK_WIDTH, 0, false}}},
  };
  return cases;
}

TEST(Recycling, ARunAfterTheFirstAllocatesNothingAndGivesTheSameRecord) {
  std::vector<double> signal = recyclingSignal();
  const int n = static_cast<int>(signal.size());
  for (const RecyclingCase& c : recyclingCases()) {
    Params params = recyclingSettings(c.events);
    // The first run of a case may allocate. Its record is turned into text before it is freed,
    // because the second run may reuse the same memory.
    INT_RESULTS* first = Integrate(signal.data(), n, params.get());
    const std::string firstText = recordBits(*first);
    const int firstPeaks = first->NumberOfPeaks;
    Free_Results(first);

    // The two counter readings enclose Integrate alone. The settings are built before them and
    // recordBits, whose string allocates, runs after them; moving either inside would break the
    // expected zero.
    const long long before = gRecyclingNews.load();
    INT_RESULTS* second = Integrate(signal.data(), n, params.get());
    const long long during = gRecyclingNews.load() - before;
    const std::string secondText = recordBits(*second);
    Free_Results(second);
    EXPECT_EQ(during, 0) << c.what;
    // Without this, two records with no peaks would compare equal and the case would prove little.
    EXPECT_GT(firstPeaks, 0) << c.what;
    // Compared as a bool, so a failure prints the case and not the raw bytes of both texts.
    EXPECT_TRUE(firstText == secondText) << c.what << ": the second run's record differs";
  }
}

// The arguments are the numbers of lines, peaks and thresholds, in that order, as the checks below
// show.
TEST(Recycling, AKeptRecordComesBackAsNewWhateverItsSize) {
  INT_RESULTS* r = Alloc_Results(2, 3, 1);
  for (int i = 0; i < 3; ++i) {
    // The fill also overwrites the code pointer, so a real string must be set after it and before
    // Free_Results, which releases codes.
    std::memset(&r->Peaks[i], 0x5a, sizeof r->Peaks[i]);
    r->Peaks[i].code = Alloc_String(4);
  }
  std::memset(r->Lines, 0x5a, 2 * sizeof *r->Lines);
  std::memset(r->AutoThresholds, 0x5a, sizeof *r->AutoThresholds);
  r->Noise = r->Drift = 7;
  Free_Results(r);
  // Fewer, as many and more peaks than the first record's 3. Each pass frees its own record, so
  // the next size follows a record that was just dirtied.
  for (const int peaks : {2, 3, 9}) {
    INT_RESULTS* again = Alloc_Results(2, peaks, 1);
    ASSERT_EQ(again->NumberOfPeaks, peaks);
    ASSERT_EQ(again->NumberOfLines, 2);
    ASSERT_EQ(again->NumberOfThresholds, 1);
    EXPECT_EQ(again->Noise, 0);
    EXPECT_EQ(again->Drift, 0);
    const INT_RESULT_PEAK zero{};
    for (int i = 0; i < peaks; ++i) {
      EXPECT_EQ(again->Peaks[i].code, nullptr) << peaks << " peaks, peak " << i;
      // A comparison of raw bytes, so a leftover 0x5a in any field of the peak is caught without
      // naming the fields.
      EXPECT_EQ(std::memcmp(&again->Peaks[i], &zero, sizeof zero), 0) << peaks << " peaks, peak " << i;
    }
    for (int i = 0; i < 2; ++i) EXPECT_EQ(again->Lines[i].EndTime, 0);
    EXPECT_EQ(again->AutoThresholds[0].Threshold, 0);
    std::memset(again->Peaks, 0x5a, sizeof(INT_RESULT_PEAK) * static_cast<std::size_t>(peaks));
    // The fill left garbage in the code pointers; they must be null again before the record is
    // released.
    for (int i = 0; i < peaks; ++i) again->Peaks[i].code = nullptr;
    Free_Results(again);
  }
}

TEST(Recycling, ACodeTheCallerPutInIsReleasedWithTheRecordAndTheRecordsOwnAreNot) {
  std::vector<double> signal = recyclingSignal();
  Params params = recyclingSettings({});
  // A run made and freed beforehand, so the record under test comes from a thread that already has
  // something to reuse.
  Free_Results(Integrate(signal.data(), static_cast<int>(signal.size()), params.get()));
  INT_RESULTS* r = Integrate(signal.data(), static_cast<int>(signal.size()), params.get());
  ASSERT_GE(r->NumberOfPeaks, 2);
  ASSERT_NE(r->Peaks[0].code, nullptr);
  // Read after Integrate, so the differences below cover just the new string and the release of
  // the record.
  const long long newsBefore = gRecyclingNews.load(), deletesBefore = gRecyclingDeletes.load();
  r->Peaks[1].code = Alloc_String(32);  // the record's own code of peak 1 is simply dropped
  std::strcpy(r->Peaks[1].code, "a code of the caller's");
  Free_Results(r);
  // The one allocation is Alloc_String; Free_Results adds none.
  EXPECT_EQ(gRecyclingNews.load() - newsBefore, 1);
  // The one release is the caller's string. The codes that the record brought itself, the dropped
  // one included, cause no delete.
  EXPECT_EQ(gRecyclingDeletes.load() - deletesBefore, 1);
}

TEST(Recycling, RecordsAndEnginePartsMayBeReleasedOnAnotherThread) {
  std::vector<double> signal = recyclingSignal();
  Params params = recyclingSettings({{0, IEV_TANGENT_SKIM_REAR, 0, true}, {0, IEV_SET_SKIM_RATIO, 3, false}});
  const int n = static_cast<int>(signal.size());
  INT_RESULTS* mine = Integrate(signal.data(), n, params.get());
  const std::string expected = recordBits(*mine);
  INT_RESULTS* theirs = nullptr;
  // The lambda writes theirs and reads params and signal by reference, so nothing here may touch
  // them until join has returned.
  std::thread other([&] {
    theirs = Integrate(signal.data(), n, params.get());
    Free_Results(mine);  // made here, kept by the other thread until it ends
  });
  other.join();
  // The thread that made this record has ended, yet the record must still be whole and readable.
  EXPECT_TRUE(recordBits(*theirs) == expected);
  Free_Results(theirs);
  // This run follows the release of a record from the other thread and must still give the same
  // bits.
  INT_RESULTS* again = Integrate(signal.data(), n, params.get());
  EXPECT_TRUE(recordBits(*again) == expected);
  Free_Results(again);
}

TEST(Recycling, AnEventListIsTakenFromTheFrontAndFilledAgainOnceEmpty) {
  TIntegrationEventsFactory factory;
  std::vector<std::unique_ptr<TIntegrationEvent>> owned;
  // The unique_ptrs own the events; the lists below hold plain pointers, so owned must outlive
  // them.
  for (int k = 0; k < 4; ++k) owned.emplace_back(factory.CreateEvent(IEV_BASELINE_NOW, 0.1 * k, 0, false));
  TIntegrationEventList list;
  for (int k = 0; k < 3; ++k) list.push_back(owned[static_cast<std::size_t>(k)].get());
  // The list goes from 0, 1, 2 to 1, 2 and, after the next push, to 1, 2, 3. Indexes count from
  // the current front, so list[2] is event 3.
  list.pop_front();
  list.push_back(owned[3].get());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.front(), owned[1].get());
  EXPECT_EQ(list[2], owned[3].get());
  EXPECT_EQ(*list.begin(), owned[1].get());
  EXPECT_EQ(list.end() - list.begin(), 3);
  // Copied while its front has already moved: the copy must start at event 1, not at the removed
  // event 0.
  TIntegrationEventList copy = list;
  EXPECT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy[0], owned[1].get());
  while (!list.empty()) list.pop_front();
  // Once emptied, the list must start afresh, with event 0 as its front and no trace of the
  // earlier ones.
  list.push_back(owned[0].get());
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front(), owned[0].get());
}

}  // namespace
