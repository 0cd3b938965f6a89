#include "CalorificPage.h"
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace gasquality {
namespace {

// The captions of the labels the page shows (a label inside a hidden group does not show).
std::vector<std::string> shownLabels(const QWidget& page) {
  std::vector<std::string> out;
  for (const QLabel* l : page.findChildren<QLabel*>())
    if (l->isVisibleTo(&page)) out.push_back(l->text().toStdString());
  return out;
}
bool shows(const QWidget& page, const std::string& caption) {
  const auto labels = shownLabels(page);
  return std::find(labels.begin(), labels.end(), caption) != labels.end();
}

struct Page {
  CAnyApp app;
  frametest::RecordingMessages messages;
  std::unique_ptr<CalorificModel> model;
  std::unique_ptr<CalorificPage> page;
  explicit Page(std::int16_t method, bool research = false) {
    frametest::offscreenQtApp();
    app.EM()->MethodMode(method);
    app.MetTotalComps(1);
    app.EMComp(1)->Index(1);
    app.EMComp(1)->revision(1);
    model = std::make_unique<CalorificModel>(app, Capabilities{}, research);
    model->Open();
    page = std::make_unique<CalorificPage>(*model, messages);
    page->Show();
  }
};

TEST(CalorificPage, MethodLayouts) {
  Page gpa(kGpa2172);
  for (const char* caption : {"Base Pressure", "psia", "Mole % at the defined Base Temperature", "\xC2\xB0""F"})
    EXPECT_TRUE(shows(*gpa.page, caption)) << caption;
  EXPECT_FALSE(gpa.page->referenceList()->isVisibleTo(gpa.page.get()));
  EXPECT_FALSE(shows(*gpa.page, "Pwater constant:"));

  Page iso(kIso2016);
  EXPECT_TRUE(shows(*iso.page, "Combustion Temperature"));
  EXPECT_FALSE(shows(*iso.page, "Base Pressure"));
  EXPECT_FALSE(shows(*iso.page, "Multiplication factor Hs,Hi/Hv:"));
  EXPECT_EQ(iso.page->combustionList()->count(), 5);
  EXPECT_EQ(iso.page->referenceList()->count(), 4);
  EXPECT_TRUE(iso.page->option(kIso2016)->isChecked());

  Page research(kIso1995, true);
  EXPECT_TRUE(shows(*research.page, "Multiplication factor Hs,Hi/Hv:"));
}

TEST(CalorificPage, ClickingAMethodStoresAndRelaysOut) {
  Page p(kIso1995);
  p.model->ClearModified();
  QTest::mouseClick(p.page->option(kGpa2172), Qt::LeftButton);
  EXPECT_EQ(p.app.EM()->MethodMode(), kGpa2172);
  EXPECT_TRUE(p.model->modified());
  EXPECT_TRUE(shows(*p.page, "Base Pressure"));
}

TEST(CalorificPage, SplitBoxRefusesKeysWithAWarning) {
  Page p(kIso1995);
  QLineEdit* box = p.page->splitBox(0);
  box->setText("");
  QTest::keyClick(box, '-');
  EXPECT_EQ(box->text(), "");
  box->setText("12.5");
  QTest::keyClick(box, '3');
  EXPECT_EQ(box->text(), "12.5");
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "12.");
  QTest::keyClick(box, '7');
  EXPECT_EQ(box->text(), "12.7");
  ASSERT_EQ(p.messages.shown.size(), 2u);
  EXPECT_EQ(p.messages.shown[0].text, "Only positive is permitted");
  EXPECT_EQ(p.messages.shown[1].text, "Only one decimal is permitted");
  EXPECT_EQ(p.messages.shown[1].title, "Warnning");
  EXPECT_EQ(p.messages.shown[1].icon, workbench::MsgIcon::Exclamation);
}

}  // namespace
}  // namespace gasquality

#include "CalorificWindow.h"
#include "FormRecords.h"
#include "GridWindowParts.h"
#include "QtGridView.h"

#include <QHeaderView>
#include <QTableWidget>

namespace gasquality {
namespace {

// A window over `app` whose pop-ups are recorded.
struct Window {
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  NoClipboard clipboard;
  std::vector<std::string> popups;
  int activated = 0;
  std::unique_ptr<CalorificWindow> w;
  explicit Window(CAnyApp& app) {
    frametest::offscreenQtApp();
    w = std::make_unique<CalorificWindow>(CalorificWindow::Parts{
        app, {}, {}, false, gui, messages, clipboard,
        [this](workbench::EditorWindow&, const std::string& menu) { popups.push_back(menu); }, {}, {},
        [this](workbench::EditorWindow&) { ++activated; }});
  }
};

TEST(CalorificWindow, OpensMigratesAndMarksTheUsersChanges) {
  frametest::offscreenQtApp();
  CAnyApp app;
  app.EM()->MethodMode(kMethodNone);
  app.MetTotalComps(1);
  app.EMComp(1)->Index(1);
  {
    Window window(app);
    CalorificWindow& w = *window.w;
    CAppStatusGUI& gui = window.gui;
    EXPECT_EQ(app.EM()->MethodMode(), kIso1995);
    EXPECT_EQ(app.EMComp(1)->revision(), 1);
    gui.Modified().Set(FormKind::EMMet, false);
    QTest::mouseClick(w.page()->option(kAstmD3588), Qt::LeftButton);
    EXPECT_TRUE(gui.Modified().Get(FormKind::EMMet));
    EXPECT_EQ(app.EM()->MethodMode(), kAstmD3588);
    app.EM()->BasePressure(14.73);
    w.SetLUI();
    app.EM()->BasePressure(0);
    EXPECT_EQ(w.GetLUI(), 0);
    EXPECT_EQ(app.EM()->BasePressure(), 14.73);  // the window's text went back
    app.EM()->BasePressure(1);
  }
  EXPECT_EQ(app.EM()->BasePressure(), 14.73);  // closing writes the window back
}

// `n` enabled normalisation components "N1" ...
void nameComponents(CAnyApp& app, std::int16_t n) {
  app.MetTotalComps(n);
  for (std::int16_t j = 1; j <= n; ++j) {
    app.NormComp(j)->Enabled(true);
    app.NormComp(j)->PkName("N" + std::to_string(j));
  }
}

TEST(CalorificWindow, TableFollowsTheMethodAndPopsTheEditMenuFromTheNumberColumn) {
  CAnyApp app;
  app.EM()->MethodMode(kIso1995);
  nameComponents(app, 3);
  for (std::int16_t i = 1; i <= 3; ++i) {
    app.EMComp(i)->Index(i);
    app.EMComp(i)->revision(1);
    app.EMComp(i)->PkName("N" + std::to_string(i));
  }
  Window window(app);
  grid::GridEditor& grid = window.w->Table().grid();
  ASSERT_EQ(grid.Rows(), 5);
  EXPECT_EQ(grid.Text(0, 12), "Comp.Type");
  EXPECT_EQ(grid.Text(2, 2), "2. N2");
  QTableWidget* table = window.w->view()->Table();
  table->resize(800, 300);
  table->show();
  const int y = table->verticalHeader()->sectionViewportPosition(1) + 2;
  QTest::mousePress(table->verticalHeader()->viewport(), Qt::RightButton, {}, QPoint(4, y));
  EXPECT_EQ(window.popups, (std::vector<std::string>{"mnuEdit"}));
  // A right press on a data cell makes the window the active one and pops nothing up.
  const QRect cell = table->visualRect(table->model()->index(1, 4));
  QTest::mousePress(table->viewport(), Qt::RightButton, {}, cell.center());
  EXPECT_EQ(window.popups.size(), 1u);
  EXPECT_EQ(window.activated, 1);
  // Resizing the window commits an open editor.
  grid.MouseDown(grid::MouseButton::Left, 1, 4);
  ASSERT_TRUE(grid.EditorVisible());
  grid.EditorTextChanged("41.5");
  window.w->widget()->show();
  window.w->widget()->resize(700, 400);
  QCoreApplication::processEvents();
  EXPECT_FALSE(grid.EditorVisible());
  EXPECT_DOUBLE_EQ(app.EMComp(1)->Hs_iso(), 41.5);
  // A method click refills the table with the method's columns.
  QTest::mouseClick(window.w->page()->option(kGost22667), Qt::LeftButton);
  EXPECT_EQ(grid.Cols(), 7);
  EXPECT_EQ(grid.Text(0, 4), "Hs(r)");
  EXPECT_EQ(grid.Rows(), 5);
}

TEST(CalorificPage, C6AndByDifferenceBoxes) {
  frametest::offscreenQtApp();
  CAnyApp app;
  app.EM()->MethodMode(kGost31369);
  nameComponents(app, 3);
  for (std::int16_t j = 1; j <= 3; ++j) {
    app.NormComp(j)->Channel(j == 3 ? 2 : 1);
    app.NormComp(j)->PEKRPkTableNr(j);
    app.NormComp(j)->ExcludeFromC6Summation(true);
  }
  app.EnableComponentByDiff(true);
  CalorificModel model(app, {}, false);
  model.SetChannelFacts({{{true, false, true, false}}, [](std::int32_t, std::int32_t row) { return 1.0 * row; }});
  model.Open();
  frametest::RecordingMessages messages;
  CalorificPage page(model, messages);
  page.Show();
  EXPECT_TRUE(page.byDiffBox()->isVisibleTo(&page));
  EXPECT_EQ(page.byDiffChannelBox()->count(), 3);
  EXPECT_EQ(page.byDiffChannelBox()->itemText(2), "3. Channel 3");
  QCheckBox* sum = nullptr;
  for (QCheckBox* box : page.findChildren<QCheckBox*>())
    if (box->text() == "Sum C6+ unidentified components") sum = box;
  ASSERT_NE(sum, nullptr);
  if (sum->isChecked()) QTest::mouseClick(sum, Qt::LeftButton);
  QTest::mouseClick(sum, Qt::LeftButton);
  ASSERT_TRUE(page.c6ChannelBox()->isVisibleTo(&page));
  page.c6ChannelBox()->setCurrentIndex(1);
  emit page.c6ChannelBox()->activated(1);
  EXPECT_EQ(page.c6ComponentBox()->count(), 3);  // "0. None", N1, N2 of channel 1
  page.c6ComponentBox()->setCurrentIndex(1);
  emit page.c6ComponentBox()->activated(1);
  ASSERT_EQ(page.c6ExcludedList()->count(), 1);
  EXPECT_EQ(page.c6ExcludedList()->item(0)->text(), "2. N2");
  page.c6ExcludedList()->setCurrentRow(0);
  QTest::mouseClick(page.findChild<QPushButton*>("pictToSource"), Qt::LeftButton);
  EXPECT_EQ(page.c6SourceList()->count(), 1);
  EXPECT_FALSE(app.NormComp(2)->ExcludeFromC6Summation());
}

TEST(CalorificPage, TemperatureChoiceOffersTheTemplateWithTheBoxesAsShown) {
  Page iso(kIso2016);
  std::vector<std::pair<int, int>> offers;  // combustion and reference position at each offer
  iso.page->loadTemplate = [&] {
    offers.emplace_back(iso.model->controls().combustion, iso.model->controls().refList.selected);
  };
  iso.model->ClearModified();
  iso.page->combustionList()->setCurrentIndex(4);
  emit iso.page->combustionList()->activated(4);
  EXPECT_FALSE(iso.model->modified());  // the combustion box offers only
  iso.page->referenceList()->setCurrentIndex(3);
  emit iso.page->referenceList()->activated(3);
  EXPECT_EQ(offers, (std::vector<std::pair<int, int>>{{4, 0}, {4, 3}}));
  EXPECT_EQ(Iso2016TemplateName(offers.back().first, offers.back().second), "ISO2016 25-20.kapp");
}

}  // namespace
}  // namespace gasquality
