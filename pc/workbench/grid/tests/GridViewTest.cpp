// The grid core on Qt's model/view, offscreen: the model under QAbstractItemModelTester while the
// core fills, inserts, deletes and appends rows; each column kind typed, committed and refused
// through the delegate; a name in the code page's own characters typed, written to a file and read
// back; a block copied from one grid and pasted into another; Escape, Enter and Tab; the right click.
#include "FileNumbers.h"
#include "GridTestTables.h"
#include "GridView.h"
#include "KeyFilters.h"
#include "OffscreenQtApp.h"
#include "UserLocale.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace gridtest;

namespace {

// Normalisation-like rows over the real records: #, Enabled, Name, Channel, Peak, Factor.
class NameTable : public TableBase {
 public:
  std::int32_t used = 0;
  NameTable() { kind = FormKind::AppNorm; }
  GridRules Rules() const override { return Growing(8); }
  std::vector<Column> Columns() const override {
    return {{"#", ColumnKind::Number, 400},
            {"Enabled", ColumnKind::Check, 700},
            {"Name", ColumnKind::Text, 2000},
            {"Channel", ColumnKind::Text, 900, Converter::PositiveInteger, workbench::grid::UnsignedKey},
            {"Peak", ColumnKind::List, 1400},
            {"Factor", ColumnKind::Text, 1000, Converter::Double, workbench::grid::SignedKey}};
  }
  static const std::vector<std::string>& Peaks() {
    static const std::vector<std::string> list{"0. None", "1. First", "2. Second", "3. Third"};
    return list;
  }
  bool RecordInUse(std::int32_t r) const override { return r <= used; }
  std::vector<std::string> ListEntries(const GridPresenter&, std::int32_t, std::int32_t) const override {
    return Peaks();
  }
  void ShowCell(GridPresenter& g, std::int32_t record, std::int32_t row, std::int32_t col) override {
    const auto rec = app->NormComp(static_cast<std::int16_t>(record));
    switch (col) {
      case 1: g.SetCheck(row, col, rec->Enabled()); break;
      case 2: g.SetText(row, col, rec->PkName()); break;
      case 3: g.SetText(row, col, g.FormatCell(col, rec->Channel())); break;
      case 4: g.SetText(row, col, Peaks()[static_cast<std::size_t>(FindEntry(Peaks(), rec->PkID()))]); break;
      case 5: g.SetText(row, col, g.FormatCell(col, rec->EstConc())); break;
      default: break;
    }
  }
  void GetLUISingleCell(GridPresenter& g, std::int32_t row, std::int32_t col) override {
    stored.emplace_back(row, col);
    const auto rec = app->NormComp(static_cast<std::int16_t>(row));
    switch (col) {
      case 1: rec->Enabled(g.Checked(row, col)); break;
      case 2: rec->PkName(g.Text(row, col)); break;
      case 3: rec->Channel(static_cast<std::int32_t>(g.CellNumber(row, col))); break;
      case 4: rec->PkID(static_cast<std::int16_t>(g.CellNumber(row, col))); break;
      case 5: rec->EstConc(g.CellNumber(row, col)); break;
      default: break;
    }
  }
  void CloseWriteBack(GridPresenter& g) override { used = g.Rows() - 2; }
  void InsertedRecord(std::int32_t record) override { app->NormComp(static_cast<std::int16_t>(record))->PkID(0); }
  // Records 1..count, each with values of its own.
  void fill(std::int32_t count) {
    used = count;
    for (std::int16_t r = 1; r <= count; ++r) {
      const auto rec = app->NormComp(r);
      rec->Enabled(r % 2 == 1);
      rec->PkName("Comp " + std::to_string(r));
      rec->Channel(r);
      rec->PkID(static_cast<std::int16_t>(r % 4));
      rec->EstConc(r * 1.25);
    }
  }
};

// Keys as a keyboard layout gives them: the character as the key's text.
void typeText(QWidget* widget, const QString& text) {
  for (const QChar key : text) {
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(key), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(key), Qt::NoModifier);
  }
}

enum Col { kEnabled = 0, kName = 1, kChannel = 2, kPeak = 3, kFactor = 4 };

struct Grid {
  explicit Grid(std::int32_t rows) {
    table.fill(rows);
    view = std::make_unique<GridView>(core, &window);
    tester = std::make_unique<QAbstractItemModelTester>(&view->Model(),
                                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    window.resize(900, 300);
    view->setGeometry(0, 0, 900, 300);
    core.Load();
  }
  ~Grid() {
    tester.reset();
    view.reset();
  }
  QModelIndex cell(int row, int col) const { return view->model()->index(row, col); }
  QString text(int row, int col) const { return cell(row, col).data().toString(); }
  // F2 on the cell; the editor the delegate opened.
  QWidget* edit(int row, int col) {
    view->setCurrentIndex(cell(row, col));
    QTest::keyClick(view.get(), Qt::Key_F2);
    return view->OpenEditor();
  }
  QLineEdit* box(int row, int col) { return qobject_cast<QLineEdit*>(edit(row, col)); }
  void enter(QWidget* editor) {
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits Enter through a queued call
  }

  NameTable table;
  GridPresenter core{table};
  QWidget window;
  std::unique_ptr<GridView> view;
  std::unique_ptr<QAbstractItemModelTester> tester;
};

class GridViewTest : public ::testing::Test {
 protected:
  void SetUp() override { frametest::offscreenQtApp(); }
  frametest::UserLocale locale_{"C"};
};

TEST_F(GridViewTest, ModelMirrorsTheCoreThroughEveryRowChange) {
  Grid g(3);
  QAbstractItemModel* model = g.view->model();
  ASSERT_EQ(4, model->rowCount());  // three records and the new row
  ASSERT_EQ(5, model->columnCount());
  EXPECT_EQ("Name", model->headerData(kName, Qt::Horizontal).toString());
  EXPECT_EQ("2", model->headerData(1, Qt::Vertical).toString());
  EXPECT_EQ("", model->headerData(3, Qt::Vertical).toString());
  EXPECT_EQ("Comp 2", g.text(1, kName));
  EXPECT_EQ("3. Third", g.text(2, kPeak));
  EXPECT_EQ(Qt::Checked, g.cell(0, kEnabled).data(Qt::CheckStateRole).toInt());
  EXPECT_EQ(Qt::Unchecked, g.cell(1, kEnabled).data(Qt::CheckStateRole).toInt());
  EXPECT_TRUE(g.cell(0, kName).flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(g.cell(0, kEnabled).flags() & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(g.cell(0, kEnabled).flags() & Qt::ItemIsEditable);

  // While a row comes or goes, the model still answers with its old rows.
  QStringList during;
  QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, model, [&](const QModelIndex&, int first, int) {
    during << model->index(first, kName).data().toString();
  });
  QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, model, [&](const QModelIndex&, int first, int) {
    during << model->index(first + 2, kName).data().toString();
  });
  g.core.CurrentRow = 2;
  g.core.InsertLine();
  EXPECT_EQ(QStringList{"Comp 2"}, during);
  ASSERT_EQ(5, model->rowCount());
  EXPECT_EQ("", g.text(1, kName));
  EXPECT_EQ("Comp 2", g.text(2, kName));
  EXPECT_EQ("3", model->headerData(2, Qt::Vertical).toString());
  g.core.CurrentRow = 1;
  g.core.DeleteLine();
  EXPECT_EQ((QStringList{"Comp 2", "Comp 2"}), during);
  ASSERT_EQ(4, model->rowCount());
  EXPECT_EQ("", g.text(0, kName));
  EXPECT_EQ("Comp 2", g.text(1, kName));

  // A value committed into the new row appends the next one.
  QLineEdit* box = g.box(3, kName);
  ASSERT_NE(nullptr, box);
  QTest::keyClicks(box, "Ethan");
  g.enter(box);
  ASSERT_EQ(5, model->rowCount());
  EXPECT_EQ("Ethan", g.text(3, kName));
  EXPECT_EQ("4", model->headerData(3, Qt::Vertical).toString());

  g.table.running = true;  // the running lock: nothing edits
  EXPECT_FALSE(g.cell(0, kName).flags() & Qt::ItemIsEditable);
  EXPECT_EQ(nullptr, g.edit(0, kName));
  g.table.running = false;
  g.core.GetLUI();
  g.core.SetLUI();
  ASSERT_EQ(5, model->rowCount());
  EXPECT_EQ("Ethan", g.text(3, kName));
}

// Per column kind: keys typed after F2, Enter; what the cell and the record hold, and whether the
// model gave a refusal.
TEST_F(GridViewTest, EachColumnKindTypesCommitsAndRefuses) {
  struct Case {
    int col;
    const char* keys;
    const char* cell;     // the cell after Enter
    bool refused;         // a key was refused with a reason
    double value = 0;     // the factor stored
    const char* locale = "C";
  };
  const Case cases[] = {
      {kName, "Propan", "Propan", false},
      {kChannel, "12", "12", false},
      {kChannel, "1x2", "12", true},   // a letter in a number column
      {kChannel, "-3", "3", true},     // no sign where the column takes none
      {kFactor, "-2.5", "-2.5", false, -2.5},
      {kFactor, "2e", "2", true, 2.0},
      // Either decimal separator, in the C locale and in one whose separator is ","
      {kFactor, "0,75", "0,75", false, 0.75},
      {kFactor, "0.75", "0.75", false, 0.75, "de_DE"},
      {kFactor, "-1,5", "-1,5", false, -1.5, "de_DE"},
      // No number: refused, the cell and the record keep the old value rather than a 0
      {kFactor, "1,2.5", "2.5", true, 2.5},
      {kFactor, "-", "2.5", true, 2.5},
      {kChannel, "1,2,3", "2", true},
  };
  for (const Case& c : cases) {
    const frametest::UserLocale locale(c.locale);
    Grid g(3);
    QLineEdit* box = g.box(1, c.col);
    ASSERT_NE(nullptr, box) << c.keys;
    const std::string before = g.text(1, c.col).toStdString();
    box->selectAll();
    QTest::keyClicks(box, c.keys);
    g.enter(box);
    EXPECT_EQ(c.cell, g.text(1, c.col).toStdString()) << c.keys;
    EXPECT_EQ(c.refused, !g.view->LastRefusal().isEmpty()) << c.keys;
    const auto rec = g.table.app->NormComp(2);
    if (c.col == kName) {
      EXPECT_EQ(c.cell, rec->PkName());
    } else if (c.col == kChannel) {
      EXPECT_EQ(std::atoi(c.cell), rec->Channel()) << c.keys;
    } else {
      EXPECT_DOUBLE_EQ(c.value, rec->EstConc()) << c.keys;
    }
    // A refused number leaves the table unmodified.
    EXPECT_EQ(before == c.cell ? 0 : 1, g.table.modifiedCalls) << c.keys;
  }

  {  // a list: the entry chosen in the combo box, and a pasted text that is no entry
    Grid g(3);
    auto* list = qobject_cast<QComboBox*>(g.edit(0, kPeak));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("1. First", list->currentText());
    list->setCurrentIndex(3);
    g.enter(list);
    EXPECT_EQ("3. Third", g.text(0, kPeak));
    EXPECT_EQ(3, g.table.app->NormComp(1)->PkID());
    EXPECT_FALSE(g.view->model()->setData(g.cell(1, kPeak), "7. Seventh"));
    EXPECT_EQ("2. Second", g.text(1, kPeak));
    EXPECT_NE(-1, g.view->LastRefusal().indexOf("7. Seventh"));
    EXPECT_FALSE(g.core.EditorVisible());
  }
  {  // a check cell: Space and a click toggle it, the record takes it when the cell is left
    Grid g(3);
    g.view->setCurrentIndex(g.cell(0, kEnabled));
    QTest::keyClick(g.view->viewport(), Qt::Key_Space);
    EXPECT_EQ(Qt::Unchecked, g.cell(0, kEnabled).data(Qt::CheckStateRole).toInt());
    g.view->setCurrentIndex(g.cell(0, kName));
    EXPECT_FALSE(g.table.app->NormComp(1)->Enabled());
    QTest::mouseClick(g.view->viewport(), Qt::LeftButton, Qt::NoModifier, g.view->visualRect(g.cell(1, kEnabled)).center());
    EXPECT_EQ(Qt::Checked, g.cell(1, kEnabled).data(Qt::CheckStateRole).toInt());
    g.core.GetLUI();
    EXPECT_TRUE(g.table.app->NormComp(2)->Enabled());
  }
}

// Every character of the Windows-1252 code page reaches a text cell ("€" is in it but not in
// Latin-1); one outside it is refused with a reason, never dropped in silence. The record keeps the
// code page's bytes, and the name comes back from the file.
TEST_F(GridViewTest, NonAsciiNameIsTypedSavedAndReadBack) {
  Grid g(3);
  QLineEdit* box = g.box(0, kName);
  ASSERT_NE(nullptr, box);
  box->selectAll();
  typeText(box, QString::fromUtf8("Methan ä µ°€"));
  EXPECT_TRUE(g.view->LastRefusal().isEmpty());
  typeText(box, QString::fromUtf8("Ω"));
  EXPECT_NE(-1, g.view->LastRefusal().indexOf(QString::fromUtf8("Ω")));
  EXPECT_EQ(QString::fromUtf8("Methan ä µ°€"), box->text());
  g.enter(box);
  EXPECT_EQ(QString::fromUtf8("Methan ä µ°€"), g.text(0, kName));
  g.core.GetLUI();

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gridview-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "names.kapp").string();
  const std::int16_t out = FileNumbers::FreeFile();
  FileNumbers::OpenBinary(out, path, FileNumbers::Access::Create);
  g.table.app->DataPut(out, true);
  FileNumbers::Close(out);
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_NE(std::string::npos, bytes.find("Methan \xE4 \xB5\xB0\x80"));  // one byte per character

  const auto read = createObject<CAnyApp>();
  const std::int16_t in = FileNumbers::FreeFile();
  FileNumbers::OpenBinary(in, path, FileNumbers::Access::Read);
  read->DataGet(in, 0, true);
  FileNumbers::Close(in);
  std::filesystem::remove_all(dir);
  EXPECT_EQ("Methan ä µ°€", read->NormComp(1)->PkName());
  EXPECT_EQ("Comp 2", read->NormComp(2)->PkName());

  // Pasted text meets the same rule.
  EXPECT_FALSE(g.view->model()->setData(g.cell(1, kName), QString::fromUtf8("CH₄")));
  EXPECT_EQ("Comp 2", g.text(1, kName));
}

TEST_F(GridViewTest, BlockCopiedFromOneGridPastesIntoAnother) {
  Grid from(3), to(1);
  // Rows 2-3, Name to Factor, selected as a block with the keyboard.
  from.view->setCurrentIndex(from.cell(1, kName));
  from.view->selectionModel()->select(QItemSelection(from.cell(1, kName), from.cell(2, kFactor)),
                                      QItemSelectionModel::ClearAndSelect);
  QTest::keyClick(from.view.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ("Comp 2\t2\t2. Second\t2.5\t\nComp 3\t3\t3. Third\t3.75\t\n",
            QGuiApplication::clipboard()->text().toStdString());

  to.view->setCurrentIndex(to.cell(0, kName));
  QTest::keyClick(to.view.get(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(3, to.view->model()->rowCount());  // the new row filled, and a new one after it
  to.core.GetLUI();
  for (std::int16_t r = 1; r <= 2; ++r) {
    const auto want = from.table.app->NormComp(static_cast<std::int16_t>(r + 1));
    const auto got = to.table.app->NormComp(r);
    EXPECT_EQ(want->PkName(), got->PkName()) << r;
    EXPECT_EQ(want->Channel(), got->Channel()) << r;
    EXPECT_EQ(want->PkID(), got->PkID()) << r;
    EXPECT_DOUBLE_EQ(want->EstConc(), got->EstConc()) << r;
  }
  EXPECT_EQ(2, to.table.used);

  // A block with a bad value: that cell is refused, its neighbours go in.
  to.view->setCurrentIndex(to.cell(0, kName));
  EXPECT_EQ(1, to.view->PasteText("Butan\tx9\t\n"));
  EXPECT_EQ("Butan", to.text(0, kName));
  EXPECT_EQ("2", to.text(0, kChannel));
}

TEST_F(GridViewTest, EscapeRestoresTheCell) {
  Grid g(3);
  QLineEdit* box = g.box(1, kName);
  ASSERT_NE(nullptr, box);
  box->selectAll();
  QTest::keyClicks(box, "Wrong");
  QTest::keyClick(box, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(nullptr, g.view->OpenEditor());
  EXPECT_FALSE(g.core.EditorVisible());
  EXPECT_EQ("Comp 2", g.text(1, kName));
  g.view->setCurrentIndex(g.cell(2, kName));  // leaving the cell stores nothing typed
  g.core.GetLUI();
  EXPECT_EQ("Comp 2", g.table.app->NormComp(2)->PkName());
  EXPECT_EQ(0, g.table.modifiedCalls);
}

// Typing opens the editor with the key; Enter commits and moves on as the core's rules say; Tab at
// the last column wraps to the next row's first data column; the core's own commit (a write-back
// while the box is open) stores what is typed and closes the view's editor.
TEST_F(GridViewTest, KeysEditCommitAndMoveAsTheCoreSays) {
  Grid g(3);
  g.view->setCurrentIndex(g.cell(0, kChannel));
  QTest::keyClick(g.view.get(), Qt::Key_7);
  auto* box = qobject_cast<QLineEdit*>(g.view->OpenEditor());
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("7", box->text());
  g.enter(box);
  EXPECT_EQ(7, g.table.app->NormComp(1)->Channel());
  EXPECT_EQ(g.cell(0, kPeak), g.view->currentIndex());

  g.view->setCurrentIndex(g.cell(0, kFactor));
  QTest::keyClick(g.view.get(), Qt::Key_Tab);
  EXPECT_EQ(g.cell(1, kEnabled), g.view->currentIndex());
  EXPECT_EQ(std::make_pair(2, 1), std::make_pair(g.core.Row(), g.core.Col()));

  box = g.box(2, kName);
  ASSERT_NE(nullptr, box);
  box->selectAll();
  QTest::keyClicks(box, "Butan");
  g.core.GetLUI();
  QCoreApplication::processEvents();
  EXPECT_EQ(nullptr, g.view->OpenEditor());
  EXPECT_EQ("Butan", g.table.app->NormComp(3)->PkName());
  EXPECT_EQ("Butan", g.text(2, kName));

  // A click on a cell opens its editor, as the grids always did.
  QTest::mouseClick(g.view->viewport(), Qt::LeftButton, {}, g.view->visualRect(g.cell(0, kName)).center());
  ASSERT_NE(nullptr, g.view->TextBox());
  EXPECT_EQ("Comp 1", g.view->TextBox()->text());
}

TEST_F(GridViewTest, RightClickPopsUpTheMenuForTheRowAndTheCommandsFollow) {
  Grid g(3);
  QHeaderView* numbers = g.view->verticalHeader();
  const QPoint at(numbers->width() / 2, numbers->sectionViewportPosition(1) + numbers->sectionSize(1) / 2);
  QTest::mouseClick(numbers->viewport(), Qt::RightButton, Qt::NoModifier, at);
  EXPECT_EQ((std::vector<std::string>{"mnuEdit"}), g.table.menus);
  EXPECT_EQ(2, g.core.CurrentRow);
  EXPECT_EQ(0, g.core.CurrentCol);
  EXPECT_TRUE(g.view->selectionModel()->isRowSelected(1, QModelIndex()));
  g.core.DeleteLine();
  EXPECT_EQ("Comp 3", g.text(1, kName));
  EXPECT_EQ(3, g.view->model()->rowCount());

  // On a cell; the Edit menu's commands then act on the current cell of the selection model.
  QTest::mouseClick(g.view->viewport(), Qt::RightButton, Qt::NoModifier, g.view->visualRect(g.cell(0, kFactor)).center());
  EXPECT_EQ(2u, g.table.menus.size());
  EXPECT_EQ(std::make_pair(1, 5), std::make_pair(g.core.CurrentRow, g.core.CurrentCol));
  g.core.FillDown();
  EXPECT_EQ(g.text(0, kFactor), g.text(1, kFactor));
  g.view->setCurrentIndex(g.cell(1, kName));
  g.core.InsertLine();
  EXPECT_EQ("", g.text(1, kName));
  EXPECT_EQ("Comp 3", g.text(2, kName));
}

}  // namespace
