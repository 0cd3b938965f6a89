// The cabinet sensor task: running means of three readings from the I2C driver's files or the
// industrial-I/O device, under a sandbox root.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "MainboardSensors.h"
#include "TempRoot.h"

namespace {

// Feeds sensor files under a temporary root to the sensor reader and checks the rounded
// temperature and the pressure in kilopascal. Both are means over the last three readings, and the
// slots start at 30 degrees and 101.35 kPa. Tests therefore read three times when they want the
// start values gone. Most call the read step directly; the last one lets the periodic task do it.
const char* const kTemp = "/sys/devices/platform/mxs-i2c.0/i2c-0/0-0060/temperature_C";
const char* const kPressure = "/sys/devices/platform/mxs-i2c.0/i2c-0/0-0060/pressure_Pa";
const char* const kIio = "/sys/bus/iio/devices/iio:device0/";

class MainboardSensorsTest : public ::testing::Test {
 protected:
  void i2c(const std::string& temperature, const std::string& pressure) {
    root_.writeFile(kTemp, temperature);
    root_.writeFile(kPressure, pressure);
  }
  void iio(const std::string& tRaw, const std::string& tScale, const std::string& pRaw, const std::string& pScale) {
    root_.writeFile(std::string(kIio) + "in_temp_raw", tRaw);
    root_.writeFile(std::string(kIio) + "in_temp_scale", tScale);
    root_.writeFile(std::string(kIio) + "in_pressure_raw", pRaw);
    root_.writeFile(std::string(kIio) + "in_pressure_scale", pScale);
  }
  // Declared before the sensors, so the sandbox is built first and removed last.
  testsupport::TempRoot root_;
  hdw::MainboardSensors sensors_;
};

struct MeanCase {
  const char* name;
  std::vector<std::string> temperatures;  // one reading each
  int temperature;
};

// The last case shows the start values at work: (30 + 30 + 20) / 3 = 26.67, which rounds to 27.
TEST_F(MainboardSensorsTest, TemperatureMeanRoundsHalvesAwayFromZero) {
  const MeanCase cases[] = {
      {"24.0, 25.0, 26.5", {"24.0", "25.0", "26.5"}, 25},
      {"24.5 three times", {"24.5", "24.5", "24.5"}, 25},
      {"-0.5 three times", {"-0.5", "-0.5", "-0.5"}, -1},
      {"first 20.0 after start", {"20.0"}, 27},
  };
  for (const auto& c : cases) {
    // A new object for each case, since readings left from the previous one would enter the mean.
    hdw::MainboardSensors sensors;
    for (const auto& t : c.temperatures) {
      i2c(t + "\n", "101350\n");
      ASSERT_TRUE(sensors.readOnce()) << c.name;
    }
    EXPECT_EQ(c.temperature, sensors.temperature()) << c.name;
  }
}

TEST_F(MainboardSensorsTest, PressureMeanInKilopascal) {
  EXPECT_DOUBLE_EQ(101.35, sensors_.pressure());
  EXPECT_EQ(30, sensors_.temperature());
  i2c("25.0", "100000");
  ASSERT_TRUE(sensors_.readOnce());
  // (101.35 + 101.35 + 100) / 3 = 100.9.
  EXPECT_NEAR(100.9, sensors_.pressure(), 1e-4);  // with the ring still at 101.35, 101.35
  for (const char* p : {"100500", "101000"}) {
    i2c("25.0", p);
    ASSERT_TRUE(sensors_.readOnce());
  }
  EXPECT_NEAR(100.5, sensors_.pressure(), 1e-4);
}

TEST_F(MainboardSensorsTest, IndustrialIoWhenTheI2cDriverIsMissing) {
  // Raw times scale gives degrees and kilopascal directly: 2500 * 0.01 = 25 and 1013 * 0.1 =
  // 101.3. The I2C pressure is in pascal and is divided by 1000.
  iio("2500", "0.01", "1013", "0.1");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(sensors_.readOnce());
  EXPECT_EQ(25, sensors_.temperature());
  EXPECT_NEAR(101.3, sensors_.pressure(), 1e-4);
  // The I2C driver's files come first.
  i2c("40.0", "90000");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(sensors_.readOnce());
  EXPECT_EQ(40, sensors_.temperature());
  EXPECT_NEAR(90.0, sensors_.pressure(), 1e-4);
}

TEST_F(MainboardSensorsTest, NoSensorKeepsTheStartValues) {
  EXPECT_FALSE(sensors_.readOnce());
  iio("2500", "0.01", "1013", "");  // one file of four missing is no source either
  // Removed because an empty file still exists, and this case needs a missing one.
  std::remove(root_.path(std::string(kIio) + "in_pressure_scale").c_str());
  EXPECT_FALSE(sensors_.readOnce());
  EXPECT_EQ(30, sensors_.temperature());
  EXPECT_DOUBLE_EQ(101.35, sensors_.pressure());
}

// A reading that cannot be used still counts as a successful read, because the source is there.
// That includes 1e300 and -400, which parse as numbers but are out of range.
TEST_F(MainboardSensorsTest, GarbageLeavesThePreviousReading) {
  const char* const garbage[] = {"abc", "nan", "", "inf", "-inf", "1e300", "-400"};
  for (const char* g : garbage) {
    hdw::MainboardSensors sensors;
    i2c("22.0", "100000");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(sensors.readOnce());
    i2c(g, g);
    // Three reads, enough to replace the whole ring if a bad value were accepted.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(sensors.readOnce()) << g;
    EXPECT_EQ(22, sensors.temperature()) << g;
    EXPECT_NEAR(100.0, sensors.pressure(), 1e-4) << g;
  }
}

TEST_F(MainboardSensorsTest, TaskReadsEveryPeriodUntilStopped) {
  i2c("50.0", "120000");
  sensors_.start(std::chrono::milliseconds(5));
  // One deadline bounds both waits, so a stalled task ends in a failed expectation and not in a
  // hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The mean reaches 50 only at the third reading, after 36.67 and 43.33.
  while (sensors_.temperature() != 50 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(50, sensors_.temperature());
  i2c("abc", "def");  // the task keeps going past garbage
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  i2c("10.0", "80000");
  while (sensors_.temperature() != 10 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(10, sensors_.temperature());
  sensors_.stop();
  i2c("90.0", "80000");
  // Six periods long; a single further reading would already lift the mean to (10 + 10 + 90) / 3 =
  // 36.67.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(10, sensors_.temperature());
}

}  // namespace
