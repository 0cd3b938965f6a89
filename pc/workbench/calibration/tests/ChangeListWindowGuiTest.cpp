// The removal window on the offscreen platform: its lines and item data, the reverts by click,
// "Close" that keeps it following the list, and the close box that unloads it.
#include "ChangeListWindow.h"

#include "ChangeListKit.h"
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

using namespace workbench::calibration;

// Qt loads the system font configuration once per process and keeps it to the end; the leak checker
// of the sanitizer build would report it as ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using workbench::calibration::ChangeListWindow;
using workbench::calibration::ChangeListPresenter;

// Dialogs are children of mainWindow and share the singleton change list, which is released around
// each test. Messages and view belong to the fixture and so outlive the dialogs that use them.
struct RemovalDialog : ::testing::Test {
  // Has to stay the first member: members are initialised in order, and the QWidget made for
  // mainWindow needs an existing QApplication.
  QApplication& app = frametest::offscreenQtApp();
  frametest::RecordingMessages messages;
  frametest::QuietFramePort view;
  std::shared_ptr<CCalibChangeList> list;
  std::unique_ptr<QWidget> mainWindow = std::make_unique<QWidget>();

  void SetUp() override {
    SingletonManager::ReleaseCalibChangeList();
    list = SingletonManager::GetCalibChangeList();
    list->IList_SetListItemIDControl(IList::kCallerGivesID);
  }
  void TearDown() override {
    // Deletes the dialogs, as Qt deletes children with their parent, while the list they subscribe
    // to still exists. Only then is the list released.
    mainWindow.reset();
    SingletonManager::ReleaseCalibChangeList();
  }
  // Marks differ only in the sample, which the line text does not show, so just the item data
  // tells the rows apart.
  void mark(std::int16_t sample) { calibtest::Mark(*list, calibtest::Point(1, 3, sample, 2, 10234.5, 0.25)); }
  ChangeListWindow* open() {
    // Owned by mainWindow through Qt's parent relation; the tests must not delete the pointer they
    // get.
    auto* dialog = new ChangeListWindow({messages, view, "help"}, mainWindow.get());
    dialog->Open();
    return dialog;
  }
  QStringList rows(const ChangeListWindow& d) const {
    QStringList r;
    for (int i = 0; i < d.list()->count(); ++i) r << d.list()->item(i)->text();
    return r;
  }
  QList<int> data(const ChangeListWindow& d) const {
    QList<int> r;
    for (int i = 0; i < d.list()->count(); ++i) r << d.list()->item(i)->data(Qt::UserRole).toInt();
    return r;
  }
  QPushButton* button(const ChangeListWindow& d, const char* name) const {
    // Gives null when no button has this object name, which the first test uses to check that all
    // three exist.
    return d.findChild<QPushButton*>(QString::fromLatin1(name));
  }
};

TEST_F(RemovalDialog, ShowsTheMarkedPointsWithTheirIDs) {
  mark(0);
  mark(1);
  ChangeListWindow* d = open();
  EXPECT_EQ(d->objectName(), "dlgChangeList");
  EXPECT_EQ(d->windowTitle(), "Remove Calibration Points List");
  EXPECT_EQ(d->parentWidget(), mainWindow.get());
  // A widget with a parent is embedded in it unless it has a window flag, so this checks that the
  // dialog stands on its own.
  EXPECT_TRUE(d->isWindow());
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(rows(*d), (QStringList{"Channel 1;  Peak 3;  Level 2;  Area 10234.5;  Amount 0.25.",
                                   "Channel 1;  Peak 3;  Level 2;  Area 10234.5;  Amount 0.25."}));
  EXPECT_EQ(data(*d), (QList<int>{10300, 10301}));
  for (const char* name : {"cmdRevertSelectedItem", "cmdRevertAllItems", "cmdOK"})
    EXPECT_TRUE(button(*d, name)) << name;
}

TEST_F(RemovalDialog, RevertSelectedByClick) {
  mark(0);
  mark(1);
  ChangeListWindow* d = open();
  QListWidget* lines = d->list();
  // visualItemRect answers in viewport coordinates, so the click has to be sent to the viewport
  // and not to the list widget.
  QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualItemRect(lines->item(1)).center());
  // Stops here if the click did not reach the presenter, as the revert would then have nothing to
  // act on.
  ASSERT_EQ(d->presenter().Selected(), std::optional<std::size_t>(1));
  QTest::mouseClick(button(*d, "cmdRevertSelectedItem"), Qt::LeftButton);
  EXPECT_EQ(data(*d), (QList<int>{10300}));
  EXPECT_TRUE(lines->selectedItems().isEmpty());
  QTest::mouseClick(button(*d, "cmdRevertSelectedItem"), Qt::LeftButton);  // nothing selected
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 1);
  QTest::mouseClick(button(*d, "cmdRevertAllItems"), Qt::LeftButton);
  EXPECT_EQ(lines->count(), 0);
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 0);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RemovalDialog, CloseHidesAndKeepsFollowingTheList) {
  mark(0);
  ChangeListWindow* d = open();
  QTest::mouseClick(button(*d, "cmdOK"), Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  // Hidden is not unloaded: the presenter stays subscribed, so the mark made next still reaches
  // it.
  EXPECT_TRUE(d->presenter().Loaded());
  mark(1);
  d->Open();
  EXPECT_TRUE(d->isVisible());
  // Two rows and not three or four: opening again does not add the lines a second time.
  EXPECT_EQ(data(*d), (QList<int>{10300, 10301}));
}

TEST_F(RemovalDialog, TheCloseBoxUnloadsIt) {
  mark(0);
  ChangeListWindow* d = open();
  ASSERT_EQ(list->Events().sinkCount(), 1u);
  // close() takes the same path as the close box. The dialog object survives it and is used again
  // below.
  EXPECT_TRUE(d->close());
  EXPECT_FALSE(d->isVisible());
  EXPECT_FALSE(d->presenter().Loaded());
  EXPECT_EQ(list->Events().sinkCount(), 0u);
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 1);
  mark(1);
  // The rows were cleared on unloading, and the new mark finds no subscriber to bring it in.
  EXPECT_EQ(d->list()->count(), 0);
  d->Open();  // loads again
  // 10301 was marked while the window was unloaded; it comes from reading the list on loading.
  EXPECT_EQ(data(*d), (QList<int>{10300, 10301}));
  EXPECT_EQ(list->Events().sinkCount(), 1u);
}

}  // namespace
