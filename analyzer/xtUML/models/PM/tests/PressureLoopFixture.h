#pragma once
// The pressure domain on a model clock that moves only when the test moves it, with its events
// dispatched, and a simulated pneumatic plant on channel 1: every 250 ms the plant follows the valve
// commands the domain gave and its pressure is read back through the hardware port. Ready and error
// reports are kept with the time they came.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "LogBridges.h"
#include "PneumaticPlant.h"
#include "PressureDomainFixture.h"

inline std::atomic<std::uint64_t>& pmFakeClockMs() {
  static std::atomic<std::uint64_t> now{0};
  return now;
}
inline std::uint64_t pmFakeClock() { return pmFakeClockMs().load(); }

struct Report {
  std::int64_t timeMs;
  std::string kind;  // "Ready" or "Error"
  int value;         // ready state or message
  double pressureKPa;
};

class PressureLoopTest : public PressureDomainTest {
 protected:
  static constexpr int kChannel = 1;
  static constexpr std::int64_t kReadingMs = 250;

  void SetUp() override {
    pmFakeClockMs() = 1000;
    TIM_SetMonotonicClock(pmFakeClock);
    PressureDomainTest::SetUp();
    doubles::reset();
    plant = PneumaticPlant{};
    reports.clear();
    valveCalls.clear();
    readings.clear();
    nowMs_ = runTimeMs_ = 0;
    runStarted_ = false;
  }
  void TearDown() override {
    LOG_CloseFiles();
    PressureDomainTest::TearDown();
    TIM_SetMonotonicClock(nullptr);
  }

  // Dispatches everything queued, self events first, with due timers fired.
  static void drain() {
    for (int i = 0; i < 8; ++i) TIM_tick();
    for (;;) {
      Escher_xtUMLEvent_t* event = DequeueOoaSelfEvent(0);
      if (event == nullptr) event = DequeueOoaNonSelfEvent(0);
      if (event == nullptr) return;
      Escher_DispatchAndFree(event);
    }
  }

  // A channel on the plant: created, set point written, enabled.
  void start(SYS_PRESSURE_CONTROL_TYPE_t type, SYS_PCTL_MODE_t mode, double setpointPa, double startKPa) {
    plant.pressureKPa = startKPa;
    PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_EGC_e, kChannel, type, mode);
    PM_BRIDGE_WriteInitialSetpoint(kChannel, setpointPa);
    setpointPa_ = setpointPa;
    drain();
    PM_RUN_EnableControl(kChannel, true);
    drain();
    collect();
  }

  // One reading period: the clock moves, the plant follows, its reading goes in.
  void tick() {
    moveClock();
    plant.step(kReadingMs / 1000.0);
    read(plant.pressurePa());
  }
  // One reading period with a given reading instead of the plant's.
  void feed(double pa, int periods = 1) {
    for (; periods > 0; --periods) {
      moveClock();
      read(pa);
    }
  }
  void moveClock() {
    nowMs_ += kReadingMs;
    pmFakeClockMs() += kReadingMs;
    if (runStarted_) runTimeMs_ += kReadingMs;
    doubles::setResult("GC_PM_RUN_RunTimeMsecStatus", static_cast<double>(runTimeMs_));
    drain();
    collect();
  }
  void read(double pa) {
    readings.push_back(pa);
    PM_PRESSURE_HW_PressureReading(kChannel, pa);
    drain();
    collect();
  }
  void runFor(double seconds) {
    for (std::int64_t n = static_cast<std::int64_t>(seconds * 1000) / kReadingMs; n > 0; --n) tick();
  }
  // Runs until `done` holds or the time is up; true when it held.
  template <typename F>
  bool runUntil(double seconds, F done) {
    for (std::int64_t n = static_cast<std::int64_t>(seconds * 1000) / kReadingMs; n > 0; --n) {
      tick();
      if (done()) return true;
    }
    return false;
  }

  // Applies the valve commands and keeps the reports given since the last call.
  void collect() {
    for (const std::string& call : doubles::calls()) {
      int ch = 0, value = 0, zone = 0;
      if (std::sscanf(call.c_str(), "HDW_PM_HW_ModulateEGCInValve(%d,%d)", &ch, &value) == 2) {
        plant.inDuty = value;
      } else if (std::sscanf(call.c_str(), "HDW_PM_HW_ModulateEGCOutValve(%d,%d)", &ch, &value) == 2) {
        plant.outDuty = value;
      } else if (call == "HDW_PM_HW_CloseEGCInValve(1)") {
        plant.inDuty = 0;
      } else if (call == "HDW_PM_HW_CloseEGCOutValve(1)") {
        plant.outDuty = 0;
      } else if (call == "HDW_PM_HW_OpenEGCInValve(1)") {
        plant.inDuty = PneumaticPlant::kFullDuty;
      } else if (call == "HDW_PM_HW_OpenEGCOutValve(1)") {
        plant.outDuty = PneumaticPlant::kFullDuty;
      } else if (call == "HDW_PM_HW_OpenEGCVentValve(1)") {
        plant.ventOpen = true;
      } else if (call == "HDW_PM_HW_CloseEGCVentValve(1)") {
        plant.ventOpen = false;
      } else if (std::sscanf(call.c_str(), "GC_PM_RUN_Ready(%d,%d,%d)", &ch, &value, &zone) == 3) {
        reports.push_back({nowMs_, "Ready", value, plant.pressureKPa});
      } else if (std::sscanf(call.c_str(), "GC_PM_RUN_Error(%d,%d,%d)", &ch, &value, &zone) == 3) {
        reports.push_back({nowMs_, "Error", value, plant.pressureKPa});
      }
      if (call.rfind("HDW_PM_HW_", 0) == 0) valveCalls.push_back(call);
    }
    doubles::reset();
    doubles::setResult("GC_PM_RUN_RunTimeMsecStatus", static_cast<double>(runTimeMs_));
  }

  void beginRun() {
    runStarted_ = true;
    runTimeMs_ = 0;
  }

  // Reports of one kind and value.
  std::vector<Report> reportsOf(const std::string& kind, int value) const {
    std::vector<Report> out;
    for (const Report& r : reports) {
      if (r.kind == kind && r.value == value) out.push_back(r);
    }
    return out;
  }
  std::size_t errors(SYS_MSG_t msg) const { return reportsOf("Error", msg).size(); }

  // The fields after the time stamp of each pressure-control log line.
  std::vector<std::vector<double>> logRows() const {
    std::vector<std::vector<double>> rows;
    std::istringstream in(testsupport::readFile(root_.path("/var/halvex/PM_logging.csv")));
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::vector<double> fields;
      std::istringstream cells(line.substr(line.find(", ") + 2));
      for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(std::stod(cell));
      rows.push_back(fields);
    }
    return rows;
  }

  PneumaticPlant plant;
  std::vector<Report> reports;
  std::vector<std::string> valveCalls;
  std::vector<double> readings;  // Pa
  std::int64_t nowMs_ = 0;
  std::int64_t runTimeMs_ = 0;
  bool runStarted_ = false;
  double setpointPa_ = 0;
};

// Columns of a pressure-control log row (after the time stamp).
enum LogColumn { kLogChannel, kLogSetpoint, kLogPressure, kLogRaw, kLogValve, kLogActive, kLogLBState,
                 kLogCounterDelay, kLogCtrlP, kLogCtrlI, kLogAmbient, kLogColumns };
