/*
 * Drives CheckLimits with an event code and a value, checking both its verdict and the text it
 * writes into the caller's buffer. A table probes values on and just past the bounds for each
 * limited code, along with three codes that accept whatever is tried, and a second test feeds NaN
 * to the limited codes.
 */
#include "Integrator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct LimitCase {
  int code;
  double value;
  bool allowed;
  const char* interval;  // expected text when refused
};

const LimitCase kCases[] = {
    {0, 0, true, ""},
    {0, 99999, true, ""},
    {0, 99999.5, false, "[0; 99999]"},
    {0, -0.001, false, "[0; 99999]"},
    {5, 10000000, true, ""},
    {5, 10000000.1, false, "[0; 10000000]"},
    {5, -1, false, "[0; 10000000]"},
    {7, 0, true, ""},
    {7, 1000000, true, ""},
    {7, 1000000.5, false, "[0; 1000000]"},
    {7, -0.5, false, "[0; 1000000]"},
    {8, 100000000, true, ""},
    {8, 100000001, false, "[0; 100000000]"},
    {9, 10000000, true, ""},
    {9, 10000001, false, "[0; 10000000]"},
    {401, 100000000, true, ""},
    {401, -1e-9, false, "[0; 100000000]"},
    {402, 100000000, true, ""},
    {402, 100000000.5, false, "[0; 100000000]"},
    {403, 100, true, ""},
    {403, -0.1, false, "[0; 100]"},
    {403, 100.01, false, "[0; 100]"},
    {404, 0, true, ""},
    {404, 101, false, "[0; 100]"},
    {10, -5, true, ""},
    {6, -1e30, true, ""},
    {1000, 1e30, true, ""},
};

TEST(CheckLimits, BoundsAreInclusiveAndRefusalsNameTheInterval) {
  for (const LimitCase& c : kCases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " value " + std::to_string(c.value));
    // The sentinel shows that an accepted value leaves the caller's buffer unwritten; an empty
    // buffer could not tell that apart from a cleared one.
    char error[256] = "untouched";
    EXPECT_EQ(CheckLimits(c.code, c.value, error), c.allowed);
    if (c.allowed) {
      EXPECT_STREQ(error, "untouched");
    } else {
      EXPECT_EQ(std::string(error), std::string("Value must be in interval ") + c.interval);
    }
  }
}

TEST(CheckLimits, NotANumberFailsEveryCheckedKind) {
  // NaN compares false with both bounds, so a check that only asks whether the value is below or
  // above them would accept it.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int code : {0, 5, 7, 8, 9, 401, 402, 403, 404}) {
    char error[256] = "";
    EXPECT_FALSE(CheckLimits(code, nan, error)) << code;
    EXPECT_NE(std::string(error).find("Value must be in interval ["), std::string::npos);
  }
}

}  // namespace
