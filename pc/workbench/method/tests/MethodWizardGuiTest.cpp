// The method wizard dialog and the method properties window on Qt, offscreen: the wizard's greyed
// columns and its OK, Cancel and close box over the real method objects; the properties window as
// the frame opens it (the load fills nothing, the menu command fills), its tree under clicks, and
// its write-back when the user closes it.
#include "EditorBringUp.h"
#include "MainWindow.h"
#include "MethodDump.h"
#include "MethodPropertiesWindow.h"
#include "MethodWindows.h"
#include "MethodWizardDialog.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"

#include "FrameTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace workbench;
using namespace workbench::method;
using methodtest::ChangedKeys;
using methodtest::MethodDump;

// Crossed with channels 1 to 4, these rows let a test visit sixteen boxes of the dialog.
const MethodWizardPresenter::Row kAllRows[] = {MethodWizardPresenter::kInstSettings, MethodWizardPresenter::kIntEvents,
                                               MethodWizardPresenter::kPkTable, MethodWizardPresenter::kCalib};

// Sets up an instrument with two of its channels installed and a wizard over its method objects. A
// test passes run() the actions to perform on the open dialog, then looks at the returned result,
// the load count and the state of root.
struct WizardKit {
  ComRef<IInstrument> root = createObject<IInstrument>();
  // Built from *root, so root has to stay declared above it: members are initialised in
  // declaration order.
  MethodWizard defaults{DefaultObjectsOf(*root), nullptr};
  // Counts how often the wizard calls the load callback that run() hands it.
  int loads = 0;
  WizardKit() {
    frametest::offscreenQtApp();
    methodtest::InstallChannels(*root, 2);
    // A reset to defaults shows up in a before-and-after dump only if the values differed from the
    // defaults beforehand.
    methodtest::FillAwayFromDefaults(*root);
  }
  // The dialog run as the frame runs it; `act` works on it once it is up.
  bool run(std::function<void(MethodWizardDialog*)> act) {
    // The action has to be registered before the dialog starts, because RunMethodWizard returns
    // only once the dialog has been left. For the same reason each action must end by leaving it,
    // through a button, a key or close().
    frametest::whenModal<MethodWizardDialog>(std::move(act));
    return RunMethodWizard(defaults, root->DConfig(), nullptr, [this] { ++loads; });
  }
};

TEST(MethodWizardDialog, ColumnsOfChannelsNotInstalledAreGreyedAndUnticked) {
  WizardKit k;
  const bool ok = k.run([](MethodWizardDialog* d) {
    EXPECT_EQ("Method Wizard", d->windowTitle());
    for (int c = 1; c <= 4; ++c) {
      SCOPED_TRACE(c);
      const bool installed = c <= 2;
      EXPECT_EQ(installed, d->channelLabel(c)->isEnabled());
      EXPECT_EQ(QStringLiteral("Channel %1").arg(c), d->channelLabel(c)->text());
      for (const auto row : kAllRows) {
        QCheckBox* b = d->box(row, c);
        EXPECT_EQ(installed, b->isEnabled()) << row;
        // On channels 1 and 2 the peak table and calibration boxes open ticked and the other two
        // rows open unticked. On channels 3 and 4 no box is ticked.
        EXPECT_EQ(installed && (row == MethodWizardPresenter::kPkTable || row == MethodWizardPresenter::kCalib), b->isChecked())
            << row;
      }
    }
    // box() counts channels from 1 while the object names count from 0, so channel 3 is found as
    // "chkPkTable(2)".
    EXPECT_EQ(d->box(MethodWizardPresenter::kPkTable, 3),
              d->findChild<QCheckBox*>(QStringLiteral("chkPkTable(2)")));
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
  });
  EXPECT_FALSE(ok);
  // The load callback runs once even though the dialog was cancelled.
  EXPECT_EQ(1, k.loads);
}

TEST(MethodWizardDialog, OKWithEveryBoxUntickedResetsOnlyParametersExportsAndProperties) {
  WizardKit k;
  const std::string before = MethodDump(*k.root);
  const bool ok = k.run([](MethodWizardDialog* d) {
    // These four boxes are the ones that open ticked, so clicking each once leaves the whole
    // dialog unticked before OK.
    for (int c = 1; c <= 2; ++c)
      for (const auto row : {MethodWizardPresenter::kPkTable, MethodWizardPresenter::kCalib}) {
        QCheckBox* b = d->box(row, c);
        // The click is aimed near the left edge, at the tick square. A click without a position
        // goes to the widget's centre, which can miss the square and its text if the widget is
        // wider than both.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        EXPECT_FALSE(b->isChecked()) << row << " " << c;
      }
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
  });
  EXPECT_TRUE(ok);
  std::set<std::string> expected = {"enh.ExportToFile", "enh.ExportToQuillsheet", "int.PEKROnOff", "int.AnyAppDisabled",
                                    "int.AnyAppTestConc"};
  // Adds six keys for each of four channels, 24 on top of the five above. Channels 3 and 4 are
  // expected too, so this reset does not depend on a channel being installed.
  for (int n = 1; n <= 4; ++n)
    for (const char* key :
         {"NoiseReduction", "RelativeThreshold", "ComputeBaseline", "SpikeReduction", "DeltaTime", "DelayTime"})
      expected.insert("int" + std::to_string(n) + "." + key);
  const std::vector<std::string> changed = ChangedKeys(before, MethodDump(*k.root));
  // Comparing whole sets catches both a parameter that was not reset and one that changed without
  // being expected; the order of the keys does not matter.
  EXPECT_EQ(expected, std::set<std::string>(changed.begin(), changed.end()));
}

TEST(MethodWizardDialog, OKWithTheOpeningTicksBuildsThePeakTableAndCalibrationOfInstalledChannels) {
  WizardKit k;
  // Channel 1 is installed and channel 3 is not. Giving both detected peaks shows that the wizard
  // goes by installation and not by the presence of peaks.
  methodtest::DetectedPeaks(*k.root, 1, 4);
  methodtest::DetectedPeaks(*k.root, 3, 6);
  EXPECT_TRUE(k.run([](MethodWizardDialog* d) { QTest::mouseClick(d->okButton(), Qt::LeftButton); }));
  const auto tables = k.root->DMethPkTable();
  // Channel 1's table now has one entry for each of its four detected peaks, while channel 3 still
  // counts 30 and not its six. Calibration splits the same way: type 2 on installed channel 2,
  // type 1 on channel 3.
  EXPECT_EQ(4, tables->Channel(1)->TotalPeaks());
  EXPECT_EQ("Peak1_10", tables->Channel(1)->Tbl(1)->PkName());
  EXPECT_EQ(30, tables->Channel(3)->TotalPeaks()) << "channel 3 is not installed";
  EXPECT_EQ(2, k.root->DMethCalib()->Channel(2)->CalibrationType());
  EXPECT_EQ(1, k.root->DMethCalib()->Channel(3)->CalibrationType());
}

TEST(MethodWizardDialog, CancelAndTheCloseBoxChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(MethodWizardDialog*)> leave;
  };
  const Case cases[] = {
      {"Cancel", [](MethodWizardDialog* d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); }},
      {"close box", [](MethodWizardDialog* d) { d->close(); }},
      {"Escape", [](MethodWizardDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new kit for each case, so no way of leaving starts from what an earlier one left behind.
    WizardKit k;
    methodtest::DetectedPeaks(*k.root, 1, 4);
    const std::string before = MethodDump(*k.root);
    EXPECT_FALSE(k.run([&c](MethodWizardDialog* d) {
      // Ticks a box that opens unticked, so there is a pending choice for the dialog to throw
      // away. Leaving an untouched dialog would prove less.
      QCheckBox* b = d->box(MethodWizardPresenter::kInstSettings, 1);
      QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
      c.leave(d);
    }));
    EXPECT_EQ(std::vector<std::string>{}, ChangedKeys(before, MethodDump(*k.root)));
  }
}

// ---- the method properties window ---------------------------------------------------------

struct PropertiesWindowKit {
  // The instrument, messages, main window and status object are handed to the method windows by
  // reference or pointer, so they are declared first and destroyed last.
  ComRef<IInstrument> root = createObject<IInstrument>();
  frametest::FakeCommands commands;
  frametest::RecordingMessages messages;
  std::unique_ptr<MainWindow> main;
  CAppStatusGUI gui;
  std::unique_ptr<MethodWindows> methods;
  std::unique_ptr<frametest::TestRegistry> registry;
  // Not owned: it points into registry and is set by the constructor.
  ChildWindows* windows = nullptr;

  PropertiesWindowKit() {
    frametest::offscreenQtApp();
    // The order matters: the registry takes the main window, the method windows take the registry,
    // and their kinds can be added only once they exist.
    main = std::make_unique<MainWindow>(commands);
    registry = std::make_unique<frametest::TestRegistry>(gui, *main);
    methods = std::make_unique<MethodWindows>(
        MethodWindows::Places{*main, *root, messages, [] { return std::string("Quorvane"); },
                              [] { return std::string("Kelda GC"); }, nullptr, &gui},
        registry->registry);
    registry->registry.Add(methods->Kinds());
    windows = &registry->windows();
    // With these values all three boxes should show ticked. AnyAppDisabled has the opposite sense
    // to its box, so false means ticked.
    const auto flags = root->DMethIntEvents();
    flags->PEKROnOff(true);
    flags->AnyAppDisabled(false);
    flags->AnyAppTestConc(true);
  }
  // The windows go first, while the method windows object that supplied their kinds still exists.
  // That object is then reset by hand because it was built on the registry, which is declared
  // later and would otherwise be destroyed before it.
  ~PropertiesWindowKit() {
    registry->registry.ReleaseWindows();
    methods.reset();
  }
  MethodPropertiesEditor* editor() const {
    // Gives null when no properties window is open, so tests check the result before using it.
    return dynamic_cast<MethodPropertiesEditor*>(windows->Find(FormKind::MetProperties));
  }
  static void click(QCheckBox* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
};

TEST(MethodPropertiesWindow, TheMenuCommandFillsWhatTheLoadLeftEmpty) {
  PropertiesWindowKit k;
  // Loads the window without the menu command. The record has all three flags set to show ticked,
  // so unticked boxes here mean that nothing was read from it, although the window already counts
  // as shown.
  k.windows->Load(FormKind::MetProperties);
  MethodPropertiesEditor* e = k.editor();
  ASSERT_NE(nullptr, e);
  EXPECT_TRUE(k.gui.Show().MetProperties());
  EXPECT_FALSE(e->widget()->pekrOnOff()->isChecked()) << "the load alone fills nothing";
  EXPECT_FALSE(e->widget()->applTestConc()->isChecked());

  // Removes the empty window, so the ticks checked below belong to one opened by the command.
  k.windows->Unload(FormKind::MetProperties);
  const BringUpEntry* entry = FindBringUpEntry("mnuMetProp");
  ASSERT_NE(nullptr, entry);
  BringUp(*entry, *k.windows, k.gui);
  // Fetched again because the earlier pointer belonged to the unloaded window.
  e = k.editor();
  ASSERT_NE(nullptr, e);
  QMdiSubWindow* sub = k.main->findChild<QMdiSubWindow*>("frmMetProperties");
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ("Method Properties", sub->windowTitle());
  EXPECT_EQ("Peak Integration, Identification and Calibration calculations", e->widget()->pekrOnOff()->text());
  EXPECT_EQ("Application Use Test  Amounts", e->widget()->applTestConc()->text());
  EXPECT_TRUE(e->widget()->pekrOnOff()->isChecked());
  EXPECT_TRUE(e->widget()->anyApp()->isChecked());
  EXPECT_TRUE(e->widget()->applTestConc()->isChecked());
  EXPECT_TRUE(e->widget()->applTestConc()->isEnabled());
}

// Each box shows its own flag and a click on it reaches that flag when the window closes; the cases
// leave every two boxes different in at least one of them.
TEST(MethodPropertiesWindow, EachBoxShowsAndStoresItsOwnFlag) {
  // Holds the flags as the boxes show them, so anyApp is the negation of the stored
  // AnyAppDisabled.
  struct Flags {
    bool pekr, anyApp, testConc;
    bool operator==(const Flags& o) const { return pekr == o.pekr && anyApp == o.anyApp && testConc == o.testConc; }
  };
  // Each click should flip one flag and leave the other two. In the last case integration starts
  // off and is ticked: pekr becomes true, anyApp stays false and testConc stays true.
  const struct {
    const char* click;
    Flags record, stored;
  } cases[] = {
      {"chkAnyApp", {true, true, true}, {true, false, true}},
      {"chkApplTestConc", {true, true, true}, {true, true, false}},
      {"chkPEKROnOff", {false, false, true}, {true, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.click);
    PropertiesWindowKit k;
    const auto flags = k.root->DMethIntEvents();
    // Replaces the kit's starting flags before the window is brought up, since that is when the
    // boxes are filled.
    flags->PEKROnOff(c.record.pekr);
    flags->AnyAppDisabled(!c.record.anyApp);
    flags->AnyAppTestConc(c.record.testConc);
    BringUp(*FindBringUpEntry("mnuMetProp"), *k.windows, k.gui);
    MethodPropertiesEditor* e = k.editor();
    ASSERT_NE(nullptr, e);
    const auto box = [e](const char* name) { return e->widget()->findChild<QCheckBox*>(name); };
    // The extra parentheses are needed: braces do not shield commas from the preprocessor, which
    // would split the expression into several macro arguments.
    EXPECT_TRUE((Flags{box("chkPEKROnOff")->isChecked(), box("chkAnyApp")->isChecked(),
                       box("chkApplTestConc")->isChecked()} == c.record));
    PropertiesWindowKit::click(box(c.click));
    k.main->findChild<QMdiSubWindow*>("frmMetProperties")->close();
    // Lets events queued by the close run before the flags are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE((Flags{flags->PEKROnOff(), !flags->AnyAppDisabled(), flags->AnyAppTestConc()} == c.stored));
  }
}

// Greying a box does not untick it, so the two lower flags are stored as ticked even while
// integration is off.
TEST(MethodPropertiesWindow, UntickingIntegrationGreysBothLowerBoxesAndClosingStoresThemAsShown) {
  PropertiesWindowKit k;
  BringUp(*FindBringUpEntry("mnuMetProp"), *k.windows, k.gui);
  MethodPropertiesWindow* w = k.editor()->widget();
  // Filling the boxes must not count as an edit; this baseline ties the modified mark checked
  // below to the click.
  EXPECT_FALSE(k.gui.Modified().MetProperties()) << "opened and filled: nothing modified";
  k.click(w->pekrOnOff());
  EXPECT_TRUE(k.gui.Modified().MetProperties()) << "the click changed the method";
  EXPECT_FALSE(w->pekrOnOff()->isChecked());
  EXPECT_FALSE(w->anyApp()->isEnabled());
  EXPECT_FALSE(w->applTestConc()->isEnabled());
  EXPECT_TRUE(w->anyApp()->isChecked());
  EXPECT_TRUE(w->applTestConc()->isChecked());
  k.click(w->anyApp());  // greyed: no click reaches it
  EXPECT_TRUE(w->anyApp()->isChecked());
  // The record still has the old value while the box is already unticked, so the write-back must
  // come from the close that follows.
  EXPECT_TRUE(k.root->DMethIntEvents()->PEKROnOff()) << "a click alone stores nothing";

  // The user's close box: the window writes itself back and goes.
  k.main->findChild<QMdiSubWindow*>("frmMetProperties")->close();
  QCoreApplication::processEvents();
  const auto flags = k.root->DMethIntEvents();
  EXPECT_FALSE(flags->PEKROnOff());
  EXPECT_FALSE(flags->AnyAppDisabled());
  EXPECT_TRUE(flags->AnyAppTestConc());
  // Closing also clears the shown mark and removes the window from the child windows, so a later
  // Find gives null.
  EXPECT_FALSE(k.gui.Show().MetProperties());
  EXPECT_EQ(nullptr, k.windows->Find(FormKind::MetProperties));
}

// Covers the inverted flag: an unticked application box is stored as AnyAppDisabled true, while
// the integration flag keeps its value.
TEST(MethodPropertiesWindow, UntickingApplicationCalculationsStoresThemDisabled) {
  PropertiesWindowKit k;
  BringUp(*FindBringUpEntry("mnuMetProp"), *k.windows, k.gui);
  MethodPropertiesWindow* w = k.editor()->widget();
  k.click(w->anyApp());
  EXPECT_FALSE(w->applTestConc()->isEnabled());
  // Closes through the child windows instead of the subwindow's close box; the flags are already
  // written back when this returns, with no event processing in between.
  EXPECT_TRUE(k.windows->Close(*k.editor()));
  EXPECT_TRUE(k.root->DMethIntEvents()->AnyAppDisabled());
  EXPECT_TRUE(k.root->DMethIntEvents()->PEKROnOff());
}

}  // namespace
