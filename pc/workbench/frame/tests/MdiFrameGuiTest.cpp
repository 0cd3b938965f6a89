// A window in a sub-window of the main window's MDI area, opened through the registry on the offscreen
// platform: shown without a Show of its own, and kept within the client area.
#include "ChildWindows.h"
#include "FrameTestSupport.h"
#include "MainWindow.h"
#include "OffscreenQtApp.h"
#include "QtWindowFrames.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using namespace workbench;

// An editor that leaves Show to the frame, as a window with nothing to add to it does.
class FrameShownEditor : public EditorWindow {
 public:
  using EditorWindow::EditorWindow;
};

struct MdiFrameFixture : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  frametest::FakeCommands commands;
  MainWindow window{commands};
  CAppStatusGUI gui;
  std::function<void(EditorWindow&)> placeNew;
  ChildWindows windows{gui, [this](FormKind kind) {
                         auto w = std::make_shared<FrameShownEditor>(kind);
                         PutInMdiFrame(*w, window, new QLabel("contents"), FormName(kind), "title", nullptr);
                         if (placeNew) placeNew(*w);
                         return w;
                       }};

  void SetUp() override {
    window.resize(822, 525);
    window.show();
    app.processEvents();
  }
  QMdiSubWindow* sub(EditorWindow& w) { return dynamic_cast<MdiWindowFrame&>(w.Frame()).subWindow(); }
};

TEST_F(MdiFrameFixture, OpenShowsAWindowWithoutAShowOfItsOwn) {
  EditorWindow& w = windows.Open(FormKind::EMMet);
  app.processEvents();
  ASSERT_TRUE(sub(w)->isVisible());
  EXPECT_EQ(sub(w), window.mdiArea()->activeSubWindow());
}

TEST_F(MdiFrameFixture, NewWindowsOpenWithinTheClientArea) {
  const QSize area = window.mdiArea()->viewport()->size();
  ASSERT_GT(area.width(), 300);
  // Its design size is larger than the area, and it was put past the bottom right corner.
  placeNew = [](EditorWindow& w) {
    w.Frame().Width(12645);
    w.Frame().Height(8100);
  };
  EditorWindow& large = windows.Open(FormKind::EMMet);
  placeNew = [&area](EditorWindow& w) {
    w.Frame().Width(3000);
    w.Frame().Height(2000);
    w.Frame().Left((area.width() - 50) * 15.0);
    w.Frame().Top((area.height() - 20) * 15.0);
  };
  EditorWindow& placed = windows.Open(FormKind::CalibTable);
  app.processEvents();
  for (EditorWindow* w : {&large, &placed}) {
    const QRect g = sub(*w)->geometry();
    EXPECT_TRUE(QRect(QPoint(0, 0), window.mdiArea()->viewport()->size()).contains(g))
        << FormName(w->kind()) << " at " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    EXPECT_GT(g.width(), 150) << FormName(w->kind());
  }
  // The small one keeps its size.
  EXPECT_EQ(200, sub(placed)->width());
}

// Window > Cascade steps the windows down from the top left; each keeps its size as far as the area
// reaches, instead of the little more than a title bar that a window of placed controls hints.
TEST_F(MdiFrameFixture, CascadeKeepsAUsableSize) {
  placeNew = [](EditorWindow& w) {
    w.Frame().Width(6000);
    w.Frame().Height(3000);
  };
  EditorWindow& first = windows.Open(FormKind::AnyAppReport);
  EditorWindow& second = windows.Open(FormKind::StreamReport);
  app.processEvents();
  window.Arrange(Arrangement::Cascade);
  app.processEvents();
  EXPECT_LT(sub(first)->y(), sub(second)->y());
  for (EditorWindow* w : {&first, &second}) {
    EXPECT_EQ(400, sub(*w)->width()) << FormName(w->kind());
    EXPECT_EQ(200, sub(*w)->height()) << FormName(w->kind());
  }
}

}  // namespace
