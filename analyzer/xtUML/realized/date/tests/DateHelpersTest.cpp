/*
 * Checks the date conversions against independent sources: published day numbers, a fixture file
 * and the C library's calendar. Most cases run in both directions, so an error in one function
 * cannot be hidden by the same error in its inverse. The clock tests swap the process-wide reader
 * and go through a fixture that restores it.
 */
#include "DateHelpers.h"
#include "LocalClock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "ChildProcess.h"

namespace {

struct DayCase {
  int month, day, year;
  std::int32_t julian;
};

// Published day numbers, including the calendar switch and years BC (no year 0).
const DayCase kPublishedDays[] = {
    {1, 1, 2000, 2451545},  {10, 15, 1582, 2299161}, {10, 4, 1582, 2299160},
    {1, 1, -4713, 0},       {1, 1, 1, 1721424},      {12, 31, -1, 1721423},
    {3, 1, 1900, 2415080},  {2, 29, 2000, 2451604},  {5, 23, 1968, 2440000},
};

// The table includes both sides of two gaps: 4 and 15 October 1582 are consecutive days (2299160
// and 2299161), and so are 31 December of year -1 and 1 January of year 1.
TEST(DateHelpersJulianDay, PublishedDayNumbers) {
  for (const auto& c : kPublishedDays) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    EXPECT_EQ(julday(c.month, c.day, c.year), c.julian);
    int mm = 0, dd = 0, yy = 0;
    caldat(c.julian, &mm, &dd, &yy);
    EXPECT_EQ(mm, c.month);
    EXPECT_EQ(dd, c.day);
    EXPECT_EQ(yy, c.year);
  }
}

TEST(DateHelpersJulianDay, YearZeroGivesZero) { EXPECT_EQ(julday(6, 1, 0), 0); }

// Fixture written by make_julian_fixture.py from Python's datetime.
TEST(DateHelpersJulianDay, MatchesPythonDatetimeFixture) {
  std::ifstream in(testsupport::sourcePath("analyzer/xtUML/realized/date/tests/julian_days.csv"));
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int mm, dd, yy;
    long jd;
    char comma;
    // Each row is month, day, year and day number; the char variable swallows the commas.
    ASSERT_TRUE(fields >> mm >> comma >> dd >> comma >> yy >> comma >> jd) << line;
    EXPECT_EQ(julday(mm, dd, yy), jd) << line;
    int m2 = 0, d2 = 0, y2 = 0;
    caldat(static_cast<std::int32_t>(jd), &m2, &d2, &y2);
    EXPECT_EQ(m2, mm) << line;
    EXPECT_EQ(d2, dd) << line;
    EXPECT_EQ(y2, yy) << line;
    ++rows;
  }
  // Without the count, an empty or shortened file would pass, since the loop would simply check
  // fewer rows.
  EXPECT_EQ(rows, 400);
}

struct DateCase {
  int sec, min, hour, day, month, year;
  std::uint32_t value;
};

// 31622399 is 366 * 86400 - 1. 29 February is day 59 counted from 0 (31 + 28), and 3661 seconds
// are 01:01:01. The last row is 49710 full days plus 23295 seconds, which is 06:28:15.
const DateCase kDates[] = {
    {0, 0, 0, 1, 1, 2000, 0u},
    {59, 59, 23, 31, 12, 2000, 31622399u},  // 2000 is a leap year
    {0, 0, 0, 29, 2, 2000, 86400u * 59},
    {1, 1, 1, 1, 3, 2000, 86400u * 60 + 3661},
    {15, 28, 6, 7, 2, 2136, 4294967295u},  // last second of the range
};

TEST(DateHelpersValue, CreateAndConvertKnownDates) {
  for (const auto& c : kDates) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(create_date(c.sec, c.min, c.hour, c.day, c.month, c.year), c.value);
    int s, mi, h, d, mo, y;
    convert_date(c.value, &s, &mi, &h, &d, &mo, &y);
    EXPECT_EQ(s, c.sec);
    EXPECT_EQ(mi, c.min);
    EXPECT_EQ(h, c.hour);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(mo, c.month);
    EXPECT_EQ(y, c.year);
  }
}

TEST(DateHelpersValue, WrapsModulo32Bits) {
  // One second past the range and a date before 2000 wrap around.
  EXPECT_EQ(create_date(16, 28, 6, 7, 2, 2136), 0u);
  // One second before the start is -1, which becomes 0xFFFFFFFF as an unsigned value.
  EXPECT_EQ(create_date(59, 59, 23, 31, 12, 1999), 0xFFFFFFFFu);
}

TEST(DateHelpersValue, NullOutputsAreSkipped) {
  int day = 0, hour = 0;
  convert_date(86400u * 60 + 3661, nullptr, nullptr, &hour, &day, nullptr, nullptr);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(hour, 1);
}

// Every day of the unsigned 32-bit range, each at a different second of the day, against the C
// library's own calendar arithmetic; both ends of the range included.
TEST(DateHelpersValue, RoundTripsOverWholeRangeAgainstLibc) {
  constexpr std::int64_t kEpoch2000 = 946684800;  // 2000-01-01 00:00:00 UTC in Unix seconds
  std::uint64_t failures = 0;
  // The counter has 64 bits because a 32-bit one would wrap before exceeding the limit, and the
  // loop would not end.
  for (std::uint64_t base = 0; base <= 0xFFFFFFFFull; base += 86400) {
    // Day n is tested at second n * 7919 modulo 86400; day 11, for example, at 709. As 7919 shares
    // no factor with 86400, no second repeats within the 49711 days. The minimum keeps the last,
    // partial day inside the range.
    const std::uint32_t value = static_cast<std::uint32_t>(std::min<std::uint64_t>(base + (base / 86400 * 7919) % 86400, 0xFFFFFFFFull));
    std::time_t t = static_cast<std::time_t>(kEpoch2000 + value);
    std::tm ref{};
    // gmtime_r and not localtime_r, because the date value is counted without any zone offset.
    gmtime_r(&t, &ref);
    int s, mi, h, d, mo, y;
    convert_date(value, &s, &mi, &h, &d, &mo, &y);
    const bool same = s == ref.tm_sec && mi == ref.tm_min && h == ref.tm_hour && d == ref.tm_mday &&
                      mo == ref.tm_mon + 1 && y == ref.tm_year + 1900;
    const bool roundTrip = create_date(s, mi, h, d, mo, y) == value;
    if (!same || !roundTrip) {
      // Only the first four failures are printed; the final check still covers the whole count.
      if (++failures < 5) ADD_FAILURE() << "date value " << value;
    }
  }
  for (std::uint32_t value : {0u, 1u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    int s, mi, h, d, mo, y;
    convert_date(value, &s, &mi, &h, &d, &mo, &y);
    EXPECT_EQ(create_date(s, mi, h, d, mo, y), value);
  }
  EXPECT_EQ(failures, 0u);
}

// A leap day, with a different value in each field, so swapped fields would change the result.
bool frozenClock(LocalTimeFields& out) {
  out.hrs = 13;
  out.min = 5;
  out.sec = 7;
  out.day = 29;
  out.mon = 2;
  out.yr = 2024;
  return true;
}
bool brokenClock(LocalTimeFields&) { return false; }

class DateHelpersClock : public ::testing::Test {
 protected:
  // The reader outlives a test, so without this a frozen or broken clock would leak into the tests
  // that follow.
  void TearDown() override { setLocalClockReader(nullptr); }
};

TEST_F(DateHelpersClock, CurrentDateReadsLocalClock) {
  setLocalClockReader(frozenClock);
  EXPECT_EQ(current_date(), create_date(7, 5, 13, 29, 2, 2024));
}

TEST_F(DateHelpersClock, CurrentDateIsZeroWhenClockUnreadable) {
  setLocalClockReader(brokenClock);
  EXPECT_EQ(current_date(), 0u);
}

// The value must lie between two readings of the system clock taken around it, so a second that
// ticks over during the test does no harm.
TEST_F(DateHelpersClock, PlatformClockAgreesWithLocaltime) {
  std::time_t before = std::time(nullptr);
  const std::uint32_t value = current_date();
  std::time_t after = std::time(nullptr);
  std::tm lb{}, la{};
  localtime_r(&before, &lb);
  localtime_r(&after, &la);
  const auto expect = [](const std::tm& t) {
    return create_date(t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
  };
  EXPECT_GE(value, expect(lb));
  EXPECT_LE(value, expect(la));
}

}  // namespace
