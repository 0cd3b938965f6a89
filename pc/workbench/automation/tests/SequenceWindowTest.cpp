// The sequence window on Qt offscreen: the real editor over a cell takes only number keys and Enter
// stores the line, GOST mode's fixed cells are painted and its trigger controls disabled, a
// properties page's boxes reach the model, and without an addressable selector one page remains.
#include "AutomationWindows.h"
#include "IInstrument.h"
#include "MainWindow.h"
#include "OffscreenQtApp.h"
#include "SequenceTestKit.h"
#include "SequenceWindow.h"
#include "UserLocale.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

using namespace seqtest;

namespace {

class SequenceWindow : public ::testing::Test, protected SequenceFixture {
 protected:
  void SetUp() override {
    frametest::offscreenQtApp();
    emptyTables();
    setMain(0, 1, 2, 0, 3, 0, 0);
    setBlock(calib(0), 1, 1, 4, 0, 1, 0);
  }
  QtSequenceEditor& open() {
    window = std::make_shared<QtSequenceEditor>(SequenceEditor::Ports{
        tables, services, messages, clipboard,
        [this](workbench::EditorWindow&, const std::string& menu, bool only) { popups.push_back({menu, only}); },
        &gost});
    window->widget()->resize(900, 500);
    window->Show();
    QCoreApplication::processEvents();
    return *window;
  }
  template <class T>
  T* find(const char* name) const {
    return window->widget()->findChild<T*>(QString::fromLatin1(name));
  }
  QPoint centre(QTableWidget* t, int row, int col) const {
    return t->visualRect(t->model()->index(row - 1, col - 1)).center();
  }
  void TearDown() override { window.reset(); }

  frametest::UserLocale locale_{"C"};
  std::shared_ptr<QtSequenceEditor> window;
};

}  // namespace

TEST_F(SequenceWindow, TheTextBoxTakesNumberKeysAndEnterStoresTheLine) {
  open();
  QTableWidget* grid = find<QTableWidget>("GridA");
  ASSERT_NE(nullptr, grid);
  EXPECT_EQ("Sample Type", grid->horizontalHeaderItem(0)->text());
  EXPECT_EQ(2, grid->rowCount());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(grid, 2, 4));
  QLineEdit* box = find<QLineEdit>("TextA");
  ASSERT_TRUE(box && box->isVisible());
  QTest::keyClicks(box, "-5a");
  EXPECT_EQ("5", box->text());
  QTest::keyClick(box, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(5, main(1)->Stream());
  EXPECT_EQ(3, grid->rowCount());
  EXPECT_EQ("2", grid->verticalHeaderItem(1)->text());
  EXPECT_TRUE(services.modified);
}

TEST_F(SequenceWindow, GostModePaintsTheFixedCellsAndDisablesTheTriggers) {
  open();
  gost.Raise(true);
  QCoreApplication::processEvents();
  QTableWidget* grid = find<QTableWidget>("GridC");
  ASSERT_EQ(6, grid->rowCount());
  EXPECT_EQ(QColor(0, 0, 255), grid->item(1, 0)->background().color());
  EXPECT_EQ(QColor(255, 255, 255), grid->item(1, 0)->foreground().color());
  EXPECT_EQ(Qt::NoBrush, grid->item(0, 3)->background().style());  // line 1's stream is the user's
  EXPECT_EQ(QColor(0, 0, 255), grid->item(0, 2)->background().color());
  EXPECT_FALSE(find<QRadioButton>("optCOnRunsPerformed")->isEnabled());
  EXPECT_FALSE(find<QLineEdit>("txtCalOnceDays")->isEnabled());
  EXPECT_TRUE(find<QLineEdit>("txtCalAbsHour")->isEnabled());
  EXPECT_TRUE(find<QRadioButton>("optCOnFixedTime")->isChecked());
  EXPECT_EQ("1", find<QLineEdit>("txtCalOnceDays")->text());
  // Off again: the cells lose their paint.
  gost.Raise(false);
  EXPECT_EQ(Qt::NoBrush, grid->item(0, 0)->background().style());
  EXPECT_TRUE(find<QRadioButton>("optCOnRunsPerformed")->isEnabled());
}

TEST_F(SequenceWindow, PropertiesBoxesReachTheModelAtTheWriteBack) {
  open();
  find<QTabWidget>("SSTab1")->setCurrentIndex(kSequenceProperties);
  EXPECT_EQ(243, services.topics.back());
  find<QLineEdit>("txtHomePos")->setText("0");
  find<QCheckBox>("chkIgnoreCycleTimeCalVerf")->setChecked(true);
  find<QRadioButton>("optVOnFixedTime")->setChecked(true);
  find<QLineEdit>("txtVerfAbsHour")->setText("24");
  window->GetLUI();
  EXPECT_EQ("1", find<QLineEdit>("txtHomePos")->text());
  EXPECT_EQ(1, tables.main->Prop()->StreamHomePos());
  EXPECT_FALSE(tables.main->Prop()->IgnoreCycleTimeCalVerf());
  EXPECT_EQ(3, tables.verification->Prop()->BlockCriteria());
  EXPECT_EQ(24, tables.verification->Prop()->CalFixedHour());
}

TEST_F(SequenceWindow, WithoutAnAddressableSelectorOnlyRunPropertiesShows) {
  services.addressable = false;
  open();
  QTabWidget* tabs = find<QTabWidget>("SSTab1");
  for (int tab = 0; tab < kTabCount; ++tab) EXPECT_EQ(tab == kSequenceProperties, tabs->isTabVisible(tab)) << tab;
  EXPECT_EQ("Run Properties", tabs->tabText(kSequenceProperties));
  EXPECT_EQ(kSequenceProperties, tabs->currentIndex());
  EXPECT_TRUE(find<QWidget>("cmbRunType")->isVisible());
  EXPECT_FALSE(find<QWidget>("txtHomePos")->isVisible());
  EXPECT_EQ("Run continuously", find<QRadioButton>("optSeqRepeat(0)")->text());
}

// The window as KeldaInst makes it: in GOST mode a right click in the calibration table leaves only
// "Copy to Clipboard" in the main window's Edit menu while it is up, and every entry comes back after.
TEST(SequencePopup, GostCalibrationTableOffersOnlyCopyToClipboard) {
  frametest::offscreenQtApp();
  frametest::FakeCommands commands;
  workbench::MainWindow main(commands);
  auto root = createObject<IInstrument>();
  root->DConfig()->AutoSamplerIndex(1);
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  GostCalibrationSignal gost;
  AutomationWindows factory({main, *root, gui, messages, gost, {}}, nullptr);
  QMenu* edit = main.findChild<QMenu*>(QStringLiteral("mnuEdit"));
  ASSERT_NE(nullptr, edit);
  auto visible = [edit] {
    QStringList names;
    for (QAction* action : edit->actions())
      if (action->isVisible()) names << action->objectName();
    return names;
  };
  QStringList atPopup;
  int column = -1;
  factory.setRightClick([&](workbench::EditorWindow&, int c) {
    column = c;
    atPopup = visible();
  });
  auto window = factory.makeWindow(FormKind::Sequence);
  auto* sequence = dynamic_cast<QtSequenceEditor*>(window.get());
  ASSERT_NE(nullptr, sequence);
  EXPECT_TRUE(gui.Show().Sequence());
  sequence->GridA().MouseDown(grid::MouseButton::Right, 1, 2);
  EXPECT_EQ(9, atPopup.size());  // six entries and three separators
  gost.Raise(true);
  sequence->GridC().MouseDown(grid::MouseButton::Right, 2, 2);
  EXPECT_EQ(QStringList{"mnuEditCopyToClipboard"}, atPopup);
  EXPECT_EQ(1, column);
  emit edit->aboutToHide();
  EXPECT_EQ(9, visible().size());
  window.reset();
  EXPECT_FALSE(gui.Show().Sequence());
}
