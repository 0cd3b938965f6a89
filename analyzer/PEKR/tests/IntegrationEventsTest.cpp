/*
 * Pins down the catalogue of integration events and the behaviour of the event objects. One table
 * of expected attributes drives two tests: the exported list is compared with it row by row, and
 * the factory is asked for an event of each code in it. The remaining tests cover what the factory
 * does with unknown codes and with initial values, that its products are separate copies, and how
 * events copy, shorten their names and compare by time.
 */
#include "IntegrationEvents.h"
#include "Integrator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The expected attributes of one event code. Which default is meaningful depends on valueType, and
// the list test compares just that one.
struct KindRow {
  int code;
  std::string name, shortName;
  int valueType;  // 0 on/off, 1 now, 2 value
  int category;
  double defaultValue;  // value kinds
  bool defaultOn;       // on/off kinds
  // 0 for the six skimming switches 320 to 325 and 1 for the other rows.
  int priority;
};

// Rows must stay in ascending code order, because the list test compares by position. A new event
// kind needs a row here and a higher count in the factory test, which expects 36.
const std::vector<KindRow> kKinds = {
    {0, "Set Peak Width", "SPW", 2, 0, 0.2, false, 1},
    {1, "Double Peak Width", "DPW", 1, 0, 0, false, 1},
    {2, "Halve Peak Width", "HPW", 1, 0, 0, false, 1},
    {5, "Set Threshold", "STH", 2, 0, 10.0, false, 1},
    {6, "Add to Threshold", "ATH", 2, 0, 10.0, false, 1},
    {7, "Set Skim Ratio", "SKR", 2, 5, 4.0, false, 1},
    {8, "Set Solvent Threshold", "SST", 2, 0, 1000.0, false, 1},
    {9, "Set Shoulder Threshold", "SSTH", 2, 0, 10.0, false, 1},
    {10, "Turn Integration", "TI", 0, 2, 0, false, 1},
    {101, "Estimate Threshold", "ETH", 1, 0, 0, false, 1},
    {104, "Detect Negative Peaks", "DNP", 0, 3, 0, true, 1},
    {201, "Start Peak Now", "SPN", 1, 2, 0, false, 1},
    {202, "Stop Peak Now", "EPN", 1, 2, 0, false, 1},
    {203, "Split Peak Now", "TPN", 1, 2, 0, false, 1},
    {204, "Slice Integration", "SLI", 0, 0, 0, true, 1},
    {301, "Horizontal Baseline", "HB", 0, 4, 0, true, 1},
    {302, "Backward Horizontal Baseline", "BHB", 0, 4, 0, true, 1},
    {303, "Force Baseline", "FB", 0, 4, 0, true, 1},
    {304, "Force Baseline by peak", "FBP", 0, 4, 0, true, 1},
    {306, "Horizontal Baseline by peak", "HBP", 0, 4, 0, true, 1},
    {307, "Backward Horizontal Baseline by peak", "BHBP", 0, 4, 0, true, 1},
    {320, "Tangent Skim Next Peaks", "TSNP", 0, 5, 0, true, 0},
    {321, "Tangent Skim Rear", "TSR", 0, 5, 0, true, 0},
    {322, "Tangent Skim Front", "TSF", 0, 5, 0, true, 0},
    {323, "Exponential Skim Next Peaks", "ESNP", 0, 5, 0, true, 0},
    {324, "Exponential Skim Rear", "ESR", 0, 5, 0, true, 0},
    {325, "Exponential Skim Front", "ESF", 0, 5, 0, true, 0},
    {350, "Baseline Valley-to-Valley", "VTV", 0, 4, 0, true, 1},
    {351, "Baseline Now", "BN", 1, 4, 0, false, 1},
    {352, "Baseline Next Valley", "BNV", 1, 4, 0, false, 1},
    {401, "Set Minimal Area", "SMA", 2, 1, 100.0, false, 1},
    {402, "Set Minimal Height", "SMH", 2, 1, 100.0, false, 1},
    {403, "Set Minimal Area %", "SMA%", 2, 1, 0.1, false, 1},
    {404, "Set Minimal Height %", "SMH%", 2, 1, 0.1, false, 1},
    {501, "Add Peaks", "ADP", 0, 2, 0, true, 1},
    {1000, "Compute Noise", "CPN", 0, 0, 0, true, 1},
};

TEST(IntegrationEventList, ListsEveryKindInCodeOrderWithItsAttributes) {
  INT_EVENT_INFO* list = nullptr;
  int n = 0;
  // Sets both arguments by reference: the array and its length.
  Integration_Event_List(list, n);
  ASSERT_NE(list, nullptr);
  // Has to be fatal, since the loop uses one index for the list and the table and would run past
  // the shorter of them.
  ASSERT_EQ(n, static_cast<int>(kKinds.size()));
  for (int i = 0; i < n; ++i) {
    const KindRow& want = kKinds[static_cast<std::size_t>(i)];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(list[i].id, want.code);
    EXPECT_STREQ(list[i].name, want.name.c_str());
    EXPECT_STREQ(list[i].shortname, want.shortName.c_str());
    EXPECT_EQ(list[i].valuetype, want.valueType);
    EXPECT_EQ(list[i].category, want.category);
    if (want.valueType == 2) {
      EXPECT_DOUBLE_EQ(list[i].defaultvalue, want.defaultValue);
    }
    if (want.valueType == 0) {
      EXPECT_EQ(list[i].defaultBoolValue, want.defaultOn);
    }
  }
  // The list belongs to the caller and goes back to the library together with its length.
  Free_Event_List(list, n);
}

TEST(IntegrationEventsFactory, PrototypesCarryPriorityAndClassOfTheirKind) {
  TIntegrationEventsFactory factory;
  EXPECT_EQ(factory.NumberOfEvents(), 36);
  for (const KindRow& want : kKinds) {
    SCOPED_TRACE(want.name);
    // CreateEvent hands over a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<TIntegrationEvent> evt(factory.CreateEvent(want.code));
    ASSERT_NE(evt, nullptr);
    EXPECT_EQ(evt->Priority(), want.priority);
    EXPECT_EQ(evt->ValueType(), want.valueType);
    EXPECT_EQ(evt->Time(), 0.0);
    if (want.valueType == 2) {
      // A pointer cast gives null for the wrong class, so the ASSERT after it checks which class
      // the factory chose for this value type.
      auto* v = dynamic_cast<TIntegrationEvent_VALUE1*>(evt.get());
      ASSERT_NE(v, nullptr);
      EXPECT_DOUBLE_EQ(v->m_userValue, want.defaultValue);
    } else if (want.valueType == 0) {
      ASSERT_NE(dynamic_cast<TIntegrationEvent_OnOff*>(evt.get()), nullptr);
    } else {
      ASSERT_NE(dynamic_cast<TIntegrationEvent_Now*>(evt.get()), nullptr);
    }
  }
}

TEST(IntegrationEventsFactory, CodesOutsideTheTableCreateNothing) {
  TIntegrationEventsFactory factory;
  // Gaps between listed codes (3, 102, 103, 305), the neighbours of the last code 1000, and a
  // negative one. Code 102 is known to the engine and still has no entry here.
  for (int code : {102, 103, 305, -1, 3, 999, 1001}) {
    EXPECT_EQ(factory.CreateEvent(code), nullptr) << code;
    // The form with initial values must give null as well, without trying to initialise an event
    // that was not created.
    EXPECT_EQ(factory.CreateEvent(code, 1.0, 2.0, true), nullptr) << code;
  }
}

TEST(IntegrationEventsFactory, CreateEventInitialisesOnlyWhatTheClassCarries) {
  TIntegrationEventsFactory factory;
  // The arguments are code, time, value and on/off flag. A value event keeps the 6.0 and has no
  // use for the flag.
  std::unique_ptr<TIntegrationEvent> skim(factory.CreateEvent(7, 2.5, 6.0, false));
  auto* v = dynamic_cast<TIntegrationEvent_VALUE1*>(skim.get());
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v->Name(), "Set Skim Ratio");
  EXPECT_DOUBLE_EQ(v->Time(), 2.5);
  EXPECT_DOUBLE_EQ(v->m_userValue, 6.0);

  std::unique_ptr<TIntegrationEvent> turn(factory.CreateEvent(10, 1.0, 0, true));
  auto* o = dynamic_cast<TIntegrationEvent_OnOff*>(turn.get());
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->Name(), "Turn Integration");
  EXPECT_DOUBLE_EQ(o->Time(), 1.0);
  EXPECT_TRUE(o->m_on);

  // An event of this class has room for neither a value nor a state, so the 99 and the true are
  // dropped and just the time arrives.
  std::unique_ptr<TIntegrationEvent> now(factory.CreateEvent(351, 3.0, 99, true));
  ASSERT_NE(dynamic_cast<TIntegrationEvent_Now*>(now.get()), nullptr);
  EXPECT_STREQ(now->Name(), "Baseline Now");
  EXPECT_DOUBLE_EQ(now->Time(), 3.0);
}

TEST(IntegrationEventsFactory, ClonesAreIndependentOfEachOtherAndOfThePrototype) {
  TIntegrationEventsFactory factory;
  std::unique_ptr<TIntegrationEvent> a(factory.CreateEvent(5));
  std::unique_ptr<TIntegrationEvent> b(factory.CreateEvent(5));
  // Changes one copy after a second was made. Neither b, which exists already, nor c, created
  // afterwards from the prototype, may show the new time, value or name.
  a->initialize(4.0, 55.0, false);
  a->Name("changed");
  EXPECT_DOUBLE_EQ(b->Time(), 0.0);
  EXPECT_DOUBLE_EQ(dynamic_cast<TIntegrationEvent_VALUE1&>(*b).m_userValue, 10.0);
  EXPECT_STREQ(b->Name(), "Set Threshold");
  std::unique_ptr<TIntegrationEvent> c(factory.CreateEvent(5));
  EXPECT_DOUBLE_EQ(dynamic_cast<TIntegrationEvent_VALUE1&>(*c).m_userValue, 10.0);
  EXPECT_STREQ(c->Name(), "Set Threshold");
}

TEST(IntegrationEvent, CopyAndSelfAssignmentKeepEveryField) {
  TIntegrationEvent_VALUE1 a("Some Name", "SN", 1.5, 3.0, 42, 0, IEC_SKIMMING);
  // Differs from a in each constructor argument, so a field forgotten by the assignment shows up
  // below.
  TIntegrationEvent_VALUE1 b("Other", "O", 0, 0, 1, 1, IEC_PARAMDETECT);
  b = a;
  const auto& sameB = b;  // self-assignment through a reference, as callers meet it
  // Must leave the object as it was. An assignment that cleared its target before copying would
  // lose the names here.
  b = sameB;
  EXPECT_STREQ(b.Name(), "Some Name");
  EXPECT_STREQ(b.ShortName(), "SN");
  EXPECT_EQ(b.Code(), 42);
  EXPECT_EQ(b.Priority(), 0);
  EXPECT_EQ(b.Category(), IEC_SKIMMING);
  EXPECT_DOUBLE_EQ(b.Time(), 1.5);
  EXPECT_DOUBLE_EQ(b.m_userValue, 3.0);
}

TEST(IntegrationEvent, OverlongNamesAreCutToTheirBuffers) {
  const std::string longName(400, 'x');
  // 400 characters are cut to 255 and the 20 letters of the short name to 15, which leaves room
  // for the terminating zero in each buffer.
  TIntegrationEvent_Now evt(longName.c_str(), "ABCDEFGHIJKLMNOPQRST", 0, 1, 1, IEC_PARAMDETECT);
  EXPECT_EQ(std::strlen(evt.Name()), 255u);
  EXPECT_EQ(std::strlen(evt.ShortName()), 15u);
}

TEST(IntegrationEvent, ComparesAndSortsByTime) {
  TIntegrationEvent_Now early("a", "a", 1.0, 1, 1, IEC_PARAMDETECT);
  TIntegrationEvent_Now late("b", "b", 2.0, 1, 1, IEC_PARAMDETECT);
  EXPECT_TRUE(early < late);
  EXPECT_TRUE(late > early);
  EXPECT_TRUE(SortEventsByTime(&early, &late));
  EXPECT_FALSE(SortEventsByTime(&late, &early));
  // Equal times must compare as false: std::sort needs a strict ordering, and a comparison that
  // returned true here would break it.
  EXPECT_FALSE(SortEventsByTime(&early, &early));
}

TEST(IntegrationEventList, ReleasingNothingIsHarmless) {
  // Each release function has to accept null, so callers can release a record or list that was not
  // created.
  Free_Event_List(nullptr, 0);
  Free_String(nullptr);
  Free_Results(nullptr);
  Free_Parameters(nullptr);
  SUCCEED();  // the sanitizer build catches a bad release here
}

}  // namespace
