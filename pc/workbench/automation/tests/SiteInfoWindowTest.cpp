// The site information window on Qt offscreen: the "n/a" boxes with their firmware tool tip, a click
// on an identity opens the blue editor over it and Enter stores the text and moves on, and "Copy to
// Clipboard" puts the window's text on the clipboard.
#include "FormRecords.h"
#include "FrameTestSupport.h"
#include "GridLayout.h"
#include "IInstrument.h"
#include "OffscreenQtApp.h"
#include "SiteInfo.h"
#include "SiteInfoWindow.h"

#include <QByteArray>
#include <QComboBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QScrollBar>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>

using workbench::automation::QtSiteInfoWindow;

namespace {

// The library's objects of one window.
class SiteInfoWindow : public ::testing::Test {
 protected:
  QApplication& app = frametest::offscreenQtApp();
  ComRef<IInstrument> root = createObject<IInstrument>();
  ComRef<CAppStatusGUI> gui = createObject<CAppStatusGUI>();
  frametest::RecordingMessages messages;
};

TEST_F(SiteInfoWindow, NotAvailableBoxesEditorAndClipboard) {
  root->DConfig()->InstrInfo()->MPUFirmware(1.40044);
  root->DConfig()->AutoSamplerIndex(1);
  root->DConfig()->SamplerMaxStreams(2);
  root->DSiteInfo()->StreamTAG(0, "A");
  root->DSiteInfo()->StreamTAG(1, "B");
  auto w = std::make_unique<QtSiteInfoWindow>(QtSiteInfoWindow::Places{*root, *gui, messages, {}, {}});
  EXPECT_TRUE(gui->Show().Get(FormKind::SiteInfo));
  auto* hv = w->widget()->findChild<QLineEdit*>(QStringLiteral("txtCalGasHV"));
  ASSERT_NE(hv, nullptr);
  EXPECT_EQ(hv->text(), "n/a");
  EXPECT_TRUE(hv->toolTip().startsWith("Calorific Value of Site Info is only avialable"));

  auto* grid = w->widget()->findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
  auto* editor = w->widget()->findChild<QLineEdit*>(QStringLiteral("Text1"));
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(grid->model()->rowCount(), 2);
  w->widget()->show();
  const QRect cell = grid->visualRect(grid->model()->index(0, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), "A");
  editor->setText("North");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(0), "North");
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_TRUE(gui->Modified().Get(FormKind::SiteInfo));

  w->CopyToClipboard();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith("#\tStream Identity\t\n1\tNorth\t\n2\tB\t\n"));
  w.reset();
  EXPECT_FALSE(gui->Show().Get(FormKind::SiteInfo));
}

TEST_F(SiteInfoWindow, ResizeRightClickAndScrollTakeTheEditOver) {
  root->DConfig()->AutoSamplerIndex(1);
  root->DConfig()->SamplerMaxStreams(16);
  int popups = 0;
  auto w = std::make_unique<QtSiteInfoWindow>(
      QtSiteInfoWindow::Places{*root, *gui, messages, {}, [&popups](workbench::EditorWindow&) { ++popups; }});
  auto* grid = w->widget()->findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
  auto* editor = w->widget()->findChild<QLineEdit*>(QStringLiteral("Text1"));
  ASSERT_NE(grid, nullptr);
  w->widget()->show();
  w->widget()->resize(w->widget()->width(), 9000 / 15);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->height(), (9000 - 4320 - 700) / 15);

  // An open edit is taken over when the grid scrolls.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
  ASSERT_TRUE(editor->isVisible());
  editor->setText("Scrolled");
  grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(0), "Scrolled");

  // A right click on a row number selects the whole row and opens the popup.
  grid->verticalScrollBar()->setValue(0);
  const QPoint number = grid->visualRect(grid->model()->index(2, 0)).center();
  QContextMenuEvent menu(QContextMenuEvent::Mouse, number, grid->viewport()->mapToGlobal(number));
  QCoreApplication::sendEvent(grid->viewport(), &menu);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(grid->currentIndex().row(), 2);
  EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 2);
}

// Twips become pixels at the screen's resolution, as the frame around the window scales, also when
// the window is made taller (the test runs again at 144 dpi).
TEST_F(SiteInfoWindow, SizesScaleWithTheScreen) {
  root->DConfig()->AutoSamplerIndex(1);
  root->DConfig()->SamplerMaxStreams(16);
  auto w = std::make_unique<QtSiteInfoWindow>(QtSiteInfoWindow::Places{*root, *gui, messages, {}, {}});
  QWidget& widget = *w->widget();
  const double dpi = widget.logicalDpiX();
  const QByteArray forced = qgetenv("QT_FONT_DPI");
  if (!forced.isEmpty()) {
    ASSERT_EQ(forced.toInt(), static_cast<int>(dpi));
  }
  const auto px = [dpi](int twips) { return grid::TwipsToPixels(twips, dpi); };
  // At least the design size: wider where the captions need it.
  EXPECT_GE(widget.width(), px(5055));
  EXPECT_EQ(px(7530), widget.height());
  auto* grid = widget.findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(QRect(px(120), px(4320), px(4695), px(2295)), grid->geometry());
  EXPECT_EQ(px(3800), grid->columnWidth(1));
  auto* minute = widget.findChild<QLineEdit*>(QStringLiteral("txtMinute"));
  ASSERT_NE(minute, nullptr);
  EXPECT_EQ(QRect(px(3840) + widget.width() - px(5055), px(2160), px(615), px(285)), minute->geometry());
  // Every caption whole and clear of the fields beside it.
  const QWidget* frame = minute->parentWidget();
  const QList<QWidget*> children = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* a : children) {
    if (auto* label = qobject_cast<QLabel*>(a); label && label->objectName() != "lblSiteName") {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
    }
    EXPECT_LE(a->geometry().right(), frame->width()) << a->objectName().toStdString();
    for (QWidget* b : children)
      if (a != b) {
        const auto name = [](QWidget* w) {
          auto* l = qobject_cast<QLabel*>(w);
          return (l ? l->text() : w->objectName()).toStdString();
        };
        EXPECT_FALSE(a->geometry().intersects(b->geometry())) << name(a) << " over " << name(b);
      }
  }
  widget.show();
  widget.resize(widget.width(), px(9000));
  QCoreApplication::processEvents();
  // The grid keeps a 700-twip margin below it.
  EXPECT_NEAR(px(9000 - 4320 - 700), grid->height(), 1);
}

}  // namespace

namespace {

std::string text(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

// Every box of the window: a record with a distinct value in each field fills its own box, and a
// user's change of each box goes back into its own field only.
TEST_F(SiteInfoWindow, EveryFieldShowsAndWritesBackThroughItsBox) {
  root->DConfig()->InstrInfo()->MPUFirmware(5.0);
  const auto site = root->DSiteInfo();
  site->CustomerID("C-17");
  site->TAGNumber("T-42");
  site->Cylinder1TAG("CYL-A");
  site->Cylinder2TAG("CYL-B");
  site->ContractHour(7);
  site->ContractMinute(35);
  site->DensityStorage(2);
  site->CalGasHV(38.25);
  site->CalGasRelDens(0.6125);
  struct Row {
    const char* box;
    std::string shown, typed;
    std::function<std::string()> stored;
  };
  const std::vector<Row> rows{
      {"txtCustomerID", "C-17", "Gasunie 3", [&] { return site->CustomerID(); }},
      {"txtTagNumber", "T-42", "FT-1204", [&] { return site->TAGNumber(); }},
      {"txtCalGas1CylinderID", "CYL-A", "K-88", [&] { return site->Cylinder1TAG(); }},
      {"txtCalGas2CylinderID", "CYL-B", "K-91", [&] { return site->Cylinder2TAG(); }},
      {"txtHour", "7", "6", [&] { return std::to_string(site->ContractHour()); }},
      {"txtMinute", "35", "15", [&] { return std::to_string(site->ContractMinute()); }},
      {"cmbDensityType", "2", "1", [&] { return std::to_string(site->DensityStorage()); }},
      {"txtCalGasHV", "38.25", "39.75", [&] { return text(site->CalGasHV()); }},
      {"txtCalGasRelDens", "0.6125", "0.5875", [&] { return text(site->CalGasRelDens()); }},
  };
  auto w = std::make_unique<QtSiteInfoWindow>(QtSiteInfoWindow::Places{*root, *gui, messages, {}, {}});
  for (const Row& r : rows) {
    if (auto* combo = w->widget()->findChild<QComboBox*>(QString::fromLatin1(r.box))) {
      EXPECT_EQ(std::to_string(combo->currentIndex()), r.shown) << r.box;
      combo->setCurrentIndex(std::stoi(r.typed));
      continue;
    }
    auto* box = w->widget()->findChild<QLineEdit*>(QString::fromLatin1(r.box));
    ASSERT_NE(box, nullptr) << r.box;
    EXPECT_EQ(box->text().toStdString(), r.shown) << r.box;
    box->clear();
    QTest::keyClicks(box, QString::fromStdString(r.typed));
  }
  EXPECT_EQ(w->GetLUI(), 0);
  for (const Row& r : rows) EXPECT_EQ(r.stored(), r.typed) << r.box;
  EXPECT_TRUE(messages.shown.empty());
}
