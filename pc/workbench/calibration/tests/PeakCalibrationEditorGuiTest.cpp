// The peak calibration window on the offscreen platform: load with GOST firmware, the research
// mode's Ctrl press through the point editor and the download choice, the "Changelist" button
// following the change list and opening the removal window, and the unload.
#include "AddCalPointsDialog.h"
#include "CalibPointDialog.h"
#include "ChangeListWindow.h"
#include "ChangeListKit.h"
#include "FrameTestSupport.h"
#include "MainWindow.h"
#include "RegistryTestSupport.h"
#include "QtWindowFrames.h"
#include "OffscreenQtApp.h"
#include "PeakCalibWindowKit.h"
#include "PeakCalibrationWidget.h"
#include "PeakCalibrationEditor.h"
#include "UserLocale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace workbench::calibration;

namespace peakcalwindowtest {

using namespace workbench::calibration;
using peakcalkit::WindowKit;

// Drives the real widgets with mouse clicks and checks what reaches the instrument, the change
// list and the flag that says the window is open. The kit is declared before the editor, so the
// editor is destroyed while the instrument still exists; its destructor unloads the window and
// writes the controls back. A modal dialog holds up the click that opens it, so the handler that
// fills it is registered beforehand. The change list is shared by the whole program and is
// released by the kit.
TEST(PeakCalibrationEditor, CtrlPressEditsPointsThenStoresTheDownloadChoice) {
  WindowKit kit(armResearch);
  kit.root->DMethCalib()->DownloadCalPoints(7);
  PeakCalibrationEditor w(kit.places());
  EXPECT_TRUE(kit.gui.Show().CalibTable());
  PeakCalibrationWidget* widget = w.Widget();
  widget->show();
  QListWidget* list = widget->PeakList();
  ASSERT_EQ(list->count(), 2);
  std::string caption;
  frametest::whenModal<CalibPointDialog>([&caption](CalibPointDialog* d) {
    caption = d->windowTitle().toStdString();
    d->Grid()->item(0, 1)->setText("1");
    d->Grid()->item(0, 2)->setText("2");
    d->Grid()->item(0, 3)->setText("300");
    // Registered before the point editor is accepted, because the download choice opens in the
    // course of the same click, after the editor closes.
    frametest::whenModal<AddCalPointsDialog>([](AddCalPointsDialog* choice) {
      choice->Option(AddCalPointsOption::ClearLevel)->setChecked(true);
      // Level 3 with ClearLevel gives the code 200 + 3 = 203, which replaces the stored 7.
      choice->LevelBox()->setText("3");
      choice->Ok();
    });
    d->accept();
  });
  const QRect second = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
  EXPECT_EQ(caption, "Edit Calibration Data [Ethane]");
  EXPECT_EQ(kit.root->DMethCalib()->DownloadCalPoints(), 203);
  EXPECT_EQ(kit.root->DMethCalib()->Channel(1)->Tbl(2)->TotalCalibPoints(), 1);
  EXPECT_EQ(list->currentRow(), 0);  // SetLUI selects the first peak again
}

// In control mode the Ctrl press is an ordinary selection: the second peak becomes current, no
// dialog is left open and the download code stays at 0.
TEST(PeakCalibrationEditor, CtrlPressOutsideResearchOpensNothing) {
  WindowKit kit(armControl);
  PeakCalibrationEditor w(kit.places());
  w.Widget()->show();
  QListWidget* list = w.Widget()->PeakList();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(list->currentRow(), 1);  // selected, not toggled off
  EXPECT_EQ(kit.root->DMethCalib()->DownloadCalPoints(), 0);
}

TEST(PeakCalibrationEditor, ChangelistButtonFollowsTheListAndOpensTheRemovalWindow) {
  WindowKit kit(armResearch);
  // Held by pointer so that the test can destroy the window midway and look at what remains.
  auto w = std::make_unique<PeakCalibrationEditor>(kit.places());
  w->Widget()->show();
  QPushButton* button = w->Widget()->Changelist();
  EXPECT_TRUE(button->isVisible());
  EXPECT_FALSE(button->isEnabled());
  const auto list = SingletonManager::GetCalibChangeList();
  // The mark is made directly on the list, without the window, so the button can become enabled
  // only by following the list's changes.
  calibtest::Mark(*list, calibtest::Point(1, 2, 0));
  EXPECT_TRUE(button->isEnabled());
  // Maximized first, so that the return to the normal state on the click can be seen.
  w->Frame().WindowState(workbench::kStateMaximized);
  button->click();
  ASSERT_NE(w->ChangeList(), nullptr);
  EXPECT_TRUE(w->ChangeList()->isVisible());
  EXPECT_EQ(w->ChangeList()->list()->count(), 1);
  EXPECT_EQ(w->Frame().WindowState(), workbench::kStateNormal);
  list->IList_RemoveAllObjects();
  EXPECT_FALSE(button->isEnabled());
  // A QPointer turns null when its widget is deleted, so it must be taken before the window goes.
  QPointer<QWidget> removal = w->ChangeList();
  w.reset();
  EXPECT_TRUE(removal.isNull());  // gone with the window
  EXPECT_FALSE(kit.gui.Show().CalibTable());
}

TEST(PeakCalibrationEditor, UnloadWritesTheControlsBack) {
  WindowKit kit(armResearch);
  {
    // The inner scope ends the window's life, and with it comes the unload; the stored values are
    // read after that.
    PeakCalibrationEditor w(kit.places());
    w.Widget()->show();
    auto* rel = w.Widget()->findChild<QRadioButton*>();
    ASSERT_NE(rel, nullptr);
    // The button is found by its text because the window has several radio buttons. Clicking it
    // makes the factor relative, which is stored as -1.
    for (QRadioButton* b : w.Widget()->findChildren<QRadioButton*>())
      if (b->text() == "Rel.") b->click();
  }
  EXPECT_DOUBLE_EQ(kit.root->DMethCalib()->Channel(1)->RFUnknownPeaks(), -1);
  EXPECT_EQ(kit.root->DMethCalib()->Channel(1)->CalibrationType(), 2);
}

TEST(PeakCalibrationWindows, CalibTableIsTheWindowInASubWindowOfItsCaption) {
  WindowKit kit(armControl);
  frametest::FakeCommands commands;
  workbench::MainWindow main(commands);
  frametest::TestRegistry registry(kit.gui, main);
  PeakCalibrationWindows factory({main, *kit.root, kit.gui, kit.messages, kit.input, [] { return std::string(); },
                                  [&kit](bool on) { kit.gost.push_back(on); }},
                                 registry.registry);
  // The kinds must be in the registry before Open can create a window of one of them.
  registry.registry.Add(factory.Kinds());
  // Declared after the registry and the factory, so it is destroyed before them and the windows go
  // while both still exist.
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  workbench::ChildWindows& windows = registry.windows();
  auto* w = dynamic_cast<PeakCalibrationEditor*>(&windows.Open(FormKind::CalibTable));
  ASSERT_NE(w, nullptr);
  auto* frame = dynamic_cast<workbench::MdiWindowFrame*>(&w->Frame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->subWindow()->windowTitle(), "Review Peak Calibration: Channel 1");
  // One pixel at 96 dots per inch is 1440 / 96 = 15 twips, which gives the tolerance.
  EXPECT_NEAR(frame->Width(), 9000, 15);  // the load size in twips, to a pixel
  EXPECT_NEAR(frame->Height(), 9375, 15);
  EXPECT_TRUE(kit.gui.Show().CalibTable());
  kit.root->DAppStatus()->SelChan(2);
  // The caption takes up a newly selected channel when SetLUI runs, so the call has to follow the
  // change of channel.
  w->SetLUI();
  EXPECT_EQ(frame->subWindow()->windowTitle(), "Review Peak Calibration: Channel 2");
  // Its table lists the one kind: another is no window of it.
  EXPECT_THROW(windows.Open(FormKind::PkTable), std::logic_error);
  windows.Close(*w);
  EXPECT_FALSE(kit.gui.Show().CalibTable());
}

// The counter belongs to the test and is reached by pointer, because the chart is already deleted
// when the count is read.
struct CountingChart : QWidget, CalibChartPort {
  int* stops;
  explicit CountingChart(int* s) : stops(s) {}
  void ShowPeakCalibration(std::int32_t, std::int32_t) override {}
  void ShowEmpty() override {}
  void StopTimers() override { ++*stops; }
  void ScaleClick() override {}
};

// Unloading stops the chart's timers; after Qt deleted the widget (and the chart with it) first,
// unloading still writes back and reaches no chart.
TEST(PeakCalibrationEditor, UnloadReachesTheChartOnlyWhileItLives) {
  for (const bool widgetGoesFirst : {false, true}) {
    SCOPED_TRACE(widgetGoesFirst);
    WindowKit kit(armResearch);
    int stops = 0;
    PeakCalibrationEditor::Places places = kit.places();
    places.chart = [&stops] {
      auto* chart = new CountingChart(&stops);
      // The same object is handed over twice, as the widget to place and as the port to call. Once
      // placed, it is deleted together with the window's widget.
      return CalibChartParts{chart, chart};
    };
    auto w = std::make_unique<PeakCalibrationEditor>(places);
    // Deleting the widget early leaves the editor with a chart that no longer exists, so its
    // unload must skip the StopTimers call: 0 stops instead of 1.
    if (widgetGoesFirst) delete w->Widget();
    w.reset();
    EXPECT_EQ(stops, widgetGoesFirst ? 0 : 1);
    EXPECT_FALSE(kit.gui.Show().CalibTable());
  }
}

}  // namespace peakcalwindowtest
