// The event-kind table: EventID n <-> parameter 1104 + n <-> integrator code and state.
#include "IntegrationEventKinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Goes through all ids from 1 up and checks that the lookup by id, the position in the table (id -
// 1), the parameter number and the way back from code and state agree. Id 17, for example, sits at
// index 16 and has parameter 1121. Constants must be unique.
TEST(IntegrationEventKinds, EveryKindMapsBothWays) {
  const auto& all = IntegrationEventKinds::All();
  std::set<std::string> constants;
  for (int n = 1; n <= IntegrationEventKinds::kCount; ++n) {
    const auto* k = IntegrationEventKinds::ById(n);
    ASSERT_NE(k, nullptr) << n;
    EXPECT_EQ(k->eventId, n);
    EXPECT_EQ(&all[static_cast<std::size_t>(n - 1)], k);
    EXPECT_EQ(IntegrationEventKinds::ParameterOf(static_cast<std::int16_t>(n)), 1104 + n);
    // A kind without an on or off state holds -1; it is looked up with 0 and must still be found.
    EXPECT_EQ(IntegrationEventKinds::EventIdOfCode(k->code, k->state < 0 ? 0 : k->state), n) << k->constant;
    EXPECT_TRUE(constants.insert(k->constant).second) << k->constant;
  }
  // The ids end at 51, so the neighbours on both sides, 0 and 52, must give no entry.
  EXPECT_EQ(IntegrationEventKinds::ById(0), nullptr);
  EXPECT_EQ(IntegrationEventKinds::ById(52), nullptr);
}

TEST(IntegrationEventKinds, RowsOfTheTable) {
  struct Row {
    int eventId;
    const char* constant;
    int code;
    int state;
    bool takesValue;
  };
  // Sample rows written out by hand. Ids 6 and 7 share code 1000 and differ only in state, so the
  // code alone does not identify a kind. State -1 says nothing about a value: id 1 takes one, id 5
  // does not.
  const Row rows[] = {
      {1, "PARM_PEKR_PET_SET_PEAK_WIDTH", 0, -1, true},
      {5, "PARM_PEKR_PET_ESTIMATE_THRESHOLD", 101, -1, false},
      {6, "PARM_PEKR_PET_COMPUTE_NOISE_ON", 1000, 1, false},
      {7, "PARM_PEKR_PET_COMPUTE_NOISE_OFF", 1000, 0, false},
      {12, "PARM_PEKR_PET_SET_MINIMAL_AREA_PERCENT", 403, -1, true},
      {14, "PARM_PEKR_PET_TURN_INTEGRATION_OFF", 10, 0, false},
      {17, "PARM_PEKR_PET_SPLIT_PEAK_NOW", 203, -1, false},
      {31, "PARM_PEKR_PET_HORIZ_BACK_BY_PEAK_OFF", 307, 0, false},
      {38, "PARM_PEKR_PET_SET_SKIM_RATIO", 7, -1, true},
      {49, "PARM_PEKR_PET_EXPONENTIAL_SKIM_FRONT_ON", 325, 1, false},
      {51, "PARM_PEKR_PET_SET_SOLVENT_THRESHOLD", 8, -1, true},
  };
  for (const auto& r : rows) {
    const auto* k = IntegrationEventKinds::ById(r.eventId);
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->constant, r.constant);
    EXPECT_EQ(k->code, r.code) << r.constant;
    EXPECT_EQ(k->state, r.state) << r.constant;
    EXPECT_EQ(k->takesValue, r.takesValue) << r.constant;
  }
  // Shoulder threshold and slice integration have no kind; any unknown code neither.
  for (const int code : {9, 204, 999, -1}) EXPECT_EQ(IntegrationEventKinds::EventIdOfCode(code, 1), 0) << code;
  // A state other than 0 reads as on.
  EXPECT_EQ(IntegrationEventKinds::EventIdOfCode(350, 5), 22);
  EXPECT_EQ(IntegrationEventKinds::EventIdOfCode(350, 0), 23);
}

}  // namespace
