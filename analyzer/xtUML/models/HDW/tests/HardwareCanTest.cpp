// The hardware domain's CAN side: the message classes' receivers, the channel-state hand-shake,
// board messages and the CAN watchdog, on a fake model clock.
#include <gtest/gtest.h>

#include <thread>

#include "CanShell.h"
#include "HDW_CanClasses.h"
#include "HDW_Classes.h"
#include "ModelClock.h"
#include "NeighbourDoubles.h"

namespace {

using testsupport::advanceModelClock;
using testsupport::drainModelQueues;

// Channels 1 and 2 exist as CAN channels with message records; channel 3 has none. The tests send
// a message through its HDW_CAN_ entry point, drain the model queues so that the handlers run, and
// then look at the stored record and the logged calls.
class HardwareCanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::fakeClockMs() = 0;
    TIM_SetMonotonicClock(testsupport::fakeClock);
    UserInitializationCalloutf();
    hdw::registerDomain();
    Escher_RuntimeInit();
    doubles::reset();
    hdw::clearRecords();
    hdw::records().ioc = std::make_unique<HDW_IOC_OBJ>();
    for (int ch = 1; ch <= 2; ++ch) {
      hdw::createChannel(ch, true);
      hdw::createCanMessages(ch);
    }
  }
  // The queues are drained while the records still exist, so no pending event meets a cleared
  // record or leaks into the next test. The data lock that this thread holds during the test body
  // is given back afterwards, and the real clock is restored last.
  void TearDown() override {
    drainModelQueues();
    hdw::clearCanMessages();
    hdw::clearRecords();
    GiveDataLock();
    Escher_RegisterDomain(HDW_DOMAIN_ID, nullptr);
    TIM_SetMonotonicClock(nullptr);
  }

  // Sends a channel state with the flags good and ramp number 0, so that a test varies just the
  // ready state and the time since injection.
  static void state(int ch, int ready, int time = 0) {
    HDW_CAN_ChannelState(ch, true, true, true, true, true, true, 0, ready, true, true, true, true, true, true, time);
    drainModelQueues();
  }
  // Sends the message that the CAN watchdog listens for, stamped with the current fake time.
  static void supplies(int ch) {
    HDW_CAN_Supplies1(ch, 0, 10000, 5000, 5000);
    drainModelQueues();
  }
  // Keeps the calls to the run proxy, in order, and cuts the 14-character prefix:
  // HDW_PROXY_RUN_Ready(1,2,7) becomes Ready(1,2,7).
  static std::vector<std::string> runCalls() {
    std::vector<std::string> out;
    for (const auto& c : doubles::calls()) {
      if (c.rfind("HDW_PROXY_RUN_", 0) == 0) out.push_back(c.substr(14));
    }
    return out;
  }
};

struct ReadyCase {
  int readyState;
  std::vector<std::string> calls;
};

TEST_F(HardwareCanTest, ChannelStateTellsTheRunHandshake) {
  // Ready state 6 is passed on as 2, state 1 as 3, states 2, 5 and 7 to 9 as 1, and states 3 and
  // 10 to 12 as 0. State 4 gives no Ready call but an error with message 86.
  const ReadyCase cases[] = {
      {6, {"Ready(1,2,7)"}},  {2, {"Ready(1,1,7)"}},  {5, {"Ready(1,1,7)"}},  {7, {"Ready(1,1,7)"}},
      {8, {"Ready(1,1,7)"}},  {9, {"Ready(1,1,7)"}},  {1, {"Ready(1,3,7)"}},  {3, {"Ready(1,0,7)"}},
      {10, {"Ready(1,0,7)"}}, {11, {"Ready(1,0,7)"}}, {12, {"Ready(1,0,7)"}}, {4, {"Error(1,86,7)"}},
  };
  for (const auto& c : cases) {
    // A repeated ready state makes no call, so the stored state goes back to its default before
    // each case. This also drops the remembered error message, which would otherwise add a
    // ClearError.
    hdw::canMessages(1)->channelState = HDW_CANChannelState{};
    doubles::reset();
    state(1, c.readyState);
    EXPECT_EQ(c.calls, runCalls()) << c.readyState;
    EXPECT_EQ(c.readyState, hdw::canMessages(1)->channelState.ChannelState.ReadyState);
  }
}

TEST_F(HardwareCanTest, UnchangedStateUpdatesFlagsWithoutCalls) {
  state(1, 2);
  doubles::reset();
  // The ready state is 2 again, so nothing is told to the run proxy, yet the flags, ramp number 3
  // and time 77 must still be stored.
  HDW_CAN_ChannelState(1, false, false, false, false, false, true, 3, 2, true, false, true, false, true, true, 77);
  drainModelQueues();
  EXPECT_TRUE(runCalls().empty());
  const HDW_CANChannelState& s = hdw::canMessages(1)->channelState;
  EXPECT_TRUE(s.PressureReady);
  EXPECT_FALSE(s.ColumnTempReady);
  EXPECT_FALSE(s.PowerReady);  // the 5 V reference is not ready
  EXPECT_EQ(77, s.TimeSinceInjection);
  EXPECT_EQ(3, s.ChannelState.RampNumber);
}

// The second report of state 4 is silent. On leaving it, the new ready state is told before the
// error is cleared, and a later return to state 4 is reported afresh.
TEST_F(HardwareCanTest, ErrorStateIsReportedOnceAndClearedOnLeaving) {
  state(2, 4);
  state(2, 4);
  state(2, 3);  // leaving the error for a not-ready state
  EXPECT_EQ((std::vector<std::string>{"Error(2,86,7)", "Ready(2,0,7)", "ClearError(2,7)"}), runCalls());
  doubles::reset();
  state(2, 4);
  state(2, 2);
  EXPECT_EQ((std::vector<std::string>{"Error(2,86,7)", "Ready(2,1,7)", "ClearError(2,7)"}), runCalls());
  // The remembered message is emptied together with the ClearError call.
  EXPECT_EQ(SYS_MSG_NO_MESSAGE_e, hdw::canMessages(2)->channelState.LastErrorMessage);
}

TEST_F(HardwareCanTest, BoardMessagesAreReportedAndKeptUnlessStartOrDelay) {
  // The third argument is the message and the last one is passed through, giving Error(1,82,2).
  HDW_CAN_Message(1, 0, 82, 0, 2);
  drainModelQueues();
  EXPECT_EQ(82, hdw::canMessages(1)->channelState.LastErrorMessage);
  // Messages 91 and 93 are reported like 82 but do not replace it as the remembered message.
  HDW_CAN_Message(1, 0, 91, 0, 7);
  HDW_CAN_Message(1, 0, 93, 0, 7);
  drainModelQueues();
  EXPECT_EQ(82, hdw::canMessages(1)->channelState.LastErrorMessage);
  // The board was never in state 4 here; the remembered 82 alone makes this ready state add a
  // ClearError after the Ready call.
  state(1, 2);
  EXPECT_EQ((std::vector<std::string>{"Error(1,82,2)", "Error(1,91,7)", "Error(1,93,7)", "Ready(1,1,7)",
                                      "ClearError(1,7)"}),
            runCalls());
  // A channel without records drops the message.
  doubles::reset();
  HDW_CAN_Message(3, 0, 82, 0, 2);
  drainModelQueues();
  EXPECT_TRUE(runCalls().empty());
}

TEST_F(HardwareCanTest, DetectorReadingsCountAndWaitForPeriodicData) {
  // The reading's last argument is added to this time: 1000 + 4 gives timestamp 1004.
  hdw::canMessages(1)->channelState.TimeSinceInjection = 1000;
  HDW_CAN_DetectorReading(1, 2.5, 7, 3, true, 4);
  drainModelQueues();
  const HDW_CANDetectorReading& r = hdw::canMessages(1)->detectorReading;
  EXPECT_EQ(1, r.MeasurementIdentifier);
  EXPECT_EQ(1004, r.Timestamp);
  EXPECT_DOUBLE_EQ(2.5, r.ProcessedSignal);
  // The reading is stored and numbered, but it is not passed on until periodic data has started.
  EXPECT_TRUE(doubles::callsTo("HDW_PROXY_TCD_TCDReading").empty());
  hdw::records().ioc->PeriodicDataStarted = true;
  // The identifier wraps after 1000000: the next reading gets 0, not 1000001, and goes up with
  // that number.
  hdw::canMessages(1)->detectorReading.MeasurementIdentifier = 1000000;
  HDW_CAN_DetectorReading(1, 2.5, 7, 3, true, 4);
  drainModelQueues();
  EXPECT_EQ(0, hdw::canMessages(1)->detectorReading.MeasurementIdentifier);
  EXPECT_EQ((std::vector<std::string>{"HDW_PROXY_TCD_TCDReading(1,0,2.5)"}),
            doubles::callsTo("HDW_PROXY_TCD_TCDReading"));
}

TEST_F(HardwareCanTest, HeaterAndPressureReadingsGoUp) {
  HDW_CAN_ColumnHeater(2, 30, 40, -1, 12000, 11950, -2);
  HDW_CAN_ColDetHeater(2, 5, 15000, 14900);
  HDW_CAN_PressureControl(2, false, 180000, 0, 12, 180500);
  drainModelQueues();
  // Temperatures arrive in hundredths of a degree and go up in degrees: 11950 becomes 119.5 and
  // 14900 becomes 149. The setpoints 12000 and 15000 are stored but not passed on.
  EXPECT_EQ((std::vector<std::string>{"HDW_PROXY_TZ_TemperatureReading(2,119.5,2)",
                                      "HDW_PROXY_TZ_TemperatureReading(2,149,9)"}),
            doubles::callsTo("HDW_PROXY_TZ_TemperatureReading"));
  // The third argument, 180000, is the pressure that goes up, not the last one, 180500.
  EXPECT_EQ((std::vector<std::string>{"HDW_PROXY_PM_PressureReading(2,180000)"}),
            doubles::callsTo("HDW_PROXY_PM_PressureReading"));
  const HDW_CanMessages& m = *hdw::canMessages(2);
  EXPECT_EQ(12000, m.columnHeater.Setpoint);
  EXPECT_EQ(30, m.columnHeater.FanPWM);
  EXPECT_EQ(14900, m.colDetHeater.Temp);
  EXPECT_EQ(12, m.pressureControl.OutValvePWM);
}

TEST_F(HardwareCanTest, WatchdogReportsSilenceAndClearsOnTheNextSupplies) {
  supplies(1);                  // t = 0
  advanceModelClock(800, 100);  // t = 0.8 s
  supplies(1);
  advanceModelClock(900, 100);  // t = 1.7 s: still quiet
  EXPECT_TRUE(runCalls().empty());
  advanceModelClock(200, 100);  // t = 1.9 s
  EXPECT_EQ((std::vector<std::string>{"Error(1,88,7)"}), runCalls());
  advanceModelClock(3000, 500);  // no repeat while timed out
  EXPECT_EQ(1u, runCalls().size());
  supplies(1);
  EXPECT_EQ((std::vector<std::string>{"Error(1,88,7)", "ClearError(1,7)"}), runCalls());
  // A channel that never sent Supplies1 is not watched.
  advanceModelClock(500, 100);
  // Channel 2 has been silent for the whole 5.4 s without an error. The last step is just 0.5 s,
  // so channel 1 does not time out again.
  EXPECT_EQ(2u, runCalls().size());
}

TEST_F(HardwareCanTest, WatchdogDoesNotClearWhileTheBoardReportsError) {
  state(1, 4);
  // Drops the Error call for state 4, so that what follows shows the watchdog's own report.
  doubles::reset();
  supplies(1);
  advanceModelClock(1200, 100);
  // Supplies are back, but the stored ready state is still 4, so no ClearError may follow the 88.
  supplies(1);
  EXPECT_EQ((std::vector<std::string>{"Error(1,88,7)"}), runCalls());
}

TEST_F(HardwareCanTest, AnswersLandWhileTheModelThreadHoldsTheLock) {
  // This thread holds the data lock, as the start-up does while it waits for the hand-shake.
  hdw::resetChannelDetected();
  std::thread receiveTask([] {
    HDW_CAN_HandshakeResponse(2);
    HDW_CAN_ChannelState(2, true, true, true, true, true, true, 0, 6, true, true, true, true, true, true, 0);
  });
  // If either call in the receive task waited for the data lock, this join would never return,
  // because the lock's holder is the thread that waits here.
  receiveTask.join();
  // The hand-shake answer is visible before the queues are drained; the run proxy's call is
  // checked after the drain.
  EXPECT_TRUE(hdw::channelDetected(2));
  EXPECT_FALSE(hdw::channelDetected(1));
  drainModelQueues();
  EXPECT_EQ((std::vector<std::string>{"Ready(2,2,7)"}), runCalls());
}

}  // namespace
