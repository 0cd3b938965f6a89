/*
 * Runs the LOG bridge against files under a temporary root and reads them back from disk, so the
 * tests see what has been flushed and not merely what was logged. Each line is checked in two
 * parts: the time stamp by its shape, since it comes from the clock, and the rest letter by
 * letter. The exact stamp text is tested apart, with given moments and time zones. The zone names
 * and the console lines need no files and are compared directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "LogBridges.h"
#include "TempRoot.h"
#include "ScopedTimeZone.h"

namespace {

using Strings = std::vector<std::string>;

const char kPMFile[] = "/var/halvex/PM_logging.csv";
const char kTZFile[] = "/var/halvex/TZ_logging.csv";
const char kTCDFile[] = "/var/halvex/TCD_Control_logging.csv";

class ControlLogsTest : public ::testing::Test {
 protected:
  // One call with the pressure log's path is enough, as the three logs share the folder
  // /var/halvex.
  void SetUp() override { root_.prepare(kPMFile); }
  void TearDown() override {
    // The open files and the ambient source are globals of the bridge and outlive the fixture.
    // Without this reset, one test's log would still be on in the next.
    LOG_CloseFiles();
    LOG_SetAmbientTemperatureSource(nullptr);
  }
  Strings lines(const char* fixedPath) const {
    Strings out;
    std::istringstream in(testsupport::readFile(root_.path(fixedPath)));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  testsupport::TempRoot root_;
};

// "month-day hh:mm:ss.mmm" followed by exactly `afterStamp`.
void expectLine(const std::string& line, const std::string& afterStamp) {
  // The stamp holds no comma, so the first ", " marks its end.
  const std::size_t end = line.find(", ");
  ASSERT_NE(end, std::string::npos) << line;
  unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  int used = 0;
  const std::string stamp = line.substr(0, end);
  // %u skips leading spaces, which lets it read the space-padded hour. %n stores the number of
  // characters consumed and does not count towards the 6 conversions.
  EXPECT_EQ(std::sscanf(stamp.c_str(), "%u-%u %u:%u:%u.%3u%n", &month, &day, &hour, &minute, &second, &ms, &used), 6)
      << line;
  // Everything in the stamp must have been consumed, so nothing may follow the milliseconds.
  EXPECT_EQ(static_cast<std::size_t>(used), stamp.size()) << line;
  EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60 && second < 61) << line;
  // A dot in fourth place from the end proves three digits of milliseconds; sscanf alone would
  // accept fewer.
  EXPECT_EQ(stamp.substr(stamp.size() - 4, 1), ".") << line;
  EXPECT_EQ(line.substr(end), afterStamp) << line;
}

TEST_F(ControlLogsTest, PressureLogHasItsHeaderAndEveryLineAtOnce) {
  LOG_SetAmbientTemperatureSource([] { return 23; });
  LOG_EnableLogPM();
  ASSERT_TRUE(LOG_PMEnabled());
  // The three control values differ so that a swapped column shows: they are passed as FF 0.1, I
  // 0.3, P 0.2 and expected in the file as 0.1, 0.2, 0.3. The raw value 12.34 appears as 12.3.
  LOG_LogPM(2, 0, 1490, 1500, true, 45, 0.1, 0.3, 0.2, 12.34);
  const Strings l = lines(kPMFile);  // not closed: pressure lines are flushed
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0],
            "TimeStamp, Channel, Setpoint, Pressure, ControlValue (from controller), PWM Value (to valves), "
            "Control Active, LB State, CounterDelay, CtrlVal_P, CtrlVal_I, AMTemp");
  expectLine(l[1], ", 2, 1500, 1490, 12.3, 45, 1, 0, 0.1000, 0.2000, 0.3000, 23");
}

TEST_F(ControlLogsTest, TemperatureLinesNameTheZoneAndWaitForTheNextFlush) {
  LOG_EnableLogTZ();
  // 79.875 is exact in binary and is printed with two decimals as 79.88. The next two calls use
  // zones just outside 0-9, on either side.
  LOG_LogTZ(1, 55.5, true, false, 80.0, 3, 79.875, 2);
  LOG_LogTZ(1, 0.0, false, false, 0.0, 0, 0.0, 10);
  LOG_LogTZ(1, 0.0, false, false, 0.0, 0, 0.0, -1);
  EXPECT_EQ(lines(kTZFile).size(), 1u) << "only the header is written through";
  LOG_CloseFiles();
  const Strings l = lines(kTZFile);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "TimeStamp, Channel, TZ-Zone, Setpoint, Temperature, ControlValue, Enabled, ReadyMeasurement, State");
  expectLine(l[1], ", 1, COLUMN, 80.00, 79.88, 55.500000, 1, 0, 3");
  expectLine(l[2], ", 1, UNINITIALIZED, 0.00, 0.00, 0.000000, 0, 0, 0");
  expectLine(l[3], ", 1, UNINITIALIZED, 0.00, 0.00, 0.000000, 0, 0, 0");
}

TEST_F(ControlLogsTest, DetectorLogIsFlushedAfterALineWithAutozeroMinusOne) {
  LOG_EnableLogTCDControl();
  LOG_LogTCDControl(1.5, 12, 1, false, 3, "tuning", "P1");
  EXPECT_EQ(lines(kTCDFile).size(), 1u);
  // The autozero of -1 pushes out the buffered "tuning" line together with this one, so the count
  // goes from 1 to 3 without a close.
  LOG_LogTCDControl(-2.25, -1, 2, true, 4, "done", "P2");
  const Strings l = lines(kTCDFile);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], "TimeStamp, Channel, Phase, isFailure, ADC value, New gain, New autozero, Message");
  expectLine(l[1], ", 1, P1, 0, 1.50, 3, 12, tuning ");
  expectLine(l[2], ", 2, P2, 1, -2.25, 4, -1, done ");
}

TEST_F(ControlLogsTest, EnablingAgainStartsAnEmptyFile) {
  LOG_EnableLogPM();
  // This line is on disk before the second enabling, so a count of 1 afterwards proves that the
  // file was emptied.
  LOG_LogPM(1, 0, 0, 0, false, 0, 0, 0, 0, 0);
  LOG_EnableLogPM();
  EXPECT_EQ(lines(kPMFile).size(), 1u);
}

TEST_F(ControlLogsTest, LogsThatAreOffOrCannotOpenWriteNothing) {
  LOG_LogPM(1, 0, 0, 0, false, 0, 0, 0, 0, 0);
  LOG_LogTZ(1, 0, false, false, 0, 0, 0, 0);
  LOG_LogTCDControl(0, -1, 1, false, 0, "m", "p");
  EXPECT_FALSE(testsupport::fileExists(root_.path(kPMFile)));
  testsupport::TempRoot noFolder;  // no var/halvex: the file cannot open
  LOG_EnableLogTZ();
  EXPECT_FALSE(LOG_TZEnabled());
  LOG_LogTZ(1, 0, false, false, 0, 0, 0, 0);
}

TEST(ZoneNames, ByZoneWithUninitializedOutsideTheNamedZones) {
  // Covers both ends of the named range and numbers beyond it. The column reference zone has an
  // enumeration name but no log name.
  const std::pair<int, const char*> cases[] = {{0, "INLET1"},
                                               {5, "SAMPLELINE"},
                                               {8, "INJECTOR_COLUMN_TRANSFER"},
                                               {9, "COLUMN_DETECTOR_TRANSFER"},
                                               {SYS_TZONE_COLUMN_REFERENCE_e, "UNINITIALIZED"},
                                               {-1, "UNINITIALIZED"},
                                               {1000, "UNINITIALIZED"}};
  for (const auto& c : cases) EXPECT_STREQ(LOG_zoneName(c.first), c.second) << c.first;
}

class TimeStampTest : public ::testing::Test {
 protected:
  std::string format(std::time_t t, long us, const char* zone) {
    // The zone has to be set before formatting, because localtime_r works in the process's current
    // time zone.
    zone_.set(zone);
    char text[48];
    LOG_formatTime(t, us, text, sizeof text);
    return text;
  }
  testsupport::ScopedTimeZone zone_{"UTC0"};
};

TEST_F(TimeStampTest, DateAndTimeOfDayComeFromOneLocalTime) {
  const std::time_t t = 1768519815;  // 2026-01-15 23:30:15 UTC
  EXPECT_EQ(format(t, 123456, "UTC0"), "1-15 23:30:15.123");
  // In POSIX zone strings the offset is what must be added to local time to get UTC, so "XXX-5"
  // lies east and "XXX+3" west. 23:30 plus five hours crosses midnight, and the day has to change
  // with the hour.
  EXPECT_EQ(format(t, 123456, "XXX-5"), "1-16  4:30:15.123") << "five hours east of UTC is the next morning";
  EXPECT_EQ(format(t, 999, "XXX+3"), "1-15 20:30:15.000");
}

TEST(ConsoleLines, EachOperationsText) {
  struct Case {
    void (*call)();
    const char* out;
  };
  const Case cases[] = {{[] { LOG_LogSuccess("ok"); }, "_SUCCES: ok\n"},
                        {[] { LOG_LogFailure("bad"); }, "_FAILURE: bad\n"},
                        {[] { LOG_LogInfo("i"); }, "_INFO: i\n"},
                        {[] { LOG_LogTime("t"); }, "_INFO: t; TODO timestamp\n"},
                        {[] { LOG_LogReal("r", 1.5); }, "_INFO: r, 1.500000\n"},
                        {[] { LOG_LogInteger(-4); }, "_INFO: -4\n"}};
  for (const Case& c : cases) {
    // Captured anew for each case, so the comparison covers just that one call's output.
    testing::internal::CaptureStdout();
    c.call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
  }
}

}  // namespace
