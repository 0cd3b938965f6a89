// The peak calibration window without a display, over real calibration objects and the program's
// change list: load, the peak list by peak-table row, the research-only way to the point editor and
// the download choice, and the unload order.
#include "ChangeListKit.h"
#include "PeakCalibrationPresenter.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace workbench::calibration;

using namespace workbench::calibration;

namespace peakcalpresentertest {

// Runs the window's presenter without widgets: the tests call its methods as the view would and
// read its panel, grid and peak list. Its ports are lambdas and a recording chart that write to
// one shared log, so the order of editor, download choice and redraw can be compared as a list of
// texts. Load comes first and draws the first peak; Unload writes the settings back and stops
// following the change list. The kit owns all that the ports point to, so it is declared before
// the presenter.
struct RecordingChart : CalibChartPort {
  std::vector<std::string>* log;
  explicit RecordingChart(std::vector<std::string>* l) : log(l) {}
  void ShowPeakCalibration(std::int32_t channel, std::int32_t peak) override {
    log->push_back("chart " + std::to_string(channel) + "/" + std::to_string(peak));
  }
  void ShowEmpty() override { log->push_back("chart empty"); }
  void StopTimers() override { log->push_back("timers stopped"); }
  void ScaleClick() override { log->push_back("scaled"); }
};

// The instrument has channel 2 selected, so a result that fell back to channel 1 would show. The
// chart keeps the address of the log and the ports capture the kit itself, so a kit must stay
// where it was built.
struct WindowKit {
  ComRef<IInstrument> root = createObject<IInstrument>();
  frametest::UserLocale locale{"C"};
  CAppStatusGUI gui;
  std::vector<std::string> log;
  RecordingChart chart{&log};
  std::vector<bool> gost;
  // The answer given in place of the download dialog; 0 also stands for a cancelled choice.
  std::int16_t choice = 0;
  // Plays the user inside the point editor. It may be left empty, in which case the editor is
  // logged and closes with nothing entered.
  std::function<void(CalibPointPresenter&)> inEditor;
  int listChanges = 0;

  explicit WindowKit(std::int32_t runMode = armResearch) {
    root->DAppStatus()->SelChan(2);
    root->DAppStatus()->RunMode(runMode);
  }
  // The change list outlives a single test, so it is released here; otherwise marks from one test
  // would enable the button in the next.
  ~WindowKit() { SingletonManager::ReleaseCalibChangeList(); }
  PeakCalibrationPorts ports(CalibFirmware fw = {true, true, true}) {
    return {*root, gui, fw, chart, [this](bool on) { gost.push_back(on); },
            [this](CalibPointPresenter& e) {
              log.push_back("editor " + e.Caption());
              if (inEditor) inEditor(e);
            },
            [this] {
              log.push_back("download choice");
              return choice;
            },
            [this] { ++listChanges; }};
  }
  void putPeak(std::int32_t row, const std::string& name) {
    // The ID is the row plus 10, so a test that expects the row fails if the ID is passed on
    // instead.
    root->DMethPkTable()->Channel(2)->Tbl(row)->PeakID(static_cast<std::int16_t>(row + 10));
    root->DMethPkTable()->Channel(2)->Tbl(row)->PkName(name);
  }
  CPeakCalibrationRslt& points(std::int32_t row) { return *root->DMethCalib()->Channel(2)->Tbl(row); }
};

TEST(PeakCalibrationEditor, LoadFillsAndDrawsTheFirstPeak) {
  WindowKit kit;
  kit.putPeak(2, "Ethane");
  kit.putPeak(5, "Propane");
  kit.root->DMethCalib()->CalibrationMethod(1);
  // This firmware has no GOST, so Load must reset the stored method 1 to 0 and announce false.
  PeakCalibrationPresenter w(kit.ports({false, true, false}));
  w.Load();
  EXPECT_EQ(w.Caption(), "Review Peak Calibration: Channel 2");
  EXPECT_TRUE(kit.gui.Show().CalibTable());
  EXPECT_EQ(kit.root->DMethCalib()->CalibrationMethod(), 0);  // no GOST firmware
  EXPECT_EQ(kit.gost, std::vector<bool>{false});
  EXPECT_EQ(SingletonManager::GetCalibChangeList()->IList_ListItemIDControl(), 1);
  EXPECT_FALSE(w.ChangelistEnabled());  // empty list
  ASSERT_EQ(w.Peaks().size(), 2u);
  EXPECT_EQ(w.Selected(), 0);
  // The log entry reads channel/row: the first listed peak sits in row 2, not row 1.
  EXPECT_EQ(kit.log, std::vector<std::string>{"chart 2/2"});
  // A gap before a peak: the chart gets the peak's own row, not its list position + 1.
  w.SelectPeak(1);
  EXPECT_EQ(kit.log.back(), "chart 2/5");
  // The starting factor between the largest area and the end of the axis.
  EXPECT_DOUBLE_EQ(w.CurveScale(), 1.1);
}

// The run mode is set before Load, and both chart permissions follow it: granted in research mode,
// refused in control mode.
TEST(PeakCalibrationEditor, ResearchModeAtLoadAllowsChartEditorAndAdvancedTooltips) {
  for (const std::int32_t mode : {armResearch, armControl}) {
    SCOPED_TRACE(mode);
    WindowKit kit(mode);
    PeakCalibrationPresenter w(kit.ports());
    w.Load();
    EXPECT_EQ(w.TeechartEditorAllowed(), mode == armResearch);
    EXPECT_EQ(w.ShowAdvancedMarkText(), mode == armResearch);
  }
}

// Unlike a value kept from Load, the mode is read at the press itself: the same presenter refuses
// first and accepts after the switch, with no second Load.
TEST(PeakCalibrationEditor, CtrlPressFollowsTheRunModeOfThatMoment) {
  WindowKit kit(armControl);
  kit.putPeak(1, "N2");
  PeakCalibrationPresenter w(kit.ports());
  w.Load();
  EXPECT_FALSE(w.PeakListPress(true, false, false));
  kit.root->DAppStatus()->RunMode(armResearch);
  EXPECT_TRUE(w.PeakListPress(true, false, false));
}

// Without a peak the selection is -1 and the chart is told to show itself empty. The grid still
// has its heading row and one more, and a Ctrl press is refused even in research mode.
TEST(PeakCalibrationEditor, EmptyPeakListDrawsEmptyChartAndGrid) {
  WindowKit kit;
  PeakCalibrationPresenter w(kit.ports());
  w.Load();
  EXPECT_EQ(w.Selected(), -1);
  EXPECT_EQ(kit.log, std::vector<std::string>{"chart empty"});
  EXPECT_EQ(w.Grid().Rows(), 2);
  EXPECT_EQ(w.Grid().Text(0, 0), "Sample");
  EXPECT_FALSE(w.PeakListPress(true, false, false));  // no peak: no editor
  EXPECT_EQ(kit.log.size(), 1u);
}

TEST(PeakCalibrationEditor, CtrlPressInResearchEditsPointsAndStoresTheChoice) {
  struct Case {
    const char* what;
    std::int32_t runMode;
    bool ctrl, shift, alt;
    std::int16_t choice;
    bool runs;
  };
  // Ctrl must be pressed alone and in research mode; Shift or Alt beside it makes the press an
  // ordinary one. A cancelled choice still counts as run.
  const std::vector<Case> cases{
      {"research ctrl", armResearch, true, false, false, 203, true},
      {"research ctrl, cancelled choice", armResearch, true, false, false, 0, true},
      {"control mode", armControl, true, false, false, 203, false},
      {"plain press", armResearch, false, false, false, 203, false},
      {"ctrl shift", armResearch, true, true, false, 203, false},
      {"ctrl alt", armResearch, true, false, true, 203, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowKit kit(c.runMode);
    kit.putPeak(3, "Methane");
    // A value that none of the choices gives, so both an overwrite with 0 and an untouched code
    // can be told apart.
    kit.root->DMethCalib()->DownloadCalPoints(7);
    kit.choice = c.choice;
    kit.inEditor = [](CalibPointPresenter& e) {
      e.EditCell(1, CalibPointPresenter::Level, "1");
      e.EditCell(1, CalibPointPresenter::Amount, "2");
      e.EditCell(1, CalibPointPresenter::Area, "300");
    };
    PeakCalibrationPresenter w(kit.ports());
    w.Load();
    // Drops the drawing made by Load, so that the log holds just what the press causes.
    kit.log.clear();
    EXPECT_EQ(w.PeakListPress(c.ctrl, c.shift, c.alt), c.runs);
    if (c.runs) {
      // The chart comes last because the window is refilled after both dialogs; drawn earlier, it
      // would lack the new point.
      const std::vector<std::string> want{"editor Edit Calibration Data [Methane]", "download choice", "chart 2/3"};
      EXPECT_EQ(kit.log, want);
      EXPECT_EQ(kit.root->DMethCalib()->DownloadCalPoints(), c.choice);  // 0 written too
      EXPECT_EQ(kit.points(3).TotalCalibPoints(), 1);                    // the peak's own row
      EXPECT_EQ(w.Grid().Text(1, 1), "300.000000 (2.000000)");           // SetLUI refilled the grid
    } else {
      EXPECT_TRUE(kit.log.empty());
      EXPECT_EQ(kit.root->DMethCalib()->DownloadCalPoints(), 7);
    }
  }
}

TEST(PeakCalibrationEditor, UnloadWritesBackThenClearsFlagAndStopsTimers) {
  WindowKit kit;
  kit.putPeak(1, "N2");
  PeakCalibrationPresenter w(kit.ports());
  w.Load();
  w.SetCalibCheck(true);
  EXPECT_TRUE(w.Panel().rwLimitEnabled);
  // Index 3 means 4 levels, the number stored at unload; more than one level also brings up the Rw
  // limit row.
  w.SetLevelsIndex(3);
  EXPECT_TRUE(w.Panel().rwLimitVisible);
  kit.log.clear();
  w.Unload();
  EXPECT_TRUE(kit.root->DMethCalib()->CalibCheck());
  EXPECT_EQ(kit.root->DMethCalib()->TotalCalibLevels(), 4);
  EXPECT_FALSE(kit.gui.Show().CalibTable());
  EXPECT_EQ(kit.log, std::vector<std::string>{"timers stopped"});
  EXPECT_FALSE(w.ChangelistEnabled());  // list released
}

TEST(PeakCalibrationEditor, GostBoxRaisesAndLocksLevels) {
  WindowKit kit;
  PeakCalibrationPresenter w(kit.ports());
  w.Load();
  // Whatever Load announced is dropped, so the single true that follows belongs to SetGost.
  kit.gost.clear();
  // Moves off index 0 first, so that the 0 after SetGost proves a reset.
  w.SetLevelsIndex(2);
  w.SetGost(true);
  EXPECT_EQ(kit.gost, std::vector<bool>{true});
  EXPECT_EQ(w.Panel().levelsIndex, 0);
  w.SetLevelsIndex(4);  // the list is disabled
  EXPECT_EQ(w.Panel().levelsIndex, 0);
  // Stored by SetGost directly; Unload has not run.
  EXPECT_EQ(kit.root->DMethCalib()->CalibrationMethod(), 1);
}

TEST(PeakCalibrationEditor, FirmwareAnswersDecideTheRows) {
  struct Case {
    double firmware;
    bool open;
  };
  for (const Case& c : {Case{0.0, false}, Case{4.03312, true}}) {
    SCOPED_TRACE(c.firmware);
    WindowKit kit;
    kit.root->DConfig()->InstrInfo()->MPUFirmware(c.firmware);
    const CalibFirmware fw = CalibFirmwareOf(*kit.root);
    EXPECT_EQ(fw.gost, c.open);
    EXPECT_EQ(fw.multiLevel, c.open);
    EXPECT_EQ(fw.gost31369, c.open);
  }
}

TEST(PeakCalibrationEditor, ChangelistButtonFollowsTheListUntilUnload) {
  WindowKit kit;
  kit.putPeak(1, "N2");
  PeakCalibrationPresenter w(kit.ports());
  w.Load();
  EXPECT_FALSE(w.ChangelistEnabled());
  const auto list = SingletonManager::GetCalibChangeList();
  calibtest::Mark(*list, calibtest::Point(2, 1, 0));
  // Each change of the list calls the port once: the mark gives 1, the emptying 2 and the next
  // mark 3.
  EXPECT_EQ(kit.listChanges, 1);
  EXPECT_TRUE(w.ChangelistEnabled());
  list->IList_RemoveAllObjects();
  EXPECT_EQ(kit.listChanges, 2);
  EXPECT_FALSE(w.ChangelistEnabled());
  calibtest::Mark(*list, calibtest::Point(2, 1, 4));
  // The ID joins the channel, the row in two digits and the point in two digits: channel 2, row 1,
  // point 4 gives "20104".
  EXPECT_TRUE(w.CheckPointMarkedForDelete("20104", false));
  EXPECT_FALSE(w.CheckPointMarkedForDelete("20105", false));
  w.Unload();
  // Marked after Unload, through the reference the test still holds, so the count must stay at 3.
  calibtest::Mark(*list, calibtest::Point(2, 1, 1));
  EXPECT_EQ(kit.listChanges, 3);  // no longer followed
  EXPECT_TRUE(w.CheckPointMarkedForDelete("20101", false));  // the program's list fetched again
}

TEST(PeakCalibrationEditor, PointEditorTakesNoCellDuringARun) {
  for (const bool sequence : {false, true}) {
    SCOPED_TRACE(sequence ? "sequence" : "single run");
    WindowKit kit;
    kit.putPeak(1, "N2");
    (sequence ? kit.root->DAppStatus()->RunningSeq(true) : kit.root->DAppStatus()->RunningSingleRun(true));
    // Starts as true, so the test also fails if the editor is never reached. During a run the
    // editor still opens, but EditCell returns false.
    bool taken = true;
    kit.inEditor = [&taken](CalibPointPresenter& e) { taken = e.EditCell(1, CalibPointPresenter::Level, "1"); };
    PeakCalibrationPresenter w(kit.ports());
    w.Load();
    ASSERT_TRUE(w.PeakListPress(true, false, false));
    EXPECT_FALSE(taken);
  }
}

}  // namespace peakcalpresentertest
