// The instrument setup window on Qt, offscreen: the captions of a DMD channel in psi, the final
// time while the user types, the focus of a failed validation, the key filter, the pressure mode's
// options, and the window as the frame's registry opens and closes it in the main window.
#include "InstrumentSetupWindow.h"
#include "MainWindow.h"
#include "MethodWindows.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"
#include "SetupTestKit.h"
#include "StubWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Qt keeps the font configuration to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace workbench;
using namespace workbench::method;

// An editor shown on Qt's offscreen platform over its own instrument. The kit is declared before
// the editor, so the editor, which works through the kit's ports, is destroyed first.
struct Shown {
  methodtest::SetupKit kit;
  std::unique_ptr<InstrumentSetupEditor> editor;
  Shown(bool psi, bool dmdOnChannel2) : kit(armControl, psi) {
    // Qt needs its application object before the first widget, so this has to precede the creation
    // of the editor.
    frametest::offscreenQtApp();
    // Set before the editor is built and shown, so that the window starts with the DMD layout.
    if (dmdOnChannel2) kit.root->DConfig()->Channel(2)->DetectorType(edsDetector_DMD);
    editor = std::make_unique<InstrumentSetupEditor>(kit.ports());
    editor->Show();
  }
  // Looks a control up by its object name. The index in the name counts from 0, so "(1)" belongs
  // to channel 2 and "(0)" to channel 1.
  template <class T>
  T* find(const char* name) const {
    T* w = editor->widget()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(nullptr, w) << name;
    return w;
  }
  // Shown on its tab, whichever tab is current.
  bool shown(const char* name) const {
    // Qt reports a widget on a tab that is not current as invisible. Asking for visibility
    // relative to its own tab page tells whether the window has hidden the control itself.
    QWidget* w = find<QWidget>(name);
    QTabWidget* tabs = editor->widget()->tabs();
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(w)) return w->isVisibleTo(tabs->widget(i));
    // A control that lies on no tab page counts as not shown.
    return false;
  }
  // Goes through real key events, so the window reacts after each one: typing "100" passes through
  // an empty field, "1" and "10" before the final text.
  void retype(const char* name, const char* text) {
    QLineEdit* e = find<QLineEdit>(name);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, QString::fromLatin1(text));
  }
};

// Channel 2 has the DMD detector, channel 1 does not. The two are checked side by side, so a
// layout applied to the wrong channel is noticed. The DMD channel swaps the detector check box for
// the analysis and tuning options and loses the controls that do not apply to it.
TEST(InstrumentSetupWindow, ADmdChannelInAPsiConfiguration) {
  Shown w(true, true);
  EXPECT_EQ("Transfer temperature:", w.find<QLabel>("lblColTemp(1)")->text());
  EXPECT_EQ("Column temperature:", w.find<QLabel>("lblColTemp(0)")->text());
  EXPECT_FALSE(w.shown("chkDetOn(1)"));
  EXPECT_TRUE(w.shown("optDMDAnalysis(1)"));
  EXPECT_TRUE(w.shown("optDMDtuning(1)"));
  EXPECT_TRUE(w.find<QRadioButton>("optDMDAnalysis(1)")->isChecked());
  EXPECT_TRUE(w.shown("chkDetOn(0)"));
  EXPECT_EQ("0", w.find<QLineEdit>("txtInjTime(1)")->text());
  EXPECT_FALSE(w.find<QLineEdit>("txtInjTime(1)")->isEnabled());
  EXPECT_FALSE(w.find<QCheckBox>("chkInvertSignal(1)")->isEnabled());
  EXPECT_FALSE(w.find<QCheckBox>("chkLimitCheck(1)")->isChecked());
  EXPECT_FALSE(w.find<QComboBox>("CmbSens(1)")->isEnabled());
  EXPECT_EQ("PSI", w.find<QLabel>("LbldInitP(1)")->text());
  EXPECT_EQ("PSI", w.find<QLabel>("LbldFinalP(1)")->text());
  EXPECT_EQ("PSI/min", w.find<QLabel>("lbldPrise(1)")->text());
  EXPECT_EQ("-", w.find<QLabel>("lblCarrierGas(1)")->text());
  QTabWidget* tabs = w.editor->widget()->tabs();
  // Four channel tabs and the common one. Tab index 2 is channel 3, which this configuration does
  // not use, so the tab exists but is hidden.
  ASSERT_EQ(5, tabs->count());
  EXPECT_TRUE(tabs->isTabVisible(1));
  EXPECT_FALSE(tabs->isTabVisible(2));
  EXPECT_EQ(" Common", tabs->tabText(4));
  // The control and debug frames belong to research mode, and the kit runs in control mode.
  EXPECT_FALSE(w.shown("frmControl"));
  EXPECT_FALSE(w.shown("frmDebug(4)"));
}

// The final time is run time minus initial time minus ramp: 600 - 60 - 120 = 420 s for 100 to 200
// kPa at 50 kPa/min. At 100 kPa/min the ramp takes 60 s, which leaves 480 s. The caption made by
// the fill has one blank before "sec", the one made while typing has two.
TEST(InstrumentSetupWindow, TheFinalTimeFollowsTheKeysTyped) {
  Shown w(false, false);
  QLabel* label = w.find<QLabel>("LblCalcFinalTime(0)");
  EXPECT_EQ("420 sec", label->text());
  w.retype("TxtPrise(0)", "100");
  EXPECT_EQ("480  sec", label->text());
  EXPECT_EQ("", label->styleSheet());
  w.retype("TxtPrise(0)", "75");
  EXPECT_EQ("Invalid Pressure-Rise-Step on channel 1.\nValue must be steps of 50", label->text());
  EXPECT_TRUE(label->styleSheet().contains("192, 0, 0"));
  // The label follows while the cursor stays where the user types.
  w.retype("TxtPrise(0)", "50");
  w.retype("txtRunTime(0)", "60");
  QLineEdit* runTime = w.find<QLineEdit>("txtRunTime(0)");
  QTest::keyClick(runTime, Qt::Key_Home);
  // Inserts the 5 in front of "60". With a run time of 560 the result is 560 - 60 - 120 = 380, and
  // the cursor at 1 shows that the recalculation did not write the field's text anew.
  QTest::keyClick(runTime, Qt::Key_5);
  EXPECT_EQ("560", runTime->text());
  EXPECT_EQ(1, runTime->cursorPosition());
  EXPECT_EQ("380  sec", label->text());
  w.retype("txtRunTime(0)", "600");

  // Static mode empties the caption but leaves its label in place; only the initial pressure stays
  // visible as an input.
  QTest::mouseClick(w.find<QRadioButton>("optStatic(0)"), Qt::LeftButton);
  EXPECT_EQ("", label->text());
  EXPECT_FALSE(w.shown("TxtInitTime(0)"));
  EXPECT_FALSE(w.shown("lblFinalTime(0)"));
  EXPECT_TRUE(w.shown("LblCalcFinalTime(0)"));
  EXPECT_TRUE(w.shown("TxtInitP(0)"));
  w.retype("TxtPrise(0)", "100");
  // Going back to programmed recalculates at once with the rise typed in the meantime, so no
  // further key is needed for the 480.
  QTest::mouseClick(w.find<QRadioButton>("optProgrammed(0)"), Qt::LeftButton);
  EXPECT_EQ("480  sec", label->text());
  EXPECT_TRUE(w.shown("TxtInitTime(0)"));
}

// Validation stores the fields before it judges them, so the refused 0 is in the method although
// the answer is false.
TEST(InstrumentSetupWindow, AFailedValidationPutsTheCursorInTheField) {
  Shown w(false, false);
  w.retype("txtRunTime(1)", "0");
  EXPECT_FALSE(w.editor->ValidateMethodSettings());
  ASSERT_EQ(1u, w.kit.messages.shown.size());
  EXPECT_EQ("Invalid Run-Time on channel 2.\nEnter a value between 1 and 600", w.kit.messages.shown[0].text);
  // focusWidget names the child that holds the focus within this window, which works offscreen
  // where the window need not be the active one.
  EXPECT_EQ(w.find<QLineEdit>("txtRunTime(1)"), w.editor->widget()->focusWidget());
  EXPECT_EQ(0, w.kit.root->DMethod()->Channel(2)->Runtime());
}

// The filter judges the text already in the field: "1.5" takes no further digit, but once
// Backspace has left "1." a new decimal is accepted. The message count stays at 1, so neither of
// the last two keys raised another.
TEST(InstrumentSetupWindow, TheInvertTimesTakeOneDecimal) {
  Shown w(false, false);
  w.retype("starttime(0)", "1.5");
  QLineEdit* start = w.find<QLineEdit>("starttime(0)");
  QTest::keyClick(start, Qt::Key_7);
  EXPECT_EQ("1.5", start->text());
  ASSERT_EQ(1u, w.kit.messages.shown.size());
  EXPECT_EQ("Warnning", w.kit.messages.shown[0].title);
  QTest::keyClick(start, Qt::Key_Backspace);
  QTest::keyClick(start, Qt::Key_2);
  EXPECT_EQ("1.2", start->text());
  EXPECT_EQ(1u, w.kit.messages.shown.size());
}

// The whole path through the frame: the registry creates the window, the main window hosts it, and
// the close request asks the editor, which may refuse.
TEST(InstrumentSetupWindow, TheRegistryOpensItInTheMainWindowAndClosesItOnlyWhenValid) {
  frametest::offscreenQtApp();
  methodtest::SetupKit kit;
  frametest::FakeCommands commands;
  MainWindow main(commands);
  CAppStatusGUI gui;
  frametest::TestRegistry registry(gui, main);
  MethodWindows methods({main, *kit.root, kit.messages, [] { return std::string("Quorvane"); },
                         [] { return std::string("Kelda GC"); }},
                        registry.registry);
  // Registers the real method windows first and then stubs for the kinds still lacking. The
  // integration events are such a stub here, as checked further down.
  registry.registry.Add(methods.Kinds());
  frametest::AddRemainingKinds(registry.registry,
                               [](FormKind kind) { return std::make_shared<StubWindow>(kind, nullptr); });
  // Declared after the main window, the kit and the registry, so its destructor runs before
  // theirs.
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  ChildWindows& windows = registry.windows();

  EditorWindow& opened = windows.Open(FormKind::InstMethod);
  auto* setup = dynamic_cast<InstrumentSetupEditor*>(&opened);
  ASSERT_NE(nullptr, setup);
  EXPECT_TRUE(gui.Show().InstMethod());
  QMdiSubWindow* sub = main.findChild<QMdiSubWindow*>("frmMethod");
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ(setup->widget(), sub->widget());
  EXPECT_EQ("Instrument Setup", sub->windowTitle());
  EXPECT_NE(nullptr, dynamic_cast<StubWindow*>(&windows.Load(FormKind::IntEvents)));

  // Edits through the presenter, without key events. 300 is beyond the sample time's maximum of
  // 255, so the close is refused with one message and the window stays open.
  setup->presenter().Edit(Field::SampleTime, 0, "300");
  EXPECT_FALSE(windows.Close(opened));
  EXPECT_TRUE(gui.Show().InstMethod());
  EXPECT_EQ(1u, kit.messages.shown.size());
  setup->presenter().Edit(Field::SampleTime, 0, "30");
  // After this close the registry no longer knows the window, so opened and setup must not be used
  // any more.
  EXPECT_TRUE(windows.Close(*windows.Find(FormKind::InstMethod)));
  EXPECT_FALSE(gui.Show().InstMethod());
  EXPECT_EQ(nullptr, windows.Find(FormKind::InstMethod));
}

}  // namespace
