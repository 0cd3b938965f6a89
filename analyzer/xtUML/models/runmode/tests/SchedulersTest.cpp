// Calibration and verification schedules: every so many minutes, or at a time of day every so many days.
#include "RunModeFixture.h"

using namespace runmodetest;

namespace {

// Checks that the calibration and verification schedulers raise a request on the controller when
// their interval or time of day comes round. Setup stores a method with one line per table, starts
// the domain and keeps pointers to the controller and both schedulers. A test fills in a
// scheduler's timing fields, sends it a start event, moves the fake clocks and then looks at the
// controller's R4 or R20 pointer. The fields are set before the start event, and a stop event must
// leave no timer active.
class Schedules : public RunModeTest {
 protected:
  void SetUp() override {
    RunModeTest::SetUp();
    storeAddressableMethod(1, 1, 1);
    startDomain(true);
    runmode::destroy(runmode::any<RUNMODE_POWERUP>());
    controller = runmode::any<RUNMODE_ADR>();
    calibration = runmode::any<RUNMODE_CALSCHED>();
    verification = runmode::any<RUNMODE_VFYSCHED>();
    // A fatal failure during setup makes GoogleTest skip the test body, so no test dereferences a
    // null pointer.
    ASSERT_NE(nullptr, controller);
    ASSERT_NE(nullptr, calibration);
    ASSERT_NE(nullptr, verification);
  }
  template <typename S>
  void send(S* scheduler, const Escher_xtUMLEventConstant_t& constant) {
    Escher_SendEvent(Escher_NewxtUMLEvent(scheduler, &constant));
    dispatchAll();
  }
  void advanceMinutes(int minutes) { advanceSeconds(60.0 * minutes, 60000); }
  // In whole seconds: each one-minute timer of a chain then fires at most a second late.
  void advanceMinutesFinely(int minutes) { advanceSeconds(60.0 * minutes, 1000); }

  RUNMODE_ADR* controller = nullptr;
  RUNMODE_CALSCHED* calibration = nullptr;
  RUNMODE_VFYSCHED* verification = nullptr;
};

}  // namespace

TEST_F(Schedules, TimeBasedRequestComesAfterTheIntervalAndIsNeverDuplicated) {
  calibration->MinutesBetweenBlocks = 90.0;
  send(calibration, RUNMODE_CALSCHEDevent1c);
  advanceMinutesFinely(90);
  EXPECT_EQ(nullptr, controller->R4_calibration_request);
  // A chain of 90 one-minute timers, each up to a second late, drifts by at most 90 seconds, so
  // the request is due by 91.5 minutes.
  advanceMinutesFinely(2);
  ASSERT_NE(nullptr, controller->R4_calibration_request);
  RUNMODE_CALIBRQ* first = controller->R4_calibration_request;
  // Started again while the request is still pending: no second request.
  send(calibration, RUNMODE_CALSCHEDevent1c);
  advanceMinutesFinely(92);
  EXPECT_EQ(first, controller->R4_calibration_request);
  EXPECT_EQ(1u, runmode::count<RUNMODE_CALIBRQ>());
}

TEST_F(Schedules, StopDiscardsTheTiming) {
  verification->MinutesBetweenBlocks = 90.0;
  send(verification, RUNMODE_VFYSCHEDevent1c);
  advanceMinutes(30);
  send(verification, RUNMODE_VFYSCHEDevent4c);
  EXPECT_EQ(0u, TIM_active_count());
  advanceMinutes(120);
  EXPECT_EQ(nullptr, controller->R20_verification_request);
  // A new start times afresh.
  send(verification, RUNMODE_VFYSCHEDevent1c);
  advanceMinutesFinely(92);
  EXPECT_NE(nullptr, controller->R20_verification_request);
}

TEST_F(Schedules, DailyEverySecondDayAtTheTimeOfDay) {
  testsupport::fakeDateMs() = static_cast<std::int64_t>(TIM_create_date(2, 6, 0, 2, 0, 2026)) * 1000;  // 06:00
  calibration->CalibrationHour = 6;
  calibration->CalibrationMinute = 30;
  calibration->DaysBetweenCalibrations = 2;
  send(calibration, RUNMODE_CALSCHEDevent5c);
  std::vector<std::string> requests;
  // Six days in one-minute steps, from the 2nd at 06:00 to the 8th at 06:00. The start day's own
  // 6:30 counts as the first of the two days, so the first request falls on the 3rd and the next
  // ones on the 5th and 7th.
  for (int minute = 0; minute < 6 * 24 * 60; ++minute) {
    advanceMinutes(1);
    if (RUNMODE_CALIBRQ* request = controller->R4_calibration_request) {
      const Escher_Date_t now = TIM_current_date();
      requests.push_back(std::to_string(TIM_get_day(now)) + " " + std::to_string(TIM_get_hour(now)) + ":" +
                         std::to_string(TIM_get_minute(now)));
      // A request left linked would be recorded again on every later minute.
      RUNMODE_CALIBRQ_R4_Unlink(controller, request);  // served
      runmode::destroy(request);
    }
  }
  EXPECT_EQ((std::vector<std::string>{"3 6:30", "5 6:30", "7 6:30"}), requests);
  send(calibration, RUNMODE_CALSCHEDevent4c);
  EXPECT_EQ(0u, TIM_active_count());
  EXPECT_EQ(nullptr, calibration->RecurringTimer);
}

TEST_F(Schedules, VerificationDailyEveryDay) {
  testsupport::fakeDateMs() = static_cast<std::int64_t>(TIM_create_date(2, 6, 0, 2, 0, 2026)) * 1000;
  verification->VerificationHour = 7;
  verification->VerificationMinute = 0;
  verification->DaysBetweenVerifications = 1;
  send(verification, RUNMODE_VFYSCHEDevent5c);
  // With an interval of one day the start day itself qualifies: nothing at 06:59, the request at
  // 07:00.
  advanceMinutes(59);
  EXPECT_EQ(nullptr, controller->R20_verification_request);
  advanceMinutes(1);
  EXPECT_NE(nullptr, controller->R20_verification_request);
  send(verification, RUNMODE_VFYSCHEDevent4c);
  EXPECT_EQ(0u, TIM_active_count());
}
