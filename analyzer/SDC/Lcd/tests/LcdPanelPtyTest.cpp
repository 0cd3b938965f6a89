// The LCD task over a socat pseudo-terminal pair: one end linked as the LCD port's device under the
// test root, the other read by the simulated panel. The domain holds the commissioning table; the
// parameter values come from a table standing in for the parameter server; the model clock is fake.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "CommTestSupport.h"
#include "Escher.h"
#include "IpParams.h"
#include "LUI_Bridge.h"
#include "LUI_Classes.h"
#include "LcdPanel.h"
#include "LcdPanelSim.h"
#include "ModelTrace.h"
#include "ParameterServerServices.h"
#include "TempRoot.h"

using namespace std::chrono_literals;

namespace {

// Runs the LCD task against a simulated panel and checks what the panel ends up showing. SetUp
// links two pseudo-terminal ends with socat, fills the display table and sets the port; each test
// then calls LCDInit itself, so it can still change the setup first. The tests steer the task from
// outside, through values in gValues, the fake clock and bridge calls made under the data lock.
// The task sends on its own time, so results are read by polling panel_ with a time limit.
std::mutex gValuesMutex;
std::map<unsigned long, double> gValues;
std::atomic<std::uint64_t> gClockMs{0};
std::uint64_t fakeClock() { return gClockMs.load(); }

// Entries outlive a test within one process; commissioningTable rewrites the six it uses, so a
// test that changes 153 does not spoil the next.
void setValue(unsigned long param, double v) {
  std::lock_guard<std::mutex> lock(gValuesMutex);
  gValues[param] = v;
}

}  // namespace

// The parameter server's internal read, answered from the table (integer parameters as integers).
unsigned long ReadParam_i(unsigned long, unsigned long, unsigned long, unsigned long, unsigned long ParmID,
                          double* realvalue, long* intvalue) {
  std::lock_guard<std::mutex> lock(gValuesMutex);
  const auto it = gValues.find(ParmID);
  if (it == gValues.end()) return 1;
  // The real output is set to -1.0 on purpose: a display that took it instead of the integer would
  // show -1.000 and fail the expected lines.
  if (realvalue) *realvalue = -1.0;
  if (intvalue) *intvalue = static_cast<long>(it->second);
  return 0;
}

// The database asks for it; nothing here depends on it.
double GetSoftwareVersion() { return 4.03; }

namespace {

constexpr unsigned kLcdPort = 3;  // /dev/com2

class LcdPanelPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    std::ifstream labels(LCD_LABEL_FILE);
    std::stringstream content;
    content << labels.rdbuf();
    root_.writeFile("/var/halvex/LCDPARAMS.TXT", content.str());
    testsupport::makeDirs(root_.path("/dev"));
    const std::string dev = root_.path("/dev/com2");
    const std::string peer = root_.dir() + "/panel";
    socat_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/usr/bin/socat", "pty,raw,echo=0,link=" + dev, "pty,raw,echo=0,link=" + peer});
    // socat makes its links some time after it starts, so this waits up to 300 x 10 ms = 3 s. If
    // the panel's link is still absent, the open below fails and ends SetUp.
    for (int i = 0; i < 300 && !(testsupport::fileExists(dev) && testsupport::fileExists(peer)); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    fd_ = ::open(peer.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd_, 0);
    // Frames carry control bytes and no newline, so a terminal in line mode would hold them back
    // or act on them; raw mode passes each byte as it comes.
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd_, TCSANOW, &t);
    panel_ = std::make_unique<LcdPanelSim>(fd_);

    XtUmlTraceReset();
    XtUmlTraceInit();
    gClockMs = 1000;
    // Set before the domains start, so the model's time begins at 1000 ms and moves only when a
    // test adds to gClockMs.
    TIM_SetMonotonicClock(fakeClock);
    UserInitializationCalloutf();
    LUI_RegisterDomain();
    Escher_RuntimeInit();
    LUI_BRIDGE_InitDomain();
    commissioningTable();
    // Given only once the table is complete; the test bodies take the lock themselves and need it
    // free from here on.
    GiveDataLock();
    IpParamsLCDComPortSet(kLcdPort);
  }
  void TearDown() override {
    // A test that fails while the panel is stalled gets here with the task possibly blocked in a
    // write; reading again lets that write finish before the stop. panel_ is null when SetUp ended
    // early.
    if (panel_) panel_->stall(false);
    lcd::LCDStop();
    // The simulator works on fd_, so it goes before the descriptor is closed.
    panel_.reset();
    if (fd_ >= 0) ::close(fd_);
    IpParamsLCDComPortSet(0);
    Escher_RegisterDomain(LUI_DOMAIN_ID, nullptr);
    XtUmlTraceReset();
    TIM_SetMonotonicClock(nullptr);
  }

  // Contrast 60, back light 10, 10 s, rows 102, 132, 153, 138, 139, 58 on lines 1-4, 1, 2, all reals.
  static void commissioningTable() {
    LUI_BRIDGE_WriteContrast(60);
    LUI_BRIDGE_WriteBacklight(10);
    LUI_BRIDGE_WriteRefreshTime(10);
    const int params[] = {102, 132, 153, 138, 139, 58};
    for (int r = 1; r <= 6; ++r) {
      LUI_BRIDGE_WriteParamID(r, params[r - 1]);
      LUI_BRIDGE_WriteItemLineParam(r, (r - 1) % 4 + 1);
      LUI_BRIDGE_WriteValueType(r, 1);
    }
    LUI_BRIDGE_WriteTotalRecords(6);
    setValue(102, 4);
    setValue(132, 0);
    setValue(153, 0);
    setValue(138, 2);
    setValue(139, 1);
    setValue(58, 3);
  }
  bool showsLine(std::size_t line, const std::string& text, std::chrono::milliseconds wait = 3000ms) {
    return panel_->waitFor([&](const LcdPanelSim::Shown& s) { return s.lines[line] == text; }, wait);
  }
  // Counts over everything received since the simulator started, so tests compare a count from
  // before with one from after.
  std::size_t lineMessages() {
    std::size_t n = 0;
    for (const auto& m : panel_->shown().messages) n += m.kind == lcdwire::Message::Kind::Line ? 1 : 0;
    return n;
  }

  testsupport::TempRoot root_;
  std::unique_ptr<testsupport::ChildProcess> socat_;
  int fd_ = -1;
  std::unique_ptr<LcdPanelSim> panel_;
};

TEST_F(LcdPanelPtyTest, CommissioningTableShowsTheServedValues) {
  LCDInit();
  ASSERT_TRUE(lcd::LCDRunning());
  ASSERT_TRUE(panel_->waitFor([](const LcdPanelSim::Shown& s) { return s.contrast == 60 && s.backLight == 10; }, 3000ms));
  EXPECT_TRUE(showsLine(0, "Actual Instrum 4.000"));
  EXPECT_TRUE(showsLine(1, "Error Code sta 0.000"));
  EXPECT_TRUE(showsLine(2, "Application Er 0.000"));
  EXPECT_TRUE(showsLine(3, "Actual Sequenc 2.000"));
  EXPECT_EQ(panel_->shown().dropped, 0u);
}

TEST_F(LcdPanelPtyTest, NextRowsAfterTheIntervalOnTheModelClock) {
  LCDInit();
  ASSERT_TRUE(showsLine(3, "Actual Sequenc 2.000"));
  const std::size_t before = lineMessages();
  gClockMs += 9000;
  // Real time for the task to send something too early: the model clock stands 1 s short of the 10
  // s interval.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(lineMessages(), before);
  gClockMs += 1000;
  // Row 5 (parameter 139) replaces row 1 here, and row 6 (parameter 58) replaces row 2 on the next
  // line.
  EXPECT_TRUE(showsLine(0, "Actual Calibra 1.000"));
  EXPECT_TRUE(showsLine(1, "Actual Stream  3.000"));
  // Lines 3 and 4 have one row each and did not change: not sent again.
  EXPECT_EQ(lineMessages(), before + 2);
}

TEST_F(LcdPanelPtyTest, RefreshRequestRedrawsAtOnce) {
  LCDInit();
  ASSERT_TRUE(showsLine(2, "Application Er 0.000"));
  setValue(153, 7);
  {
    // The model clock stands still in this test, so only the request can cause the redraw. The
    // guard's scope ends before the wait, leaving the lock free for the task.
    DataLockGuard lock;
    LUI_BRIDGE_RefreshLCDImmediate();
  }
  EXPECT_TRUE(showsLine(2, "Application Er 7.000", 2000ms));
}

TEST_F(LcdPanelPtyTest, ContrastAndBackLightChangesGoOut) {
  LCDInit();
  ASSERT_TRUE(panel_->waitFor([](const LcdPanelSim::Shown& s) { return s.contrast == 60; }, 3000ms));
  {
    DataLockGuard lock;
    ASSERT_TRUE(LUI_BRIDGE_WriteContrast(35));
    ASSERT_TRUE(LUI_BRIDGE_WriteBacklight(80));
  }
  EXPECT_TRUE(panel_->waitFor([](const LcdPanelSim::Shown& s) { return s.contrast == 35 && s.backLight == 80; }, 3000ms));
}

// The panel stops reading: the line backs up and the LCD task blocks in its writes, but never while
// it holds the data lock, so the model and the parameter server go on.
TEST_F(LcdPanelPtyTest, StalledPanelStallsNeitherTheModelNorTheLock) {
  LCDInit();
  ASSERT_TRUE(showsLine(0, "Actual Instrum 4.000"));
  panel_->stall(true);
  std::uint32_t longestWaitMs = 0;
  const auto end = std::chrono::steady_clock::now() + 3s;
  // Each pass changes two shown values, because unchanged lines are not sent again and would not
  // fill the line.
  for (int v = 10; std::chrono::steady_clock::now() < end; ++v) {
    setValue(153, v);
    setValue(132, v);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(TakeDataLockTimeout(1000), 0u);
    LUI_BRIDGE_RefreshLCDImmediate();
    ASSERT_TRUE(LUI_BRIDGE_WriteRefreshTime(10));
    GiveDataLock();
    // Measured from before the take until after the give, so it covers the bridge calls as well as
    // the wait for the lock.
    longestWaitMs = std::max<std::uint32_t>(
        longestWaitMs, static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::steady_clock::now() - t0).count()));
    std::this_thread::sleep_for(200us);
  }
  EXPECT_LT(longestWaitMs, 500u);
  // The loop sleeps at least 200 us a pass, so in 3 s it counts to roughly 15000 at most; 99999
  // can only come from this write.
  setValue(153, 99999);
  panel_->stall(false);
  {
    DataLockGuard lock;
    LUI_BRIDGE_RefreshLCDImmediate();
  }
  // The longer limit leaves time for the backed-up lines to drain first.
  EXPECT_TRUE(showsLine(2, "Applicatio 99999.000", 10000ms));
}

TEST_F(LcdPanelPtyTest, NoPortNoTask) {
  // Overrides the port set in SetUp; 0 means that no LCD is configured.
  IpParamsLCDComPortSet(0);
  LCDInit();
  EXPECT_FALSE(lcd::LCDRunning());
}

}  // namespace
