// Which events close which, which peaks an event governs, and in which order associations apply.
#include "StageEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

struct Evt {
  int32_t code;
  double time;
  bool on;
};

// Builds the events in time order, as the engine's split lists hold them.
struct EventList {
  TIntegrationEventsFactory factory;
  OwningList<TIntegrationEvent> owned;
  TIntegrationEventList list;
  explicit EventList(const std::vector<Evt>& events) {
    // Nothing is sorted here: events keep the order given, so cases that look for a closing event
    // must list them by rising time.
    for (const Evt& e : events) {
      TIntegrationEvent* evt = factory.CreateEvent(e.code, e.time, 0, e.on);
      owned.push_back(evt);
      list.push_back(evt);
    }
  }
};

TEST(EventAndPeaks, ClosingEventsByKind) {
  // FindClosingTime returns this value when no later event in the list closes the association.
  constexpr double kOpen = -1e38;
  const struct {
    const char* name;
    std::vector<Evt> events;  // the first one is the association's event
    double closing;
  } cases[] = {
      {"horizontal closed by horizontal by peak, on", {{301, 1, true}, {306, 3, true}}, 3},
      {"horizontal closed by horizontal by peak, off", {{301, 1, true}, {306, 3, false}}, 3},
      {"backward closed by backward by peak", {{302, 1, true}, {307, 4, true}}, 4},
      {"horizontal not closed by backward", {{301, 1, true}, {302, 2, false}}, kOpen},
      {"horizontal closed by the first of several", {{301, 1, true}, {302, 2, false}, {301, 5, true}, {301, 6, false}}, 5},
      {"add peaks closed by add peaks", {{501, 1, true}, {501, 2, false}}, 2},
      {"tangent rear closed by exponential front on", {{321, 1, true}, {325, 2, true}}, 2},
      {"tangent rear not closed by exponential front off", {{321, 1, true}, {325, 2, false}}, kOpen},
      {"tangent rear closed by itself off", {{321, 1, true}, {321, 2, false}}, 2},
      {"valley-to-valley ignores a second on", {{350, 1, true}, {350, 2, true}, {350, 3, false}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EventList ev(c.events);
    const int32_t code = c.events[0].code;
    std::unique_ptr<TEventOnOffAndPeaks> assoc;
    // The class under test follows the first event's code: 321 and 350 run the skimming rules,
    // while 301, 302 and 501 run the plain on/off ones. The rules differ for a repeated "on": a
    // second 301 closes the first, a second 350 does not.
    if (code >= 320 && code <= 350) {
      assoc.reset(new TEventAndPeaks_Skimming(0, ev.list[0], 0.01));
    } else {
      assoc.reset(new TEventOnOffAndPeaks(0, ev.list[0], 0.01));
    }
    EXPECT_DOUBLE_EQ(assoc->FindClosingTime(ev.list), c.closing);
  }
}

TEST(EventAndPeaks, ForceBaselineClosedByItsByPeakKindEndsAtAPeak) {
  const struct {
    std::vector<Evt> events;
    double closing;
    bool startByPeak, endByPeak;
  } cases[] = {
      {{{303, 1, true}, {304, 2, false}}, 2, false, true},
      {{{304, 1, true}, {303, 2, true}}, 2, true, false},
      {{{303, 1, true}, {301, 2, false}, {303, 3, false}}, 3, false, false},
  };
  for (const auto& c : cases) {
    EventList ev(c.events);
    TEventAndPeaks_CommonLine assoc(0, ev.list[0], 0.01);
    // The start flag is known from the association's own event right after construction. The end
    // flag depends on which event closes it, so it is read only after FindClosingTime has run.
    EXPECT_EQ(assoc.FStartIsByPeak, c.startByPeak);
    EXPECT_DOUBLE_EQ(assoc.FindClosingTime(ev.list), c.closing);
    EXPECT_EQ(assoc.FEndIsByPeak, c.endByPeak);
  }
}

// Candidate peaks given as (start, apex, end) sample indexes.
struct Peaks {
  StageEngine fx;
  explicit Peaks(const std::vector<std::array<int32_t, 3>>& spans) {
    // The signal is flat because only the peaks' sample positions matter in these tests. With 0.01
    // minutes per sample, its 1000 samples reach to just under 10 minutes.
    fx.setSignal(std::vector<double>(1000, 0.0));
    for (const auto& s : spans) fx.addPeak(s[0], s[1], s[2]);
  }
  std::vector<int32_t> indexesOf(const std::vector<TCandidatePeak*>& governed) const {
    std::vector<int32_t> out;
    for (const TCandidatePeak* p : governed) out.push_back(fx.eng.FCandidPeaks.indexof(p));
    return out;
  }
};

TEST(EventAndPeaks, AnOpenHorizontalBaselineGovernsEveryPeakFromItsTimeOn) {
  // The second peak starts at sample 190, before the event at sample 200, but its apex at 205 lies
  // after it, so it is still governed.
  Peaks peaks({{100, 150, 190}, {190, 205, 240}, {250, 300, 350}, {400, 450, 500}});
  EventList ev({{301, 2.0, true}});
  TEventOnOffAndPeaks assoc(0, ev.list[0], 0.01);
  assoc.GetAssociatedPeaks(ev.list, peaks.fx.eng.FCandidPeaks);
  // With no closing event, the collected end time becomes this large finite value rather than the
  // -1e38 that FindClosingTime reports, so the range reaches past the last peak.
  EXPECT_DOUBLE_EQ(assoc.FEndTime, 100000.0);
  // The first peak's apex and start lie before 2.0 minutes (sample 200).
  EXPECT_EQ(peaks.indexesOf(assoc.FPeaks), (std::vector<int32_t>{1, 2, 3}));
}

TEST(EventAndPeaks, CollectionStopsAfterThePeakThatReachesPastTheClosingTime) {
  Peaks peaks({{100, 150, 190}, {200, 260, 340}, {340, 360, 380}, {400, 450, 500}});
  // The closing time of 3.0 minutes is sample 300, which falls inside the second peak (200 to 340)
  // and before the third, which starts at 340.
  EventList ev({{301, 1.0, true}, {301, 3.0, false}});
  TEventOnOffAndPeaks assoc(0, ev.list[0], 0.01);
  assoc.GetAssociatedPeaks(ev.list, peaks.fx.eng.FCandidPeaks);
  EXPECT_DOUBLE_EQ(assoc.FEndTime, 3.0);
  // The second peak ends past sample 300 but its apex lies before it: governed, and the walk stops.
  EXPECT_EQ(peaks.indexesOf(assoc.FPeaks), (std::vector<int32_t>{0, 1}));
}

TEST(EventAndPeaks, BaselineNowGovernsOnlyThePeakStrictlyAroundItsTime) {
  Peaks peaks({{100, 150, 200}, {200, 250, 300}});
  const struct {
    // Both bounds are exclusive. Time 1.5 is sample 150, inside 100 to 200, so peak 0 is governed;
    // time 2.0 is sample 200, the end of one peak and the start of the next, and belongs to
    // neither.
    double time;
    std::vector<int32_t> governed;
  } cases[] = {{1.5, {0}}, {2.0, {}}, {1.0, {}}, {2.5, {1}}, {3.0, {}}};
  for (const auto& c : cases) {
    EventList ev({{351, c.time, false}});
    TEventNowAndPeaks assoc(ev.list[0], 0.01);
    assoc.GetAssociatedPeaks(ev.list, peaks.fx.eng.FCandidPeaks);
    EXPECT_EQ(peaks.indexesOf(assoc.FPeaks), c.governed) << c.time;
    // This association acts at a single moment, so collecting its peaks leaves the end time at -1
    // instead of a closing time.
    EXPECT_EQ(assoc.FEndTime, -1);
  }
}

TEST(EventAndPeaks, BaselineKindsSortBeforeSkimmingThenByTime) {
  EventList ev({{321, 0.5, true}, {301, 3.0, true}, {323, 1.0, true}, {302, 2.0, true}});
  std::vector<std::unique_ptr<TEventAndPeaks>> assocs;
  // All four share one class, so the expected order cannot come from the association's type. The
  // skimming events have the earliest times, 0.5 and 1.0, and must still come after the baseline
  // events at 2.0 and 3.0.
  for (int32_t k = 0; k < 4; ++k) assocs.emplace_back(new TEventOnOffAndPeaks(k, ev.list[k], 0.01));
  std::vector<TEventAndPeaks*> order;
  // The sort works on borrowed pointers; assocs keeps ownership and must outlive order.
  for (auto& a : assocs) order.push_back(a.get());
  std::stable_sort(order.begin(), order.end(), SortAssocsByPriority);
  std::vector<int32_t> codes;
  for (const TEventAndPeaks* a : order) codes.push_back(a->pFEvent->Code());
  EXPECT_EQ(codes, (std::vector<int32_t>{302, 301, 321, 323}));
}

TEST(TimeAndValue, StepsAtEachEntry) {
  // The constructor's value applies until the first entry, including at negative times. An entry
  // counts from its own time onwards: 2.9 still gives 4.0, 3.0 gives 6.0, and the last entry holds
  // without end.
  TTimeAndValue table(4.0);
  table.Add(3.0, 6.0);
  table.Add(5.0, 1.0);
  const struct {
    double t, value;
  } cases[] = {{-1.0, 4.0}, {0.0, 4.0}, {2.9, 4.0}, {3.0, 6.0}, {4.99, 6.0}, {5.0, 1.0}, {100.0, 1.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(table.ValueAt(c.t), c.value) << c.t;
}

}  // namespace
