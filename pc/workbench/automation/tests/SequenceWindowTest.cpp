// The sequence window on Qt offscreen: the real editor over a cell takes only number keys and Enter
// stores the line, GOST mode's fixed cells are painted and its trigger controls disabled, a
// properties page's boxes reach the model, and without an addressable selector one page remains.
#include "AutomationWindows.h"
#include "IInstrument.h"
#include "MainWindow.h"
#include "RegistryTestSupport.h"
#include "OffscreenQtApp.h"
#include "SequenceTestKit.h"
#include "SequenceWindow.h"
#include "UserLocale.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

// Opens the sequence editor over model tables, works its widgets as a user would and checks what
// reaches the model, the grids and the menus. The fixture fills the tables first, a test may then
// change the services, and open() builds the window over both. Grid cells are edited with mouse
// and keys, while the boxes of the properties pages are carried into the model by GetLUI(). One
// test outside the fixture loads the window through the registry instead, so that the main
// window's Edit menu takes part.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer calls this hook at its leak check. Each newline-ended entry drops leaks whose
  // stack passes through that library; leaks elsewhere are still reported.
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

using namespace seqtest;

namespace {

// SetUp fills the model but opens no window, so that a test can first change what the window is
// built from, such as services.addressable.
class SequenceWindow : public ::testing::Test, protected SequenceFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is constructed, so this comes ahead
    // of any open().
    frametest::offscreenQtApp();
    emptyTables();
    // One main line and one calibration line on emptied tables. The row counts in the tests rest
    // on this: GridA shows 2 rows for the single main line.
    setMain(0, 1, 2, 0, 3, 0, 0);
    setBlock(calib(0), 1, 1, 4, 0, 1, 0);
  }
  // The editor works on the fixture's own tables, services and GOST signal, so a test can change
  // or read them from outside while the window is up.
  QtSequenceEditor& open() {
    window = std::make_shared<QtSequenceEditor>(SequenceEditor::Ports{
        tables, services, messages, clipboard,
        [this](workbench::EditorWindow&, const std::string& menu, bool only) { popups.push_back({menu, only}); },
        &gost});
    // A fixed size keeps the layout the same on each run, which matters because the mouse clicks
    // are aimed at cell positions.
    window->widget()->resize(900, 500);
    window->Show();
    // Handles the events that showing the window has queued, before a test asks for geometry or
    // visibility.
    QCoreApplication::processEvents();
    return *window;
  }
  // Searches the whole widget tree by object name and gives null when no child of that name is a
  // T. T may be a base class: QWidget also finds the combo box cmbRunType.
  template <class T>
  T* find(const char* name) const {
    return window->widget()->findChild<T*>(QString::fromLatin1(name));
  }
  // Row and column count from 1 here and from 0 in the model, so (2, 4) is index(1, 3). The point
  // is in viewport coordinates, and the click must therefore go to the table's viewport().
  QPoint centre(QTableView* t, int row, int col) const {
    return t->visualRect(t->model()->index(row - 1, col - 1)).center();
  }
  // Drops the window while the tables and the GOST signal it was opened over still exist. After a
  // test that has already reset it, this does nothing.
  void TearDown() override { window.reset(); }

  frametest::UserLocale locale_{"C"};
  std::shared_ptr<QtSequenceEditor> window;
};

}  // namespace

TEST_F(SequenceWindow, TheTextBoxTakesNumberKeysAndEnterStoresTheLine) {
  open();
  QTableView* grid = find<QTableView>("GridA");
  ASSERT_NE(nullptr, grid);
  EXPECT_EQ("Sample Type", grid->model()->headerData(0, Qt::Horizontal).toString());
  EXPECT_EQ(2, grid->model()->rowCount());
  // Row 2 is the row below the one stored line, so the edit adds a line instead of changing one.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(grid, 2, 4));
  // A QPointer turns null if the editor deletes the box on Enter, so the check after the key can
  // accept a box that is either gone or hidden.
  QPointer<QLineEdit> box = find<QLineEdit>("TextA");
  ASSERT_TRUE(box && box->isVisible());
  // Sent as single key presses so that the box can refuse each one: of "-5a" only the 5 gets in.
  QTest::keyClicks(box, "-5a");
  EXPECT_EQ("5", box->text());
  QTest::keyClick(box, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_TRUE(!box || !box->isVisible());
  EXPECT_EQ(5, main(1)->Stream());
  // With the second line stored the grid has grown from 2 rows to 3, which leaves a further row
  // for the next line.
  EXPECT_EQ(3, grid->model()->rowCount());
  EXPECT_EQ("2", grid->model()->headerData(1, Qt::Vertical).toString());
  EXPECT_TRUE(services.modified);
}

TEST_F(SequenceWindow, GostModePaintsTheFixedCellsAndDisablesTheTriggers) {
  open();
  // Raised after the window is open, so the window must follow the change itself and not just the
  // state it was built with.
  gost.Raise(true);
  QCoreApplication::processEvents();
  QTableView* grid = find<QTableView>("GridC");
  // Set-up stored a single calibration line; the six rows come from GOST mode.
  ASSERT_EQ(6, grid->model()->rowCount());
  EXPECT_EQ(QColor(0, 0, 255), grid->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>());
  EXPECT_EQ(QColor(255, 255, 255), grid->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>());
  EXPECT_FALSE(grid->model()->index(0, 3).data(Qt::BackgroundRole).isValid());  // line 1's stream is the user's
  // In the first row column 3 is painted while column 4 above is not, so being fixed belongs to a
  // cell and not to a whole row.
  EXPECT_EQ(QColor(0, 0, 255), grid->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>());
  EXPECT_FALSE(find<QRadioButton>("optCOnRunsPerformed")->isEnabled());
  EXPECT_FALSE(find<QLineEdit>("txtCalOnceDays")->isEnabled());
  // Only part of the trigger is locked: the hour stays editable while the option and the number of
  // days do not.
  EXPECT_TRUE(find<QLineEdit>("txtCalAbsHour")->isEnabled());
  EXPECT_TRUE(find<QRadioButton>("optCOnFixedTime")->isChecked());
  EXPECT_EQ("1", find<QLineEdit>("txtCalOnceDays")->text());
  // Off again: the cells lose their paint.
  gost.Raise(false);
  EXPECT_FALSE(grid->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
  EXPECT_TRUE(find<QRadioButton>("optCOnRunsPerformed")->isEnabled());
}

TEST_F(SequenceWindow, PropertiesBoxesReachTheModelAtTheWriteBack) {
  open();
  find<QTabWidget>("SSTab1")->setCurrentIndex(kSequenceProperties);
  EXPECT_EQ(243, services.topics.back());
  find<QLineEdit>("txtHomePos")->setText("0");
  find<QCheckBox>("chkIgnoreCycleTimeCalVerf")->setChecked(true);
  find<QRadioButton>("optVOnFixedTime")->setChecked(true);
  find<QLineEdit>("txtVerfAbsHour")->setText("24");
  // The boxes were set by code, without key presses; this call carries all of them into the model
  // together.
  window->GetLUI();
  // The 0 is raised to 1 at the write-back, and the corrected value appears in the box as well as
  // in the property.
  EXPECT_EQ("1", find<QLineEdit>("txtHomePos")->text());
  EXPECT_EQ(1, tables.main->Prop()->StreamHomePos());
  // The check is the inverse of its property: ticked stores false.
  EXPECT_FALSE(tables.main->Prop()->IgnoreCycleTimeCalVerf());
  // 3 is the code for the fixed-time option.
  EXPECT_EQ(3, tables.verification->Prop()->BlockCriteria());
  EXPECT_EQ(24, tables.verification->Prop()->CalFixedHour());
}

TEST_F(SequenceWindow, WithoutAnAddressableSelectorOnlyRunPropertiesShows) {
  // Set before open(), so that the window is built without the selector.
  services.addressable = false;
  open();
  QTabWidget* tabs = find<QTabWidget>("SSTab1");
  // Compares each page with the expected one, so a second visible page fails as surely as a
  // missing one, and the trace names its index.
  for (int tab = 0; tab < kTabCount; ++tab) EXPECT_EQ(tab == kSequenceProperties, tabs->isTabVisible(tab)) << tab;
  EXPECT_EQ("Run Properties", tabs->tabText(kSequenceProperties));
  EXPECT_EQ(kSequenceProperties, tabs->currentIndex());
  EXPECT_TRUE(find<QWidget>("cmbRunType")->isVisible());
  EXPECT_FALSE(find<QWidget>("txtHomePos")->isVisible());
  EXPECT_EQ("Run continuously", find<QRadioButton>("optSeqRepeat(0)")->text());
}

// The window as KeldaInst makes it: in GOST mode a right click in the calibration table leaves only
// "Copy to Clipboard" in the main window's Edit menu while it is up, and every entry comes back after.
TEST(SequencePopup, GostCalibrationTableOffersOnlyCopyToClipboard) {
  frametest::offscreenQtApp();
  frametest::FakeCommands commands;
  workbench::MainWindow main(commands);
  auto root = createObject<IInstrument>();
  root->DConfig()->AutoSamplerIndex(1);
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  GostCalibrationSignal gost;
  frametest::TestRegistry registry(gui, main);
  AutomationWindows factory({main, *root, gui, messages, gost, {}}, registry.registry);
  registry.registry.Add(factory.Kinds());
  // Declared last and so destroyed first, while the factory, the GOST signal and the instrument
  // are still there for the windows.
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  QMenu* edit = main.findChild<QMenu*>(QStringLiteral("mnuEdit"));
  ASSERT_NE(nullptr, edit);
  // Reads the menu afresh at each call. Separators are actions too and add an entry to the list,
  // which is why the full menu counts 9.
  auto visible = [edit] {
    QStringList names;
    for (QAction* action : edit->actions())
      if (action->isVisible()) names << action->objectName();
    return names;
  };
  QStringList atPopup;
  int column = -1;
  // The entries must be noted during the right click, because they are put back when the menu
  // hides.
  registry.registry.SetRightClick([&](workbench::EditorWindow&, int c) {
    column = c;
    atPopup = visible();
  });
  // Casting the pointer gives null for a window of another class, which the next line reports,
  // where a reference cast would throw.
  auto* sequence = dynamic_cast<QtSequenceEditor*>(&registry.windows().Load(FormKind::Sequence));
  ASSERT_NE(nullptr, sequence);
  EXPECT_TRUE(gui.Show().Sequence());
  sequence->GridA().MouseDown(workbench::grid::MouseButton::Right, 1, 2);
  EXPECT_EQ(9, atPopup.size());  // six entries and three separators
  gost.Raise(true);
  sequence->GridC().MouseDown(workbench::grid::MouseButton::Right, 2, 2);
  EXPECT_EQ(QStringList{"mnuEditCopyToClipboard"}, atPopup);
  // The handler gets 1 for the click in column 2, so it counts columns from 0.
  EXPECT_EQ(1, column);
  // The menu was never really popped up, so the signal that restores its entries is sent by hand.
  emit edit->aboutToHide();
  EXPECT_EQ(9, visible().size());
  registry.windows().Unload(FormKind::Sequence);
  EXPECT_FALSE(gui.Show().Sequence());
}

// Every box of the three properties pages, and the run settings without an addressable selector: a
// record with a distinct value in each property fills its own box, and a user's change of each box
// goes back into its own property only. A check is clicked; of an option group the shown option is
// named and another one clicked.
TEST_F(SequenceWindow, EveryPropertyShowsAndWritesBackThroughItsBox) {
  // A stream prints 45.5 as "45.5", the way the box shows it; std::to_string would give
  // "45.500000".
  const auto text = [](double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  };
  const auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
  CAutomationMainProp& m = *tables.main->Prop();
  CAutomationVCProp& v = *tables.verification->Prop();
  CAutomationVCProp& c = *tables.calibration->Prop();
  // One box with its expected life: shown is compared once the window is open, typed is entered,
  // and stored() must equal typed after the write-back. For this shown and typed have to differ.
  struct Row {
    const char* box;
    std::string shown, typed;  // a check: its state; an option group: the option shown and the one clicked
    std::function<std::string()> stored;
  };
  struct Mode {
    const char* name;
    bool addressable;
    std::function<void()> fill;
    std::vector<Row> rows;
  };
  // Turns a block's criteria code into the ending of its radio button's name: 1 gives "OnTime",
  // hence optVOnTime or optCOnTime. A code outside 0 to 3 gives "?", which matches no row.
  const auto criteria = [](std::int16_t code) {
    const char* names[] = {"CritDoNotUse", "OnTime", "OnRunsPerformed", "OnFixedTime"};
    return std::string(code >= 0 && code <= 3 ? names[code] : "?");
  };
  const std::vector<Mode> modes{
      {"addressable", true,
       [&] {
         m.AutoStart(true);
         m.EndLessSeq(false);
         m.Repeats(7);
         m.TimeRunCycle(45.5);
         m.IgnoreCycleTimeCalVerf(false);
         m.StreamHomePos(3);
         m.StreamAhead(false);
         v.StartOnSeqStart(true);
         // Code 2 must show optVOnRunsPerformed as chosen; the click on optVOnTime then has to
         // store 1.
         v.BlockCriteria(2);
         v.OnRunsPerformed(17);
         v.OnTimeElapsed(2.5);
         v.CalFixedHour(5);
         v.CalFixedMinute(41);
         v.CalOnceEveryDays(3);
         c.StartOnSeqStart(false);
         c.OnFailure(true);
         c.BlockCriteria(1);
         c.OnRunsPerformed(29);
         c.OnTimeElapsed(6.25);
         c.CalFixedHour(14);
         c.CalFixedMinute(27);
         c.CalOnceEveryDays(7);
       },
       {
           {"chkAutoStart", "1", "0", [&] { return flag(m.AutoStart()); }},
           {"optSeqRepeat", "1", "0", [&] { return m.EndLessSeq() ? std::string("0") : std::string("1"); }},
           {"txtRepeatings", "7", "13", [&] { return std::to_string(m.Repeats()); }},
           {"txtTimeBetweenRuns", "45.5", "90.25", [&] { return text(m.TimeRunCycle()); }},
           // Ticked: the cycle time applies to verification and calibration runs.
           {"chkIgnoreCycleTimeCalVerf", "1", "0", [&] { return flag(!m.IgnoreCycleTimeCalVerf()); }},
           {"txtHomePos", "3", "6", [&] { return std::to_string(m.StreamHomePos()); }},
           {"chkSeqStreamAhead", "0", "1", [&] { return flag(m.StreamAhead()); }},
           {"chkVOnSeqStart", "1", "0", [&] { return flag(v.StartOnSeqStart()); }},
           {"optV", "OnRunsPerformed", "OnTime", [&] { return criteria(v.BlockCriteria()); }},
           {"txtVRunsPerformed", "17", "23", [&] { return std::to_string(v.OnRunsPerformed()); }},
           {"txtVTime", "2.5", "4.75", [&] { return text(v.OnTimeElapsed()); }},
           {"txtVerfAbsHour", "5", "9", [&] { return std::to_string(v.CalFixedHour()); }},
           {"txtVerfAbsMinute", "41", "52", [&] { return std::to_string(v.CalFixedMinute()); }},
           {"txtVerfOnceDays", "3", "11", [&] { return std::to_string(v.CalOnceEveryDays()); }},
           {"chkCOnSeqStart", "0", "1", [&] { return flag(c.StartOnSeqStart()); }},
           {"chkCOnVerfFailure", "1", "0", [&] { return flag(c.OnFailure()); }},
           {"optC", "OnTime", "OnFixedTime", [&] { return criteria(c.BlockCriteria()); }},
           {"txtCRunsPerformed", "29", "31", [&] { return std::to_string(c.OnRunsPerformed()); }},
           {"txtCTime", "6.25", "8.5", [&] { return text(c.OnTimeElapsed()); }},
           {"txtCalAbsHour", "14", "19", [&] { return std::to_string(c.CalFixedHour()); }},
           {"txtCalAbsMinute", "27", "33", [&] { return std::to_string(c.CalFixedMinute()); }},
           {"txtCalOnceDays", "7", "12", [&] { return std::to_string(c.CalOnceEveryDays()); }},
       }},
      {"not addressable", false,
       [&] {
         m.Repeats(8);
         m.RunTypeNonAddressable(2);
         m.CalLevelNonAddressable(4);
       },
       {
           {"txtRepeatings", "8", "5", [&] { return std::to_string(m.Repeats()); }},
           {"cmbRunType", "2", "1", [&] { return std::to_string(m.RunTypeNonAddressable()); }},
           {"txtCalLevel", "4", "3", [&] { return std::to_string(m.CalLevelNonAddressable()); }},
       }},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    services.addressable = mode.addressable;
    // The model is filled before the window opens, since the boxes are compared right after
    // opening with no further load.
    mode.fill();
    open();
    // All boxes are changed before the single write-back, so a box that overwrites another one's
    // property shows up in the comparison afterwards.
    for (const Row& r : mode.rows) {
      const QString name = QString::fromLatin1(r.box);
      if (name.startsWith("opt")) {
        // An option group: "optSeqRepeat" numbers its options, the block pages name them.
        const bool numbered = name == "optSeqRepeat";
        // Builds the button's name: "optSeqRepeat" and "1" give "optSeqRepeat(1)", "optV" and
        // "OnTime" give "optVOnTime".
        const auto option = [&](const std::string& o) {
          return find<QRadioButton>((name + (numbered ? "(" + QString::fromStdString(o) + ")" : QString::fromStdString(o)))
                                        .toLatin1()
                                        .constData());
        };
        QRadioButton* shown = option(r.shown);
        QRadioButton* clicked = option(r.typed);
        ASSERT_TRUE(shown && clicked) << r.box;
        EXPECT_TRUE(shown->isChecked()) << r.box;
        // Were this option already chosen, clicking it would change nothing and prove nothing.
        EXPECT_FALSE(clicked->isChecked()) << r.box;
        clicked->click();
      } else if (auto* check = find<QCheckBox>(r.box)) {
        EXPECT_EQ(check->isChecked() ? "1" : "0", r.shown) << r.box;
        // A click toggles, so a check's row must name opposite states in shown and typed.
        check->click();
      } else if (auto* combo = find<QComboBox>(r.box)) {
        EXPECT_EQ(std::to_string(combo->currentIndex()), r.shown) << r.box;
        combo->setCurrentIndex(std::stoi(r.typed));
      } else {
        auto* box = find<QLineEdit>(r.box);
        ASSERT_NE(box, nullptr) << r.box;
        EXPECT_EQ(box->text().toStdString(), r.shown) << r.box;
        // Without clearing, the keys would join the old text: 13 typed after 7 would read 713.
        box->clear();
        QTest::keyClicks(box, QString::fromStdString(r.typed));
      }
    }
    window->GetLUI();
    for (const Row& r : mode.rows) EXPECT_EQ(r.stored(), r.typed) << r.box;
    // Closed before the next mode fills the model, so that no window of the previous mode is open
    // over the new values.
    window.reset();
  }
}
