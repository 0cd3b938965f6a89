// The Modbus setup wizard's rules on a real instrument object, without a display: the peak-table
// check and its refusal, the two-masters rule, the choices as options, and OK's clearing and writing.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "ModbusTableObjects.h"
#include "ModbusWizard.h"

#include <gtest/gtest.h>

using workbench::modbus::ModbusWizardPresenter;
using workbench::MsgIcon;

namespace {

// Runs the presenter directly, without its dialog. A test sets up channels with channel(), spoils
// the table and settings with scribble() where it needs to see what OK touches, sets Choices() and
// then calls Ok(). The outcome is read from bOK, the recorded messages and the instrument object.
class WizardRules : public ::testing::Test {
 protected:
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  frametest::RecordingMessages messages_;
  // Built from the two members above, so it has to stay declared after them.
  ModbusWizardPresenter dialog_{*root_, messages_};

  // Sets the three values the peak-table check depends on: a channel is reported when it is
  // installed, not disabled and has no peaks.
  void channel(std::int32_t c, bool installed, bool disabled, std::int16_t peaks) {
    root_->DConfig()->Channel(c)->ChanInstalled(installed);
    root_->DConfig()->Channel(c)->ChanDisabled(disabled);
    root_->DMethPkTable()->Channel(c)->TotalPeaks(peaks);
  }
  ComRef<CModbusRegister> reg(std::int32_t i) { return root_->DMBTable()->Reg(i); }
  // A table that is not the wizard's: every row enabled at address 42, odd settings.
  void scribble() {
    const auto s = root_->DMBSettings();
    // The values up to the time-out differ from what OK writes, so a setting that was not reset is
    // noticed. The last two settings are there to show that OK leaves them alone.
    s->SlaveAddress(9);
    s->SerialTransmissionMode(1);
    s->RealTypeConversion(1);
    s->Protocol(1);
    s->DCSTimeOut(77);
    s->LongTypeConversion(1);
    s->ShiftRegisters(2);
    for (std::int32_t i = 1; i <= 1000; ++i) {
      reg(i)->Enabled(true);
      reg(i)->ModbusReg(42);
      reg(i)->ParamID(7);
      reg(i)->PeakNr(3);
      reg(i)->ParamChan(1);
    }
  }
};

TEST_F(WizardRules, PeakTableCheck) {
  struct Ch {
    bool installed, disabled;
    std::int16_t peaks;
  };
  struct Case {
    const char* name;
    std::array<Ch, 4> channels;
    std::array<bool, 4> marked;
  };
  const Ch none{false, false, 0}, empty{true, false, 0}, full{true, false, 3}, off{true, true, 0};
  for (const Case& c : std::vector<Case>{
           {"no channel used", {none, none, none, none}, {false, false, false, false}},
           {"1 and 3 empty", {empty, full, empty, none}, {true, false, true, false}},
           {"disabled and empty passes", {full, off, none, none}, {false, false, false, false}},
           {"not installed with no peaks", {none, full, none, none}, {false, false, false, false}},
           {"4 empty", {full, full, full, empty}, {false, false, false, true}}}) {
    for (int i = 0; i < 4; ++i) channel(i + 1, c.channels[i].installed, c.channels[i].disabled, c.channels[i].peaks);
    // Starts with all four set, so the check must also clear the marks of good channels, not just
    // set those of empty ones.
    std::array<bool, 4> marked{true, true, true, true};
    const bool passed = dialog_.CheckPeakTables(marked);
    EXPECT_EQ(c.marked, marked) << c.name;
    // The check passes exactly when no channel is marked.
    EXPECT_EQ(c.marked == (std::array<bool, 4>{}), passed) << c.name;
  }
  // Array index 0 is channel 1, so marks at 0 and 2 read "channels 1 3 are"; a single mark
  // switches to "channel 2 is".
  EXPECT_EQ("Method Peak Identification table channels 1 3 are empty.\nSetup Method Peak Identification table first.",
            workbench::modbus::EmptyPeakTablesMessage({true, false, true, false}));
  EXPECT_EQ("Method Peak Identification table channel 2 is empty.\nSetup Method Peak Identification table first.",
            workbench::modbus::EmptyPeakTablesMessage({false, true, false, false}));
}

TEST_F(WizardRules, RefusedOkChangesNothing) {
  channel(1, true, false, 0);
  channel(3, true, false, 0);
  scribble();
  dialog_.Choices().remoteControl = true;
  // Set beforehand, so that the false below must come from the refusal and not from the starting
  // value.
  dialog_.bOK = true;
  dialog_.Ok();
  EXPECT_FALSE(dialog_.bOK);
  ASSERT_EQ(1u, messages_.shown.size());
  EXPECT_EQ(workbench::modbus::EmptyPeakTablesMessage({true, false, true, false}), messages_.shown[0].text);
  EXPECT_EQ("Modbus Wizard", messages_.shown[0].title);
  EXPECT_EQ(MsgIcon::Exclamation, messages_.shown[0].icon);
  EXPECT_EQ(9, root_->DMBSettings()->SlaveAddress());
  EXPECT_EQ(77, root_->DMBSettings()->DCSTimeOut());
  // First, middle and last row still hold the address from scribble(), so the refusal came before
  // any clearing.
  for (std::int32_t i : {1, 500, 1000}) EXPECT_EQ(42, reg(i)->ModbusReg());
}

TEST_F(WizardRules, TwoMastersForcesResetOnRead) {
  auto& c = dialog_.Choices();
  EXPECT_EQ(0, c.reset);
  // 1 means the client resets the register, 0 means reset on read.
  c.reset = 1;
  EXPECT_FALSE(dialog_.Options().ResetOnRead);
  dialog_.TwoMastersClicked(true);
  EXPECT_EQ(0, c.reset);
  EXPECT_FALSE(c.noResetEnabled);
  c.reset = 1;  // whatever the buttons show, two masters reset on read
  EXPECT_TRUE(dialog_.Options().ResetOnRead);
  dialog_.TwoMastersClicked(false);
  EXPECT_TRUE(c.noResetEnabled);
  c.reset = 0;
  dialog_.TwoMastersClicked(true);
  dialog_.TwoMastersClicked(false);
  EXPECT_EQ(0, c.reset);  // the choice stays on reset-on-read after unchecking
}

TEST_F(WizardRules, ChoicesBecomeOptions) {
  auto& c = dialog_.Choices();
  // Options() returns a snapshot, so it is called again after each change, while c is a reference
  // to the live choices.
  workbench::modbus::ModbusWizardOptions o = dialog_.Options();
  // The starting states: Modicon, holding registers, no coils, reset on read, no group.
  EXPECT_FALSE(o.UseDanielProtocol);
  EXPECT_TRUE(o.UseHoldingRegisters);
  EXPECT_TRUE(o.NoCoils);
  EXPECT_FALSE(o.UseCoilStatus);
  EXPECT_TRUE(o.ResetOnRead);
  EXPECT_FALSE(o.IncludeConfig || o.IncludeInstStatus || o.IncludeESTD || o.IncludeNorm || o.IncludeChromatogram ||
               o.IncludeRemoteControl || o.IncludeRemoteMethod || o.TwoMasters);
  c.protocol = 1;
  c.registerKind = 1;
  // Coil kind 0 is coil status and 1 is input status; 1 therefore turns off both NoCoils and
  // UseCoilStatus. The starting state is the third kind, no coils.
  c.coilKind = 1;
  c.estd = c.chromatogram = c.remoteMethod = true;
  o = dialog_.Options();
  EXPECT_TRUE(o.UseDanielProtocol);
  EXPECT_FALSE(o.UseHoldingRegisters);
  EXPECT_FALSE(o.NoCoils);
  EXPECT_FALSE(o.UseCoilStatus);
  EXPECT_TRUE(o.IncludeESTD && o.IncludeChromatogram && o.IncludeRemoteMethod);
  EXPECT_FALSE(o.IncludeNorm || o.IncludeConfig || o.IncludeInstStatus || o.IncludeRemoteControl);
  c.coilKind = 0;
  EXPECT_TRUE(dialog_.Options().UseCoilStatus);
}

// OK after a passed check: settings reset, the rest of the table cleared, the map written.
TEST_F(WizardRules, OkClearsAndWrites) {
  channel(1, true, false, 2);
  channel(2, true, true, 0);  // disabled and empty: passes
  // The expected time-out matches half the run time, with halves going to the even number: 61 / 2
  // = 30.5 gives 30 here, and 63 / 2 = 31.5 gives 32 in the dialog's test.
  root_->DMethod()->Channel(1)->Runtime(61);
  scribble();
  dialog_.Choices().remoteControl = true;
  dialog_.Choices().remoteMethod = true;  // 14 + 2 and 10 + 20 rows with two installed channels
  dialog_.Ok();
  EXPECT_TRUE(dialog_.bOK);
  ASSERT_EQ(1u, messages_.shown.size());
  EXPECT_EQ("Check now the Modbus table on register addresses.", messages_.shown[0].text);
  EXPECT_EQ("Modbus Wizard", messages_.shown[0].title);
  EXPECT_EQ(MsgIcon::Exclamation, messages_.shown[0].icon);
  const auto s = root_->DMBSettings();
  EXPECT_EQ(1, s->SlaveAddress());
  EXPECT_EQ(0, s->SerialTransmissionMode());
  EXPECT_EQ(0, s->RealTypeConversion());
  EXPECT_EQ(0, s->Protocol());
  EXPECT_EQ(30, s->DCSTimeOut());
  // OK does not reset these two: 1 and 2 are still the values from scribble().
  EXPECT_EQ(1, s->LongTypeConversion());
  EXPECT_EQ(2, s->ShiftRegisters());
  // 14 + 2 = 16 remote control rows and 10 + 20 = 30 remote method rows end at row 46; row 47 is
  // the first that must be cleared.
  EXPECT_TRUE(reg(46)->Enabled());
  EXPECT_EQ(11, reg(46)->ParamID());
  // No coils: the commands are holding registers 1000 to 1007, settings from 1008.
  EXPECT_EQ(2, reg(1)->RegType());
  EXPECT_EQ(1008, reg(9)->ModbusReg());
  // Parameter 95 has a row for each installed channel, from row 14 on, so row 15 belongs to
  // channel 2.
  EXPECT_EQ(95, reg(15)->ParamID());
  EXPECT_EQ(2, reg(15)->ParamChan());  // for the disabled channel 2 too
  for (std::int32_t i : {47, 500, 1000}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(reg(i)->Enabled());
    EXPECT_EQ(0, reg(i)->ModbusReg());
    EXPECT_EQ(0, reg(i)->ParamID());
    EXPECT_EQ(0, reg(i)->PeakNr());
    EXPECT_EQ(0, reg(i)->ParamChan());
  }
}

TEST_F(WizardRules, NoGroupStillResetsAndWritesTheSettings) {
  // Half of 60 gives the time-out of 30 expected below, well away from the 77 of scribble().
  root_->DMethod()->Channel(1)->Runtime(60);
  scribble();
  dialog_.Choices().protocol = 1;
  dialog_.Ok();
  EXPECT_TRUE(dialog_.bOK);
  EXPECT_EQ(30, root_->DMBSettings()->DCSTimeOut());
  EXPECT_EQ(1, root_->DMBSettings()->Protocol());
  // ASSERT stops at the first row still enabled instead of reporting up to 1000 failures.
  for (std::int32_t i = 1; i <= 1000; ++i) ASSERT_FALSE(reg(i)->Enabled()) << i;
}

// NoticesOf() turns a map result into messages without needing an instrument. A failed group and
// cut rows are independent: each adds its own notice, and with both the failure comes first.
TEST(WizardNotices, FailureAndCut) {
  workbench::modbus::MapResult none, failed, cut, both;
  failed.failedGroup = both.failedGroup = "Concentration";
  failed.failure = both.failure = "no register row 12";
  cut.rowsCut = both.rowsCut = 7;
  const std::string stopped =
      "The Modbus wizard stopped in the group \"Concentration\": no register row 12. The rows written so far are kept.";
  const std::string cutText = "The Modbus map was cut at row 1000: 7 rows did not fit.";
  struct Case {
    const workbench::modbus::MapResult* result;
    std::vector<std::string> texts;
  };
  for (const Case& c : std::vector<Case>{{&none, {}}, {&failed, {stopped}}, {&cut, {cutText}}, {&both, {stopped, cutText}}}) {
    std::vector<std::string> texts;
    for (const auto& n : workbench::modbus::NoticesOf(*c.result)) texts.push_back(n.text);
    EXPECT_EQ(c.texts, texts);
  }
  EXPECT_EQ(MsgIcon::Critical, workbench::modbus::NoticesOf(failed)[0].icon);
}

TEST_F(WizardRules, AMapPastTheTableIsCutAndReported) {
  // 4 channels with 29 peaks make 116 peaks; at three rows each they give the 348 peak rows
  // counted below.
  for (std::int32_t c = 1; c <= 4; ++c) channel(c, true, false, 29);
  root_->DConfig()->MaxDigitalInputs(16);
  root_->DConfig()->MaxAnalogInputs(6);
  const auto app = root_->DAppl();
  app->MetTotalComps(100);
  // Spreads the components evenly over groups 1 to 10: n = 9 gets group 10, n = 10 gets group 1.
  for (std::int32_t n = 1; n <= 100; ++n) app->NormComp(n)->GroupNr(static_cast<std::int16_t>(1 + n % 10));
  auto& c = dialog_.Choices();
  c.config = c.instStatus = c.estd = c.norm = c.chromatogram = c.remoteControl = c.remoteMethod = true;
  dialog_.Ok();
  // 18 remote control, 50 remote method, 12 configuration, 22 status, 4 chromatogram, 916 concentration
  // (348 peak rows, 500 component rows), 103 energy metering: 1125 rows.
  EXPECT_TRUE(dialog_.bOK);
  // A cut map still counts as success: the cut is reported first, with 1125 - 1000 = 125 rows, and
  // the usual closing message follows.
  ASSERT_EQ(2u, messages_.shown.size());
  EXPECT_EQ("The Modbus map was cut at row 1000: 125 rows did not fit.", messages_.shown[0].text);
  EXPECT_EQ("Check now the Modbus table on register addresses.", messages_.shown[1].text);
  EXPECT_TRUE(reg(1000)->Enabled());
}

}  // namespace
