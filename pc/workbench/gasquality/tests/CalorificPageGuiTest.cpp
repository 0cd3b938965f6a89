#include "BesideLabel.h"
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

namespace workbench::gasquality {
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
  std::unique_ptr<CalorificPresenter> model;
  std::unique_ptr<CalorificPage> page;
  explicit Page(std::int16_t method, bool research = false) {
    frametest::offscreenQtApp();
    app.EM()->MethodMode(method);
    app.MetTotalComps(1);
    app.EMComp(1)->Index(1);
    app.EMComp(1)->revision(1);
    model = std::make_unique<CalorificPresenter>(app, Capabilities{}, research);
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
}  // namespace workbench::gasquality

#include "CalorificEditor.h"
#include "FormRecords.h"
#include "GridWindowParts.h"
#include "GridView.h"

#include <QHeaderView>
#include <QTableView>

namespace workbench::gasquality {
namespace {

// A window over `app` whose pop-ups are recorded.
struct Window {
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  NoClipboard clipboard;
  std::vector<std::string> popups;
  int activated = 0;
  std::unique_ptr<CalorificEditor> w;
  explicit Window(CAnyApp& app) {
    frametest::offscreenQtApp();
    w = std::make_unique<CalorificEditor>(CalorificEditor::Parts{
        app, {}, {}, false, gui, messages, clipboard,
        [this](workbench::EditorWindow&, const std::string& menu) { popups.push_back(menu); }, {}, {},
        [this](workbench::EditorWindow&) { ++activated; }});
  }
};

TEST(CalorificEditor, OpensMigratesAndMarksTheUsersChanges) {
  frametest::offscreenQtApp();
  CAnyApp app;
  app.EM()->MethodMode(kMethodNone);
  app.MetTotalComps(1);
  app.EMComp(1)->Index(1);
  {
    Window window(app);
    CalorificEditor& w = *window.w;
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

TEST(CalorificEditor, TableFollowsTheMethodAndPopsTheEditMenuFromTheNumberColumn) {
  CAnyApp app;
  app.EM()->MethodMode(kIso1995);
  nameComponents(app, 3);
  for (std::int16_t i = 1; i <= 3; ++i) {
    app.EMComp(i)->Index(i);
    app.EMComp(i)->revision(1);
    app.EMComp(i)->PkName("N" + std::to_string(i));
  }
  Window window(app);
  grid::GridPresenter& grid = window.w->Table().grid();
  ASSERT_EQ(grid.Rows(), 5);
  EXPECT_EQ(grid.Text(0, 12), "Comp.Type");
  EXPECT_EQ(grid.Text(2, 2), "2. N2");
  grid::GridView* table = window.w->view();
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
  CalorificPresenter model(app, {}, false);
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
}  // namespace workbench::gasquality

namespace workbench::gasquality {
namespace {

using frametest::besideLabel;

void type(QLineEdit* box, const char* text) {
  ASSERT_NE(box, nullptr);
  box->clear();
  QTest::keyClicks(box, QString::fromUtf8(text));
}
void choose(QComboBox* box, int position) {
  ASSERT_NE(box, nullptr);
  ASSERT_LT(position, box->count());
  box->setCurrentIndex(position);
  emit box->activated(position);
}
QCheckBox* checkBox(const QWidget& page, const char* caption) {
  for (QCheckBox* box : page.findChildren<QCheckBox*>())
    if (box->text() == QString::fromUtf8(caption)) return box;
  ADD_FAILURE() << "no box " << caption;
  return nullptr;
}
// The control laid out after `anchor` in its row.
QWidget* after(QWidget* anchor) {
  for (QLayout* layout : anchor->parentWidget()->findChildren<QLayout*>())
    if (const int at = layout->indexOf(anchor); at >= 0 && layout->itemAt(at + 1)) return layout->itemAt(at + 1)->widget();
  return nullptr;
}
QString shown(QWidget* control) {
  if (auto* line = qobject_cast<QLineEdit*>(control)) return line->text();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return QString::number(combo->currentIndex());
  if (auto* box = qobject_cast<QAbstractButton*>(control)) return box->isChecked() ? "on" : "off";
  return "?";
}

// Four components, two on channel 1 and two on channel 2, with numbers 1 to 4.
void fourComponents(CAnyApp& app) {
  nameComponents(app, 4);
  for (std::int16_t j = 1; j <= 4; ++j) {
    app.NormComp(j)->Channel(j <= 2 ? 1 : 2);
    app.NormComp(j)->PEKRPkTableNr(j);
    app.EMComp(j)->Index(j);
    app.EMComp(j)->revision(1);
    app.EMComp(j)->PkName("N" + std::to_string(j));
  }
}

// Every control of the calculation tab, for the two layouts that show them between them: a record
// with a distinct value in each field fills its control, and a user's change of each control goes
// back into its own field only.
TEST(CalorificEditor, EveryControlShowsAndWritesBackItsOwnField) {
  using Field = std::function<double(CAnyApp&)>;
  struct Shown {
    const char* control;
    std::function<QWidget*(CalorificPage&)> find;
    const char* text;
  };
  struct Edit {
    const char* control;
    std::function<void(CalorificPage&)> set;
    Field field;
    double written;
  };
  struct Pass {
    const char* layout;
    std::function<void(CAnyApp&)> record;
    std::vector<Shown> shown;
    std::vector<Edit> edits;
  };
  const auto line = [](const char* caption) {
    return [caption](CalorificPage& p) -> QWidget* { return besideLabel<QLineEdit>(p, caption); };
  };
  const auto em = [](double (CAAEnergyMeasurement::*get)() const) {
    return [get](CAnyApp& app) { return ((*app.EM()).*get)(); };
  };
  const auto units = [](CalorificPage& p) { return besideLabel<QComboBox>(p, "Calorific value unit conversion"); };
  const std::vector<Pass> passes{
      {"GPA 2172",
       [](CAnyApp& app) {
         app.EM()->MethodMode(kAstmD3588);
         app.EM()->BasePressure(14.73);
         app.EM()->BaseTemp(59.5);
         app.EM()->RefPressure(14.5);
         app.EM()->SaturatedWaterConstant(0.0175);
         app.EM()->CalorieUnits_gpa(6);
         app.EM()->CalorieUnits_gpa_mass(11);
         app.C6PlusSplit(true);
         app.C6Value(41.5);
         app.C7Value(32.5);
         app.C8Value(17.5);
         app.C9Value(8.5);
       },
       {{"Base Pressure", line("Base Pressure"), "14.73"},
        {"Base Temperature", line("Base Temperature"), "59.5"},
        {"Reference Pressure", line("Reference Pressure:"), "14.5"},
        {"Saturated Water Constant", line("Saturated Water Constant:"), "0.0175"},
        {"volume units", units, "1"},
        {"mass units", [units](CalorificPage& p) { return after(units(p)); }, "1"},
        {"C6+ split", [](CalorificPage& p) { return checkBox(p, "Back flush to detector C6+ Split"); }, "on"},
        // The split boxes and the C6 selectors are hidden at opening even when their option is ticked.
        {"C6", [](CalorificPage& p) { return p.splitBox(0); }, "41.5"},
        {"C7", [](CalorificPage& p) { return p.splitBox(1); }, "32.5"},
        {"C8", [](CalorificPage& p) { return p.splitBox(2); }, "17.5"},
        {"C9", [](CalorificPage& p) { return p.splitBox(3); }, "8.5"}},
       {{"method", [](CalorificPage& p) { QTest::mouseClick(p.option(kGpa2172), Qt::LeftButton); },
         [](CAnyApp& app) { return app.EM()->MethodMode(); }, kGpa2172},
        {"Base Pressure", [](CalorificPage& p) { type(besideLabel<QLineEdit>(p, "Base Pressure"), "14.65"); },
         em(&CAAEnergyMeasurement::BasePressure), 14.65},
        // Shown, not editable: the record's values stay.
        {"Base Temperature", [](CalorificPage&) {}, em(&CAAEnergyMeasurement::BaseTemp), 59.5},
        {"Reference Pressure", [](CalorificPage&) {}, em(&CAAEnergyMeasurement::RefPressure), 14.5},
        {"Saturated Water Constant",
         [](CalorificPage& p) { type(besideLabel<QLineEdit>(p, "Saturated Water Constant:"), "0.0212"); },
         em(&CAAEnergyMeasurement::SaturatedWaterConstant), 0.0212},
        {"volume units", [units](CalorificPage& p) { choose(units(p), 3); },
         [](CAnyApp& app) { return app.EM()->CalorieUnits_gpa(); }, 8},
        {"mass units", [units](CalorificPage& p) { choose(qobject_cast<QComboBox*>(after(units(p))), 0); },
         [](CAnyApp& app) { return app.EM()->CalorieUnits_gpa_mass(); }, 10},
        {"C6", [](CalorificPage& p) { type(p.splitBox(0), "47.5"); }, [](CAnyApp& app) { return app.C6Value(); }, 47.5},
        {"C7", [](CalorificPage& p) { type(p.splitBox(1), "35.5"); }, [](CAnyApp& app) { return app.C7Value(); }, 35.5},
        {"C8", [](CalorificPage& p) { type(p.splitBox(2), "12.5"); }, [](CAnyApp& app) { return app.C8Value(); }, 12.5},
        {"C9", [](CalorificPage& p) { type(p.splitBox(3), "4.5"); }, [](CAnyApp& app) { return app.C9Value(); }, 4.5},
        {"C6+ split", [](CalorificPage&) {}, [](CAnyApp& app) { return app.C6PlusSplit() ? 1.0 : 0.0; }, 1}}},
      {"GOST-31369",
       [](CAnyApp& app) {
         app.EM()->MethodMode(kGost31369);
         app.EM()->Zair(0.99958);
         app.EM()->SaturatedWaterConstant(0.0185);
         app.EM()->CalorieUnits(3);
         app.C6PlusSplit(false);
         app.ChannelNrC6(1);
         app.PeakNrC6(2);
         app.EnableComponentByDiff(true);
         app.ChannelNrComponentByDiff(2);
         app.PeakNrComponentByDiff(3);
       },
       {{"Zair", line("Compressibility Air (Zair):"), "0.99958"},
        {"Saturated Water Constant", line("Saturated Water Constant:"), "0.0185"},
        {"units", units, "3"},
        {"Sum C6+", [](CalorificPage& p) { return checkBox(p, "Sum C6+ unidentified components"); }, "on"},
        {"C6 channel", [](CalorificPage& p) { return p.c6ChannelBox(); }, "1"},
        {"C6 component", [](CalorificPage& p) { return p.c6ComponentBox(); }, "2"},
        {"by difference", [](CalorificPage& p) { return p.byDiffBox(); }, "on"},
        {"by-difference channel", [](CalorificPage& p) { return besideLabel<QComboBox>(p, "Channel number:"); }, "2"},
        {"by-difference component", [](CalorificPage& p) { return besideLabel<QComboBox>(p, "Identify component:"); },
         "3"}},
       {{"Zair", [](CalorificPage& p) { type(besideLabel<QLineEdit>(p, "Compressibility Air (Zair):"), "0.99941"); },
         em(&CAAEnergyMeasurement::Zair), 0.99941},
        {"Saturated Water Constant",
         [](CalorificPage& p) { type(besideLabel<QLineEdit>(p, "Saturated Water Constant:"), "0.0123"); },
         em(&CAAEnergyMeasurement::SaturatedWaterConstant), 0.0123},
        {"units", [units](CalorificPage& p) { choose(units(p), 2); },
         [](CAnyApp& app) { return app.EM()->CalorieUnits(); }, 2},
        {"C6 channel", [](CalorificPage& p) { choose(p.c6ChannelBox(), 2); },
         [](CAnyApp& app) { return app.ChannelNrC6(); }, 2},
        {"C6 component", [](CalorificPage& p) { choose(p.c6ComponentBox(), 2); },
         [](CAnyApp& app) { return app.PeakNrC6(); }, 4},
        {"by-difference channel", [](CalorificPage& p) { choose(p.byDiffChannelBox(), 4); },
         [](CAnyApp& app) { return app.ChannelNrComponentByDiff(); }, 4},
        {"by-difference component",
         [](CalorificPage& p) { choose(besideLabel<QComboBox>(p, "Identify component:"), 1); },
         [](CAnyApp& app) { return app.PeakNrComponentByDiff(); }, 1},
        {"by difference", [](CalorificPage&) {}, [](CAnyApp& app) { return app.EnableComponentByDiff() ? 1.0 : 0.0; },
         1}}},
  };
  for (const Pass& pass : passes) {
    SCOPED_TRACE(pass.layout);
    CAnyApp app;
    fourComponents(app);
    pass.record(app);
    Window window(app);
    CalorificPage& page = *window.w->page();
    for (const Shown& s : pass.shown) {
      QWidget* control = s.find(page);
      ASSERT_NE(control, nullptr) << s.control;
      EXPECT_EQ(shown(control).toStdString(), s.text) << s.control;
    }
    for (const Edit& e : pass.edits) e.set(page);
    window.w->GetLUI();
    for (const Edit& e : pass.edits) EXPECT_DOUBLE_EQ(e.field(app), e.written) << e.control;
  }
}

}  // namespace
}  // namespace workbench::gasquality
