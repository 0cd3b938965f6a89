// The instrument commands' menu state without a display: the rows by instrument state, the running
// state and its causes, the emulator's items, the modes that change nothing, bad input, and the
// window told of changed entries only.
#include "ControlMainMenu.h"
#include "ControlMenus.h"

#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using namespace workbench;

// The menus as the main window's load leaves them in that mode.
MenuState loaded(std::int32_t mode) {
  // The state starts out empty, and the frame's own run-mode step fills it, so the tests begin
  // from what a real load gives and not from a hand-made list.
  MenuState s;
  SetMenusByRunMode(s, frametest::FullyConfigured(mode));
  return s;
}

// Sets the mode and the instrument state alone. The automation mode, the run flag, processing and
// emulator mode keep their ControlFacts defaults, which the tests take to mean no run, no
// processing and no emulator.
control::ControlFacts idle(std::int32_t mode, std::int32_t state) {
  control::ControlFacts f;
  f.appRunMode = mode;
  f.instrumentState = state;
  return f;
}

// The entries that go off and on together with the running state. Upload is left out because it
// follows processing instead, and is checked apart.
const char* const kRunItems[] = {"mnuFile",          "mnuControlStart",     "mnuControlDownload", "mnuControlSetStream",
                                 "mnuControlPresetIO", "mnuControlResetAlarms", "mnuControlTestIO",  "mnuControlReboot"};

TEST(ControlMainMenu, IdleRowsByInstrumentState) {
  struct Row {
    std::int32_t state;
    bool start, upload, download, stopCleaning;
  };
  // Four states turn all three commands off, six turn them on, and only flushing and cleaning are
  // mixed. The RUN row has Start on: the instrument's state alone does not count as running, which
  // takes the automation mode, the PC's run flag or the force argument.
  const Row rows[] = {
      {isINST_STATE_CONNECTING, false, false, false, false},
      {isINST_STATE_INITIALIZING, false, false, false, false},
      {isINST_STATE_FLUSHING, false, false, true, false},
      {isINST_STATE_RUN, true, true, true, false},
      {isINST_STATE_STABILIZING, true, true, true, false},
      {isINST_STATE_READY, true, true, true, false},
      {isINST_STATE_ERROR, false, false, false, false},
      {isINST_STATE_RECOVERY_ERROR, true, true, true, false},
      {isINST_STATE_BROKEN, false, false, false, false},
      {isINST_STATE_NOT_READY, true, true, true, false},
      {isINST_STATE_WAITING_FOR_EXTERNAL_READY_IN, true, true, true, false},
      {isINST_STATE_CLEANING, true, false, false, true},
  };
  for (std::int32_t mode : {armService, armControl, armResearch}) {
    for (const Row& r : rows) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " state " + std::to_string(r.state));
      // From a state where every item is the other way round, so each one is set by the call.
      MenuState before = loaded(mode);
      // Only the enabled flag is turned round here. Start must stay visible, since a hidden Start
      // counts as read-only and the call would then change nothing.
      before.setEnabled("mnuControlStart", !r.start);
      before.setEnabled("mnuControlUpload", !r.upload);
      before.setEnabled("mnuControlDownload", !r.download);
      before.setVisible("mnuControlStopColumnReconditioning", !r.stopCleaning);
      before.setEnabled("mnuFile", false);
      // The result is a new state and the one passed in is left as it was, so the entries of the
      // run-mode step can be compared with it below.
      const MenuState s = control::ControlMainMenu(before, idle(mode, r.state), 0);
      EXPECT_EQ(r.start, s.enabled("mnuControlStart"));
      EXPECT_EQ(r.upload, s.enabled("mnuControlUpload"));
      EXPECT_EQ(r.download, s.enabled("mnuControlDownload"));
      EXPECT_EQ(r.stopCleaning, s.visible("mnuControlStopColumnReconditioning"));
      EXPECT_TRUE(s.enabled("mnuFile"));
      for (const char* n : {"mnuControlSetStream", "mnuControlPresetIO", "mnuControlResetAlarms", "mnuControlTestIO",
                            "mnuControlReboot"})
        EXPECT_TRUE(s.enabled(n)) << n;
      // Stop, Instrument Status and Clear Error log belong to the run-mode step.
      for (const char* n : {"mnuControlStopRun", "mnuControlInstStatus", "mnuControlClearErrorLog"})
        EXPECT_EQ(before.enabled(n), s.enabled(n)) << n;
    }
  }
}

// Two independent rules in one table: any cause of running turns off all of kRunItems, while
// Upload in the ready state is on exactly when nothing is being processed.
TEST(ControlMainMenu, RunningDisablesTheRunItemsUploadFollowsProcessing) {
  struct Case {
    const char* name;
    std::int32_t automation;
    bool processing, inRunMode;
    std::int32_t force;
    bool running, upload;
  };
  // For "processing in a sequence", automation 2 makes it running, so the run items go off, and
  // processing turns Upload off. "Processing while idle" turns off Upload alone. Force counts only
  // as 1: with 2 and no other cause the state stays idle.
  const Case cases[] = {
      {"idle", 0, false, false, 0, false, true},
      {"single run", 1, false, false, 0, true, true},
      {"sequence", 2, false, false, 0, true, true},
      {"equilibrating", 6, false, false, 0, true, true},
      {"the PC's run flag", 0, false, true, 0, true, true},
      {"forced", 0, false, false, 1, true, true},
      {"force of another value", 0, false, false, 2, false, true},
      {"processing while idle", 0, true, false, 0, false, false},
      {"processing in a sequence", 2, true, false, 0, true, false},
  };
  for (std::int32_t mode : {armControl, armResearch}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
      control::ControlFacts f = idle(mode, isINST_STATE_READY);
      f.automationRunMode = c.automation;
      f.inProcessingState = c.processing;
      f.inRunMode = c.inRunMode;
      const MenuState s = control::ControlMainMenu(loaded(mode), f, c.force);
      for (const char* n : kRunItems) EXPECT_EQ(!c.running, s.enabled(n)) << n;
      EXPECT_EQ(c.upload, s.enabled("mnuControlUpload"));
    }
  }
}

// Flushing: Start and Upload off, Download on while idle; cleaning: Upload and Download off, the
// reconditioning's stop shown, Start on while idle.
TEST(ControlMainMenu, FlushingAndCleaningWhileIdleAndRunning) {
  // A run takes away what the instrument state would allow but adds nothing: flushing loses
  // Download and cleaning loses Start. The reconditioning's stop stays shown during a run, as it
  // depends on the cleaning state only.
  struct Case {
    std::int32_t state;
    bool running;
    bool start, upload, download, stopCleaning;
  };
  const Case cases[] = {
      {isINST_STATE_FLUSHING, false, false, false, true, false},
      {isINST_STATE_FLUSHING, true, false, false, false, false},
      {isINST_STATE_CLEANING, false, true, false, false, true},
      {isINST_STATE_CLEANING, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + (c.running ? " running" : " idle"));
    control::ControlFacts f = idle(armControl, c.state);
    // The automation mode is the only cause of running here, since the force is 0 and the run flag
    // keeps its default.
    f.automationRunMode = c.running ? 2 : 0;
    const MenuState s = control::ControlMainMenu(loaded(armControl), f, 0);
    EXPECT_EQ(c.start, s.enabled("mnuControlStart"));
    EXPECT_EQ(c.upload, s.enabled("mnuControlUpload"));
    EXPECT_EQ(c.download, s.enabled("mnuControlDownload"));
    EXPECT_EQ(c.stopCleaning, s.visible("mnuControlStopColumnReconditioning"));
  }
}

TEST(ControlMainMenu, OffLineAndReadOnlyChangeNothing) {
  for (std::int32_t mode : {armOffLine, armReadOnly}) {
    const MenuState before = loaded(mode);
    // The range ends just short of -2 and 11, which the out-of-range test expects to be refused.
    // With both values of automation, force and emulator that makes 12 x 2 x 2 x 2 = 96 calls for
    // each mode.
    for (std::int32_t state = -1; state <= 10; ++state)
      for (std::int32_t automation : {0, 2})
        for (std::int32_t force : {0, 1})
          for (bool emu : {false, true}) {
            control::ControlFacts f = idle(mode, state);
            f.automationRunMode = automation;
            f.emuMode = emu;
            // Processing is switched together with emulator mode, so both flags that would turn
            // entries off are set in the same calls.
            f.inProcessingState = emu;
            EXPECT_TRUE(control::ChangedEntries(before, control::ControlMainMenu(before, f, force)).empty())
                << "mode " << mode << " state " << state << " automation " << automation << " force " << force
                << " emu " << emu;
          }
  }
  // Any mode in which Start is hidden counts as read-only.
  MenuState hiddenStart = loaded(armControl);
  hiddenStart.setVisible("mnuControlStart", false);
  // Cleaning with force 1 would change several entries in control mode: the stop shown, Upload off
  // and the run items off. An empty difference therefore shows that the hidden Start ended the
  // call early.
  EXPECT_TRUE(control::ChangedEntries(hiddenStart, control::ControlMainMenu(hiddenStart, idle(armControl, isINST_STATE_CLEANING), 1))
                  .empty());
}

TEST(ControlMainMenu, TheEmulatorsItemsAreDisabledOnEveryCall) {
  // Pins the length of the list, so an item added to it or taken from it needs this number changed
  // too.
  ASSERT_EQ(14u, control::EmulatorDisabledItems().size());
  // Cleaning is the state that shows the reconditioning's stop, and it leaves Start on while idle.
  // The checks after the loop need both.
  control::ControlFacts f = idle(armControl, isINST_STATE_CLEANING);
  f.emuMode = true;
  MenuState s = loaded(armControl);
  for (int call = 0; call < 2; ++call) {
    // Whatever enabled them in between.
    for (const char* n : control::EmulatorDisabledItems()) s.setEnabled(n, true);
    // The result goes back in as the next call's input. The second round would fail if the items
    // were disabled only on the first call or only when emulator mode begins.
    s = control::ControlMainMenu(s, f, 0);
    for (const char* n : control::EmulatorDisabledItems()) EXPECT_FALSE(s.enabled(n)) << n << " call " << call;
  }
  // The reconditioning's stop is shown though disabled; the commands the emulator has stay on.
  EXPECT_TRUE(s.visible("mnuControlStopColumnReconditioning"));
  EXPECT_TRUE(s.enabled("mnuControlStart"));
  EXPECT_TRUE(s.enabled("mnuControlResetAlarms"));
  EXPECT_TRUE(s.enabled("mnuAppAlarm"));
  f.emuMode = false;
  // Starts from a freshly loaded state, because in s the entry is already disabled and the call
  // without emulator mode need not turn it on again.
  EXPECT_TRUE(control::ControlMainMenu(loaded(armControl), f, 0).enabled("mnuAutoFTP"));
}

// The start command forces the running rows; they last while the status events find a run, and go
// at the first that finds the automation idle and the run flag cleared.
TEST(ControlMainMenu, ForcedRunningLastsUntilAStatusEventFindsTheAutomationIdle) {
  struct Step {
    const char* what;
    std::int32_t force, automation;
    bool inRunMode, startEnabled;
  };
  // The force is given in the first step only. After that the facts alone keep the rows:
  // automation 1 holds them with the flag cleared, the flag holds them with automation 0, and only
  // the last step, with both cleared, enables Start and File again.
  const Step steps[] = {
      {"start queued", 1, 0, true, false},
      {"status: run begun", 0, 1, true, false},
      {"status: run on, flag cleared", 0, 1, false, false},
      {"status: automation idle, flag set", 0, 0, true, false},
      {"status: all idle", 0, 0, false, true},
  };
  MenuState s = loaded(armControl);
  for (const Step& step : steps) {
    control::ControlFacts f = idle(armControl, isINST_STATE_READY);
    f.automationRunMode = step.automation;
    f.inRunMode = step.inRunMode;
    // The state is carried from step to step, as in the window, so the last step has to turn the
    // entries on again rather than find them on.
    s = control::ControlMainMenu(s, f, step.force);
    EXPECT_EQ(step.startEnabled, s.enabled("mnuControlStart")) << step.what;
    EXPECT_EQ(step.startEnabled, s.enabled("mnuFile")) << step.what;
  }
}

TEST(ControlMainMenu, OutOfRangeChangesNothingAndLogsOneLine) {
  // -2 and 11 lie just outside the states the other tests use, and 1000 far outside. The two cases
  // with a wrong mode have a valid state, so either value alone is enough for the call to be
  // refused.
  const struct {
    std::int32_t mode, state;
  } cases[] = {{armControl, 11}, {armControl, -2}, {5, isINST_STATE_READY}, {armUnknown, isINST_STATE_CLEANING},
               {armResearch, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " state " + std::to_string(c.state));
    MenuState before = loaded(armControl);
    // Makes the state differ from a loaded one, so a call that fell back to the loaded menus would
    // show up as a change.
    before.setEnabled("mnuControlStart", false);
    std::ostringstream log;
    control::ControlFacts f = idle(c.mode, c.state);
    // Emulator mode, like the force of 1 below, would turn entries off if the call went on past
    // its range check.
    f.emuMode = true;
    EXPECT_TRUE(control::ChangedEntries(before, control::ControlMainMenu(before, f, 1, &log)).empty());
    const std::string line = log.str();
    // Counts line ends, so the message must close with one and hold no other.
    EXPECT_EQ(1, std::count(line.begin(), line.end(), '\n')) << line;
    // The state has to be in the message even where the mode is the bad value.
    EXPECT_NE(std::string::npos, line.find(std::to_string(c.state))) << line;
  }
  // A call with valid values writes nothing to the log, even when it changes entries.
  std::ostringstream quiet;
  control::ControlMainMenu(loaded(armControl), idle(armControl, isINST_STATE_CLEANING), 0, &quiet);
  EXPECT_TRUE(quiet.str().empty());
}

// Records the entries the window was asked to show.
struct ItemsView : frametest::QuietFramePort {
  // One list of names for each call, so both the number of updates and their contents can be
  // checked.
  std::vector<std::vector<std::string>> applied;
  int whole = 0;
  void ApplyMenuState(const MenuState&) override { ++whole; }
  void ApplyMenuItems(const MenuState&, const std::vector<std::string>& names) override { applied.push_back(names); }
};

TEST(ControlMenus, TheWindowIsToldOfChangedEntriesOnly) {
  MenuState menus = loaded(armControl);
  ItemsView view;
  control::ControlFacts facts = idle(armControl, isINST_STATE_READY);
  // The facts are asked for through a function that reads the local variable, so a later change to
  // it reaches the next call without a new ControlMenus.
  control::ControlMenus control({[&facts] { return facts; }, menus, view});
  control.ControlMainMenu(0);  // the loaded state is the ready row
  // With nothing changed the window is not called at all, not even with an empty list.
  EXPECT_TRUE(view.applied.empty());
  facts.instrumentState = isINST_STATE_CLEANING;
  control.ControlMainMenu(0);
  ASSERT_EQ(1u, view.applied.size());
  // From ready to cleaning, Upload and Download go off and the stop appears. Start stays on and so
  // is not named. The comparison depends on order, and the names are expected alphabetically.
  EXPECT_EQ((std::vector<std::string>{"mnuControlDownload", "mnuControlStopColumnReconditioning", "mnuControlUpload"}),
            view.applied[0]);
  EXPECT_TRUE(menus.visible("mnuControlStopColumnReconditioning"));  // the frame's state follows
  control.ControlMainMenu(0);
  // The same state again finds no difference from the stored menus, so no second list arrives.
  EXPECT_EQ(1u, view.applied.size());
  EXPECT_EQ(0, view.whole);
}

TEST(ControlMenus, FactsFromTheSessionObjects) {
  auto root = createObject<IInstrument>();
  root->DAppStatus()->RunMode(armResearch);
  root->DAppStatus()->InRunMode(VariantBool(true));
  root->DAppStatus()->EmuMode(true);
  root->DAutomStatus()->RunMode(3);
  root->DAutomStatus()->InProcessingState(VariantBool(true));
  root->DStatus()->InstrumentState(isINST_STATE_CLEANING);
  // The facts come from three objects. Two of them have a RunMode: the one on DAppStatus is the
  // application's mode, the one on DAutomStatus the automation's, and they must not be mixed up.
  const control::ControlFacts f = control::ControlFactsOf(*root);
  EXPECT_EQ(armResearch, f.appRunMode);
  EXPECT_TRUE(f.inRunMode);
  EXPECT_TRUE(f.emuMode);
  EXPECT_EQ(3, f.automationRunMode);
  EXPECT_TRUE(f.inProcessingState);
  EXPECT_EQ(isINST_STATE_CLEANING, f.instrumentState);
}

}  // namespace
