// The stream report window on the offscreen platform: grids bound to the report, hidden peaks with
// the calculations off, the splitter's drop, the right press and the clipboard.
#include "ReportEditors.h"

#include "AppReportFixtures.h"
#include "OffscreenQtApp.h"

#include <QClipboard>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace workbench::results {
namespace {

struct StreamWindow : ::testing::Test {
  StreamWindow() { frametest::offscreenQtApp(); }
  apptest::Session s;
};

TEST_F(StreamWindow, ShowsTheFillAndHidesThePeaksWhenCalculationsAreOff) {
  s.app().EM()->MethodMode(2);
  s.sample().Peak(0)->PeakName("Methane");
  s.sample().TotalPeaks(1);
  auto window = std::make_shared<StreamReportEditor>(s.sources, s.names);
  QWidget& w = *window->Widget();
  w.resize(TwipsToPixels(w, 9000), TwipsToPixels(w, 10000));
  w.show();
  EXPECT_EQ("ENERGY", window->SampleGrid()->model()->index(0, 2).data().toString().toStdString());
  EXPECT_EQ("Methane", window->PeakGrid()->model()->index(0, 2).data().toString().toStdString());
  EXPECT_TRUE(window->PeakGrid()->isVisibleTo(&w));
  EXPECT_NEAR(3900, PixelsToTwips(w, window->SampleGrid()->height()), 15);  // the default split, capped

  s.applicationOff(true);
  window->SetSampleResults();
  EXPECT_FALSE(window->PeakGrid()->isVisibleTo(&w));
  EXPECT_FALSE(w.findChild<QWidget*>(QStringLiteral("picSplit"))->isVisibleTo(&w));
}

TEST_F(StreamWindow, SplitterDropRightPressAndClipboard) {
  auto window = std::make_shared<StreamReportEditor>(s.sources, s.names);
  QWidget& w = *window->Widget();
  w.resize(TwipsToPixels(w, 9000), TwipsToPixels(w, 10000));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Dropped on the sample grid 2000 twips down: the sample grid takes that height.
  QTableView& sample = *window->SampleGrid();
  window->DropSplitter(sample.mapToGlobal(QPoint(20, TwipsToPixels(w, 2000))));
  EXPECT_NEAR(2000, window->SplitY(), 15);
  EXPECT_NEAR(2000, PixelsToTwips(w, sample.height()), 30);

  int presses = 0;
  window->onRightPress = [&presses] { ++presses; };
  QTest::mouseClick(sample.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(0, presses);
  QTest::mousePress(sample.viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(1, presses);

  window->CopyToClipboard();
  const QString text = QApplication::clipboard()->text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("SAMPLE\t")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n#\tChannel\tPeakname\tESTD Conc.\tNorm. Conc.\t\n"))) << text.toStdString();
}

}  // namespace
}  // namespace workbench::results
