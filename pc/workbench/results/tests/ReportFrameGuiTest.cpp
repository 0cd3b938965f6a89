// The report windows inside the main window (offscreen platform), made by the frame's factory over
// a real InstrumentLink root: opened from the registry they set their flags and help topics, show
// their grids in an MDI sub-window, make themselves the ChildForm on a right press and pop up
// mnuPopupExport, whose entry copies them; closed by the user they clear their flags.
#include "ReportWindowFactory.h"
#include "StubWindows.h"

#include "AppReportFixtures.h"
#include "EditorViewCommands.h"
#include "EnergyMethods.h"
#include "FrameTestSupport.h"
#include "HelpTopics.h"
#include "IInstrument.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "MdiStubWindows.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"
#include "QtHelpPort.h"
#include "QtWindowFrames.h"
#include "ReportCommands.h"
#include "ReportFixtures.h"
#include "ReportEditors.h"

#include <QAction>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace workbench;
using namespace workbench::results;

struct ReportFrame : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  apptest::Session session;
  ComRef<IInstrument> root = session.root;
  AppReportLater later;
  ApplicationReportFill fill{session.names, &later};
  frametest::FakeInstrument instrument;
  frametest::FakeCommands rest;
  CommandRouter commands{rest};
  frametest::RecordingMessages messages;
  frametest::MapSettings settings;
  CAppStatusGUI gui;
  MainWindow window{commands};
  MdiStubWindows stubs{window, gui, instrument};
  std::vector<std::string> errors;
  WindowRegistry registry{gui, window, instrument};
  ChildWindows& windows = registry.Windows();
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings instSettings;
  MainFrame frame{{instrument, window, commands, messages, gui, windows, mainForm, files, instSettings}};
  QtHelpPort help{&window, [](const QUrl&) { return true; }};
  EditorViewCommands handlers{{frame, windows, gui, window, instrument, help, [] {}}};

  void SetUp() override {
    window.setFrame(&frame);
    registry.Add(ReportWindowKinds(
        {window, *root, settings, &fill, [this](const std::string& l) { errors.push_back(l); }}, registry));
    frametest::AddRemainingKinds(registry, [this](FormKind kind) { return stubs.makeWindow(kind); });
    registry.SetRightClick([this](EditorWindow& w, int column) { handlers.RightClick(w, column); });
    stubs.setRegistry(&windows);
    commands.Route(&handlers);
    commands.Add([this](const std::string& control) { return RunReportCommand(control, windows); });
    window.resize(1000, 800);
    window.show();
  }
  void TearDown() override { window.menu("mnuPopupExport")->hide(); }
  QMdiSubWindow* sub(FormKind kind) const {
    EditorWindow* w = windows.Find(kind);
    auto* f = w ? dynamic_cast<MdiWindowFrame*>(&w->Frame()) : nullptr;
    return f ? f->subWindow() : nullptr;
  }
};

TEST_F(ReportFrame, IntegrationReportInTheMainWindow) {
  const ReportSources sources = ReportSourcesOf(*root);
  reporttest::RunKind(sources, 0, 0, 1);
  reporttest::Peaks(sources, 2, 2);
  auto& report = dynamic_cast<IntegrationReportEditor&>(windows.Open(FormKind::IntegrationReport));
  EXPECT_TRUE(gui.Show().IntegrationReport());
  EXPECT_EQ(report.helpContextId(), 330);
  EXPECT_EQ(CurrentHelpContext(), 330);
  QMdiSubWindow* s = sub(FormKind::IntegrationReport);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isVisible());
  EXPECT_EQ(s->widget(), report.Widget());
  EXPECT_EQ(s->objectName(), "frmPEKRReport");
  EXPECT_EQ(s->windowTitle(), "Integration Report");
  EXPECT_EQ(report.Grid()->model()->rowCount(), 1);  // not filled on load

  report.SetSampleResults();
  ASSERT_EQ(report.Grid()->model()->rowCount(), 4);  // two peaks, the blank row after channel 2, the empty row
  QTableView& grid = *report.Grid();
  QTest::mousePress(grid.viewport(), Qt::RightButton, {}, grid.visualRect(grid.model()->index(0, 3)).center());
  EXPECT_EQ(frame.ChildForm().get(), &report);
  EXPECT_TRUE(window.menu("mnuPopupExport")->isVisible());
  window.menu("mnuPopupExport")->hide();
  window.action("mnuPopupExportCopyToClipboard")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), report.Report().CopyText());
  EXPECT_NE(report.Report().CopyText().find("C2P2"), std::string::npos);

  s->close();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_FALSE(gui.Show().IntegrationReport());
  EXPECT_EQ(windows.Find(FormKind::IntegrationReport), nullptr);
}

TEST_F(ReportFrame, ApplicationReportInTheMainWindow) {
  auto& report = dynamic_cast<ApplicationReportEditor&>(windows.Open(FormKind::AnyAppReport));
  EXPECT_TRUE(gui.Show().AnyAppReport());
  EXPECT_EQ(report.helpContextId(), 538);
  QMdiSubWindow* s = sub(FormKind::AnyAppReport);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->widget(), report.Widget());
  EXPECT_EQ(s->windowTitle(), "Application Report");
  QTableView& peaks = *report.PeakGrid();
  QTest::mousePress(peaks.viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(frame.ChildForm().get(), &report);
  EXPECT_TRUE(window.menu("mnuPopupExport")->isVisible());
  // The Edit menu's entry reaches it too.
  QApplication::clipboard()->clear();
  window.action("mnuEditCopyToClipboard")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), report.Report().CopyText());
  // Every other kind still comes from the stubs.
  EXPECT_NE(dynamic_cast<StubWindow*>(&windows.Open(FormKind::StreamReport)), nullptr);
}

}  // namespace

namespace {

// A filled report opens larger than its design size where its content needs it: every column of the
// sample grid and the whole peak table in view, inside the area.
TEST_F(ReportFrame, ApplicationReportOpensAtTheSizeOfItsContent) {
  apptest::LaterFixture(session, energy::kIso1995, apptest::kUnitsIn);
  // A screen of 1400 x 1000 at 96 dpi, as large in inches at any resolution.
  window.resize(1400 * window.logicalDpiX() / 96, 1000 * window.logicalDpiY() / 96);
  auto& report = dynamic_cast<ApplicationReportEditor&>(windows.Open(FormKind::AnyAppReport));
  QApplication::processEvents();
  QMdiSubWindow* s = sub(FormKind::AnyAppReport);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->isVisible());
  QTableView& sample = *report.SampleGrid();
  QTableView& peaks = *report.PeakGrid();
  EXPECT_EQ(sample.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(sample.verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(peaks.verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(window.mdiArea()->viewport()->rect().contains(s->geometry()));
}

// A report opened from its menu comes in its own normal state over the others: a maximised window
// keeps its state, and so does a minimised one.
TEST_F(ReportFrame, AReportOpenedFromTheMenuLeavesTheOtherWindowsInTheirState) {
  const ReportSources sources = ReportSourcesOf(*root);
  reporttest::RunKind(sources, 0, 0, 1);
  reporttest::Peaks(sources, 1, 3);
  window.resize(1200, 900);
  window.show();
  struct Case {
    const char* name;
    std::int32_t otherState;
  };
  const Case cases[] = {{"maximised", kStateMaximized}, {"minimised", kStateMinimized}, {"normal", kStateNormal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.action("mnuReportApplicationReport")->trigger();
    EditorWindow* application = windows.Find(FormKind::AnyAppReport);
    ASSERT_NE(application, nullptr);
    application->Frame().WindowState(c.otherState);
    QApplication::processEvents();
    ASSERT_EQ(application->Frame().WindowState(), c.otherState);
    window.action("mnuReportIntegrationReport")->trigger();
    QApplication::processEvents();
    EditorWindow* integration = windows.Find(FormKind::IntegrationReport);
    ASSERT_NE(integration, nullptr);
    EXPECT_EQ(application->Frame().WindowState(), c.otherState);
    EXPECT_EQ(integration->Frame().WindowState(), kStateNormal);
    EXPECT_TRUE(sub(FormKind::IntegrationReport)->isVisible());
    EXPECT_EQ(window.mdiArea()->activeSubWindow(), sub(FormKind::IntegrationReport));
    // And the other way round: the Application Report from its menu leaves the Integration Report as it is.
    integration->Frame().WindowState(c.otherState);
    QApplication::processEvents();
    window.action("mnuReportApplicationReport")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(integration->Frame().WindowState(), c.otherState);
    EXPECT_EQ(application->Frame().WindowState(), kStateNormal);
    windows.Close(*integration);
    windows.Close(*application);
    QApplication::processEvents();
  }
}

TEST_F(ReportFrame, ReportMenuEntriesShowAndFillTheWindows) {
  const ReportSources sources = ReportSourcesOf(*root);
  reporttest::RunKind(sources, 0, 0, 1);
  reporttest::Peaks(sources, 1, 3);
  window.action("mnuReportIntegrationReport")->trigger();
  auto* report = dynamic_cast<IntegrationReportEditor*>(windows.Find(FormKind::IntegrationReport));
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(gui.Show().IntegrationReport());
  EXPECT_TRUE(sub(FormKind::IntegrationReport)->isVisible());
  EXPECT_EQ(report->Frame().WindowState(), kStateNormal);
  EXPECT_EQ(report->Grid()->model()->rowCount(), 5);  // filled: 3 peaks, the blank row, the empty row
  // Again, after a new run: the same window, filled again.
  reporttest::Peaks(sources, 1, 1);
  report->Frame().WindowState(kStateMinimized);
  window.action("mnuReportIntegrationReport")->trigger();
  EXPECT_EQ(windows.Find(FormKind::IntegrationReport), report);
  EXPECT_EQ(report->Frame().WindowState(), kStateNormal);
  EXPECT_EQ(report->Grid()->model()->rowCount(), 3);

  window.action("mnuReportApplicationReport")->trigger();
  EXPECT_TRUE(gui.Show().AnyAppReport());
  EXPECT_NE(dynamic_cast<ApplicationReportEditor*>(windows.Find(FormKind::AnyAppReport)), nullptr);
}

}  // namespace
