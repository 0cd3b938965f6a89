// Record CRC, header byte sum and the date-time helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "FrxFile.h"
#include "FrxTestFiles.h"
#include "ScopedTimeZone.h"

namespace {

// Shortens literal dates in the case tables. The casts cut each value to its field's width, 16
// bits for the year and 8 for the rest, and nothing checks the calendar.
xDateTime dt(int y, int mo, int d, int h, int mi, int s) {
  xDateTime v{};
  v._Date = {static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo), static_cast<std::uint8_t>(d)};
  v._Time = {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(s)};
  return v;
}

// Zero-padded text lets two dates be compared as strings, so a failed check prints both in
// readable form. A four-digit year gives 19 characters, well within the buffer.
std::string text(const xDateTime& v) {
  char s[40];
  std::snprintf(s, sizeof s, "%04u-%02u-%02u %02u:%02u:%02u", v._Date.usYear, v._Date.ucMonth, v._Date.ucDay,
                v._Time.ucHour, v._Time.ucMinute, v._Time.ucSecond);
  return s;
}

// 0x4B37 is the well-known check value of CRC-16/MODBUS over the digits 1 to 9. A sealed record
// holds the CRC in its last two bytes, low byte first, so the 11-byte record has 9 bytes of data.
TEST(FrxCrc, PublishedCheckValueStoredLowByteFirst) {
  xCRC crc{};
  EXPECT_EQ(0x4B37, CalculateCRC("123456789", 9, &crc));
  EXPECT_EQ(0x37, crc.ucLowByte);
  EXPECT_EQ(0x4B, crc.ucHighByte);
  EXPECT_EQ(0x4B37, CalculateCRC("123456789", 9, nullptr));

  std::uint8_t rec[11];
  std::memcpy(rec, "123456789", 9);
  frx::sealRecord(rec, sizeof rec);
  EXPECT_EQ(0x37, rec[9]);
  EXPECT_EQ(0x4B, rec[10]);
  EXPECT_TRUE(frx::recordCrcMatches(rec, sizeof rec));
  // Flips one bit of the covered data, turning '5' (0x35) into '%' (0x25), while the stored CRC
  // stays as it was.
  rec[4] ^= 0x10;
  EXPECT_FALSE(frx::recordCrcMatches(rec, sizeof rec));
}

TEST(FrxChecksum, ByteSumModulo65536) {
  // Starts at 7 so that the 0 expected below proves that an empty input still sets the sum.
  std::uint16_t sum = 7;
  EXPECT_EQ(0u, ChecksumCalc(nullptr, 0, &sum));
  EXPECT_EQ(0, sum);
  std::vector<std::uint8_t> ff(1022, 0xFF);  // 1022 * 255 = 260610 = 3 * 65536 + 63 ...
  ASSERT_EQ(0u, ChecksumCalc(ff.data(), 1022, &sum));
  // The cast keeps the low 16 bits: 260610 - 3 * 65536 = 64002.
  EXPECT_EQ(static_cast<std::uint16_t>(1022u * 255u), sum);
  const std::uint8_t bytes[] = {1, 2, 250};
  ASSERT_EQ(0u, ChecksumCalc(bytes, 3, &sum));
  EXPECT_EQ(253, sum);

  const auto h = frxtest::header(4003, 478);
  EXPECT_EQ(0x00, h[0]);
  EXPECT_EQ(0xA3, h[2]);  // 4003 = 0x0FA3, little-endian
  EXPECT_EQ(0x0F, h[3]);
  EXPECT_EQ(0xDE, h[4]);  // 478 = 0x01DE
  EXPECT_EQ(0x01, h[5]);
  // The other bytes add nothing, so the sum is 163 + 15 + 222 + 1 = 401 = 0x0191, stored low byte
  // first in the last two bytes of the header.
  EXPECT_EQ(0xA3 + 0x0F + 0xDE + 0x01, h[1022] | h[1023] << 8);
}

// The first field that differs decides: in the first case the year gives -1 although every later
// field is larger in a.
TEST(FrxDateTime, CompareOrdersFieldByField) {
  struct Case {
    xDateTime a, b;
    int order;
  } cases[] = {
      {dt(2047, 12, 31, 23, 59, 59), dt(2048, 1, 1, 0, 0, 0), -1},
      {dt(2026, 3, 1, 0, 0, 0), dt(2026, 2, 28, 23, 59, 59), 1},
      {dt(2026, 3, 1, 10, 0, 1), dt(2026, 3, 1, 10, 0, 0), 1},
      {dt(2026, 3, 1, 10, 0, 0), dt(2026, 3, 1, 10, 0, 0), 0},
      {dt(2026, 3, 2, 9, 0, 0), dt(2026, 3, 1, 10, 0, 0), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.order, CompareDateTime(&c.a, &c.b)) << text(c.a) << " vs " << text(c.b);
    // Swapping the arguments must turn the sign round, and equal dates must stay at 0.
    EXPECT_EQ(-c.order, CompareDateTime(&c.b, &c.a)) << text(c.b) << " vs " << text(c.a);
  }
  const xTime early{9, 59, 59}, late{10, 0, 0};
  EXPECT_EQ(-1, CompareTime(&early, &late));
  EXPECT_EQ(0, CompareTime(&late, &late));
}

// Months and years move the field and keep the day, and a day that does not exist rolls on into
// the next month. 2024-03-31 less a month would be February 31, two days past the 29th, hence
// March 2.
TEST(FrxDateTime, AddAndDiff) {
  // UTC has no daylight saving time, so the expected hours do not depend on the machine's zone.
  testsupport::ScopedTimeZone tz("UTC");
  struct Case {
    xDateTime from;
    std::int32_t units;
    int type;
    xDateTime to;
  } cases[] = {
      {dt(2024, 3, 31, 10, 0, 0), -1, FRX_MONTHS, dt(2024, 3, 2, 10, 0, 0)},
      {dt(2024, 2, 29, 10, 0, 0), 1, FRX_YEARS, dt(2025, 3, 1, 10, 0, 0)},
      {dt(2026, 1, 15, 8, 0, 0), -1, FRX_MONTHS, dt(2025, 12, 15, 8, 0, 0)},
      {dt(2026, 11, 15, 8, 0, 0), 14, FRX_MONTHS, dt(2028, 1, 15, 8, 0, 0)},
      {dt(2026, 1, 15, 8, 0, 0), -13, FRX_MONTHS, dt(2024, 12, 15, 8, 0, 0)},
      {dt(2026, 12, 31, 23, 59, 30), 45, FRX_SECONDS, dt(2027, 1, 1, 0, 0, 15)},
      {dt(2027, 1, 1, 0, 0, 15), -45, FRX_SECONDS, dt(2026, 12, 31, 23, 59, 30)},
      {dt(2026, 6, 30, 23, 30, 0), 61, FRX_MINUTES, dt(2026, 7, 1, 0, 31, 0)},
      {dt(2026, 7, 1, 0, 31, 0), -61, FRX_MINUTES, dt(2026, 6, 30, 23, 30, 0)},
      {dt(2024, 2, 28, 12, 0, 0), 25, FRX_HOURS, dt(2024, 2, 29, 13, 0, 0)},
      {dt(2024, 3, 1, 1, 0, 0), -2, FRX_HOURS, dt(2024, 2, 29, 23, 0, 0)},
      {dt(2026, 12, 14, 0, 0, 0), 20, FRX_DAYS, dt(2027, 1, 3, 0, 0, 0)},
      {dt(2025, 3, 1, 0, 0, 0), -1, FRX_DAYS, dt(2025, 2, 28, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    xDateTime v = c.from;
    ASSERT_EQ(0u, AddDateTime(&v, c.units, c.type)) << text(c.from);
    EXPECT_EQ(text(c.to), text(v)) << text(c.from) << " + " << c.units << " of type " << c.type;
  }
  // An unknown unit type is refused and the date stays untouched.
  for (int type : {6, -1, 100}) {
    xDateTime v = dt(2026, 5, 5, 5, 5, 5);
    EXPECT_EQ(static_cast<std::uint32_t>(FRX_ERR_NO_DESCRIPTOR), AddDateTime(&v, 3, type));
    EXPECT_EQ(text(dt(2026, 5, 5, 5, 5, 5)), text(v));
  }
  // The difference is the second date minus the first in seconds: from 23:00:00 to 01:00:01 is 2 *
  // 3600 + 1 = 7201.
  const xDateTime a = dt(2026, 12, 31, 23, 0, 0), b = dt(2027, 1, 1, 1, 0, 1);
  EXPECT_EQ(7201, DiffDateTime(&a, &b));
  EXPECT_EQ(-7201, DiffDateTime(&b, &a));
}

// The year takes two bytes, low byte first (2026 = 0x07EA), and the other five fields one byte
// each.
TEST(FrxDateTime, EncodedLittleEndianInSevenBytes) {
  std::uint8_t b[7];
  frx::encodeDateTime(dt(2026, 12, 14, 11, 58, 7), b);
  const std::uint8_t expected[7] = {0xEA, 0x07, 12, 14, 11, 58, 7};
  EXPECT_EQ(0, std::memcmp(expected, b, 7));
  EXPECT_EQ("2026-12-14 11:58:07", text(frx::decodeDateTime(b)));
}

TEST(FrxDateTime, ClockIsInjectedAndRestored) {
  frx::setClock([](xDateTime& v) {
    v = dt(2031, 7, 4, 1, 2, 3);
    return true;
  });
  xDateTime now{};
  EXPECT_EQ(0u, GetDateTime(&now));
  EXPECT_EQ("2031-07-04 01:02:03", text(now));
  // A clock that returns false must come back as a nonzero status from GetDateTime().
  frx::setClock([](xDateTime&) { return false; });
  EXPECT_NE(0u, GetDateTime(&now));
  // A null clock brings the built-in one back. The injected clock is shared state, so leaving it
  // set would affect later tests.
  frx::setClock(nullptr);
  EXPECT_EQ(0u, GetDateTime(&now));
  EXPECT_GE(now._Date.usYear, 2024);
  xDateTime copy{};
  CopyDateTime(&copy, &now);
  EXPECT_EQ(0, CompareDateTime(&copy, &now));
}

}  // namespace
