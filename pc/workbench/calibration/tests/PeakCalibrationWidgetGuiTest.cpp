// The peak calibration window's contents on the offscreen platform: the GOST state shown by the
// controls, the box cleared by a click, the peak list and the results grid of the selected peak.
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"
#include "PeakCalibrationWidget.h"
#include "UserLocale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace peakcalwidgettest {

using namespace workbench::calibration;

struct SilentChart : CalibChartPort {
  std::vector<std::int32_t> drawn;
  void ShowPeakCalibration(std::int32_t, std::int32_t peak) override { drawn.push_back(peak); }
  void ShowEmpty() override { drawn.push_back(0); }
  void StopTimers() override {}
  void ScaleClick() override {}
};

TEST(PeakCalibrationWidget, GostTickedAndClearedByTheUser) {
  frametest::offscreenQtApp();
  frametest::UserLocale locale{"C"};
  ComRef<IInstrument> root = createObject<IInstrument>();
  root->DAppStatus()->SelChan(1);
  root->DMethCalib()->CalibrationMethod(1);
  root->DMethCalib()->TotalCalibLevels(3);
  root->DMethCalib()->CalibCheck(true);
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

  w.Gost()->click();
  EXPECT_EQ(gost.back(), false);
  EXPECT_EQ(root->DMethCalib()->CalibrationMethod(), 0);
  EXPECT_TRUE(w.Levels()->isEnabled());
  w.Levels()->setCurrentIndex(2);
  EXPECT_TRUE(w.RwLimit()->isVisible());

  w.PeakList()->setCurrentRow(1);
  EXPECT_EQ(chart.drawn.back(), 3);  // the peak's own row
  EXPECT_EQ(w.ResultsGrid()->item(1, 1)->text(), "500.000000 (2.000000)");

  w.ReadControls();
  presenter.GetLUI();
  EXPECT_EQ(root->DMethCalib()->TotalCalibLevels(), 3);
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
  const int gap = 200 * w.logicalDpiX() / 1440;  // 200 twips
  for (const QSize size : {QSize(600, 625), QSize(300, 200)}) {
    SCOPED_TRACE(size.width());
    w.FullScreen()->setText("Normal size");
    w.resize(size);
    w.show();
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
