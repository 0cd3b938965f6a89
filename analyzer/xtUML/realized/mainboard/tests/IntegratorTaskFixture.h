#pragma once
// The integrator task on a started database with the default method, fed by the data-stream
// double's run buffer; sleeps are recorded instead of slept, and requests wait for the report.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DataLock.h"
#include "DataStreamDouble.h"
#include "IntegratorTask.h"
#include "IdentificationProcess.h"
#include "PekrCalibrationFixture.h"
#include "SyntheticChromatogram.h"

namespace pekrtest {

inline std::mutex gSleepMutex;
inline std::vector<unsigned long> gSleeps;

inline void recordSleep(unsigned long ms) {
  std::lock_guard<std::mutex> lock(gSleepMutex);
  gSleeps.push_back(ms);
}

struct Component {
  const char* name;
  double rt;  // minutes
};

class TaskTest : public CalibrationTest {
 protected:
  static constexpr const char* kReport = "RUNMODE_BRIDGE_PEKR_Results";

  void SetUp() override {
    CalibrationTest::SetUp();
    ASSERT_EQ(0u, InitDataLock());
    {
      std::lock_guard<std::mutex> lock(gSleepMutex);
      gSleeps.clear();
    }
    pekrtask::setSleep(recordSleep);
    pekrtask::setIntegrate(nullptr);
    doubles::setResult("GC_BRIDGE_ReadPDBOkay", 1);
    PresetPEKRMethod();
    for (int c = 1; c <= pekr::kChannels; ++c) {
      ASSERT_TRUE(PresetPeakEventTable(c));  // the integrator's own defaults
      ASSERT_TRUE(SetFactorType(c, SYS_FACTOR_TYPE_CURVE_e));
      ASSERT_TRUE(SetRRTPeakNumber(c, 0));
      ASSERT_TRUE(SetRetentionTimeUpdatePercent(c, 0));
    }
    ASSERT_TRUE(SetRunTypeRetUpdate(0));
    ASSERT_TRUE(SetCalibrationMethod(SYS_CALIBRATION_METHOD_DEFAULT_e));
    settings(SYS_RUN_TYPE_ANALYSIS_e);
  }

  void TearDown() override {
    pekrtask::setIntegrate(nullptr);
    CalibrationTest::TearDown();
  }

  static void settings(int runType, int level = 1, int rfCalcType = SYS_RFCALCTYPE_AVERAGE_e, int gostCycle = 0) {
    SetPEKRRunType(runType);
    SetNumberLevels(level);
    SetRFCalcType(rfCalcType);
    SetTotalReplicates(1);
    SetReplicateNumber(1);
    SetGOSTCalibrationRunCycle(gostCycle);
  }

 public:
  void requestNow() { request(); }

 protected:
  // Starts the task on first use, posts one request and waits for its report.
  void request() {
    if (!started_) {
      MC_PEKR_StartTASKPEKR();
      started_ = true;
    }
    const std::size_t before = doubles::count(kReport);
    PEKRSH_BRIDGE_DoPEKR();
    ASSERT_TRUE(waitForReports(before + 1)) << "no report";
  }

  static bool waitForReports(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (doubles::count(kReport) < n) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  static std::vector<unsigned long> sleeps() {
    std::lock_guard<std::mutex> lock(gSleepMutex);
    return gSleeps;
  }

  // A peak table of named components; the window takes the largest peak within 0.05 minutes.
  static void peakTable(int c, const std::vector<Component>& components, int select = pekr::kSelectMaxArea) {
    ASSERT_TRUE(PresetPeakIdentificationTable(c));
    for (std::size_t i = 0; i < components.size(); ++i) {
      const int k = static_cast<int>(i) + 1;
      ASSERT_TRUE(AddPeakIdTableEntry(c));
      ASSERT_TRUE(SetPeakRetentionTime(c, k, components[i].rt));
      ASSERT_TRUE(SetWindowAbsolutePart(c, k, 0.05));
      ASSERT_TRUE(SetWindowPercentagePart(c, k, 0));
      ASSERT_TRUE(SetReferencePeak(c, k, 0));
      ASSERT_TRUE(SetSelectPeakMode(c, k, select));
      const std::string name = components[i].name;
      for (int ch = 1; ch <= pekr::kNameChars; ++ch) {
        const int code = ch <= static_cast<int>(name.size()) ? static_cast<unsigned char>(name[ch - 1]) : 0;
        ASSERT_TRUE(SetPeakName(c, k, ch, code));
      }
    }
  }

  // Channel c of the data-stream run buffer: `samples` records of the signal rounded to raw integers.
  static void feed(int c, const std::vector<double>& signal) {
    chanData_t* buffer = doubles::dataStreamRunBuffer();
    for (std::size_t r = 0; r < signal.size() && r < static_cast<std::size_t>(DATASTREAM_RUN_RECORDS); ++r) {
      int* slot[] = {&buffer[r].ichan1data, &buffer[r].ichan2data, &buffer[r].ichan3data, &buffer[r].ichan4data};
      *slot[c - 1] = static_cast<int>(std::lround(signal[r]));
      buffer[r].iSeqNum = static_cast<int>(r);
    }
    buffer[0].ucValidChans |= static_cast<unsigned char>(1u << (c - 1));
    WriteDSRunTime(c, static_cast<int>(signal.size() / 100));
  }

  // Gaussian peaks of the given areas (signal x minutes) at the given times on a 10-minute run.
  static std::vector<double> gaussians(const std::vector<double>& times, const std::vector<double>& areas,
                                       std::size_t samples = 60000, unsigned seed = 7) {
    constexpr double kSigma = 0.03;
    synthetic::Chromatogram chrom;
    chrom.samples = samples;
    chrom.offset = 1000;
    chrom.noise = 0.5;
    for (std::size_t k = 0; k < times.size(); ++k)
      chrom.peaks.push_back({times[k], kSigma, areas[k] / (kSigma * std::sqrt(2 * M_PI))});
    return chrom.generate(seed);
  }

 private:
  bool started_ = false;
};

}  // namespace pekrtest
