// The advanced method settings window on Qt, offscreen, as the frame opens it: the tabs by run
// mode, the arrows over the highlighted line, the write-back when the user closes it and around a
// change of channel, "Set to defaults", the evaluation download, the noise tab and the right press
// that pops the frame's export menu with the copy of the tab shown.
#include "AdvancedSettingsWindow.h"
#include "ChannelSelector.h"
#include "EditorBringUp.h"
#include "LinkInstrument.h"
#include "MainWindow.h"
#include "MethodWindows.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"

#include "BesideLabel.h"
#include "FrameTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// LeakSanitizer looks this function up by name at run time, hence the C linkage. Each line of the
// string suppresses leaks whose call stack passes through that library; leaks from the tested code
// are still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using namespace workbench;
using namespace workbench::method;

// Holds what the window needs to open as it does in the program: an instrument, the main window,
// the registry of editors and the method windows. Messages, downloads and right presses are
// recorded so that the tests can look at them.
struct AdvancedKit {
  ComRef<IInstrument> root = createObject<IInstrument>();
  frametest::FakeCommands commands;
  frametest::RecordingMessages messages;
  std::unique_ptr<MainWindow> main;
  CAppStatusGUI gui;
  std::vector<std::int32_t> downloads;
  int rightClicks = 0;
  std::unique_ptr<MethodWindows> methods;
  std::unique_ptr<frametest::TestRegistry> registry;
  ChildWindows* windows = nullptr;

  explicit AdvancedKit(EAppRunMode mode) {
    // Qt needs its application object before the first widget exists, so this precedes the main
    // window.
    frametest::offscreenQtApp();
    // Fixes the decimal sign to a point, so expected texts such as "2.5" do not depend on the
    // machine's settings.
    QLocale::setDefault(QLocale::c());
    // Run mode and channel are in place before a window opens, because the tabs shown and the
    // channel filled depend on them. A test that wants another channel sets it before open().
    root->DAppStatus()->RunMode(mode);
    root->DAppStatus()->SelChan(1);
    main = std::make_unique<MainWindow>(commands);
    MethodWindows::Places places{*main, *root, messages, [] { return std::string("Quorvane"); },
                                 [] { return std::string("Kelda GC"); }};
    places.downloadEvaluation = [this](std::int32_t value) { downloads.push_back(value); };
    places.gui = &gui;
    registry = std::make_unique<frametest::TestRegistry>(gui, *main);
    // Stands in for the popup menu: it counts the press and runs the copy at once, so no menu
    // blocks the test.
    registry->registry.SetRightClick([this](EditorWindow& w, int) {
      ++rightClicks;
      w.CopyToClipboard();  // the export menu's one item
    });
    methods = std::make_unique<MethodWindows>(places, registry->registry);
    registry->registry.Add(methods->Kinds());
    windows = &registry->windows();
  }
  ~AdvancedKit() {
    // The windows go first, while the method windows behind them still exist. The reset is
    // explicit because registry is declared after methods and would otherwise be destroyed before
    // it, although methods was built with a reference to it.
    registry->registry.ReleaseWindows();
    methods.reset();
  }
  // Goes through the menu entry, as a user would, so the entry must exist. Returns null when no
  // editor of this kind is open, which the tests check before using the window.
  AdvancedSettingsWindow* open() {
    BringUp(*FindBringUpEntry("mnuMetAdvanced"), *windows, gui);
    auto* e = dynamic_cast<AdvancedSettingsEditor*>(windows->Find(FormKind::MetAdvanced));
    return e ? e->widget() : nullptr;
  }
  static std::vector<std::string> lines(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  static void retype(QLineEdit* edit, const QString& text) {
    // With everything selected, the first key replaces the old text. Real key events also raise
    // the signals for user edits, which setText alone would not do.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
};

TEST(AdvancedSettingsWindow, TheResearchTabsShowOnlyInTheResearchRunMode) {
  // One flag per tab from left to right: the first two show in every listed mode, the other three
  // only with armResearch.
  const struct {
    EAppRunMode mode;
    std::vector<bool> visible;
  } cases[] = {{armControl, {true, true, false, false, false}},
               {armService, {true, true, false, false, false}},
               {armResearch, {true, true, true, true, true}}};
  for (const auto& c : cases) {
    // The run mode is an argument of the constructor, so each case needs a kit of its own.
    AdvancedKit k(c.mode);
    k.root->DMethEnh()->ExportToFile(true);
    // After clearing, only parameter 1 is switched on, so the list of selected parameters must
    // hold "Area" and nothing else.
    k.root->DMethEnh()->ClearParams();
    k.root->DMethEnh()->Param(1)->ParamID(1);
    AdvancedSettingsWindow* w = k.open();
    ASSERT_NE(nullptr, w);
    QMdiSubWindow* sub = k.main->findChild<QMdiSubWindow*>("frmMetAdvanced");
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ("Method Advanced Settings", sub->windowTitle());
    std::vector<bool> visible;
    // Hidden tabs stay in the widget and are counted, so the position of a tab is the same in
    // every mode.
    for (int t = 0; t < w->tabs()->count(); ++t) visible.push_back(w->tabs()->isTabVisible(t));
    EXPECT_EQ(c.visible, visible) << c.mode;
    EXPECT_EQ("Export to Quillsheet", w->tabs()->tabText(1));
    EXPECT_TRUE(w->exportEnabled()->isChecked());
    EXPECT_EQ(std::vector<std::string>{"Area"}, AdvancedKit::lines(w->selected()));
  }
}

// Each export tab opens with its heading: the caption in the inactive-title colour, its rule right
// below it in the same column.
TEST(AdvancedSettingsWindow, TheExportTabsHeadTheirSettings) {
  AdvancedKit k(armControl);
  AdvancedSettingsWindow* w = k.open();
  ASSERT_NE(nullptr, w);
  const struct {
    const char* label;
    const char* line;
    const char* caption;
  } cases[] = {{"Label2_1", "Line1_1", "Export Results settings"},
               {"Label2_0", "Line1_0", "Export to Quillsheet settings"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto* heading = w->findChild<QLabel*>(c.label);
    auto* rule = w->findChild<QFrame*>(c.line);
    ASSERT_NE(nullptr, heading);
    ASSERT_NE(nullptr, rule);
    EXPECT_EQ(c.caption, heading->text().toStdString());
    const QPalette& palette = heading->palette();
    // Both colours come from the label's own palette, so the check holds for whatever colours the
    // platform style supplies.
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight), palette.color(QPalette::WindowText));
    EXPECT_EQ(QFrame::HLine, rule->frameShape());
    EXPECT_EQ(QFrame::Sunken, rule->frameShadow());
    QLayout* column = heading->parentWidget()->layout();
    ASSERT_NE(nullptr, column);
    // indexOf gives -1 for a widget that is not in the layout. The left side is then at least 0,
    // so a misplaced rule cannot pass by accident.
    EXPECT_EQ(column->indexOf(heading) + 1, column->indexOf(rule));
  }
}

TEST(AdvancedSettingsWindow, TheArrowsMoveTheHighlightedLineAndClosingWritesBack) {
  AdvancedKit k(armResearch);
  k.root->DMethEnh()->ClearParams();
  AdvancedSettingsWindow* w = k.open();
  ASSERT_NE(nullptr, w);
  // An arrow press without a highlighted line moves nothing, yet it still marks the method as
  // modified, as the two checks below expect.
  QTest::mouseClick(w->toSelected(), Qt::LeftButton);  // nothing highlighted
  EXPECT_TRUE(w->selected()->count() == 0);
  EXPECT_TRUE(k.gui.Modified().MetAdvanced());
  // "Area" is moved before "Retention", against the parameter order. The list on screen keeps the
  // order of the clicks, which differs from what a reopened window shows.
  w->available()->setCurrentRow(1);  // "Area"
  QTest::mouseClick(w->toSelected(), Qt::LeftButton);
  w->available()->setCurrentRow(0);  // "Retention"
  QTest::mouseClick(w->toSelected(), Qt::LeftButton);
  EXPECT_EQ((std::vector<std::string>{"Area", "Retention"}), AdvancedKit::lines(w->selected()));
  EXPECT_TRUE(w->available()->selectedItems().isEmpty());
  // Clicks near the left edge at half height, where the check box has its indicator; the middle of
  // a wide box may lie outside the part that reacts.
  QTest::mouseClick(w->quillsheet(), Qt::LeftButton, {}, QPoint(6, w->quillsheet()->height() / 2));

  k.main->findChild<QMdiSubWindow*>("frmMetAdvanced")->close();
  // Lets events posted by the closing run before the method is read. The window pointer is not
  // used again until open() returns a new one.
  QCoreApplication::processEvents();
  // The index names the parameter and the stored number only says that it is chosen: 0 is
  // "Retention" and 1 is "Area", both on, while 2 was never picked.
  EXPECT_EQ(1, k.root->DMethEnh()->Param(0)->ParamID());
  EXPECT_EQ(1, k.root->DMethEnh()->Param(1)->ParamID());
  EXPECT_EQ(0, k.root->DMethEnh()->Param(2)->ParamID());
  EXPECT_TRUE(k.root->DMethEnh()->ExportToQuillsheet());
  EXPECT_FALSE(k.gui.Show().MetAdvanced());
  w = k.open();
  // The click order is not stored, so the refilled list comes back in parameter order.
  EXPECT_EQ((std::vector<std::string>{"Retention", "Area"}), AdvancedKit::lines(w->selected()));
}

TEST(AdvancedSettingsWindow, AChangeOfChannelWritesTheOldChannelAndFillsTheNew) {
  AdvancedKit k(armResearch);
  // The two channels start with different values, so a fill from the wrong one would show.
  k.root->DMethIntEvents()->Channel(1)->NoiseReduction(0);
  k.root->DMethIntEvents()->Channel(2)->NoiseReduction(5);
  k.root->DMethIntEvents()->Channel(2)->SpikeReduction(2.5);
  AdvancedSettingsWindow* w = k.open();
  ASSERT_NE(nullptr, w);
  EXPECT_EQ("1", w->channel()->text());
  AdvancedKit::retype(w->integration(IntegrationField::NoiseReduction), "7");
  AdvancedKit::retype(w->integration(IntegrationField::DelayTime), "-4");
  LinkInstrument instrument(*k.root, [] {});
  // The window stays open with its typed text while the switch runs. The 7 must reach channel 1
  // before the boxes are filled with the 5 of channel 2; filling first would lose it.
  ChannelSwitch{instrument, k.gui, *k.windows, nullptr}(2);
  EXPECT_EQ(7, k.root->DMethIntEvents()->Channel(1)->NoiseReduction());
  EXPECT_EQ(0.0, k.root->DMethIntEvents()->Channel(1)->DelayTime());  // negative: 0, no message
  EXPECT_TRUE(k.messages.shown.empty());
  EXPECT_EQ("2", w->channel()->text());
  EXPECT_EQ("2", w->noiseChannel()->text());
  EXPECT_EQ("5", w->integration(IntegrationField::NoiseReduction)->text());
  EXPECT_EQ("2.5", w->integration(IntegrationField::SpikeReduction)->text());
}

// Every integration box and both export boxes of the selected channel: a record with a distinct
// value in each field fills its own control, and a user's change of each reaches its own field when
// the window closes.
TEST(AdvancedSettingsWindow, EveryFieldShowsAndWritesBackThroughItsControl) {
  AdvancedKit k(armResearch);
  k.root->DAppStatus()->SelChan(3);
  const auto events = k.root->DMethIntEvents()->Channel(3);
  events->NoiseReduction(3);
  events->RelativeThreshold(4);
  events->ComputeBaseline(5);
  events->SpikeReduction(6.5);
  events->DelayTime(7.5);
  events->DeltaTime(8.5);
  k.root->DMethEnh()->ExportToFile(true);
  k.root->DMethEnh()->ExportToQuillsheet(false);
  struct Row {
    const char* caption;
    const char* shown;
    const char* typed;
    // A function and not a number, so that the value is read after the window has closed and not
    // when the table of rows is built.
    std::function<double()> stored;
    double written;
  };
  const std::vector<Row> rows{
      {"Noise Reduction:", "3", "13", [&] { return events->NoiseReduction(); }, 13},
      {"Use Relative Threshold:", "4", "14", [&] { return events->RelativeThreshold(); }, 14},
      {"Compute Baselines:", "5", "15", [&] { return events->ComputeBaseline(); }, 15},
      {"Spike Reduction:", "6.5", "16.25", [&] { return events->SpikeReduction(); }, 16.25},
      {"Delta Time:", "8.5", "18.75", [&] { return events->DeltaTime(); }, 18.75},
      {"Delay Time:", "7.5", "17.5", [&] { return events->DelayTime(); }, 17.5},
  };
  AdvancedSettingsWindow* w = k.open();
  ASSERT_NE(nullptr, w);
  w->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(2);  // "Integration"
  for (const Row& r : rows) {
    // The box is found by the caption beside it, so a box placed next to the wrong label fails
    // here even if it stores its value correctly.
    QLineEdit* box = frametest::besideLabel<QLineEdit>(*w, r.caption);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), r.shown) << r.caption;
    AdvancedKit::retype(box, QString::fromLatin1(r.typed));
  }
  EXPECT_TRUE(w->findChild<QCheckBox*>("chkExportEnabled")->isChecked());
  EXPECT_FALSE(w->quillsheet()->isChecked());
  // The two boxes start in opposite states and each is toggled once, so mixed-up fields would fail
  // the checks before or after closing.
  w->findChild<QCheckBox*>("chkExportEnabled")->click();
  w->quillsheet()->click();
  k.main->findChild<QMdiSubWindow*>("frmMetAdvanced")->close();
  QCoreApplication::processEvents();
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(r.stored(), r.written) << r.caption;
  EXPECT_FALSE(k.root->DMethEnh()->ExportToFile());
  EXPECT_TRUE(k.root->DMethEnh()->ExportToQuillsheet());
}

TEST(AdvancedSettingsWindow, DefaultsEvaluationNoiseAndTheCopyOfTheTabShown) {
  AdvancedKit k(armResearch);
  k.root->DAppStatus()->SelChan(2);
  AdvancedSettingsWindow* w = k.open();
  ASSERT_NE(nullptr, w);
  w->tabs()->setCurrentIndex(static_cast<int>(AdvancedTab::Integration));
  QTest::mouseClick(w->defaults(), Qt::LeftButton);
  EXPECT_EQ("1.66666666666667E-04", w->integration(IntegrationField::DeltaTime)->text());
  // The defaults reach the method while the window is still open. The shown text has 15 digits,
  // but the stored number equals 1/6000 exactly, so it was not read back from the text.
  EXPECT_EQ(1.0 / 6000.0, k.root->DMethIntEvents()->Channel(2)->DeltaTime());

  // A right press on the tab page pops the export menu; its item copies the tab shown.
  QApplication::clipboard()->clear();
  QTest::mouseClick(w->tabs()->currentWidget(), Qt::RightButton, {}, QPoint(300, 200));
  EXPECT_EQ(1, k.rightClicks);
  EXPECT_EQ(
      "INTEGRATION SETTINGS\nChannel: \t2\nNoise Reduction:\t1\nUse Relative Threshold:\t1\nCompute Baselines:\t1\n"
      "Spike Reduction:\t1\nDelta Time:\t1.66666666666667E-04\nDelay Time:\t0\n",
      QApplication::clipboard()->text().toStdString());

  w->tabs()->setCurrentIndex(static_cast<int>(AdvancedTab::Evaluation));
  QComboBox* first = w->evaluation(0);
  first->setFocus();
  // The key needs the focus set above; one press down moves the list to its next entry.
  QTest::keyClick(first, Qt::Key_Down);
  EXPECT_EQ("1. Column Pressure data", first->currentText());
  QTest::mouseClick(w->download(), Qt::LeftButton);
  // Comparing the whole vector also proves that one click gives exactly one download.
  EXPECT_EQ((std::vector<std::int32_t>{16777216}), k.downloads);

  w->tabs()->setCurrentIndex(static_cast<int>(AdvancedTab::Noise));
  EXPECT_EQ("2", w->noiseChannel()->text());
  // A click steps the noise tab's channel from 2 to 3, and the calculation further down depends on
  // that.
  QTest::mouseClick(w->noiseChannel(), Qt::LeftButton);
  EXPECT_EQ("3", w->noiseChannel()->text());
  EXPECT_FALSE(w->noise(NoiseField::Frequency)->isEnabled());
  EXPECT_EQ("100", w->noise(NoiseField::ChromFrequency)->text());
  // 49 lies just below the limit of 50 named in the message. With 100 the calculation passes this
  // check and stops at the times instead. Each run leaves a single line, so the earlier message is
  // replaced.
  AdvancedKit::retype(w->noise(NoiseField::ChromFrequency), "49");
  QTest::mouseClick(w->calcNoise(), Qt::LeftButton);
  EXPECT_EQ(std::vector<std::string>{"Frequency chrom >=50!"}, AdvancedKit::lines(w->noiseList()));
  AdvancedKit::retype(w->noise(NoiseField::ChromFrequency), "100");
  QTest::mouseClick(w->calcNoise(), Qt::LeftButton);  // channel 3 has no chromatogram window
  EXPECT_EQ(std::vector<std::string>{"error starttime, endtime"}, AdvancedKit::lines(w->noiseList()));
  // The text put here beforehand tells a copy that yields nothing from a copy that never ran:
  // "before" would remain in the second case.
  QApplication::clipboard()->setText("before");
  QTest::mouseClick(w->tabs()->currentWidget(), Qt::RightButton, {}, QPoint(300, 10));
  EXPECT_EQ("", QApplication::clipboard()->text().toStdString());
  EXPECT_TRUE(k.gui.Modified().MetAdvanced()) << "the defaults went into the method";
}

}  // namespace
