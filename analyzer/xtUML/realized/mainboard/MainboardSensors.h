#pragma once
// The mainboard's cabinet sensor (temperature and pressure) read by the task "MBSensorReadTASK":
// every 4 s one reading of each value from the kernel's I2C driver files, else from the industrial
// I/O device, folded into a running mean of the last three readings.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace hdw {

class MainboardSensors {
 public:
  static constexpr int kStartTemperature = 30;      // degrees C
  static constexpr double kStartPressure = 101.35;  // kPa

  // Files resolve under the ANALYZER_ROOT prefix as it is at each reading.
  MainboardSensors() = default;
  ~MainboardSensors();
  MainboardSensors(const MainboardSensors&) = delete;
  MainboardSensors& operator=(const MainboardSensors&) = delete;

  // Fills both rings with the current means and starts the task with the given period.
  void start(std::chrono::milliseconds period = std::chrono::milliseconds(4000));
  void stop();
  // One reading of each value (the task's pass); false when no sensor source could be opened.
  bool readOnce();

  // Read whole by any thread.
  int temperature() const { return avgTemperature_.load(); }
  double pressure() const { return avgPressure_.load(); }

 private:
  bool readI2c(double* t, double* p) const;
  bool readIio(double* t, double* p) const;
  void store(double t, double p);
  void run(std::chrono::milliseconds period);

  std::atomic<int> avgTemperature_{kStartTemperature};
  std::atomic<double> avgPressure_{kStartPressure};
  // The rings, their positions and the last good readings belong to the reading pass.
  float temperatureReadings_[3]{kStartTemperature, kStartTemperature, kStartTemperature};
  float pressureReadings_[3]{static_cast<float>(kStartPressure), static_cast<float>(kStartPressure),
                             static_cast<float>(kStartPressure)};
  int tpos_ = 0;
  int ppos_ = 0;
  double lastTemperature_ = kStartTemperature;
  double lastPressure_ = kStartPressure;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

// The program's sensor task (files under ANALYZER_ROOT).
MainboardSensors& mainboardSensors();

}  // namespace hdw

// Starts the program's sensor task.
void HDW_Realized_InitHDWRealized();
int HDW_Realized_AmbientTemperature();
double HDW_Realized_AmbientPressure();
