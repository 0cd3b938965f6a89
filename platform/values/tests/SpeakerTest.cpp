/*
 * Plays SpeakerController's two-tone pattern against a recorder that takes the place of the port
 * and permission calls, then checks which calls were made and in what order. The first tests call
 * handle_timeout directly, so a single pattern has finished by the time they look at the recorder.
 * The later ones need a running ReactorRunner, because start() only schedules the passes; they
 * poll with waitForBeeps before they assert. A recorder is declared ahead of its controller, so it
 * is still there while the controller is being destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "ReactorRunner.h"
#include "RecordingSystemActions.h"
#include "Speaker.h"

namespace {

using testsupport::RecordingSystemActions;
using Clock = std::chrono::steady_clock;

// A pass asks for port 0x61 once, as its first action, so one such entry stands for one pass. A
// pass therefore counts as soon as it begins, not when its sound has ended.
size_t beeps(const RecordingSystemActions& aRecorder) {
  const auto actions = aRecorder.actions();
  return static_cast<size_t>(std::count(actions.begin(), actions.end(), "ioperm 0x61 32 on"));
}

// Compares with >= because a repeating controller can add several passes between two polls.
bool waitForBeeps(const RecordingSystemActions& aRecorder, size_t aCount) {
  return testsupport::eventually([&] { return beeps(aRecorder) >= aCount; });
}

TEST(Speaker, PatternWritesDivisorsAndGateThroughThePortSeam) {
  RecordingSystemActions recorder;
  // The two low bits of 0xFC are clear, so switching the gate on must write 0xFF and switching it
  // off must write 0xFC again.
  recorder.portValue = 0xFC;
  SpeakerController speaker(1000, 2000, 100000, 100000, 0, 0);
  const auto start = Clock::now();
  EXPECT_EQ(speaker.handle_timeout(ACE_Time_Value::zero), 0);
  // The last four constructor arguments are in microseconds: 100000 + 100000 gives the 200 ms
  // expected here at least.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));
  const std::vector<std::string> expected = {
      "ioperm 0x61 32 on", "ioperm 0x42 2 on",
      // 1193180 / 1000 = 1193 = 0x04A9, low byte first
      "out 0x43 0xb6", "out 0x42 0xa9", "out 0x42 0x4", "in 0x61", "out 0x61 0xff", "in 0x61", "out 0x61 0xfc",
      // 1193180 / 2000 = 596 = 0x0254
      "out 0x43 0xb6", "out 0x42 0x54", "out 0x42 0x2", "in 0x61", "out 0x61 0xff", "in 0x61", "out 0x61 0xfc",
      "ioperm 0x61 32 off", "ioperm 0x42 2 off"};
  // Comparing the whole list also catches an extra port access, a swapped divisor byte or a
  // permission that is not given back.
  EXPECT_EQ(recorder.actions(), expected);
}

TEST(Speaker, GateKeepsTheOtherSixBits) {
  RecordingSystemActions recorder;
  // 0x50 has other bits set than the pair for the gate: 0x50 | 0x03 is 0x53, and clearing the pair
  // must lead back to 0x50.
  recorder.portValue = 0x50;
  SpeakerController speaker(20000, 20000, 0, 0, 0, 0);
  EXPECT_EQ(speaker.handle_timeout(ACE_Time_Value::zero), 0);
  const auto actions = recorder.actions();
  EXPECT_NE(std::find(actions.begin(), actions.end(), "out 0x61 0x53"), actions.end());
  EXPECT_NE(std::find(actions.begin(), actions.end(), "out 0x61 0x50"), actions.end());
}

TEST(Speaker, DelaysAndDurationsAreSlept) {
  RecordingSystemActions recorder;
  SpeakerController speaker(1000, 1000, 20000, 10000, 30000, 15000);
  const auto start = Clock::now();
  EXPECT_EQ(speaker.handle_timeout(ACE_Time_Value::zero), 0);
  // 20 + 10 + 30 + 15 ms make 75 ms. There is only a lower bound, since a loaded machine can
  // stretch a sleep.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(75));
}

// Refuses port access as a test asks.
class RefusingActions : public RecordingSystemActions {
 public:
  // The default 0 matches neither 0x61 nor 0x42, so nothing is refused until a test sets it.
  unsigned refuseFirst = 0;
  bool refuseOn = true;
  int ioPortAccess(unsigned first, unsigned count, bool on) override {
    // Recorded before the answer is chosen, so a refused request shows up in the actions too. The
    // base class's result is dropped; the two fields alone decide.
    RecordingSystemActions::ioPortAccess(first, count, on);
    return first == refuseFirst && on == refuseOn ? -1 : 0;
  }
};

TEST(Speaker, PermissionFailures) {
  struct Case {
    unsigned refuseFirst;
    bool refuseOn;
    const char* message;
    std::vector<std::string> portAccess;
  };
  // In the second case 0x61 has already been granted when 0x42 is refused, so it must be released
  // again before the failure is returned.
  const Case cases[] = {
      {0x61, true, "SpeakerController::handle_timeout: could not retrieve 0x61 I/O permissions\n",
       {"ioperm 0x61 32 on"}},
      {0x42, true, "SpeakerController::handle_timeout: could not retrieve 0x42 I/O permissions\n",
       {"ioperm 0x61 32 on", "ioperm 0x42 2 on", "ioperm 0x61 32 off"}},
      {0x61, false, "SpeakerController::handle_timeout: could not release I/O permissions\n",
       {"ioperm 0x61 32 on", "ioperm 0x42 2 on", "ioperm 0x61 32 off"}},
  };
  for (const Case& c : cases) {
    // A fresh recorder for each case keeps the earlier cases' actions out of the comparison.
    RefusingActions recorder;
    recorder.refuseFirst = c.refuseFirst;
    recorder.refuseOn = c.refuseOn;
    SpeakerController speaker(1000, 1000, 0, 0, 0, 0);
    testsupport::ThreadLogCapture log;
    EXPECT_EQ(speaker.handle_timeout(ACE_Time_Value::zero), -1);
    EXPECT_TRUE(log.contains(c.message)) << log.text();
    std::vector<std::string> access;
    // The last case fails only after the tones have played, so its port reads and writes are left
    // out and just the permission calls are compared.
    for (const auto& a : recorder.actions())
      if (a.rfind("ioperm", 0) == 0) access.push_back(a);
    EXPECT_EQ(access, c.portAccess) << c.message;
  }
}

TEST(Speaker, WithoutPermissionNothingIsWritten) {
  RecordingSystemActions recorder;
  // Makes the recorder refuse the very first request; the single expected entry shows that 0x42
  // was not even asked for and no port was touched.
  recorder.portAccessResult = -1;
  SpeakerController speaker(1000, 1000, 0, 0, 0, 0);
  testsupport::ThreadLogCapture log;
  EXPECT_EQ(speaker.handle_timeout(ACE_Time_Value::zero), -1);
  EXPECT_EQ(recorder.actions(), std::vector<std::string>{"ioperm 0x61 32 on"});
  EXPECT_TRUE(log.contains("could not retrieve 0x61 I/O permissions")) << log.text();
}

TEST(Speaker, UnprogrammableFrequencyStaysSilentInsteadOfDividingByZero) {
  // 2^32 Hz would reach the divisor as 0 (a long is wider than the timer's argument here).
  const long tooLarge = sizeof(long) > 4 ? static_cast<long>(0x100000000LL) : 0L;
  // Where long has 32 bits, tooLarge is 0 and simply repeats the first case.
  for (long frequency : {0L, -5L, tooLarge}) {
    RecordingSystemActions recorder;
    // The second tone stays valid at 2000 Hz. One 0xb6 together with the low byte 0x54 shows that
    // the bad tone was skipped and the pattern still went on to the good one.
    SpeakerController speaker(frequency, 2000, 1000, 1000, 0, 0);
    EXPECT_EQ(speaker.handle_timeout(ACE_Time_Value::zero), 0) << frequency;
    const auto actions = recorder.actions();
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "out 0x43 0xb6"), 1) << frequency;
    EXPECT_NE(std::find(actions.begin(), actions.end(), "out 0x42 0x54"), actions.end()) << frequency;
  }
}

TEST(Speaker, StopWithoutStartIsSilentFailure) {
  SpeakerController speaker;
  testsupport::ThreadLogCapture log;
  EXPECT_EQ(speaker.stop(), -1);
  EXPECT_EQ(log.text(), "");
}

TEST(Speaker, RepeatsUntilStoppedAndStartTwiceKeepsOneTimer) {
  RecordingSystemActions recorder;
  testsupport::ReactorRunner reactor;
  SpeakerController speaker(1000, 2000, 0, 0, 0, 0);
  speaker.setDeltaT(20000);
  EXPECT_EQ(speaker.start(), 0);
  {
    // The inner scope limits the capture to the second start(), which reports success but logs
    // that a timer exists.
    testsupport::ThreadLogCapture log;
    EXPECT_EQ(speaker.start(), 0);
    EXPECT_TRUE(log.contains("SpeakerController::start: Controller already started!\n")) << log.text();
  }
  ASSERT_TRUE(waitForBeeps(recorder, 3));
  EXPECT_EQ(speaker.stop(), 0);
  // Counted after stop() has returned, so a pass that began later would break the equality below.
  const size_t stopped = beeps(recorder);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(beeps(recorder), stopped);  // a second timer would still be beeping
  EXPECT_EQ(speaker.stop(), -1);
}

TEST(Speaker, SingleBeepCanBeStartedAgain) {
  RecordingSystemActions recorder;
  testsupport::ReactorRunner reactor;
  SpeakerController speaker(1000, 2000, 0, 0, 0, 0);  // period -1: once
  EXPECT_EQ(speaker.start(), 0);
  ASSERT_TRUE(waitForBeeps(recorder, 1));
  // A beep is counted at its start, so the single shot may not be over yet. Once stop() answers -1
  // the controller holds no timer, and the next start() must not log that it is already started.
  testsupport::eventually([&] { return speaker.stop() == -1; });
  testsupport::ThreadLogCapture log;
  EXPECT_EQ(speaker.start(), 0);
  EXPECT_EQ(log.text(), "");
  ASSERT_TRUE(waitForBeeps(recorder, 2));
}

TEST(Speaker, AssignmentRestartsARunningControllerWithTheNewPattern) {
  RecordingSystemActions recorder;
  testsupport::ReactorRunner reactor;
  SpeakerController speaker(1000, 1000, 0, 0, 0, 0);
  speaker.setDeltaT(15000);
  ASSERT_EQ(speaker.start(), 0);
  ASSERT_TRUE(waitForBeeps(recorder, 1));
  SpeakerController other(2000, 2000, 0, 0, 0, 0);
  other.setDeltaT(15000);
  speaker = other;
  // Taken after the assignment, so the search below skips what the old 1000 Hz pattern recorded
  // before it.
  const size_t before = recorder.actions().size();
  // Two more passes are awaited because a pass counts before it writes its divisors; when the
  // second begins, the first has written its own.
  ASSERT_TRUE(waitForBeeps(recorder, beeps(recorder) + 2));
  EXPECT_EQ(speaker.stop(), 0);
  const auto actions = recorder.actions();
  // The newest beeps program 2000 Hz (divisor 0x0254).
  EXPECT_NE(std::find(actions.begin() + static_cast<long>(before), actions.end(), "out 0x42 0x54"), actions.end());
  EXPECT_EQ(other.stop(), -1);  // the timer id is not copied
}

TEST(Speaker, DestroyingARunningControllerStopsItsTimer) {
  RecordingSystemActions recorder;
  testsupport::ReactorRunner reactor;
  // On the heap, so that the test can end the controller while the reactor and the recorder live
  // on.
  auto* speaker = new SpeakerController(1000, 1000, 0, 0, 0, 0);
  speaker->setDeltaT(10000);
  ASSERT_EQ(speaker->start(), 0);
  ASSERT_TRUE(waitForBeeps(recorder, 2));
  delete speaker;
  const size_t after = beeps(recorder);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(beeps(recorder), after);
}

TEST(Speaker, DestroyingAControllerWaitsForTheBeepItIsPlaying) {
  RecordingSystemActions recorder;
  testsupport::ReactorRunner reactor;
  auto* speaker = new SpeakerController(1000, 1000, 150000, 0, 0, 0);  // once, 150 ms
  ASSERT_EQ(speaker->start(), 0);
  // Returns at the first action of the pass, with most of the 150 ms tone still to come, so the
  // delete below falls in the middle of the beep.
  ASSERT_TRUE(waitForBeeps(recorder, 1));
  delete speaker;
  const auto actions = recorder.actions();
  ASSERT_FALSE(actions.empty());
  // Releasing 0x42 is the last step of a pass; finding it at the end means the destructor did not
  // return before the pass was complete.
  EXPECT_EQ(actions.back(), "ioperm 0x42 2 off") << "the beep had ended when the controller was gone";
}

}  // namespace
