// The Modbus setup wizard dialog on the offscreen platform, shown as File > Modbus > Wizard shows it:
// its captions and starting states, the two-masters click that greys the other reset choice, OK that
// writes the chosen map, and Cancel and the close box that change nothing.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "ModbusTableObjects.h"
#include "ModbusWizardView.h"
#include "OffscreenQtApp.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Returns null when the dialog has no child of that name and type.
template <class T>
T* child(QWidget* dialog, const char* name) {
  return dialog->findChild<T*>(QString::fromLatin1(name));
}

// Clicks near the left edge, where a check box or radio button has its indicator; the middle of a
// wide button can lie beyond its caption and miss. The ASSERT leaves just this helper, so the
// calling test goes on after a missing button.
void click(QWidget* dialog, const char* name) {
  auto* button = child<QAbstractButton>(dialog, name);
  ASSERT_NE(nullptr, button) << name;
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

class WizardView : public ::testing::Test {
 protected:
  void SetUp() override {
    frametest::offscreenQtApp();
    // An installed channel with peaks lets the peak-table check pass, so OK is not refused.
    root_->DConfig()->Channel(1)->ChanInstalled(true);
    root_->DMethPkTable()->Channel(1)->TotalPeaks(2);
    root_->DMethod()->Channel(1)->Runtime(63);
    // A marker address: it must survive Cancel and be replaced by OK.
    root_->DMBTable()->Reg(1)->ModbusReg(42);
  }
  // Blocks until the dialog is closed and returns true for OK, false for Cancel or the close box.
  // The callback counts how often the wizard asks its caller to load the table again.
  bool run() {
    return workbench::modbus::RunModbusWizard(*root_, messages_, nullptr, [this] { ++loads_; });
  }
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  frametest::RecordingMessages messages_;
  int loads_ = 0;
};

TEST_F(WizardView, CaptionsStatesAndTwoMasters) {
  // Must be registered before run(), since run() does not return while the dialog is open; the
  // checks in the lambda execute in between.
  frametest::whenModal<workbench::modbus::ModbusWizardView>([](workbench::modbus::ModbusWizardView* d) {
    EXPECT_EQ("Modbus Setup Wizard", d->windowTitle().toStdString());
    struct Control {
      const char* name;
      const char* caption;
      bool checked;
    };
    for (const Control& c : std::vector<Control>{
             {"chkModicon", "MODICON", true},
             {"optDaniel", "FERRIMONT / DANIEL / ENRON / OMNI", false},
             {"optHoldingReg", "Holding Registers", true},
             {"optInputReg", "Input Registers", false},
             {"optCoilStatus", "Coil Status", false},
             {"optInputStatus", "Input Status", false},
             {"optNoCoils", "Don't use coils", true},
             {"chkConfig", "Configuration settings", false},
             {"chkInstStatus", "Instrument Status", false},
             {"chkESTD", "Component ESTD concentrations", false},
             {"chkNorm", "Component Normalized concentrations", false},
             {"chkChromatogram", "Chromatogram", false},
             {"chkRemoteControl", "Remote Control Options (start, stop automation, etc.)", false},
             {"chkRemoteMethod", "Remote Method Control (temperature, pressure setup, etc.)", false},
             {"chkTwoMasters", "Exactly two clients (redundant modbus masters)", false},
             {"optResetOnRead", "\"New analysis data available\" register automatically reset on read out", true},
             {"optNoResetOnRead", "Client resets data \"new data available\" register", false}}) {
      // QAbstractButton is the common base of check boxes and radio buttons, so one loop covers
      // both.
      auto* b = child<QAbstractButton>(d, c.name);
      ASSERT_NE(nullptr, b) << c.name;
      EXPECT_EQ(c.caption, b->text().toStdString());
      EXPECT_EQ(c.checked, b->isChecked()) << c.name;
    }
    EXPECT_EQ("Registers will be used instead", child<QWidget>(d, "optNoCoils")->toolTip().toStdString());
    // Client reset chosen, then two masters: back to reset on read, the other choice greyed.
    click(d, "optNoResetOnRead");
    click(d, "chkTwoMasters");
    EXPECT_TRUE(child<QRadioButton>(d, "optResetOnRead")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(d, "optNoResetOnRead")->isEnabled());
    click(d, "chkTwoMasters");
    EXPECT_TRUE(child<QRadioButton>(d, "optNoResetOnRead")->isEnabled());
    // Unticking enables the client's choice again but does not bring back the earlier selection.
    EXPECT_TRUE(child<QRadioButton>(d, "optResetOnRead")->isChecked());
    // Daniel, coil status, the remote control group.
    click(d, "optDaniel");
    click(d, "optCoilStatus");
    click(d, "chkRemoteControl");
    click(d, "OKButton");
  });
  EXPECT_TRUE(run());
  EXPECT_EQ(1, loads_);
  ASSERT_EQ(1u, messages_.shown.size());
  EXPECT_EQ("Check now the Modbus table on register addresses.", messages_.shown[0].text);
  EXPECT_EQ(1, root_->DMBSettings()->Protocol());
  // Half of the 63 set in SetUp() is 31.5, which goes to 32.
  EXPECT_EQ(32, root_->DMBSettings()->DCSTimeOut());
  const auto first = root_->DMBTable()->Reg(1);
  EXPECT_EQ(0, first->RegType());  // a coil
  EXPECT_EQ(1000, first->ModbusReg());
  // With one installed channel, the row for parameter 95 is row 14; row 15 is the last of the map
  // and row 16 must be off.
  EXPECT_EQ(95, root_->DMBTable()->Reg(14)->ParamID());
  EXPECT_FALSE(root_->DMBTable()->Reg(16)->Enabled());  // 14 + 1 rows
}

TEST_F(WizardView, CancelAndCloseChangeNothing) {
  for (const bool closeBox : {false, true}) {
    frametest::whenModal<workbench::modbus::ModbusWizardView>([closeBox](workbench::modbus::ModbusWizardView* d) {
      // A group is ticked first, so that a wizard which wrote its map despite the cancel would
      // overwrite the marker in row 1.
      click(d, "chkRemoteControl");
      if (closeBox)
        d->close();
      else
        click(d, "CancelButton");
    });
    // The value streamed here tells which of the two ways of closing failed.
    EXPECT_FALSE(run()) << closeBox;
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(42, root_->DMBTable()->Reg(1)->ModbusReg());
  }
}

}  // namespace
