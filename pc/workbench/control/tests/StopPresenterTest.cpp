// The stop dialog on a timer clock the test moves: the click queues the stop that fits the run mode
// and writes it into the error list, the countdown closes the dialog after 41 ticks and says that
// nothing was stopped, and the close box stops nothing.
#include "AutomationStatus.h"
#include "CAppStatus.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "StopPresenter.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

struct StopFixture : ::testing::Test {
  StopFixture() {
    root->DAppStatus()->RequestedStopAutomation(false);
    root->DAppStatus()->InRunMode(true);
  }
  std::unique_ptr<workbench::control::StopPresenter> load() {
    return std::make_unique<workbench::control::StopPresenter>(workbench::control::StopPresenter::Places{
        *root,
        [this](std::int32_t id, std::int32_t priority, const EventData& data) {
          const auto* n = std::get_if<std::int32_t>(&data);
          calls.push_back("AddEvent " + std::to_string(id) + " " + std::to_string(priority) + " " +
                          (n ? std::to_string(*n) : "?"));
          return 0;
        },
        timers.factory(), [this] { calls.push_back("Unload"); }, [this] { ++focused; },
        [this](const std::string& line) { calls.push_back("Log " + line); },
        [this](const std::string& text) { calls.push_back("Tell " + text); }});
  }
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  frametest::FakeTimerClock timers;
  Calls calls;
  int focused = 0;
};

TEST_F(StopFixture, TheClickStopsTheSingleRunAtOnceAndAnythingElseAfterTheRun) {
  struct Case {
    std::int32_t runMode;
    const char* queued;
    const char* logged;
  };
  for (const Case& c : {Case{1, "AddEvent 9 2 0", "Log Stopping run now"},
                        Case{0, "AddEvent 11 2 0", "Log Stop Automation (complete current run)"},
                        Case{2, "AddEvent 11 2 0", "Log Stop Automation (complete current run)"},
                        Case{3, "AddEvent 11 2 0", "Log Stop Automation (complete current run)"}}) {
    SCOPED_TRACE(c.runMode);
    calls.clear();
    root->DAppStatus()->RequestedStopAutomation(false);
    root->DAppStatus()->InRunMode(true);
    root->DAutomStatus()->RunMode(c.runMode);
    auto dialog = load();
    timers.advanceTo(timers.now() + 3000);
    dialog->clickStop();
    EXPECT_EQ((Calls{c.queued, c.logged, "Unload"}), calls);
    EXPECT_TRUE(root->DAppStatus()->RequestedStopAutomation());
    EXPECT_FALSE(root->DAppStatus()->InRunMode());
    // The countdown is over.
    timers.advanceTo(timers.now() + 30000);
    EXPECT_EQ(3u, calls.size());
  }
}

// Closed by itself the dialog says that nothing was stopped: silent, it would read as a stop done.
TEST_F(StopFixture, LeftAloneItClosesAtTheFortyFirstTickStoppingNothingAndSaysSo) {
  root->DAutomStatus()->RunMode(1);
  auto dialog = load();
  timers.advanceTo(20499);
  EXPECT_EQ(Calls{}, calls);
  EXPECT_EQ(40, focused);
  timers.advanceTo(20500);
  const Calls closed = {"Unload", std::string("Tell ") + workbench::control::StopPresenter::kNothingStopped};
  EXPECT_EQ(closed, calls);
  EXPECT_FALSE(root->DAppStatus()->RequestedStopAutomation());
  EXPECT_TRUE(root->DAppStatus()->InRunMode());
  timers.advanceTo(60000);
  EXPECT_EQ(closed, calls);
}

TEST_F(StopFixture, TheCloseBoxStopsNothing) {
  auto dialog = load();
  timers.advanceTo(1000);
  dialog->unloaded();
  timers.advanceTo(60000);
  EXPECT_EQ(Calls{}, calls);
  EXPECT_FALSE(root->DAppStatus()->RequestedStopAutomation());
  EXPECT_TRUE(root->DAppStatus()->InRunMode());
}

}  // namespace
