// The instrument setup window's logic on a real InstrumentLink root, without a display: the one
// validation message with its focused field, the live pressure-program recalculation, the fill
// and write-back by configuration and run mode, the key filter, the status marks and lock, the
// research mode's direct commands, closing, and the method as text.
#include "InstrumentSetup.h"
#include "MethodText.h"
#include "SetupTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace workbench;
using namespace workbench::method;
using methodtest::QueuedEvent;
using methodtest::SetupKit;

// Stands in for the Qt window and records what the logic asks of it: how often to redraw, and
// which field of which channel to focus.
struct RecordingView : SetupPort {
  int refreshes = 0;
  std::vector<std::pair<Field, int>> focus;
  void Refresh() override { ++refreshes; }
  void Focus(Field field, int channel) override { focus.emplace_back(field, channel); }
};

// The logic without Qt: kit, recording view and presenter, brought up in the order in which the
// window uses them. setup comes last and is destroyed first, since it holds the view and the kit's
// ports.
struct Window {
  SetupKit kit;
  RecordingView view;
  std::unique_ptr<InstrumentSetup> setup;

  // The before hook changes the configuration or method ahead of the fill, so the form starts from
  // those values. What a test changes in the instrument afterwards reaches the form only with
  // another fill or status update.
  explicit Window(std::int32_t runMode = armControl, bool psi = false,
                  const std::function<void(SetupKit&)>& before = nullptr)
      : kit(runMode, psi) {
    if (before) before(kit);
    setup = std::make_unique<InstrumentSetup>(kit.ports());
    setup->setView(&view);
    // The controls are laid out for configuration and run mode first; SetMethodSettings then puts
    // the method's values into them.
    setup->InitControls();
    setup->SetMethodSettings();
  }
  // Channels count from 1 here, in the instrument as in the form, unlike the zero-based control
  // names of the Qt window.
  ComRef<CChannelMethod> ch(int n) const { return kit.root->DMethod()->Channel(n); }
  ComRef<CChannelConfig> cfg(int n) const { return kit.root->DConfig()->Channel(n); }
  const ChannelForm& form(int n) const { return setup->Form().channel(n); }
  // Replaces the field's whole text in one edit, so there are no intermediate states as with typed
  // keys. Fields of the common tab take channel 0.
  void type(Field field, int channel, const std::string& text) { setup->Edit(field, channel, text); }
};

// ---- validation ---------------------------------------------------------------------------

struct Typed {
  // One edit of a case; the edits of a case are applied in the order listed.
  Field field;
  int channel;
  const char* text;
};

// One set of edits and the single message expected for it. focusChannel is compared only for
// fields that belong to a channel.
struct ValidationCase {
  const char* name;
  bool psi;
  std::vector<Typed> typed;
  std::string message;
  Field focus;
  int focusChannel;
};

// One message is shown however many fields are wrong. The check for numbers goes first and, if it
// fails, decides alone; the range check follows. Within both, a later finding replaces an earlier
// one. In the number check a channel's error replaces a common one, in the range check the common
// sample time replaces a channel's error.
TEST(InstrumentSetupValidation, OneMessageItsTextAndItsFocusedField) {
  const std::string lf = "\n";
  // The unedited channel 1 holds 600 s run time, 60 s initial time and 100 to 200 at 50 per minute
  // in kPa. A run time of 150 thus leaves 150 - 60 - 120 = -30 s and fails. An initial time of 700
  // breaks its own limit of 600 too, but the final-time result replaces that message. A rise of
  // 350 is a multiple of 50 and fails on its range alone.
  const std::vector<ValidationCase> cases = {
      {"1 run time 0 on channel 2", false, {{Field::RunTime, 2, "0"}},
       "Invalid Run-Time on channel 2." + lf + "Enter a value between 1 and 600", Field::RunTime, 2},
      {"2 injection time", false, {{Field::InjTime, 1, "1001"}},
       "Invalid Injection-Time on channel 1." + lf + "Enter a value between 0 and 1000", Field::InjTime, 1},
      {"3 backflush beyond the run time", false, {{Field::BFTime, 1, "601"}},
       "Invalid Backflush-Time on channel 1." + lf + "Enter a value between 0 and 600", Field::BFTime, 1},
      {"4 column temperature, its maximum in general format", false, {{Field::ColTemp, 2, "151"}},
       "Invalid Column-Temperature on channel 2." + lf + "Enter a value between 30 and 150.5", Field::ColTemp, 2},
      {"5 injector temperature", false, {{Field::InjTemp, 1, "111"}},
       "Invalid Injector-Temperature on channel 1." + lf + "Enter a value between 30 and 110", Field::InjTemp, 1},
      {"6 sample line temperature", false, {{Field::SampInletTemp, 0, "29"}},
       "Invalid Sample Inlet Temperature." + lf + "Enter a value between 30 and 110", Field::SampInletTemp, 0},
      {"7 initial pressure, kPa", false, {{Field::InitP, 2, "49"}},
       "Invalid Initial-Pressure on channel 2." + lf + "Enter a value between 50 and 350", Field::InitP, 2},
      {"7 initial pressure, psi", true, {{Field::InitP, 2, "51"}},
       "Invalid Initial-Pressure on channel 2." + lf + "Enter a value between 7 and 50", Field::InitP, 2},
      {"8 final pressure, kPa, from the stored initial pressure", false, {{Field::FinalP, 1, "400"}},
       "Invalid Final-Pressure on channel 1." + lf + "Enter a value between 100 and 350", Field::FinalP, 1},
      {"8 final pressure, psi", true, {{Field::FinalP, 1, "55"}},
       "Invalid Final-Pressure on channel 1." + lf + "Enter a value between 10 and 50", Field::FinalP, 1},
      {"9 initial time", false, {{Field::InitTime, 1, "-1"}},
       "Invalid Initial-Pressure-Time on channel 1." + lf + "Enter a value between 0 and 600", Field::InitTime, 1},
      {"10 pressure rise, kPa", false, {{Field::Rise, 1, "350"}},
       "Invalid Pressure-Rise on channel 1." + lf + "Enter a value between 0 and 300", Field::Rise, 1},
      {"10 pressure rise, psi", true, {{Field::Rise, 1, "45"}},
       "Invalid Pressure-Rise on channel 1." + lf + "Enter a value between 0 and 40", Field::Rise, 1},
      {"11 rise step, kPa", false, {{Field::Rise, 1, "75"}},
       "Invalid Pressure-Rise-Step on channel 1." + lf + "Value must be steps of 50", Field::Rise, 1},
      {"11 rise step, psi", true, {{Field::Rise, 1, "7"}},
       "Invalid Pressure-Rise-Step on channel 1." + lf + "Value must be steps of 5", Field::Rise, 1},
      {"12 sample time 300, no channel", false, {{Field::SampleTime, 0, "300"}},
       "Invalid Sample-Time." + lf + "Enter a value between 0 and 255", Field::SampleTime, 0},
      {"13 final pressure equal to the initial", false, {{Field::FinalP, 1, "100"}},
       "Invalid Final Pressure Time on channel 1." + lf + "Modify Initial or Final Pressure.", Field::FinalP, 1},
      {"14 no time left at the final pressure", false, {{Field::RunTime, 1, "150"}},
       "Invalid FinalTime on channel 1. Modify RunTime, InitialTime, FinalPressure or Pressure Rise.",
       Field::InitTime, 1},
      {"15 stabilizing time", false, {{Field::StabilizingTime, 0, "61"}},
       "Invalid Stabilizing Time." + lf + "Enter a value between 0 and 60", Field::StabilizingTime, 0},
      {"16 invert begin beyond the run time", false, {{Field::StartTime, 1, "601"}},
       "Invalid Invert-signal begin time on channel 1." + lf + "Enter a value between 0 and 600", Field::StartTime, 1},
      {"17 invert begin 10, end 5", false, {{Field::StartTime, 1, "10"}, {Field::StopTime, 1, "5"}},
       "Invalid Invert-signal end time on channel 1." + lf + "Enter a value between 10 and 600", Field::StopTime, 1},
      {"17 the begin in general format", false, {{Field::StartTime, 1, "2.5"}, {Field::StopTime, 1, "1"}},
       "Invalid Invert-signal end time on channel 1." + lf + "Enter a value between 2.5 and 600", Field::StopTime, 1},
      // The numeric check: no number reaches the library's check.
      {"4 from the numeric check: empty column temperature", false, {{Field::ColTemp, 1, ""}},
       "Invalid Column-Temperature on channel 1." + lf + "Enter a value between 30 and 150.5", Field::ColTemp, 1},
      {"1 from the numeric check: a partial number", false, {{Field::RunTime, 1, "60s"}},
       "Invalid Run-Time on channel 1." + lf + "Enter a value between 1 and 600", Field::RunTime, 1},
      {"12 from the numeric check: blanks only", false, {{Field::SampleTime, 0, "  "}},
       "Invalid Sample-Time." + lf + "Enter a value between 0 and 255", Field::SampleTime, 0},
      {"a number beyond 32 bits is refused, not taken as 0", false, {{Field::InjTime, 1, "9e9"}},
       "Invalid Injection-Time on channel 1." + lf + "Enter a value between 0 and 1000", Field::InjTime, 1},
      // Precedence.
      {"run time 700 on channel 1 and sample time 300: the sample time only", false,
       {{Field::RunTime, 1, "700"}, {Field::SampleTime, 0, "300"}},
       "Invalid Sample-Time." + lf + "Enter a value between 0 and 255", Field::SampleTime, 0},
      {"a later channel replaces an earlier one", false, {{Field::InjTime, 1, "1001"}, {Field::RunTime, 2, "0"}},
       "Invalid Run-Time on channel 2." + lf + "Enter a value between 1 and 600", Field::RunTime, 2},
      {"the numeric check goes before the range check", false, {{Field::RunTime, 2, "0"}, {Field::ColTemp, 1, "x"}},
       "Invalid Column-Temperature on channel 1." + lf + "Enter a value between 30 and 150.5", Field::ColTemp, 1},
      {"within a channel the last field in write-back order", false, {{Field::RunTime, 1, "x"}, {Field::ColTemp, 1, "x"}},
       "Invalid Run-Time on channel 1." + lf + "Enter a value between 1 and 600", Field::RunTime, 1},
      {"a channel error replaces a common one", false, {{Field::SampleTime, 0, "x"}, {Field::InjTime, 2, "x"}},
       "Invalid Injection-Time on channel 2." + lf + "Enter a value between 0 and 1000", Field::InjTime, 2},
      {"the final-time result replaces an earlier error of its channel", false,
       {{Field::InitTime, 1, "700"}},
       "Invalid FinalTime on channel 1. Modify RunTime, InitialTime, FinalPressure or Pressure Rise.",
       Field::InitTime, 1},
  };
  for (const ValidationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A window and an instrument of their own for each case, so stored values and recorded
    // messages do not carry over.
    Window w(armControl, c.psi);
    // The edits themselves show no message; the one counted below comes from the validation.
    for (const Typed& t : c.typed) w.type(t.field, t.channel, t.text);
    EXPECT_FALSE(w.setup->ValidateMethodSettings());
    ASSERT_EQ(1u, w.kit.messages.shown.size());
    EXPECT_EQ(c.message, w.kit.messages.shown[0].text);
    EXPECT_EQ("Quorvane", w.kit.messages.shown[0].title);
    EXPECT_EQ(MsgIcon::Exclamation, w.kit.messages.shown[0].icon);
    EXPECT_EQ(MsgButtons::OK, w.kit.messages.shown[0].buttons);
    // The focus is requested once, for the field the message is about, even where several fields
    // are wrong.
    ASSERT_EQ(1u, w.view.focus.size());
    EXPECT_EQ(c.focus, w.view.focus[0].first);
    if (IsChannelField(c.focus)) {
      EXPECT_EQ(c.focusChannel, w.view.focus[0].second);
    }
    // A refused method must not have queued an event for the instrument.
    EXPECT_TRUE(w.kit.events.empty());
  }
}

// Whole-number fields round halves to even, so 90.5 becomes 90 and 121.5 becomes 122, and blanks
// around a number are ignored.
TEST(InstrumentSetupValidation, AValidFormIsStoredWithoutAMessage) {
  Window w;
  w.type(Field::ColTemp, 1, "90.5");  // rounded half to even
  w.type(Field::InjTime, 2, "121.5");
  w.type(Field::SampleTime, 0, " 45 ");
  EXPECT_TRUE(w.setup->ValidateMethodSettings());
  EXPECT_TRUE(w.kit.messages.shown.empty());
  EXPECT_TRUE(w.view.focus.empty());
  EXPECT_EQ(90, w.ch(1)->ColTemp());
  EXPECT_EQ(122, w.ch(2)->InjTime());
  EXPECT_EQ(45, w.kit.root->DMethod()->SamplingTime());
}

// Fields are stored one by one. The empty one is skipped and leaves the stored 80 in place, while
// the 250 beside it is written although the validation as a whole fails.
TEST(InstrumentSetupValidation, ANonNumericFieldKeepsItsValueAndTheOthersAreStored) {
  Window w;
  w.type(Field::ColTemp, 1, "");
  w.type(Field::InjTime, 1, "250");
  EXPECT_FALSE(w.setup->ValidateMethodSettings());
  EXPECT_EQ(80, w.ch(1)->ColTemp());
  EXPECT_EQ(250, w.ch(1)->InjTime());
  // The window keeps what was typed.
  EXPECT_EQ("", w.form(1).colTemp.text);
}

// Both the empty temperature and the run time of 0 would be refused on a channel in use. On a
// disabled one they raise no message, but its numeric fields are still written, the 0 included.
TEST(InstrumentSetupValidation, AnUnusedChannelIsWrittenButNeverReported) {
  // Disabling in the hook, ahead of the fill, is what hides the channel's tab.
  Window w(armControl, false, [](SetupKit& k) { k.root->DConfig()->Channel(2)->ChanDisabled(true); });
  EXPECT_FALSE(w.form(2).tabVisible);
  EXPECT_TRUE(w.form(1).tabVisible);
  w.type(Field::ColTemp, 2, "");
  w.type(Field::RunTime, 2, "0");
  w.type(Field::InjTime, 2, "77");
  EXPECT_TRUE(w.setup->ValidateMethodSettings());
  EXPECT_TRUE(w.kit.messages.shown.empty());
  EXPECT_EQ(0, w.ch(2)->Runtime());
  EXPECT_EQ(77, w.ch(2)->InjTime());
}

// ---- pressure program ----------------------------------------------------------------------

TEST(InstrumentSetupPressureProgram, TheFinalTimeWhileTyping) {
  // A set of edits and the state of channel 1's final-time label after the last of them.
  struct Case {
    const char* name;
    bool psi;
    std::vector<Typed> typed;
    // With a caption given the whole text must match, and contains is left empty, which find
    // accepts in whatever text it searches.
    std::string caption;  // "" : only `contains` is checked
    const char* contains;
    TextColour colour;
    // The label grows to the left for an error and keeps its right edge: 2040 + 2640 and 1200 +
    // 3480 both end at 4680.
    std::int32_t left, width;
  };
  const std::string lf = "\n";
  // A run time of 500 gives 500 - 60 - 120 = 320. In psi, 10 to 20 at 5 per minute is again a ramp
  // of two minutes, hence 420. In the column temperature case the wrong temperature comes first,
  // but the label reports it only when the rise, a field of the program, is edited.
  const std::vector<Case> cases = {
      {"kPa 600 s, 100 for 60 s, 50/min to 200", false, {{Field::Rise, 1, "50"}}, "420  sec", "", TextColour::ButtonText,
       2040, 2640},
      {"the run time enters it", false, {{Field::RunTime, 1, "500"}}, "320  sec", "", TextColour::ButtonText, 2040, 2640},
      {"psi 10 to 20 at 5/min", true, {{Field::FinalP, 1, "20"}}, "420  sec", "", TextColour::ButtonText, 2040, 2640},
      {"final equal to initial", false, {{Field::FinalP, 1, "100"}},
       "Invalid Final Pressure Time on channel 1." + lf + "Modify Initial or Final Pressure.", "", TextColour::DarkRed,
       1200, 3480},
      {"rise 75", false, {{Field::Rise, 1, "75"}}, "", "Value must be steps of 50", TextColour::DarkRed, 1200, 3480},
      {"any error of the channel: column temperature", false, {{Field::ColTemp, 1, "160"}, {Field::Rise, 1, "100"}},
       "Invalid Column-Temperature on channel 1." + lf + "Enter a value between 30 and 150.5", "",
       TextColour::DarkRed, 1200, 3480},
      {"a non-numeric field of the channel", false, {{Field::InjTime, 1, "x"}, {Field::Rise, 1, "100"}}, "",
       "Invalid Injection-Time on channel 1.", TextColour::DarkRed, 1200, 3480},
      {"psi: the initial pressure range 7 to 50", true, {{Field::InitP, 1, "6"}}, "", "between 7 and 50",
       TextColour::DarkRed, 1200, 3480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(armControl, c.psi);
    // Building and filling the window may already have refreshed the view, so only the growth from
    // here on counts.
    const int before = w.view.refreshes;
    for (const Typed& t : c.typed) w.type(t.field, t.channel, t.text);
    const FinalTimeLabel& label = w.form(1).egc.finalTime;
    if (!c.caption.empty()) {
      EXPECT_EQ(c.caption, label.caption);
    }
    EXPECT_NE(std::string::npos, label.caption.find(c.contains)) << label.caption;
    EXPECT_EQ(c.colour, label.colour);
    EXPECT_EQ(c.left, label.left);
    EXPECT_EQ(c.width, label.width);
    // The new caption has to be announced to the view, otherwise the window would go on showing
    // the old one.
    EXPECT_GT(w.view.refreshes, before);
    // While the user types, an error appears in the label only; the message box is left to the
    // validation.
    EXPECT_TRUE(w.kit.messages.shown.empty());
  }
}

// An unfinished entry such as "-" must not disturb the label: the last result stays until the
// field holds a number again.
TEST(InstrumentSetupPressureProgram, ANonNumericChangeOrAnotherFieldDoesNothing) {
  Window w;
  // A valid edit of a program field is written to the method at once. No write-back is called in
  // this test, so the 100 found in the method below can only come from here.
  w.type(Field::Rise, 1, "100");
  const std::string shown = w.form(1).egc.finalTime.caption;
  ASSERT_EQ("480  sec", shown);
  // An empty field, a number with a trailing letter and a lone sign: none of the three is a
  // number, so there is no recalculation.
  for (const char* text : {"", "1x", "-"}) {
    w.type(Field::Rise, 1, text);
    EXPECT_EQ(shown, w.form(1).egc.finalTime.caption) << text;
  }
  EXPECT_EQ(100, w.ch(1)->EgcRiseP());  // nothing written either
  w.type(Field::ColTemp, 1, "200");     // not a field of the program
  EXPECT_EQ(shown, w.form(1).egc.finalTime.caption);
}

// Switching the mode changes the form only. The method still says programmed until the write-back
// at the end of the test.
TEST(InstrumentSetupPressureProgram, StaticHidesTheProgramAndProgrammedRecalculatesAtOnce) {
  Window w;
  ASSERT_TRUE(w.form(1).egc.programmedFieldsVisible);
  w.setup->ClickStatic(1);
  // A reference into the form, so the checks after the later clicks read its state at that time.
  const PressureProgramForm& egc = w.form(1).egc;
  EXPECT_EQ("", egc.finalTime.caption);
  EXPECT_FALSE(egc.programmedFieldsVisible);
  EXPECT_FALSE(egc.initTime.visible);
  EXPECT_FALSE(egc.rise.visible);
  EXPECT_FALSE(egc.finalP.visible);
  EXPECT_TRUE(egc.initP.visible);
  EXPECT_TRUE(w.ch(1)->EgcProgrammed());  // reaches the method at the next write-back
  // The rise is hidden in static mode, but its text is kept. It gives no caption now and enters
  // the result when the program is switched on again: 600 - 60 - 60 = 480.
  w.type(Field::Rise, 1, "100");
  EXPECT_EQ("", egc.finalTime.caption);
  w.setup->ClickProgrammed(1);
  EXPECT_EQ("480  sec", egc.finalTime.caption);
  EXPECT_TRUE(egc.programmedFieldsVisible);
  EXPECT_TRUE(egc.rise.visible);

  w.setup->ClickStatic(1);
  std::int32_t channel = 0;
  // Writes channel 1 alone. The result 0 goes with a channel that has no error to report.
  EXPECT_EQ(0, w.setup->GetChannelFromForm(1, channel));
  EXPECT_FALSE(w.ch(1)->EgcProgrammed());
}

// The fill judges the stored program by the same rules as typing, but only displays the outcome.
// Its caption has one blank before "sec", unlike the two after an edit.
TEST(InstrumentSetupPressureProgram, TheFillShowsAStoredProgramAndTheReasonAnImpossibleOneFails) {
  Window valid;
  EXPECT_EQ("420 sec", valid.form(1).egc.finalTime.caption);
  EXPECT_EQ(TextColour::ButtonText, valid.form(1).egc.finalTime.colour);
  EXPECT_EQ("", valid.form(2).egc.finalTime.caption);  // static
  EXPECT_EQ("kPa", valid.form(1).egc.pressureUnit);
  EXPECT_EQ("kPa/min", valid.form(1).egc.riseUnit);

  // 150 - 60 - 120 leaves -30 s at the final pressure, so the label has to show the reason instead
  // of a time.
  Window impossible(armControl, false, [](SetupKit& k) { k.root->DMethod()->Channel(1)->Runtime(150); });
  const FinalTimeLabel& label = impossible.form(1).egc.finalTime;
  EXPECT_EQ("Invalid FinalTime on channel 1. Modify RunTime, InitialTime, FinalPressure or Pressure Rise.",
            label.caption);
  EXPECT_EQ(TextColour::DarkRed, label.colour);
  EXPECT_EQ(1200, label.left);
  EXPECT_EQ(150, impossible.ch(1)->Runtime());  // the fill writes nothing

  // The units come from the configuration and are set for the static channel 2 as well.
  Window psi(armControl, true);
  EXPECT_EQ("PSI", psi.form(2).egc.pressureUnit);
  EXPECT_EQ("PSI/min", psi.form(2).egc.riseUnit);
}

// ---- fill and write-back -------------------------------------------------------------------

TEST(InstrumentSetupFill, ADmdChannelIsShownAsTransferAndWrittenBackWithItsOverrides) {
  // Stores a sensitivity of 3 and the detector off, so that the DMD's forced 0 and its own use of
  // the detector flag can be told from values merely left alone.
  Window w(armControl, false, [](SetupKit& k) {
    k.root->DConfig()->Channel(2)->DetectorType(edsDetector_DMD);
    k.root->DMethod()->Channel(2)->DetectorOn(false);
    k.root->DMethod()->Channel(2)->Sensitivity(3);
  });
  // Refers to the form of channel 2 as the fill left it; these checks come before the first
  // write-back.
  const ChannelForm& dmd = w.form(2);
  EXPECT_EQ("Transfer temperature:", dmd.colTempCaption);
  EXPECT_EQ(DetectorKind::DMD, dmd.detector);
  EXPECT_FALSE(dmd.detectorOn);  // "Tuning"
  EXPECT_EQ("0", dmd.injTime.text);
  EXPECT_FALSE(dmd.injTime.enabled);
  EXPECT_FALSE(dmd.invert.checked);
  EXPECT_FALSE(dmd.invert.enabled);
  EXPECT_FALSE(dmd.startTime.enabled);
  EXPECT_FALSE(dmd.stopTime.enabled);
  EXPECT_FALSE(dmd.limitCheck.checked);
  EXPECT_FALSE(dmd.limitCheck.enabled);
  // The stored 3 is not shown: a DMD channel has no choice of sensitivity, and the 0 forced here
  // reaches the method with the write-back.
  EXPECT_EQ(0, dmd.sensitivity);
  EXPECT_FALSE(dmd.sensitivityEnabled);
  EXPECT_EQ("-", dmd.carrierGas);
  // Channel 1 keeps the TCD layout.
  EXPECT_EQ("Column temperature:", w.form(1).colTempCaption);
  EXPECT_EQ("Helium", w.form(1).carrierGas);
  EXPECT_TRUE(w.form(1).invert.enabled);

  // The forced values pass validation and replace what the method held, while the detector flag
  // keeps the state chosen as "Tuning".
  EXPECT_TRUE(w.setup->ValidateMethodSettings());
  const auto cm = w.ch(2);
  EXPECT_EQ(0, cm->InjTime());
  EXPECT_FALSE(cm->InvertSignal());
  EXPECT_FALSE(cm->LimitCheckON());
  EXPECT_EQ(0, cm->Sensitivity());
  EXPECT_FALSE(cm->DetectorOn());
  // Sets the form only; the method follows with the GetChannelFromForm below.
  w.setup->SetDetectorOn(2, true);  // "Analysis"
  std::int32_t channel = 0;
  w.setup->GetChannelFromForm(2, channel);
  EXPECT_TRUE(cm->DetectorOn());
}

// Both channels get the same click. Channel 1 stores it, while channel 2, whose detector is
// neither TCD nor DMD, keeps the value it had.
TEST(InstrumentSetupFill, OnlyTcdAndDmdDetectorsCarryTheDetectorState) {
  Window w(armControl, false, [](SetupKit& k) { k.root->DConfig()->Channel(2)->DetectorType(edsDetector_OTHER); });
  w.setup->SetDetectorOn(1, false);
  w.setup->SetDetectorOn(2, false);
  std::int32_t channel = 0;
  w.setup->GetMethodFromForm(channel);
  EXPECT_FALSE(w.ch(1)->DetectorOn());
  EXPECT_TRUE(w.ch(2)->DetectorOn());
}

TEST(InstrumentSetupFill, ConfigurationAndRunModeDecideWhatIsShownAndStored) {
  // before prepares the instrument ahead of the fill, act edits the form, and check looks at form
  // and method after the write-back.
  struct Case {
    const char* name;
    std::int32_t runMode;
    std::function<void(SetupKit&)> before;
    std::function<void(Window&)> act;
    std::function<void(Window&)> check;
  };
  // Field by field the cases differ in what a control that is not available stores: a fixed value,
  // the old value or the typed one.
  const std::vector<Case> cases = {
      {"no heated inlet: n/a, disabled, 30 stored", armControl,
       [](SetupKit& k) { k.root->DConfig()->HeatedSampleInlet(false); }, nullptr,
       [](Window& w) {
         EXPECT_EQ("n/a", w.setup->Form().common.sampInletTemp.text);
         EXPECT_FALSE(w.setup->Form().common.sampInletTemp.enabled);
         // Without a heated inlet the text is "n/a", so a fixed 30 is stored in place of the 60
         // the method had.
         EXPECT_EQ(30, w.kit.root->DMethod()->SampleInletTemp());
       }},
      {"no injector heating or backflush: n/a, disabled, the stored values stay", armControl,
       [](SetupKit& k) {
         k.root->DConfig()->Channel(1)->InjHeatEnabled(false);
         k.root->DConfig()->Channel(1)->BackflushEnabled(false);
         // The 5 and the -3 lie outside the limits for these fields. They show that a disabled
         // field leaves the method alone instead of correcting or replacing its value.
         k.root->DMethod()->Channel(1)->InjTemp(5);
         k.root->DMethod()->Channel(1)->BFTime(-3);
       },
       nullptr,
       [](Window& w) {
         EXPECT_EQ("n/a", w.form(1).injTemp.text);
         EXPECT_FALSE(w.form(1).injTemp.enabled);
         EXPECT_EQ("n/a", w.form(1).bfTime.text);
         EXPECT_FALSE(w.form(1).bfTime.enabled);
         EXPECT_EQ(5, w.ch(1)->InjTemp());
         EXPECT_EQ(-3.0, w.ch(1)->BFTime());
       }},
      {"outside research the timings are fixed at 120, 40, 40", armControl,
       [](SetupKit& k) {
         // Each value differs from what is stored in the end, so the check shows that the
         // write-back replaces them, not that they happened to fit.
         k.root->DMethod()->PressurizingTime(500);
         k.root->DMethod()->EquilibrationTime(60);
         k.root->DMethod()->PostPumpDelayTime(70);
         k.root->DMethod()->Channel(1)->PostSwitchValveDelayTime(99);
       },
       nullptr,
       [](Window& w) {
         EXPECT_FALSE(w.setup->Form().common.debugVisible);
         EXPECT_FALSE(w.form(1).debugVisible);
         EXPECT_FALSE(w.setup->Form().common.controlVisible);
         EXPECT_EQ(120, w.kit.root->DMethod()->PressurizingTime());
         EXPECT_EQ(40, w.kit.root->DMethod()->EquilibrationTime());
         EXPECT_EQ(40, w.kit.root->DMethod()->PostPumpDelayTime());
         // The valve delay of the channel is not among the fixed timings; it is hidden outside
         // research but keeps its 99.
         EXPECT_EQ(99, w.ch(1)->PostSwitchValveDelayTime());
       }},
      {"research: the DEBUG times as typed, a non-numeric one skipped", armResearch,
       [](SetupKit& k) { k.root->DMethod()->EquilibrationTime(60); }, [](Window& w) {
         w.type(Field::PressTime, 0, "250");
         // A debug time that is no number is left out and the stored 60 remains. The write-back
         // still returns 0, so it does not count as an error.
         w.type(Field::EquilTime, 0, "x");
         w.type(Field::PostValveDelay, 1, "55");
       },
       [](Window& w) {
         EXPECT_TRUE(w.setup->Form().common.debugVisible);
         // Checked on channel 3, which is not in use here: the debug frame depends on the run mode
         // and not on the channel's state.
         EXPECT_TRUE(w.form(3).debugVisible);
         EXPECT_TRUE(w.setup->Form().common.controlVisible);
         EXPECT_EQ(250, w.kit.root->DMethod()->PressurizingTime());
         EXPECT_EQ(60, w.kit.root->DMethod()->EquilibrationTime());
         EXPECT_EQ(55, w.ch(1)->PostSwitchValveDelayTime());
       }},
      {"firmware without the invert window: caption, hidden times written back unchanged", armControl,
       [](SetupKit& k) {
         k.root->DConfig()->InstrInfo()->MPUFirmware(methodtest::kFirmwareWithoutInvertWindow);
         // In binary the sum is slightly more than 0.3. Writing the displayed "0.3" back would
         // change the stored number.
         k.root->DMethod()->Channel(1)->StartTime(0.1 + 0.2);  // shown as "0.3"
         k.root->DMethod()->Channel(1)->StopTime(20.0);
       },
       nullptr,
       [](Window& w) {
         EXPECT_EQ("Invert Signal", w.form(1).invert.caption);
         EXPECT_FALSE(w.form(1).invertTimesVisible);
         EXPECT_EQ("0.3", w.form(1).startTime.text);
         // An exact comparison on purpose: a tolerance would hide that the value had gone through
         // its shortened text.
         EXPECT_EQ(0.1 + 0.2, w.ch(1)->StartTime());
         EXPECT_EQ(20.0, w.ch(1)->StopTime());
       }},
      {"firmware with the invert window", armControl, nullptr, nullptr,
       [](Window& w) {
         EXPECT_EQ("Invert signal      from", w.form(1).invert.caption);
         EXPECT_TRUE(w.form(1).invertTimesVisible);
       }},
      {"the common tab's configuration values", armControl, nullptr, nullptr,
       [](Window& w) {
         EXPECT_EQ("Enabled", w.setup->Form().common.continuousFlow);
         EXPECT_EQ("3", w.setup->Form().common.flushCycles);
         EXPECT_EQ("Disabled", w.setup->Form().common.peakSimulation);
         EXPECT_EQ("Natural gas", w.form(1).description);
         EXPECT_EQ("20", w.form(1).bfTime.text);
       }},
  };
  // The kit, the form and the recorders are new for each case, since the cases change the
  // configuration itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(c.runMode, false, c.before);
    // act is empty for the cases that check the plain fill and write-back.
    if (c.act) c.act(w);
    std::int32_t channel = 0;
    EXPECT_EQ(0, w.setup->GetMethodFromForm(channel));
    c.check(w);
  }
}

// Inverting the signal works with both firmware versions. Only the time window depends on it, so
// without the window the box can be ticked while its two times stay disabled.
TEST(InstrumentSetupFill, TheInvertCheckBoxEnablesItsTimesWhenTheFirmwareHasTheWindow) {
  for (const double firmware : {methodtest::kFirmwareWithInvertWindow, methodtest::kFirmwareWithoutInvertWindow}) {
    SCOPED_TRACE(firmware);
    // Comparing doubles for equality is fine here, because the value is one of these same two
    // constants.
    const bool window = firmware == methodtest::kFirmwareWithInvertWindow;
    Window w(armControl, false, [firmware](SetupKit& k) {
      k.root->DConfig()->InstrInfo()->MPUFirmware(firmware);
      // Starts with inversion off, so that the first click is a real change and the times are
      // disabled at the outset.
      k.root->DMethod()->Channel(1)->InvertSignal(false);
    });
    EXPECT_FALSE(w.form(1).startTime.enabled);
    w.setup->ClickInvertSignal(1, true);
    EXPECT_TRUE(w.form(1).invert.checked);
    EXPECT_EQ(window, w.form(1).startTime.enabled);
    EXPECT_EQ(window, w.form(1).stopTime.enabled);
    std::int32_t channel = 0;
    w.setup->GetChannelFromForm(1, channel);
    EXPECT_TRUE(w.ch(1)->InvertSignal());
    // Clearing the box disables the times whatever the firmware.
    w.setup->ClickInvertSignal(1, false);
    EXPECT_FALSE(w.form(1).startTime.enabled);
  }
}

TEST(InstrumentSetupFill, TheSensitivityListAndAStoredValueItLacks) {
  // stored is the method's value, entries the length of the list in that run mode, index what the
  // form selects for it.
  struct Case {
    const char* name;
    std::int32_t runMode;
    std::int16_t stored;
    std::size_t entries;
    std::int32_t index;  // -1: nothing selected
  };
  // The index is the stored value itself as long as the list reaches that far: 7 fits the twelve
  // research entries but not the five of control mode. Values beyond the list, and negative ones,
  // give -1.
  const std::vector<Case> cases = {
      {"control: five entries", armControl, 3, 5, 3},
      {"research: twelve entries, a range selected", armResearch, 7, 12, 7},
      {"research: the last range", armResearch, 11, 12, 11},
      {"control: a research range is kept, not shown as Auto", armControl, 7, 5, -1},
      {"research: a value beyond the list", armResearch, 12, 12, -1},
      {"a negative value", armControl, -1, 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hook runs inside the constructor, so capturing the case by reference is enough.
    Window w(c.runMode, false, [&c](SetupKit& k) { k.root->DMethod()->Channel(1)->Sensitivity(c.stored); });
    ASSERT_EQ(c.entries, w.form(1).sensitivityItems.size());
    EXPECT_EQ("Auto", w.form(1).sensitivityItems[0]);
    EXPECT_EQ("Extra high", w.form(1).sensitivityItems[4]);
    // Entry 11 exists only in the longer research list.
    if (c.entries == 12) {
      EXPECT_EQ("Range 1024", w.form(1).sensitivityItems[11]);
    }
    EXPECT_EQ(c.index, w.form(1).sensitivity);
    std::int32_t channel = 0;
    w.setup->GetMethodFromForm(channel);
    // With nothing selected there is nothing to store, so a range set in research survives being
    // opened and written back in control mode.
    EXPECT_EQ(c.stored, w.ch(1)->Sensitivity());  // no edit, no change
    // Once an entry is chosen, it replaces the stored value, including one the list could not
    // show.
    w.setup->SelectSensitivity(1, 1);
    w.setup->GetMethodFromForm(channel);
    EXPECT_EQ(1, w.ch(1)->Sensitivity());
  }
}

// ---- key filter, status, direct commands, closing -------------------------------------------

TEST(InstrumentSetupKeys, OneDecimalInTheInvertTimes) {
  // text is what the field holds before the key, key the character code; 8 is Backspace.
  struct Case {
    Field field;
    const char* text;
    int key;
    bool allowed;
  };
  // Refused are a second decimal and a second point. Backspace goes through even with one decimal
  // present, and so does the first decimal after "1.".
  const std::vector<Case> cases = {
      {Field::StartTime, "1.5", '7', false}, {Field::StopTime, "1.5", '.', false}, {Field::StartTime, "1.5", 8, true},
      {Field::StartTime, "1.", '5', true},   {Field::StopTime, "15", '.', true},   {Field::StartTime, "", '3', true},
      {Field::RunTime, "1.5", '7', true},  // other fields have no filter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + std::to_string(c.key));
    Window w;
    // KeyPress judges the key against the text in the form, so the text has to be there first.
    w.type(c.field, 1, c.text);
    EXPECT_EQ(c.allowed, w.setup->KeyPress(c.field, 1, c.key));
    if (c.allowed) {
      EXPECT_TRUE(w.kit.messages.shown.empty());
    } else {
      // A refused key also tells the user why, with one message per key.
      ASSERT_EQ(1u, w.kit.messages.shown.size());
      EXPECT_EQ("Only one decimal is permitted", w.kit.messages.shown[0].text);
      EXPECT_EQ("Warnning", w.kit.messages.shown[0].title);
      EXPECT_EQ(MsgIcon::Exclamation, w.kit.messages.shown[0].icon);
    }
  }
}

// Two separate rules. The form is locked while a run is on, except in research mode. The control
// frame needs research mode and depends on the instrument's state, not on the run flag: it shows
// while stabilizing or not ready, and hides while running, waiting for the external ready signal,
// initializing or cleaning.
TEST(InstrumentSetupStatus, LockedWhileARunOutsideResearchAndTheControlFrameByState) {
  struct Case {
    std::int32_t runMode;
    bool inRun;
    std::int32_t state;
    bool enabled;
    bool control;
  };
  const std::vector<Case> cases = {
      {armControl, true, isINST_STATE_RUN, false, false},
      {armControl, false, isINST_STATE_READY, true, false},
      {armService, true, isINST_STATE_READY, false, false},
      {armResearch, true, isINST_STATE_STABILIZING, true, true},
      {armResearch, true, isINST_STATE_NOT_READY, true, true},
      {armResearch, false, isINST_STATE_RUN, true, false},
      {armResearch, false, isINST_STATE_WAITING_FOR_EXTERNAL_READY_IN, true, false},
      {armResearch, false, isINST_STATE_INITIALIZING, true, false},
      {armResearch, false, isINST_STATE_CLEANING, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.runMode) + " state " + std::to_string(c.state));
    Window w(c.runMode);
    // Set after the window was filled. The form takes the run flag and the state over only when
    // SetDeviceStatus is called.
    w.kit.root->DAppStatus()->InRunMode(c.inRun);
    w.kit.root->DStatus()->InstrumentState(c.state);
    w.setup->SetDeviceStatus();
    EXPECT_EQ(c.enabled, w.setup->Form().common.enabled);
    // The lock covers the four channels, those not in use included.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(c.enabled, w.form(n).enabled);
    EXPECT_EQ(c.control, w.setup->Form().common.controlVisible);
  }
}

// The colour tells the user that the configuration shown is confirmed by an uploaded status.
// Before that, a status update leaves the labels in the normal text colour and StatusMarked false.
TEST(InstrumentSetupStatus, TheConfigurationLabelsTurnBlueAfterTheFirstUploadedStatus) {
  Window w;
  w.kit.root->DStatus()->StatusUploaded(false);
  w.setup->SetDeviceStatus();
  EXPECT_EQ(TextColour::ButtonText, w.setup->Form().common.configColour);
  EXPECT_FALSE(w.setup->StatusMarked());
  w.kit.root->DStatus()->StatusUploaded(true);
  w.setup->SetDeviceStatus();
  EXPECT_EQ(TextColour::Blue, w.setup->Form().common.configColour);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(TextColour::Blue, w.form(n).carrierGasColour);
  EXPECT_TRUE(w.setup->StatusMarked());
}

// Eight commands by index, some behind a question. Cancel stops a command before its event is
// queued. Indices 3 and 4, and likewise 6 and 7, queue events that differ only in the last number,
// 1 or 0.
TEST(InstrumentSetupDirectCommands, ResearchOnlyEachQueuesItsEvent) {
  // answers are handed to the message boxes in turn; queued and messages are what must have
  // happened once the clock has run out.
  struct Case {
    int index;
    std::vector<MsgAnswer> answers;
    std::vector<QueuedEvent> queued;
    std::vector<std::string> messages;  // texts shown, the 2 s wait included
  };
  const std::string release = "Release system pressure, wait 2 minutes and then press OK";
  const std::string done = "Calibration done, restore now system pressure.";
  const std::vector<Case> cases = {
      {0, {}, {{21, 2, 0}}, {}},
      {1, {MsgAnswer::OK}, {{22, 2, 0}}, {release, done}},
      {1, {MsgAnswer::Cancel}, {}, {release}},
      {2, {MsgAnswer::OK}, {{23, 2, 0}}, {"Power reboot Kelda GC"}},
      {2, {MsgAnswer::Cancel}, {}, {"Power reboot Kelda GC"}},
      {3, {}, {{24, 2, 1}}, {}},
      {4, {}, {{24, 2, 0}}, {}},
      {5, {}, {{25, 2, 0}}, {}},
      {6, {}, {{26, 2, 1}}, {}},
      {7, {}, {{26, 2, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index) + " answers " + std::to_string(c.answers.size()));
    Window w(armResearch);
    // Must be set before the command, which takes its answer as soon as it asks.
    w.kit.messages.answers.assign(c.answers.begin(), c.answers.end());
    w.setup->DirectControl(c.index);
    // One millisecond short of the two seconds. The kit's clock stands still unless it is
    // advanced, so the test does not really wait.
    w.kit.clock.advanceTo(1999);
    // Counted before the wait is over: for the pressure calibration only the question has appeared
    // by now, and the completion message follows later.
    const std::size_t beforeWait = w.kit.messages.shown.size();
    w.kit.clock.advanceTo(5000);
    EXPECT_EQ(c.queued, w.kit.events);
    std::vector<std::string> texts;
    for (const auto& m : w.kit.messages.shown) texts.push_back(m.text);
    EXPECT_EQ(c.messages, texts);
    // Only the accepted pressure calibration shows two messages; the second, at index 1, is the
    // one after the wait.
    if (c.messages.size() == 2) {
      EXPECT_EQ(1u, beforeWait);
      EXPECT_EQ("Calibrate pressure sensors", w.kit.messages.shown[1].title);
      EXPECT_EQ(MsgButtons::OKCancel, w.kit.messages.shown[1].buttons);
    }
    for (const auto& m : w.kit.messages.shown) EXPECT_EQ(MsgIcon::Exclamation, m.icon);
  }
  // In these four modes the commands do nothing at all: they neither ask nor queue.
  for (std::int32_t mode : {armOffLine, armReadOnly, armService, armControl}) {
    Window w(mode);
    // With OK ready for each of the eight, a command that did ask would go on and queue its event,
    // so it could not pass unnoticed.
    w.kit.messages.answers.assign(8, MsgAnswer::OK);
    for (int i = 0; i < 8; ++i) w.setup->DirectControl(i);
    // Lets the delayed part run as well, so a late message would be caught.
    w.kit.clock.advanceTo(5000);
    EXPECT_TRUE(w.kit.events.empty()) << mode;
    EXPECT_TRUE(w.kit.messages.shown.empty()) << mode;
  }
}

// Closing with the program comes after the exit's question: the edit was saved or dropped, so the
// window neither checks again nor shows a message.
TEST(InstrumentSetupClosing, AnInvalidMethodKeepsTheWindowUnlessTheApplicationIsAborting) {
  Window w;
  // Nothing has been edited yet, so the window closes without a check.
  EXPECT_TRUE(w.setup->QueryUnload());
  w.type(Field::RunTime, 1, "0");
  EXPECT_FALSE(w.setup->QueryUnload());
  ASSERT_EQ(1u, w.kit.messages.shown.size());
  EXPECT_EQ(0, w.ch(1)->Runtime());  // written back all the same
  // From now on the same invalid form no longer holds the window open, and the message count stays
  // at 1.
  w.kit.root->DAppStatus()->AppAborted(true);
  EXPECT_TRUE(w.setup->QueryUnload());
  EXPECT_EQ(1u, w.kit.messages.shown.size());
}

// A window opened and closed without an edit checks nothing and writes nothing back, even over a
// method that would fail the check (an off-line method never set up); it marks nothing modified.
TEST(InstrumentSetupClosing, AnUntouchedWindowClosesWithoutCheckOrWriteBack) {
  // A run time of 0 is below the minimum of 1, so a check on closing would show a message and
  // refuse.
  Window w(armOffLine, false, [](SetupKit& k) { k.root->DMethod()->Channel(1)->Runtime(0); });
  w.ch(2)->Runtime(333);  // changed behind the window after its fill: not overwritten
  EXPECT_TRUE(w.setup->QueryUnload());
  EXPECT_TRUE(w.kit.messages.shown.empty());
  EXPECT_EQ(333, w.ch(2)->Runtime());
  EXPECT_EQ(0, w.kit.modifiedMarks);
  EXPECT_FALSE(w.setup->Touched());
  // Touched, then filled again (an Open or an upload): untouched once more.
  w.type(Field::ColTemp, 1, "80");
  EXPECT_TRUE(w.setup->Touched());
  w.setup->SetMethodSettings();
  EXPECT_FALSE(w.setup->Touched());
  // The stored run time is still 0, so the close succeeds only because the fill has reset the
  // touched state.
  EXPECT_TRUE(w.setup->QueryUnload());
  EXPECT_TRUE(w.kit.messages.shown.empty());
}

// Every kind of edit marks the method modified at once, so the exit asks about it.
TEST(InstrumentSetupClosing, EveryEditMarksTheMethodModified) {
  // Each entry is one of the ways a user can change the form; a new kind of edit belongs in this
  // list.
  const std::pair<const char*, std::function<void(InstrumentSetup&)>> edits[] = {
      {"typed", [](InstrumentSetup& s) { s.Edit(Field::ColTemp, 1, "81"); }},
      {"programmed", [](InstrumentSetup& s) { s.ClickProgrammed(2); }},
      {"static", [](InstrumentSetup& s) { s.ClickStatic(1); }},
      {"invert", [](InstrumentSetup& s) { s.ClickInvertSignal(1, true); }},
      {"detector", [](InstrumentSetup& s) { s.SetDetectorOn(1, false); }},
      {"limit check", [](InstrumentSetup& s) { s.SetLimitCheck(1, false); }},
      {"sensitivity", [](InstrumentSetup& s) { s.SelectSensitivity(1, 1); }},
  };
  for (const auto& [name, edit] : edits) {
    Window w;
    // Opening and filling the window must not mark the method, or the exit would ask about a
    // method nobody has changed.
    EXPECT_EQ(0, w.kit.modifiedMarks) << name;
    edit(*w.setup);
    // At least one mark is required rather than exactly one, as an edit may mark the method more
    // than once.
    EXPECT_GE(w.kit.modifiedMarks, 1) << name;
    EXPECT_TRUE(w.setup->Touched()) << name;
  }
  // A direct command of the research tools edits nothing.
  Window research(armResearch);
  research.kit.messages.answers.assign(8, MsgAnswer::OK);
  // Index 0 queues its event without a question, so the command is really carried out here.
  research.setup->DirectControl(0);
  EXPECT_EQ(0, research.kit.modifiedMarks);
}

// ---- the method as text ----------------------------------------------------------------------

TEST(InstrumentSetupText, TheMethodSettingsOfChannelsOneAndThree) {
  // Channel 2 is taken out and channel 3 put in, to show that the text skips a channel in the
  // middle and keeps the real channel numbers.
  Window w(armControl, false, [](SetupKit& k) {
    const auto config = k.root->DConfig();
    config->Channel(2)->ChanInstalled(false);
    config->Channel(3)->ChanInstalled(true);
    config->Channel(3)->ChannelName("Sulphur");
    // Without injector heating and backflush the text has no line for them at all, rather than an
    // "n/a" as in the window.
    config->Channel(3)->InjHeatEnabled(false);
    config->Channel(3)->BackflushEnabled(false);
    const auto ch1 = k.root->DMethod()->Channel(1);
    ch1->BFTime(12.5);
    ch1->Sensitivity(3);
    ch1->InvertSignal(false);
    const auto ch3 = k.root->DMethod()->Channel(3);
    ch3->Runtime(240);
    ch3->ColTemp(60);
    ch3->InjTime(150);
    ch3->DetectorOn(false);
    ch3->LimitCheckON(false);
    // A research range that control mode does not list: the text says "Auto", whereas the form
    // would select nothing.
    ch3->Sensitivity(9);
    ch3->EgcInitP(120);
  });
  // The degree sign as its two UTF-8 bytes, so the expected text does not depend on the encoding
  // of the source file.
  const std::string deg = "\xC2\xB0";
  // Lines end in CR LF. The programmed channel 1 lists its ramp and the calculated 600 - 60 - 120
  // = 420 s, while the static channel 3 has only the initial pressure and the run time. The first
  // piece is a std::string because two plain literals cannot be joined with +.
  const std::string expected = std::string("\r\n") +
                               "A1234 instrument method settings\r\n"
                               "========================================\r\n"
                               "\tSample time [s]: 30\r\n"
                               "\tSample Line temperature [" + deg + "C]: 60\r\n"
                               "\tStabilizing time [s]: 10\r\n" +
                               std::string(50, '-') + "\r\n" +
                               "Channel 1 Natural gas\r\n"
                               "\tColumn temperature [" + deg + "C]: 80\r\n"
                               "\tInjector temperature [" + deg + "C]: 80\r\n"
                               "\tInjection time [ms]: 100\r\n"
                               "\tBackflush to vent time [s]: 12.5\r\n"
                               "\tDetector: On\r\n"
                               "\tTCD Invert signal: Off\r\n"
                               "\tTCD Sensitivity: High\r\n"
                               "\tTCD Limit Check: On\r\n"
                               "\tPressure mode: programmed\r\n"
                               "\tInitial Pressure [kPa]: 100\r\n"
                               "\tInitial Time [s]: 60\r\n"
                               "\tPressure rise [kPa/min]: 50\r\n"
                               "\tFinal Pressure [kPa]: 200\r\n"
                               "\tCalculated final time [s]: 420\r\n"
                               "\tRunTime [s]: 600\r\n" +
                               std::string(50, '-') + "\r\n" +
                               "Channel 3 Sulphur\r\n"
                               "\tColumn temperature [" + deg + "C]: 60\r\n"
                               "\tInjection time [ms]: 150\r\n"
                               "\tDetector: Off\r\n"
                               "\tTCD Invert signal: On\r\n"
                               "\tTCD Sensitivity: Auto\r\n"
                               "\tTCD Limit Check: Off\r\n"
                               "\tPressure mode: static\r\n"
                               "\tInitial Pressure [kPa]: 120\r\n"
                               "\tRunTime [s]: 240\r\n" +
                               std::string(50, '-') + "\r\n";
  // Starts filled to show that the text is replaced and not appended to.
  std::string text = "left over";
  w.setup->FormatMethodSettings(text);
  EXPECT_EQ(expected, text);
  // From the method as it stands: a typed value not written back is not in it.
  w.type(Field::ColTemp, 1, "90");
  // The overload that returns the text must agree with the one that fills an argument.
  EXPECT_EQ(expected, w.setup->FormatMethodSettings());
}

// Channel 2 has the longest run time, 500, but is disabled, so it does not count. Of channels 1
// and 3 the longer one decides: the larger of 120 and 300 is 300.
TEST(InstrumentSetupText, TheAuxiliaryTraceRunsAsLongAsTheLongestUsedChannel) {
  Window w(armControl, false, [](SetupKit& k) {
    k.root->DConfig()->Channel(3)->ChanInstalled(true);
    k.root->DConfig()->Channel(2)->ChanDisabled(true);
    k.root->DMethod()->Channel(1)->Runtime(120);
    k.root->DMethod()->Channel(2)->Runtime(500);
    k.root->DMethod()->Channel(3)->Runtime(300);
  });
  // The starting values differ from the expected results in all three variables, so the call has
  // to set each of them.
  double runTime = -1;
  double frequency = -1;
  bool adjust = true;
  w.setup->GetAuxTraceRunInfo(7, runTime, frequency, adjust);
  EXPECT_EQ(300.0, runTime);
  EXPECT_EQ(0.5, frequency);
  EXPECT_FALSE(adjust);
}

}  // namespace
