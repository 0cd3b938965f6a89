// The site information window on Qt offscreen: the "n/a" boxes with their firmware tool tip, a click
// on an identity opens the blue editor over it and Enter stores the text and moves on, and "Copy to
// Clipboard" puts the window's text on the clipboard. The stream grid on the grid's table view: a
// name in the code page's own characters typed, saved and read back from the file, a key outside it
// refused with its reason shown, Escape keeping the cell, every identity written back into its own
// stream.
#include "CodePageTyping.h"
#include "FormRecords.h"
#include "FrameTestSupport.h"
#include "GridLayout.h"
#include "GridView.h"
#include "IInstrument.h"
#include "OffscreenQtApp.h"
#include "SiteInfo.h"
#include "SiteInfoEditor.h"

#include <QByteArray>
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QScrollBar>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemModelTester>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using workbench::automation::SiteInfoEditor;

namespace {

// The identity column of the grid's model; the stream numbers are its row headers.
constexpr int kIdentity = 0;

// Replaces the open editor's text as the user does, key by key.
void retype(QLineEdit* editor, const QString& text) {
  editor->selectAll();
  QTest::keyClicks(editor, text);
}

// Enter in the editor; the delegate commits it through a queued call.
void enter(QWidget* editor) {
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
}

workbench::grid::GridView* streamGrid(SiteInfoEditor& w) {
  return dynamic_cast<workbench::grid::GridView*>(w.widget()->findChild<QTableView*>(QStringLiteral("MSFlexGrid1")));
}

// F2 on the identity of model row `row`; the text box the delegate opened.
QLineEdit* editIdentity(workbench::grid::GridView& grid, int row) {
  grid.setCurrentIndex(grid.model()->index(row, kIdentity));
  QTest::keyClick(&grid, Qt::Key_F2);
  return grid.TextBox();
}

// The site information saved into a file of its own under the temporary folder, and the file's bytes;
// the folder goes with the object.
struct SavedSiteFile {
  explicit SavedSiteFile(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
    path = (dir / "site.ksi").string();
    SiteInfo::SaveSiteInfo(path);
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  ~SavedSiteFile() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  std::string path;
  std::string bytes;
};

// The library's objects of one window.
class SiteInfoEditorTest : public ::testing::Test {
 protected:
  QApplication& app = frametest::offscreenQtApp();
  ComRef<IInstrument> root = createObject<IInstrument>();
  ComRef<CAppStatusGUI> gui = createObject<CAppStatusGUI>();
  frametest::RecordingMessages messages;
};

TEST_F(SiteInfoEditorTest, NotAvailableBoxesEditorAndClipboard) {
  root->DConfig()->InstrInfo()->MPUFirmware(1.40044);
  root->DConfig()->AutoSamplerIndex(1);
  root->DConfig()->SamplerMaxStreams(2);
  root->DSiteInfo()->StreamTAG(0, "A");
  root->DSiteInfo()->StreamTAG(1, "B");
  auto w = std::make_unique<SiteInfoEditor>(SiteInfoEditor::Places{*root, *gui, messages, {}, {}});
  EXPECT_TRUE(gui->Show().Get(FormKind::SiteInfo));
  auto* hv = w->widget()->findChild<QLineEdit*>(QStringLiteral("txtCalGasHV"));
  ASSERT_NE(hv, nullptr);
  EXPECT_EQ(hv->text(), "n/a");
  EXPECT_TRUE(hv->toolTip().startsWith("Calorific Value of Site Info is only avialable"));

  auto* grid = w->widget()->findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->model()->rowCount(), 2);
  w->widget()->show();
  const QRect cell = grid->visualRect(grid->model()->index(0, kIdentity));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  const QPointer<QLineEdit> editor = w->widget()->findChild<QLineEdit*>(QStringLiteral("Text1"));
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), "A");
  retype(editor, "North");
  enter(editor);
  EXPECT_TRUE(!editor || !editor->isVisible());
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(0), "North");
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_TRUE(gui->Modified().Get(FormKind::SiteInfo));

  w->CopyToClipboard();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith("#\tStream Identity\t\n1\tNorth\t\n2\tB\t\n"));
  w.reset();
  EXPECT_FALSE(gui->Show().Get(FormKind::SiteInfo));
}

TEST_F(SiteInfoEditorTest, ResizeRightClickAndScrollTakeTheEditOver) {
  root->DConfig()->AutoSamplerIndex(1);
  root->DConfig()->SamplerMaxStreams(16);
  int popups = 0;
  auto w = std::make_unique<SiteInfoEditor>(
      SiteInfoEditor::Places{*root, *gui, messages, {}, [&popups](workbench::EditorWindow&) { ++popups; }});
  auto* grid = w->widget()->findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
  ASSERT_NE(grid, nullptr);
  w->widget()->show();
  w->widget()->resize(w->widget()->width(), 9000 / 15);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->height(), (9000 - 4320 - 700) / 15);

  // An open edit is taken over when the grid scrolls.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(0, kIdentity)).center());
  const QPointer<QLineEdit> editor = w->widget()->findChild<QLineEdit*>(QStringLiteral("Text1"));
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  retype(editor, "Scrolled");
  ASSERT_GT(grid->verticalScrollBar()->maximum(), 0);
  grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
  EXPECT_TRUE(!editor || !editor->isVisible());
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(0), "Scrolled");

  // A right click on a row number selects the whole row and opens the popup.
  grid->verticalScrollBar()->setValue(0);
  QHeaderView* numbers = grid->verticalHeader();
  const QPoint number(numbers->width() / 2, numbers->sectionViewportPosition(2) + numbers->sectionSize(2) / 2);
  QTest::mouseClick(numbers->viewport(), Qt::RightButton, Qt::NoModifier, number);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(grid->currentIndex().row(), 2);
  // The row's every cell: its number is the row's header, its identity the one data cell.
  EXPECT_TRUE(grid->selectionModel()->isRowSelected(2, QModelIndex()));
  EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), grid->model()->columnCount());
}

// Twips become pixels at the screen's resolution, as the frame around the window scales, also when
// the window is made taller (the test runs again at 144 dpi).
TEST_F(SiteInfoEditorTest, SizesScaleWithTheScreen) {
  root->DConfig()->AutoSamplerIndex(1);
  root->DConfig()->SamplerMaxStreams(16);
  auto w = std::make_unique<SiteInfoEditor>(SiteInfoEditor::Places{*root, *gui, messages, {}, {}});
  QWidget& widget = *w->widget();
  const double dpi = widget.logicalDpiX();
  const QByteArray forced = qgetenv("QT_FONT_DPI");
  if (!forced.isEmpty()) {
    ASSERT_EQ(forced.toInt(), static_cast<int>(dpi));
  }
  const auto px = [dpi](int twips) { return workbench::grid::TwipsToPixels(twips, dpi); };
  // At least the design size: wider where the captions need it.
  EXPECT_GE(widget.width(), px(5055));
  EXPECT_EQ(px(7530), widget.height());
  auto* grid = widget.findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(QRect(px(120), px(4320), px(4695), px(2295)), grid->geometry());
  EXPECT_EQ(px(3800), grid->columnWidth(kIdentity));
  EXPECT_EQ(px(560), grid->verticalHeader()->width());
  EXPECT_EQ(Qt::AlignCenter, grid->verticalHeader()->defaultAlignment());  // the stream numbers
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
TEST_F(SiteInfoEditorTest, EveryFieldShowsAndWritesBackThroughItsBox) {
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
  auto w = std::make_unique<SiteInfoEditor>(SiteInfoEditor::Places{*root, *gui, messages, {}, {}});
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

// The site's four texts take every character of the code page and refuse one outside it where it
// is typed, with the reason shown at the box (never stored as "?"); what they keep goes into the file
// as one byte a character and comes back into its own box.
TEST_F(SiteInfoEditorTest, TextBoxesKeepToTheCodePageThroughTheFile) {
  const auto site = root->DSiteInfo();
  const struct Row {
    const char* box;
    const char* typed;
    const char* kept;
    const char* refused;  // the character refused, or none
    std::size_t offset;   // of the field in the record
    std::string bytes;    // the field in the file
    std::function<std::string()> stored;
  } rows[] = {
      {"txtCustomerID", "Zürich µ°", "Zürich µ°", "", CSiteInfo::kCustomerIDOffset, "Z\xFCrich \xB5\xB0",
       [&] { return site->CustomerID(); }},
      {"txtTagNumber", "FT-Ω 12", "FT- 12", "Ω", CSiteInfo::kTAGNumberOffset, "FT- 12", [&] { return site->TAGNumber(); }},
      {"txtCalGas1CylinderID", "CH₄ Süd", "CH Süd", "₄", CSiteInfo::kCylinder1TAGOffset, "CH S\xFC" "d",
       [&] { return site->Cylinder1TAG(); }},
      {"txtCalGas2CylinderID", "Flasche ® 7€", "Flasche ® 7€", "", CSiteInfo::kCylinder2TAGOffset,
       "Flasche \xAE 7\x80", [&] { return site->Cylinder2TAG(); }},
  };
  auto w = std::make_unique<SiteInfoEditor>(SiteInfoEditor::Places{*root, *gui, messages, {}, {}});
  w->widget()->show();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.box);
    auto* box = w->widget()->findChild<QLineEdit*>(QString::fromLatin1(r.box));
    ASSERT_NE(box, nullptr);
    box->clear();
    frametest::typeKeys(box, QString::fromUtf8(r.typed));
    EXPECT_EQ(box->text(), QString::fromUtf8(r.kept));
    frametest::expectCodePageRefusal(*box, QString::fromUtf8(r.refused));
  }
  EXPECT_TRUE(gui->Modified().Get(FormKind::SiteInfo));
  EXPECT_EQ(w->GetLUI(), 0);
  for (const Row& r : rows) EXPECT_EQ(r.stored(), r.kept) << r.box;

  const SavedSiteFile saved("siteinfo-texts");
  ASSERT_EQ(saved.bytes.size(), SiteInfo::kSiteInfoFileSize);
  for (const Row& r : rows)  // after the file's header: the code page's bytes, then a NUL
    EXPECT_EQ(saved.bytes.substr(272 + r.offset, r.bytes.size() + 1), r.bytes + '\0') << r.box;

  for (const Row& r : rows) {
    auto* box = w->widget()->findChild<QLineEdit*>(QString::fromLatin1(r.box));
    box->setText("other");
  }
  EXPECT_EQ(w->GetLUI(), 0);
  std::string message;
  ASSERT_EQ(SiteInfo::OpenSiteInfo(saved.path, message), 0) << message;
  w->SetLUI();
  for (const Row& r : rows) {
    auto* box = w->widget()->findChild<QLineEdit*>(QString::fromLatin1(r.box));
    EXPECT_EQ(box->text(), QString::fromUtf8(r.kept)) << r.box;
    EXPECT_EQ(r.stored(), r.kept) << r.box;
  }
}

namespace {

// A stream selector with `streams` streams, each stream's identity distinct.
class SiteInfoGrid : public SiteInfoEditorTest {
 protected:
  std::unique_ptr<SiteInfoEditor> open(std::int16_t streams) {
    root->DConfig()->AutoSamplerIndex(1);
    root->DConfig()->SamplerMaxStreams(streams);
    for (int i = 0; i < CSiteInfo::kStreamTags; ++i) root->DSiteInfo()->StreamTAG(i, "Line " + std::to_string(i + 1));
    auto w = std::make_unique<SiteInfoEditor>(SiteInfoEditor::Places{*root, *gui, messages, {}, {}});
    w->widget()->show();
    return w;
  }
};

// A stream name with the code page's own characters goes through the delegate into the record as
// one byte a character, comes back from the site-information file and shows in its cell again.
TEST_F(SiteInfoGrid, NonAsciiIdentityIsTypedSavedAndReadBackFromTheFile) {
  const QString name = QString::fromUtf8("Zürich-Süd µ°");
  auto w = open(3);
  workbench::grid::GridView* grid = streamGrid(*w);
  ASSERT_NE(grid, nullptr);
  QLineEdit* box = editIdentity(*grid, 1);
  ASSERT_NE(box, nullptr);
  box->selectAll();
  frametest::typeKeys(box, name);
  EXPECT_TRUE(grid->LastRefusal().isEmpty()) << grid->LastRefusal().toStdString();
  EXPECT_EQ(box->text(), name);
  enter(box);
  EXPECT_EQ(grid->model()->index(1, kIdentity).data().toString(), name);
  EXPECT_EQ(w->GetLUI(), 0);
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(1), name.toStdString());

  const SavedSiteFile saved("siteinfo-grid");
  ASSERT_EQ(saved.bytes.size(), SiteInfo::kSiteInfoFileSize);
  // The second stream's field after the file's header: the code page's bytes, then a NUL.
  const std::size_t field = 272 + CSiteInfo::StreamOffset(1);
  EXPECT_EQ(saved.bytes.substr(field, 14), std::string("Z\xFC" "rich-S\xFC" "d \xB5\xB0", 13) + '\0');

  root->DSiteInfo()->StreamTAG(1, "other");
  std::string message;
  ASSERT_EQ(SiteInfo::OpenSiteInfo(saved.path, message), 0) << message;
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(1), name.toStdString());
  w->SetLUI();
  EXPECT_EQ(grid->model()->index(1, kIdentity).data().toString(), name);
  EXPECT_EQ(grid->model()->index(0, kIdentity).data().toString(), "Line 1");
}

// A key the code page lacks is refused with its reason shown at the cell, never dropped in silence;
// the keys around it still reach the cell, and a pasted text meets the same rule.
TEST_F(SiteInfoGrid, ARefusedKeyIsShownNotDropped) {
  auto w = open(3);
  workbench::grid::GridView* grid = streamGrid(*w);
  ASSERT_NE(grid, nullptr);
  QLineEdit* box = editIdentity(*grid, 0);
  ASSERT_NE(box, nullptr);
  box->selectAll();
  frametest::typeKeys(box, QString::fromUtf8("CH4 Ω-Linie"));
  EXPECT_EQ(box->text(), "CH4 -Linie");
  EXPECT_NE(grid->LastRefusal().indexOf(QString::fromUtf8("Ω")), -1) << grid->LastRefusal().toStdString();
  EXPECT_NE(grid->LastRefusal().indexOf("Windows-1252"), -1);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), grid->LastRefusal());
  enter(box);
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(0), "CH4 -Linie");

  EXPECT_FALSE(grid->model()->setData(grid->model()->index(2, kIdentity), QString::fromUtf8("CH₄")));
  EXPECT_NE(grid->LastRefusal().indexOf(QString::fromUtf8("₄")), -1);
  EXPECT_EQ(grid->model()->index(2, kIdentity).data().toString(), "Line 3");
  w->GetLUI();
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(2), "Line 3");
}

// Escape closes the editor and the cell keeps what it held: nothing typed is stored, nothing marked.
TEST_F(SiteInfoGrid, EscapeRestoresTheIdentity) {
  auto w = open(3);
  workbench::grid::GridView* grid = streamGrid(*w);
  ASSERT_NE(grid, nullptr);
  QLineEdit* box = editIdentity(*grid, 1);
  ASSERT_NE(box, nullptr);
  retype(box, "Wrong");
  QTest::keyClick(box, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->OpenEditor(), nullptr);
  EXPECT_FALSE(w->Form().Grid().EditorVisible());
  EXPECT_EQ(grid->model()->index(1, kIdentity).data().toString(), "Line 2");
  grid->setCurrentIndex(grid->model()->index(2, kIdentity));  // leaving the cell stores nothing typed
  EXPECT_EQ(w->GetLUI(), 0);
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(1), "Line 2");
  EXPECT_FALSE(gui->Modified().Get(FormKind::SiteInfo));
}

// The grid's write-back: twenty configured streams show sixteen rows, each identity in its own row
// under its number; each typed through the delegate goes into its own stream only, a name longer than
// the record's twenty characters is cut there, and the seventeenth name is never touched.
TEST_F(SiteInfoGrid, EveryIdentityShowsAndWritesBackIntoItsOwnStream) {
  auto w = open(20);
  root->DSiteInfo()->StreamTAG(16, "Spare 17");
  workbench::grid::GridView* grid = streamGrid(*w);
  ASSERT_NE(grid, nullptr);
  QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModel* model = grid->model();
  ASSERT_EQ(model->rowCount(), 16);
  ASSERT_EQ(model->columnCount(), 1);
  EXPECT_EQ(model->headerData(kIdentity, Qt::Horizontal).toString(), "Stream Identity");
  std::vector<QString> typed;
  for (int r = 0; r < 16; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(model->headerData(r, Qt::Vertical).toString(), QString::number(r + 1));
    EXPECT_EQ(model->index(r, kIdentity).data().toString(), QString("Line %1").arg(r + 1));
    typed.push_back(r == 4 ? QString::fromUtf8("Übergabestation Nord-West") : QString::fromUtf8("Strang %1 Süd").arg(r + 1));
    QLineEdit* box = editIdentity(*grid, r);
    ASSERT_NE(box, nullptr);
    box->selectAll();
    frametest::typeKeys(box, typed.back());
    enter(box);
  }
  EXPECT_TRUE(gui->Modified().Get(FormKind::SiteInfo));
  EXPECT_EQ(w->GetLUI(), 0);
  for (int r = 0; r < 16; ++r)
    EXPECT_EQ(root->DSiteInfo()->StreamTAG(r), typed[static_cast<std::size_t>(r)].left(20).toStdString()) << r;
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(4), "Übergabestation Nord");
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(16), "Spare 17");
  EXPECT_TRUE(messages.shown.empty());
}

// No stream: the grid keeps its header alone, and nothing opens an editor.
TEST_F(SiteInfoGrid, NoStreamLeavesOnlyTheHeader) {
  auto w = open(0);
  workbench::grid::GridView* grid = streamGrid(*w);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->model()->rowCount(), 0);
  EXPECT_EQ(grid->model()->headerData(kIdentity, Qt::Horizontal).toString(), "Stream Identity");
  QTest::keyClick(grid, Qt::Key_F2);
  EXPECT_EQ(grid->OpenEditor(), nullptr);
  w->CopyToClipboard();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith("Density:\tn/a\n#\tStream Identity\t\n"))
      << QGuiApplication::clipboard()->text().toStdString();
  EXPECT_EQ(w->GetLUI(), 0);
  EXPECT_EQ(root->DSiteInfo()->StreamTAG(0), "Line 1");
}

}  // namespace
