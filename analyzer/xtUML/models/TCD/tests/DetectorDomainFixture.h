#pragma once
// A fresh model runtime with the detector domain on this thread (which holds the data lock), the real
// parameter database in a sandbox root, and recording doubles for the neighbours. A simulated bridge
// per channel answers each reading from the DAC count and gain the domain last commanded:
//   raw = ADCRange/2 + O_g + A_g * (B - DAC), clamped to 0..ADCRange, A_g = factor256 * gain / 256.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Escher.h"
#include "LogBridges.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "PMechFixture.h"
#include "PdbshBridge.h"
#include "TCD_Bridge.h"
#include "TCD_Classes.h"
#include "TempRoot.h"

namespace tcdtest {

constexpr double kGainValue[7] = {0.25, 1, 4, 16, 64, 256, 1024};

struct Bridge {
  int adcRange = 65535;
  int factor256 = 864;
  int balance = 2053;  // B, in DAC counts
  int offsets[7] = {310, -220, 150, 260, -340, 410, 275};
  int dac = 2048;
  int gain = 7;  // as last commanded; AUTORANGE reads at gain 1

  double slope(int g) const { return factor256 * kGainValue[g] / 256.0; }
  int range() const { return gain >= 0 && gain <= 6 ? gain : 1; }
  int raw() const {
    const int g = range();
    const double v = adcRange / 2 + offsets[g] + slope(g) * (balance - dac);
    return static_cast<int>(std::lround(std::min(static_cast<double>(adcRange), std::max(0.0, v))));
  }
};

// One parsed double call: its name and integer-looking arguments.
struct Call {
  std::string name;
  std::vector<double> args;
};
inline Call parse(const std::string& line) {
  Call c;
  const auto open = line.find('(');
  c.name = line.substr(0, open);
  std::string rest = line.substr(open + 1);
  if (!rest.empty() && rest.back() == ')') rest.pop_back();
  std::size_t pos = 0;
  while (pos < rest.size()) {
    const auto comma = rest.find(',', pos);
    const std::string a = rest.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    c.args.push_back(std::atof(a.c_str()));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return c;
}

}  // namespace tcdtest

class DetectorDomainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    XtUmlTraceReset();
    XtUmlTraceInit();
    doubles::reset();
    doubles::setResult("GetSoftwareVersion", 4.03);
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root_));
    UserInitializationCalloutf();
    TCD_RegisterDomain();
    Escher_RuntimeInit();
    TCD_BRIDGE_InitDomain();
    flush();
    history_.clear();
  }
  void TearDown() override {
    for (;;) {
      Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
      if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
      if (e == nullptr) break;
      Escher_DeletextUMLEvent(e);
    }
    LOG_CloseFiles();
    pmech::shutdown();
    GiveDataLock();
    Escher_RegisterDomain(TCD_DOMAIN_ID, nullptr);
    XtUmlTraceReset();
  }

  // Dispatches every queued event (self events first), then takes in the doubles' calls.
  void run() {
    for (;;) {
      Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
      if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
      if (e == nullptr) break;
      Escher_DispatchAndFree(e);
    }
    flush();
  }

  // Moves the doubles' calls into the history (readings' own calls only into `lastOutput_`), lets
  // each channel's bridge follow its DAC and gain, and clears the doubles.
  void flush() {
    for (const std::string& line : doubles::calls()) {
      const tcdtest::Call c = tcdtest::parse(line);
      if (c.name == "GC_TCD_TCDReading") {
        lastOutput_[static_cast<int>(c.args[0])] = c.args[2];
        ++outputs_;
        continue;
      }
      if (c.name == "GC_TCD_RUN_RunTimeMsecStatus") continue;
      if (c.name == "HDW_TCD_HW_SetAutoZeroDAC") bridge_[static_cast<int>(c.args[0])].dac = static_cast<int>(c.args[1]);
      if (c.name == "HDW_TCD_HW_SetGain") bridge_[static_cast<int>(c.args[0])].gain = static_cast<int>(c.args[1]);
      history_.push_back(line);
    }
    doubles::reset();
    doubles::setResult("GC_TCD_RUN_RunTimeMsecStatus", runTimeMs_);
  }

  // One reading of the channel's bridge; the autozero slot on every 128th reading of the channel.
  void reading(int channel) {
    tcdtest::Bridge& b = bridge_[channel];
    const int n = readingCount_[channel]++;
    TCD_TCD_HW_DetectorSignalReading(n % 128 == 127, channel, n, static_cast<SYS_PGA_SETTING_t>(b.range()), b.raw());
    run();
  }
  void readings(int channel, int n) {
    for (int i = 0; i < n; ++i) reading(channel);
  }

  void create(int channel, int pcb = 0, bool proxy = false, SYS_DET_TYPE_t type = SYS_DET_TYPE_TCD_e) {
    tcdtest::Bridge& b = bridge_[channel];
    if (pcb == 512) {
      b.adcRange = 1048575;
      b.factor256 = 13818;
      for (int& o : b.offsets) o *= 8;
    }
    TCD_BRIDGE_CreateDetectionChannel(100, SYS_CARRIER_GAS_TYPE_HE_e, channel, type, 30, proxy, pcb);
    run();
  }
  void enable(int channel) {
    TCD_RUN_EnableControl(channel, true);
    run();
  }

  static TCD_DET* det(int channel) { return TCD_findDET(channel); }
  // The enabled subtype's state, or 0 while the detector is disabled.
  static int enabledState(int channel) {
    const TCD_DET* d = det(channel);
    if (d == nullptr || d->R2_object_id != TCD_ENABLEDTCD_CLASS_NUMBER) return 0;
    return static_cast<const TCD_EnabledTCD*>(d->R2_subtype)->current_state;
  }
  static int disabledState(int channel) {
    const TCD_DET* d = det(channel);
    if (d == nullptr || d->R2_object_id != TCD_DISABLEDTCD_CLASS_NUMBER) return 0;
    return static_cast<const TCD_DisabledTCD*>(d->R2_subtype)->current_state;
  }

  bool called(const std::string& line) const {
    return std::find(history_.begin(), history_.end(), line) != history_.end();
  }
  std::size_t countCalls(const std::string& prefix) const {
    return static_cast<std::size_t>(std::count_if(history_.begin(), history_.end(), [&](const std::string& l) {
      return l.compare(0, prefix.size(), prefix) == 0;
    }));
  }
  void setRunTime(int ms) {
    runTimeMs_ = ms;
    doubles::setResult("GC_TCD_RUN_RunTimeMsecStatus", ms);
  }

  testsupport::TempRoot root_;
  testsupport::ProcessLogCapture log_;
  std::map<int, tcdtest::Bridge> bridge_;
  std::map<int, int> readingCount_;
  std::map<int, double> lastOutput_;
  std::vector<std::string> history_;
  unsigned long outputs_ = 0;
  int runTimeMs_ = 0;
};
