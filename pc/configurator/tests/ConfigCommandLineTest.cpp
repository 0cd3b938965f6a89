// The configurator's command line: serial and mode word by the launcher's forms and the odd ones.
#include "ConfigCommandLine.h"

#include <gtest/gtest.h>

namespace {

using configurator::ParseMode;
using configurator::ParseSerial;

// One command line with its expected parse. Where hasSerial or hasMode is false, the 0 and ""
// beside it are fillers that are not compared.
struct LineCase {
  const char* line;
  bool hasSerial;
  std::int32_t serial;
  bool hasMode;
  const char* word;
  std::int16_t userType;
};

// The switch letters are case-sensitive, so "/i4711" gives no serial, while the mode word is
// lowered: "MControl" gives "control". A switch that is present but holds no usable number yields
// 0, not an absent value. An unknown word such as "guest" is kept with user type 0.
TEST(ConfigCommandLine, SerialAndModeByTheLinesRules) {
  const LineCase cases[] = {
      {"/I4711/Mcontrol", true, 4711, true, "control", 3},
      {"/I4711 /Mcontrol", true, 4711, true, "control", 3},
      {"/Mservice /I12", true, 12, true, "service", 2},
      {"/I4711/MControl", true, 4711, true, "control", 3},
      {"/I4711/Mresearch", true, 4711, true, "research", 4},
      {"/I4711/Mreadonly", true, 4711, true, "readonly", 1},
      {"/I /Mcontrol", true, 0, true, "control", 3},
      {"/I4711/Mguest", true, 4711, true, "guest", 0},
      {"/i4711 /mcontrol", false, 0, false, "", 0},
      {"/I  42x /Mservice", true, 0, true, "service", 2},  // the serial text ends at the first blank
      {"/I-7/Mcontrol", true, -7, true, "control", 3},
      {"/I99999999999/Mcontrol", true, 0, true, "control", 3},  // beyond 32 bits: no number
      {"/Mcontrol", false, 0, true, "control", 3},
      {"/I5", true, 5, false, "", 0},
      {configurator::kDefaultCommandLine, true, 0, true, "readonly", 1},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    const auto serial = ParseSerial(c.line);
    // Presence is checked before the value, so "/I" (0) and a line without the switch (no value)
    // stay distinct.
    ASSERT_EQ(serial.has_value(), c.hasSerial);
    if (serial) {
      EXPECT_EQ(*serial, c.serial);
    }
    const auto mode = ParseMode(c.line);
    ASSERT_EQ(mode.has_value(), c.hasMode);
    if (mode) {
      EXPECT_EQ(mode->word, c.word);
      EXPECT_EQ(mode->userType, c.userType);
    }
  }
}

// The program name in argv[0] is dropped, so a start without arguments gives an empty line.
TEST(ConfigCommandLine, ArgumentsJoinedBySingleBlanks) {
  const char* argv[] = {"KeldaConfig", "/I4711", "/Mcontrol"};
  EXPECT_EQ(configurator::JoinArguments(3, argv), "/I4711 /Mcontrol");
  EXPECT_EQ(configurator::JoinArguments(1, argv), "");
}

}  // namespace
