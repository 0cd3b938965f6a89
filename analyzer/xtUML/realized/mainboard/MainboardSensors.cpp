/*
 * Samples cabinet temperature and pressure on a background thread and publishes smoothed values
 * that other threads read without a lock. Each pass tries the I2C driver files, then the
 * industrial I/O device, replaces implausible values with the previous ones and puts the result
 * into three-entry rings whose means go to atomics. The mutex guards only the stop flag; the rings
 * have no lock, so a pass must not run beside another or beside a start. The free functions at the
 * end expose one shared instance.
 */
#include "MainboardSensors.h"

#include <pthread.h>

#include <ace/Log_Msg.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>

#include "HostEnv.h"

namespace hdw {

namespace {

const char* const kI2cTemperature = "/sys/devices/platform/mxs-i2c.0/i2c-0/0-0060/temperature_C";
const char* const kI2cPressure = "/sys/devices/platform/mxs-i2c.0/i2c-0/0-0060/pressure_Pa";
const char* const kIioDevice = "/sys/bus/iio/devices/iio:device0/";

// Physical bounds of a reading: anything outside is a broken file or driver, not the cabinet.
constexpr double kMinTemperature = -273.15;
constexpr double kMaxTemperature = 1000.0;
constexpr double kMinPressure = 0.0;        // kPa
constexpr double kMaxPressure = 100000.0;   // kPa

// The file's whole content as one number; false for a missing file, an empty one or text that is
// not a number.
bool readNumber(const std::string& path, double* value, bool integer) {
  std::ifstream in(path);
  if (!in) return false;
  std::string text;
  // Only the first line is read, and text after the number is ignored: "23.5 C" gives 23.5.
  std::getline(in, text);
  const char* begin = text.c_str();
  char* end = nullptr;
  // The conversions set errno on a range error but do not clear it, so an old ERANGE would reject
  // a good value.
  errno = 0;
  const double v = integer ? static_cast<double>(std::strtol(begin, &end, 10)) : std::strtod(begin, &end);
  if (end == begin || errno == ERANGE) return false;
  *value = v;
  return true;
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// Text such as "nan" or "inf" converts as a number, hence the finite test.
bool plausible(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

double mean(const float (&ring)[3]) {
  return (static_cast<double>(ring[0]) + static_cast<double>(ring[1]) + static_cast<double>(ring[2])) / 3.0;
}

}  // namespace



// Destroying a thread object that is still joinable would end the program.
MainboardSensors::~MainboardSensors() { stop(); }

void MainboardSensors::start(std::chrono::milliseconds period) {
  // Joining the old thread first makes it legal to refill the rings without a lock and to assign
  // thread_.
  stop();
  for (int i = 0; i < 3; ++i) {
    temperatureReadings_[i] = static_cast<float>(avgTemperature_.load());
    pressureReadings_[i] = static_cast<float>(avgPressure_.load());
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }
  thread_ = std::thread([this, period] { run(period); });
  // Linux allows 15 characters plus the terminator; this name uses all 15.
  pthread_setname_np(thread_.native_handle(), "MBSensorReadTAS");
}

void MainboardSensors::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that the change cannot slip between the task's test of the flag and
    // its wait.
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void MainboardSensors::run(std::chrono::milliseconds period) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The wait comes before the reading, so the first one follows a full period after the start. A
  // timeout gives false and reads; a stop gives true and ends the loop.
  while (!wake_.wait_for(lock, period, [this] { return stopping_; })) {
    // Released so that stop() can set the flag during slow file access; its join still waits for
    // the reading to end.
    lock.unlock();
    try {
      readOnce();
    } catch (const std::exception& e) {
      // An exception leaving the thread function would terminate the program.
      ACE_ERROR((LM_ERROR, "%t HDW SensorReadTASK std::exception: %s\n", e.what()));
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t HDW SensorReadTASK any exception\n"));
    }
    lock.lock();
  }
}

bool MainboardSensors::readI2c(double* t, double* p) const {
  const std::string tPath = hostenv::root() + kI2cTemperature;
  const std::string pPath = hostenv::root() + kI2cPressure;
  // Both files must open, or the other source is tried. Once they do, an unreadable number leaves
  // the caller's value and the result is still true.
  if (!exists(tPath) || !exists(pPath)) return false;
  readNumber(tPath, t, false);
  double pa = 0.0;
  // The file holds pascals: 101350 becomes 101.35 kPa.
  if (readNumber(pPath, &pa, false)) *p = pa / 1000.0;
  return true;
}

bool MainboardSensors::readIio(double* t, double* p) const {
  const std::string dir = hostenv::path(kIioDevice);
  const std::string files[] = {dir + "in_temp_raw", dir + "in_temp_scale", dir + "in_pressure_raw",
                               dir + "in_pressure_scale"};
  for (const auto& f : files) {
    if (!exists(f)) return false;
  }
  // The driver's scale is applied as read: it defines the units.
  double raw = 0.0, scale = 0.0;
  if (readNumber(files[0], &raw, true) && readNumber(files[1], &scale, false)) *t = raw * scale;
  if (readNumber(files[2], &raw, true) && readNumber(files[3], &scale, false)) *p = raw * scale;
  return true;
}

bool MainboardSensors::readOnce() {
  // A value the file does not deliver, or one no cabinet can have, leaves the previous reading.
  double t = lastTemperature_;
  double p = lastPressure_;
  if (!readI2c(&t, &p) && !readIio(&t, &p)) return false;
  if (!plausible(t, kMinTemperature, kMaxTemperature)) t = lastTemperature_;
  if (!plausible(p, kMinPressure, kMaxPressure)) p = lastPressure_;
  store(t, p);
  return true;
}

void MainboardSensors::store(double t, double p) {
  lastTemperature_ = t;
  lastPressure_ = p;
  temperatureReadings_[tpos_] = static_cast<float>(t);
  tpos_ = (tpos_ + 1) % 3;
  // From 30, 30, 30 a reading of 32 gives a mean of 30.67, published as 31; a step takes three
  // passes to show in full.
  avgTemperature_ = static_cast<int>(std::lround(mean(temperatureReadings_)));  // halves away from zero
  pressureReadings_[ppos_] = static_cast<float>(p);
  ppos_ = (ppos_ + 1) % 3;
  avgPressure_ = mean(pressureReadings_);
}

MainboardSensors& mainboardSensors() {
  // Built on first use; its destructor at program exit stops the task.
  static MainboardSensors sensors;
  return sensors;
}

}  // namespace hdw

void HDW_Realized_InitHDWRealized() { hdw::mainboardSensors().start(); }
int HDW_Realized_AmbientTemperature() { return hdw::mainboardSensors().temperature(); }
double HDW_Realized_AmbientPressure() { return hdw::mainboardSensors().pressure(); }
