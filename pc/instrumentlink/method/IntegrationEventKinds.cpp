/*
 * Holds the one table that links an event's EventID to the integrator's code and on/off state, and
 * searches it in both directions. ById goes from an EventID to its entry by position, and
 * EventIdOfCode goes back from a code and state by scanning. Both rely on All(), whose table is
 * constant, so the pointers ById returns stay valid while the program runs.
 */
#include "IntegrationEventKinds.h"

namespace IntegrationEventKinds {

const std::array<IntegrationEventKind, kCount>& All() {
  // The entry for EventID n must stand at position n - 1, because ById indexes the table instead
  // of searching it. Adding a kind means raising kCount as well; a count larger than the list
  // would leave zero-filled entries with a null constant at the end.
  static const std::array<IntegrationEventKind, kCount> kinds{{
      {1, "PARM_PEKR_PET_SET_PEAK_WIDTH", 0, -1, true},
      {2, "PARM_PEKR_PET_SET_THRESHOLD", 5, -1, true},
      {3, "PARM_PEKR_PET_DOUBLE_PEAK_WIDTH_NOW", 1, -1, false},
      {4, "PARM_PEKR_PET_HALVE_PEAK_WIDTH_NOW", 2, -1, false},
      {5, "PARM_PEKR_PET_ESTIMATE_THRESHOLD", 101, -1, false},
      {6, "PARM_PEKR_PET_COMPUTE_NOISE_ON", 1000, 1, false},
      {7, "PARM_PEKR_PET_COMPUTE_NOISE_OFF", 1000, 0, false},
      {8, "PARM_PEKR_PET_ADD_TO_THRESHOLD", 6, -1, true},
      {9, "PARM_PEKR_PET_SET_MINIMAL_HEIGHT", 402, -1, true},
      {10, "PARM_PEKR_PET_SET_MINIMAL_AREA", 401, -1, true},
      {11, "PARM_PEKR_PET_SET_MINIMAL_HEIGHT_PERCENT", 404, -1, true},
      {12, "PARM_PEKR_PET_SET_MINIMAL_AREA_PERCENT", 403, -1, true},
      {13, "PARM_PEKR_PET_TURN_INTEGRATION_ON", 10, 1, false},
      {14, "PARM_PEKR_PET_TURN_INTEGRATION_OFF", 10, 0, false},
      {15, "PARM_PEKR_PET_START_PEAK_NOW", 201, -1, false},
      {16, "PARM_PEKR_PET_END_PEAK_NOW", 202, -1, false},
      {17, "PARM_PEKR_PET_SPLIT_PEAK_NOW", 203, -1, false},
      {18, "PARM_PEKR_PET_DETECT_NEGATIVE_PEAKS_ON", 104, 1, false},
      {19, "PARM_PEKR_PET_DETECT_NEGATIVE_PEAKS_OFF", 104, 0, false},
      {20, "PARM_PEKR_PET_ADD_PEAKS_ON", 501, 1, false},
      {21, "PARM_PEKR_PET_ADD_PEAKS_OFF", 501, 0, false},
      {22, "PARM_PEKR_PET_BASELINE_VALLEY_TO_VALLEY_ON", 350, 1, false},
      {23, "PARM_PEKR_PET_BASELINE_VALLEY_TO_VALLEY_OFF", 350, 0, false},
      {24, "PARM_PEKR_PET_HORIZONTAL_BASELINE_ON", 301, 1, false},
      {25, "PARM_PEKR_PET_HORIZONTAL_BASELINE_OFF", 301, 0, false},
      {26, "PARM_PEKR_PET_HORIZ_BASELINE_BY_PEAK_ON", 306, 1, false},
      {27, "PARM_PEKR_PET_HORIZ_BASELINE_BY_PEAK_OFF", 306, 0, false},
      {28, "PARM_PEKR_PET_BACKWARD_HORIZ_BASELINE_ON", 302, 1, false},
      {29, "PARM_PEKR_PET_BACKWARD_HORIZ_BASELINE_OFF", 302, 0, false},
      {30, "PARM_PEKR_PET_HORIZ_BACK_BY_PEAK_ON", 307, 1, false},
      {31, "PARM_PEKR_PET_HORIZ_BACK_BY_PEAK_OFF", 307, 0, false},
      {32, "PARM_PEKR_PET_FORCE_BASELINE_ON", 303, 1, false},
      {33, "PARM_PEKR_PET_FORCE_BASELINE_OFF", 303, 0, false},
      {34, "PARM_PEKR_PET_FORCE_BASELINE_BY_PEAK_ON", 304, 1, false},
      {35, "PARM_PEKR_PET_FORCE_BASELINE_BY_PEAK_OFF", 304, 0, false},
      {36, "PARM_PEKR_PET_BASELINE_NOW", 351, -1, false},
      {37, "PARM_PEKR_PET_BASELINE_NEXT_VALLEY", 352, -1, false},
      {38, "PARM_PEKR_PET_SET_SKIM_RATIO", 7, -1, true},
      {39, "PARM_PEKR_PET_TANGENT_SKIM_NEXT_PEAKS_ON", 320, 1, false},
      {40, "PARM_PEKR_PET_TANGENT_SKIM_NEXT_PEAKS_OFF", 320, 0, false},
      {41, "PARM_PEKR_PET_TANGENT_SKIM_REAR_ON", 321, 1, false},
      {42, "PARM_PEKR_PET_TANGENT_SKIM_REAR_OFF", 321, 0, false},
      {43, "PARM_PEKR_PET_TANGENT_SKIM_FRONT_ON", 322, 1, false},
      {44, "PARM_PEKR_PET_TANGENT_SKIM_FRONT_OFF", 322, 0, false},
      {45, "PARM_PEKR_PET_EXPONENTIAL_SKIM_NEXT_PEAKS_ON", 323, 1, false},
      {46, "PARM_PEKR_PET_EXPONENTIAL_SKIM_NEXT_PEAKS_OFF", 323, 0, false},
      {47, "PARM_PEKR_PET_EXPONENTIAL_SKIM_REAR_ON", 324, 1, false},
      {48, "PARM_PEKR_PET_EXPONENTIAL_SKIM_REAR_OFF", 324, 0, false},
      {49, "PARM_PEKR_PET_EXPONENTIAL_SKIM_FRONT_ON", 325, 1, false},
      {50, "PARM_PEKR_PET_EXPONENTIAL_SKIM_FRONT_OFF", 325, 0, false},
      {51, "PARM_PEKR_PET_SET_SOLVENT_THRESHOLD", 8, -1, true},
  }};
  return kinds;
}

// ById(13) takes position 12, the entry with code 10 and state 1. The range test comes before the
// subtraction is used, so 0, negative numbers and 52 give nullptr.
const IntegrationEventKind* ById(std::int32_t eventId) {
  return eventId >= 1 && eventId <= kCount ? &All()[static_cast<std::size_t>(eventId - 1)] : nullptr;
}

// Any nonzero state counts as on, so code 10 with state 5 gives EventID 13 and with state 0 gives
// 14. A kind whose own state is -1 matches on the code alone: code 5 gives 2 whatever state is
// passed.
std::int16_t EventIdOfCode(std::int32_t code, int state) {
  for (const auto& k : All())
    if (k.code == code && (k.state < 0 || k.state == (state != 0 ? 1 : 0))) return k.eventId;
  // No kind has EventID 0, so callers can tell this result from a match.
  return 0;
}

}  // namespace IntegrationEventKinds
