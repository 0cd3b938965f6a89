// The peak calibration window's contents on the offscreen platform: the GOST state shown by the
// controls, the box cleared by a click, the peak list and the results grid of the selected peak.
#include "BesideLabel.h"
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"
#include "PeakCalibrationWidget.h"
#include "UserLocale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace peakcalwidgettest {

using namespace workbench::calibration;

// Draws nothing and logs the peak number of each drawing request, with 0 standing for an empty
// chart. The tables filled here start at row 1, so a 0 at the end of the log cannot be taken for a
// peak, and `drawn.back()` tells what the window asked for last.
struct SilentChart : CalibChartPort {
  std::vector<std::int32_t> drawn;
  void ShowPeakCalibration(std::int32_t, std::int32_t peak) override { drawn.push_back(peak); }
  void ShowEmpty() override { drawn.push_back(0); }
  void StopTimers() override {}
  void ScaleClick() override {}
};

// Starts with GOST calibration on, checks that it overrides what the controls would otherwise
// show, then clears it by a click and checks that the normal controls come back. The later steps
// build on the state left by the earlier ones, so their order matters.
TEST(PeakCalibrationWidget, GostTickedAndClearedByTheUser) {
  frametest::offscreenQtApp();
  frametest::UserLocale locale{"C"};
  ComRef<IInstrument> root = createObject<IInstrument>();
  root->DAppStatus()->SelChan(1);
  root->DMethCalib()->CalibrationMethod(1);
  root->DMethCalib()->TotalCalibLevels(3);
  // Stored as true although the box is expected unticked and disabled below: under GOST the
  // display must not follow the stored value. The three levels set just before serve the same
  // purpose, as the level list has to show "1".
  root->DMethCalib()->CalibCheck(true);
  // Row 2 stays without a peak, so list positions and table rows differ: position 0 is row 1 and
  // position 1 is row 3. Code that used the list position as the table row would then be caught.
  for (std::int32_t row : {1, 3}) {
    root->DMethPkTable()->Channel(1)->Tbl(row)->PeakID(static_cast<std::int16_t>(row));
    root->DMethPkTable()->Channel(1)->Tbl(row)->PkName("Peak" + std::to_string(row));
  }
  root->DMethCalib()->Channel(1)->Tbl(3)->TotalCalibPoints(1);
  root->DMethCalib()->Channel(1)->Tbl(3)->LevelNr(0, 1);
  root->DMethCalib()->Channel(1)->Tbl(3)->Area(0, 500);
  root->DMethCalib()->Channel(1)->Tbl(3)->Amount(0, 2);
  CAppStatusGUI gui;
  SilentChart chart;
  std::vector<bool> gost;
  PeakCalibrationPresenter presenter({*root, gui, {true, true, false}, chart, [&](bool on) { gost.push_back(on); },
                                      nullptr, nullptr, nullptr});
  PeakCalibrationWidget w(presenter, nullptr);
  // The widget is built before the presenter has loaded anything, so `Refresh` has to follow
  // `Load` to bring the loaded state into the controls. `show` is needed too, since Qt reports a
  // child as visible only when its window is shown.
  presenter.Load();
  w.Refresh();
  w.show();
  EXPECT_EQ(w.Levels()->currentText(), "1");
  EXPECT_FALSE(w.Levels()->isEnabled());
  EXPECT_FALSE(w.CalibCheck()->isChecked());
  EXPECT_FALSE(w.CalibCheck()->isEnabled());
  EXPECT_FALSE(w.Initial()->isEnabled());
  EXPECT_TRUE(w.Changelist()->isVisible());
  EXPECT_FALSE(w.Changelist()->isEnabled());
  EXPECT_EQ(w.windowTitle(), "Review Peak Calibration: Channel 1");
  ASSERT_EQ(w.PeakList()->count(), 2);
  EXPECT_EQ(w.PeakList()->currentRow(), 0);

  // `click()` toggles the box and emits its signals as a mouse click would. It does nothing on a
  // disabled button, so this step also proves that the GOST box itself stays usable while GOST is
  // on.
  w.Gost()->click();
  EXPECT_EQ(gost.back(), false);
  EXPECT_EQ(root->DMethCalib()->CalibrationMethod(), 0);
  EXPECT_TRUE(w.Levels()->isEnabled());
  // Index 2 is the third entry, which stands for three levels. The limit field is expected to be
  // visible with that choice.
  w.Levels()->setCurrentIndex(2);
  EXPECT_TRUE(w.RwLimit()->isVisible());

  // The second list entry is the peak of table row 3. Its single point has area 500 and amount 2,
  // which the grid shows as area first and amount in brackets, each with six decimals.
  w.PeakList()->setCurrentRow(1);
  EXPECT_EQ(chart.drawn.back(), 3);  // the peak's own row
  EXPECT_EQ(w.ResultsGrid()->item(1, 1)->text(), "500.000000 (2.000000)");

  // The method is checked only after both calls, the widget's and then the presenter's. The count
  // was 3 at the start as well, so this also shows that the "1" displayed under GOST has not been
  // written into the method.
  w.ReadControls();
  presenter.GetLUI();
  EXPECT_EQ(root->DMethCalib()->TotalCalibLevels(), 3);
}

// Every control of the settings panel: stored settings with a distinct value each fill their own
// control, and a user's change of each control goes back into its own setting only.
TEST(PeakCalibrationWidget, EverySettingShowsAndWritesBackThroughItsControl) {
  frametest::offscreenQtApp();
  frametest::UserLocale locale{"C"};
  ComRef<IInstrument> root = createObject<IInstrument>();
  // The channel settings below belong to channel 2, so the controls have to follow the selected
  // channel and not simply the first one.
  root->DAppStatus()->SelChan(2);
  root->DMethPkTable()->Channel(2)->Tbl(1)->PeakID(1);
  CChannelCalibration& channel = *root->DMethCalib()->Channel(2);
  CMethodCalibration& method = *root->DMethCalib();
  channel.ResponseMode(0);
  channel.FactorType(1);
  channel.RetTimeUpdatePerc(7);
  channel.RFUnknownPeaks(2.5);
  method.TotalCalibLevels(2);
  method.CalibCheck(false);
  method.LimitRwPerc(12.5);
  method.UseEstimateConcentrationsMethod(true);
  method.InitialRFRun(true);
  // GOST must be off here: as the previous test shows, it disables the level list, the check box
  // and the initial calibration box, and a click on a disabled box would change nothing.
  method.CalibrationMethod(0);
  method.RetUpdateRunType(3);
  method.DownloadRFCoeff(false);
  CAppStatusGUI gui;
  SilentChart chart;
  PeakCalibrationPresenter presenter({*root, gui, {true, true, true}, chart, [](bool) {}, nullptr, nullptr, nullptr});
  PeakCalibrationWidget w(presenter, nullptr);
  presenter.Load();
  w.Refresh();
  using frametest::besideLabel;
  // Controls are looked up by their caption and type, so a caption placed next to the wrong
  // control makes its row fail even if the control itself works.
  const auto combo = [&w](const char* caption) { return besideLabel<QComboBox>(w, caption); };
  const auto box = [&w](const char* caption) { return besideLabel<QCheckBox>(w, caption); };
  const auto line = [&w](const char* caption) { return besideLabel<QLineEdit>(w, caption); };
  // The widget beside this caption is a container and not the edit itself, so the edit is searched
  // for among its children.
  const auto rfBox = [&w] { return besideLabel<QWidget>(w, "RF Unknown peaks:")->findChild<QLineEdit*>(); };
  // Real key events are sent after clearing, so the text passes through the edit's own input
  // handling, unlike text put in with `setText`.
  const auto type = [](QLineEdit* edit, const char* text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  };
  // Holds functions instead of values because the three readings happen at different times:
  // `shown` before any change, `set` in between and `stored` after the write back. Flags come back
  // through `double` as 0 or 1, so one comparison serves every row.
  struct Row {
    const char* control;
    std::function<QString()> shown;
    const char* shownText;
    std::function<void()> set;
    std::function<double()> stored;
    double written;
  };
  const auto index = [](QComboBox* c) { return QString::number(c->currentIndex()); };
  const auto ticked = [](QCheckBox* c) { return QString(c->isChecked() ? "on" : "off"); };
  // Except for GOST, each row writes a value that differs from the stored one, so a control that
  // writes nothing fails. Choosing index 4 in the level list, for example, must turn 2 levels into
  // 5. The GOST row only checks the display and has an empty `set`, because ticking it would lock
  // other controls.
  const std::vector<Row> rows{
      {"Response Mode:", [&] { return index(combo("Response Mode:")); }, "0",
       [&] { combo("Response Mode:")->setCurrentIndex(1); }, [&] { return channel.ResponseMode(); }, 1},
      {"R.F. Type:", [&] { return index(combo("R.F. Type:")); }, "1", [&] { combo("R.F. Type:")->setCurrentIndex(2); },
       [&] { return channel.FactorType(); }, 2},
      {"Retention Update%", [&] { return line("Retention Update%")->text(); }, "7",
       [&] { type(line("Retention Update%"), "13"); }, [&] { return channel.RetTimeUpdatePerc(); }, 13},
      {"RF Unknown peaks:", [&] { return rfBox()->text(); }, "2.5", [&] { type(rfBox(), "3.75"); },
       [&] { return channel.RFUnknownPeaks(); }, 3.75},
      {"Total Calibration Levels.:", [&] { return combo("Total Calibration Levels.:")->currentText(); }, "2",
       [&] { combo("Total Calibration Levels.:")->setCurrentIndex(4); }, [&] { return method.TotalCalibLevels(); }, 5},
      {"Calibration Check:", [&] { return ticked(box("Calibration Check:")); }, "off",
       [&] { box("Calibration Check:")->click(); }, [&] { return method.CalibCheck(); }, 1},
      {"Rw Calibration Limit%:", [&] { return line("Rw Calibration Limit%:")->text(); }, "12.5",
       [&] { type(line("Rw Calibration Limit%:"), "17.25"); }, [&] { return method.LimitRwPerc(); }, 17.25},
      {"Use estimate conc.", [&] { return ticked(box("Use estimate conc.")); }, "on",
       [&] { box("Use estimate conc.")->click(); }, [&] { return method.UseEstimateConcentrationsMethod(); }, 0},
      {"Initial Calibration:", [&] { return ticked(box("Initial Calibration:")); }, "on",
       [&] { box("Initial Calibration:")->click(); }, [&] { return method.InitialRFRun(); }, 0},
      {"Use GOST Calibration", [&] { return ticked(box("Use GOST Calibration")); }, "off", [] {},
       [&] { return method.CalibrationMethod(); }, 0},
      {"Retention Window Update:", [&] { return index(combo("Retention Window Update:")); }, "3",
       [&] { combo("Retention Window Update:")->setCurrentIndex(6); }, [&] { return method.RetUpdateRunType(); }, 6},
      {"Download Calibration Curve with method:",
       [&] { return ticked(box("Download Calibration Curve with method:")); }, "off",
       [&] { box("Download Calibration Curve with method:")->click(); }, [&] { return method.DownloadRFCoeff(); }, 1},
  };
  // The loops stay separate on purpose. All displays are checked before the first change, and all
  // settings after a single write back, so a control that overwrites a neighbour's setting shows
  // up in the neighbour's row.
  for (const Row& r : rows) EXPECT_EQ(r.shown().toStdString(), r.shownText) << r.control;
  for (const Row& r : rows) r.set();
  w.ReadControls();
  presenter.GetLUI();
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(r.stored(), r.written) << r.control;
}

// The results area placed by the twips layout at the load size and at a small size: the chart
// beside the list and as high, the buttons standing on the chart's right end, the grid below.
TEST(PeakCalibrationWidget, ResizePlacesTheResultsByTheTwipsLayout) {
  frametest::offscreenQtApp();
  ComRef<IInstrument> root = createObject<IInstrument>();
  root->DAppStatus()->SelChan(1);
  CAppStatusGUI gui;
  SilentChart chart;
  PeakCalibrationPresenter presenter({*root, gui, {true, true, true}, chart, nullptr, nullptr, nullptr, nullptr});
  auto* chartArea = new QWidget;
  PeakCalibrationWidget w(presenter, chartArea);
  presenter.Load();
  w.Refresh();
  // There are 1440 twips to the inch, so at 96 dpi the gap is 200 * 96 / 1440 = 13 pixels after
  // integer division. The lost fraction is one reason for the tolerance of one pixel below.
  const int gap = 200 * w.logicalDpiX() / 1440;  // 200 twips
  for (const QSize size : {QSize(600, 625), QSize(300, 200)}) {
    SCOPED_TRACE(size.width());
    // A different text is set before each resize, so the last check of the loop proves that
    // resizing puts "Full screen" back. `show` comes after `resize` because Qt delivers the resize
    // event of a hidden widget only when it is shown.
    w.FullScreen()->setText("Normal size");
    w.resize(size);
    w.show();
    // `geometry()` is relative to the parent widget. `right()` and `bottom()` name the last pixel
    // inside the rectangle, hence the `+ 1` where a distance to the next widget is measured.
    const QRect list = w.PeakList()->geometry(), area = chartArea->geometry(), button = w.FullScreen()->geometry();
    EXPECT_EQ(area.top(), list.top());
    EXPECT_EQ(area.height(), list.height());
    EXPECT_NEAR(area.left(), list.right() + 1 + gap, 1);
    EXPECT_NEAR(button.right(), area.right(), 1);
    EXPECT_NEAR(button.bottom() + 1, area.top(), 1);
    EXPECT_NEAR(w.ResultsGrid()->geometry().top(), list.bottom() + 1 + gap, 1);
    EXPECT_EQ(w.FullScreen()->text(), "Full screen");
  }
}

}  // namespace peakcalwidgettest
