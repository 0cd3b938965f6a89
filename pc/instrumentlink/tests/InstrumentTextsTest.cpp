/*
 * Pins down the two lookups that turn numbers from the instrument into text: the state names, and
 * the general error message with its severity and location. An error code is decimal, with the
 * severity above the ten thousands, the location in the thousands digit and the error number in
 * the last three digits. The first error test checks that split and the joining of the parts, also
 * for negative codes and the limits of the type. The later ones run through the error numbers
 * alone, where severity and location are 0 and the message is only the quoted text between blanks.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "InstrumentTexts.h"

namespace {

// The list starts at state -1, hence the index state + 1: state -1 is the first name and state 10
// the twelfth. The values just outside and the type's limits must give an empty string.
TEST(InstStateName, NamesEveryStateAndNothingElse) {
  const char* const names[] = {"Connecting ...",   "Initializing",     "Flushing",  "Running",
                               "Stabilizing",      "Ready",            "Error",     "Recovery error",
                               "Unrecovery error", "Not Ready",        "Waiting ext.start",
                               "Column reconditioning"};
  for (std::int32_t state = -1; state <= 10; ++state) EXPECT_EQ(GC::GetInstStateName(state), names[state + 1]);
  for (std::int32_t state : {11, -2, INT_MIN, INT_MAX}) EXPECT_EQ(GC::GetInstStateName(state), "") << state;
}

struct ErrorCase {
  std::int32_t code;
  std::int32_t severity, location;
  const char* text;
};

// Division rounds down, so the remainder is never negative: -12345 gives severity -2, and the
// remaining 7655 gives location 7 and number 655. Location 0 adds nothing after the blank, 1 to 4
// become a channel, and a higher digit is shown after a question mark.
TEST(GeneralErrorByName, SplitsByRoundingDownAndJoinsTheParts) {
  const ErrorCase cases[] = {
      {21007, 2, 1, "Critical error 'Pressure fault' on channel 1"},
      {10003, 1, 0, "Recoverable error 'Start flush cycle' "},
      {0, 0, 0, " 'unknown error 0' "},
      {35059, 3, 5, "Fatal error 'unknown error 59' ?5"},
      {40001, 4, 0, "unknown error 'Init passed' "},
      {-1, -1, 9, "unknown error 'unknown error 999' ?9"},
      {76, 0, 0, " 'unknown error 76' "},
      {14075, 1, 4, "Recoverable error 'DMD sensor Error' on channel 4"},
      {-12345, -2, 7, "unknown error 'unknown error 655' ?7"},
      {INT_MAX, 214748, 3, "unknown error 'unknown error 647' on channel 3"},
      {INT_MIN, -214749, 6, "unknown error 'unknown error 352' ?6"},
  };
  for (const ErrorCase& c : cases) {
    // 99 is the result of no row, so an output that is not written shows up even where 0 is
    // expected.
    std::int32_t severity = 99, location = 99;
    EXPECT_EQ(GC::GetGeneralErrorByName(c.code, severity, location), c.text) << c.code;
    EXPECT_EQ(severity, c.severity) << c.code;
    EXPECT_EQ(location, c.location) << c.code;
  }
}

// The numbers the workbench words differently from the error catalogue.
TEST(GeneralErrorByName, OwnNumberTexts) {
  struct Number {
    std::int32_t number;
    const char* text;
  };
  const Number numbers[] = {
      {0, "unknown error 0"},
      {6, "Too low pressure"},
      {54, "Not Ready to start run"},
      {56, "Ambient Pressure or Temperature alarm"},
      {57, "Column Cleaning"},
      {58, "Equilibrating Temperature zones"},
      {60, "DMD Warm up Process"},
      {61, "DMD Start Run"},
      {62, "DMD Stop Run"},
      {63, "DMD Start Tuning"},
      {64, "DMD Case Temperature Error"},
      {65, "DMD Sensor Temperature Error"},
      {66, "DMD Method File Error"},
      {67, "DMD Sensor Voltage Error"},
      {68, "DMD RF Voltage Error"},
      {69, "DMD Vc Voltage Error"},
      {70, "DMD Sensor Pressure Error"},
      {71, "DMD Tuning Process Error"},
      {72, "DMD Gas Flow Error"},
      {73, "DMD System Voltage Error"},
      {74, "DMD Communication Error"},
      {75, "DMD sensor Error"},
  };
  for (const Number& n : numbers) {
    std::int32_t severity = 0, location = 0;
    EXPECT_EQ(GC::GetGeneralErrorByName(n.number, severity, location), std::string(" '") + n.text + "' ")
        << n.number;
  }
  // Numbers without a text of their own fall back to a numbered wording.
  for (std::int32_t number = 76; number <= 97; ++number) {
    std::int32_t severity = 0, location = 0;
    EXPECT_EQ(GC::GetGeneralErrorByName(number, severity, location),
              " 'unknown error " + std::to_string(number) + "' ");
  }
}

}  // namespace
