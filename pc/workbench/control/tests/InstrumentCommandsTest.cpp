// The Control, Report and Service menus' commands over the kit's message and input boxes and the
// session's real event queue.
#include "CommandQueueKit.h"
#include "FrameTestSupport.h"
#include "InstrumentCommands.h"
#include "InstrumentLinkEnums.h"
#include "PrintServices.h"
#include "ReportCommands.h"
#include "StubWindows.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using workbench::MsgAnswer;
using workbench::control::InstrumentCommands;
using Lines = std::vector<std::string>;

// Runs menu commands by control name and checks what they set off: boxes asked, settings stored,
// windows opened, pages printed, check marks switched and events queued. Each menu test builds a
// Commands fixture whose recorders take the place of the user, the frame and the printer, loads
// the user's answers, calls Run and compares the recorders with the expected lines. Queued events
// are read back as text with drain(). ReconditionSetting needs no fixture, as its result depends
// only on the ticked channels and the typed hours.
struct RecordingPages : workbench::PagePrinter {
  Lines printed;
  bool PrintPage(const std::optional<workbench::PrinterChoice>&, const std::string& text) override {
    printed.push_back(text);
    return true;
  }
};

// Members are initialised in the order declared, so root stands before engine, pages before
// printing, and commands comes last because its parts are drawn from the members above. Several
// lambdas capture this, so a Commands object must stay where it was built and not be copied.
struct Commands {
  ComRef<IInstrument> root = createObject<IInstrument>();
  commandtest::RecordedQueue engine{root};
  frametest::RecordingMessages messages;
  frametest::RecordingInputBox input;
  CInstSettings settings;
  CAppStatusGUI gui;
  std::shared_ptr<Lines> log = std::make_shared<Lines>();
  workbench::ChildWindows windows{gui, [this](FormKind k) { return std::make_shared<workbench::StubWindow>(k, log); }};
  frametest::FakeCommands frame;
  RecordingPages pages;
  workbench::PrintServices printing{[] { return std::nullopt; }, pages};
  workbench::control::AutoPrints prints;
  Lines checks;
  // What the fake Reset I/O dialog returns: one tick per preset, or nullopt, which is also the
  // value when a test sets nothing.
  std::optional<std::array<bool, 4>> ioService;
  Lines dialogs;
  InstrumentCommands commands{{*root, engine.queue(), messages, input, settings, windows, gui, frame,
                               [this] { return printing.PrintIntegrationReport(); },
                               [this] { return printing.PrintApplicationReport(); }, prints,
                               [this](const std::string& c, bool on) { checks.push_back(c + (on ? " on" : " off")); },
                               [this](const std::string& caption) {
                                 dialogs.push_back(caption);
                                 return ioService;
                               },
                               [this](const std::string& caption) { dialogs.push_back("IoTest " + caption); }}};

  // Eight streams and selector index 2 give the range 1..8 in the stream test, which puts in index
  // 1 to get 0..8.
  Commands() {
    root->DConfig()->SamplerMaxStreams(8);
    root->DConfig()->AutoSamplerIndex(2);
  }
  // For controls the commands must accept. Controls that Run must turn down are passed to
  // commands.Run directly.
  void run(const std::string& control) { EXPECT_TRUE(commands.Run(control)) << control; }
};

// Resetting alarms and rebooting ask twice, clearing the log once, stopping the reconditioning not
// at all. An event is queued only when each question got OK, so OK then Cancel leaves the queue
// empty, and Cancel at the first reboot question also keeps the second from being asked.
TEST(InstrumentCommands, ConfirmationsGateWhatActsOnThePlant) {
  const MsgAnswer OK = MsgAnswer::OK, C = MsgAnswer::Cancel;
  struct Case {
    const char* control;
    std::vector<MsgAnswer> answers;
    Lines asked;  // "title: text"
    Lines queued;
  };
  const std::string alarms = "Reset Alarms: ", reboot = "Reboot Instrument: ", log = "Clear Error Log File: ";
  const Case cases[] = {
      {"mnuControlResetAlarms",
       {OK, OK},
       {alarms + "Are you sure to reset all alarms in the instrument", alarms + "Reconfirm to reset all alarms"},
       {"51 2 0"}},
      {"mnuControlResetAlarms",
       {OK, C},
       {alarms + "Are you sure to reset all alarms in the instrument", alarms + "Reconfirm to reset all alarms"},
       {}},
      {"mnuControlReboot",
       {OK, OK},
       {reboot + "Are you sure to reboot the instrument", reboot + "Reconfirm to reboot the instrument"},
       {"23 2 0"}},
      {"mnuControlReboot",
       {OK, C},
       {reboot + "Are you sure to reboot the instrument", reboot + "Reconfirm to reboot the instrument"},
       {}},
      {"mnuControlReboot", {C}, {reboot + "Are you sure to reboot the instrument"}, {}},
      {"mnuControlClearErrorLog",
       {OK},
       {log + "Clear error log file 'errorlog.txt' from the instruments flash memory!"},
       {"69 2 0"}},
      {"mnuControlClearErrorLog",
       {C},
       {log + "Clear error log file 'errorlog.txt' from the instruments flash memory!"},
       {}},
      {"mnuControlStopColumnReconditioning", {}, {}, {"59 3 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    Commands t;
    t.messages.answers.assign(c.answers.begin(), c.answers.end());
    t.run(c.control);
    Lines asked;
    // With no box shown this loop checks nothing; the comparison of asked after it catches a
    // missing question.
    for (const auto& m : t.messages.shown) {
      asked.push_back(m.title + ": " + m.text);
      EXPECT_EQ(workbench::MsgButtons::OKCancel, m.buttons);
      EXPECT_EQ(workbench::MsgIcon::Exclamation, m.icon);
    }
    EXPECT_EQ(c.asked, asked);
    EXPECT_EQ(c.queued, t.engine.drain());
  }
}

// The chosen stream goes into the StartRun settings. The queued event is the same 27 2 0 for
// streams 0, 2, 4, 5 and 8, so the event itself does not tell the stream.
TEST(InstrumentCommands, StreamSelectorTestStoresTheStreamAndQueuesTheMove) {
  struct Case {
    const char* what;
    std::int16_t sampler, remembered;
    // nullopt is a cancelled box, an empty string an empty answer; both keep the remembered stream
    // and queue nothing.
    std::vector<std::optional<std::string>> answers;
    // The box proposes the remembered stream if it lies from 1 to the maximum, else 1: 3 stays 3,
    // while 0 and 9 become 1.
    std::string prompt, proposed;
    std::int16_t stored;
    Lines queued;
    std::size_t refusals;
  };
  // 2.5 is stored as 2, so this half does not round up. With 9, 0, 5 the first two answers lie
  // outside 1..8 and bring one refusal each, then 5 is stored.
  const Case cases[] = {
      {"halves to the whole stream", 2, 3, {"2.5"}, "Select stream number (1..8)", "3", 2, {"27 2 0"}, 0},
      {"selector index 1 allows stream 0", 1, 3, {"0"}, "Select stream number (0..8)", "3", 0, {"27 2 0"}, 0},
      {"remembered 0 proposed as 1", 1, 0, {"4"}, "Select stream number (0..8)", "1", 4, {"27 2 0"}, 0},
      {"remembered above the maximum proposed as 1", 2, 9, {"8"}, "Select stream number (1..8)", "1", 8, {"27 2 0"}, 0},
      {"empty answer", 2, 3, {""}, "Select stream number (1..8)", "3", 3, {}, 0},
      {"cancelled", 2, 3, {std::nullopt}, "Select stream number (1..8)", "3", 3, {}, 0},
      {"out of range asked again", 2, 3, {"9", "0", "5"}, "Select stream number (1..8)", "3", 5, {"27 2 0"}, 2},
      {"out of range then cancelled", 2, 3, {"12", std::nullopt}, "Select stream number (1..8)", "3", 3, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Commands t;
    t.root->DConfig()->AutoSamplerIndex(c.sampler);
    t.settings.StartRun().ManuallyStreamSelected(c.remembered);
    t.input.answers.assign(c.answers.begin(), c.answers.end());
    t.run("mnuControlSetStream");
    ASSERT_FALSE(t.input.asked.empty());
    EXPECT_EQ(c.prompt, t.input.asked[0].prompt);
    EXPECT_EQ("Manually Set Stream", t.input.asked[0].title);
    EXPECT_EQ(c.proposed, t.input.asked[0].defaultText);
    EXPECT_EQ(c.stored, t.settings.StartRun().ManuallyStreamSelected());
    EXPECT_EQ(c.queued, t.engine.drain());
    EXPECT_EQ(c.refusals, t.messages.shown.size());
    // Both cases with refusals use selector index 2, which is why the expected text can be fixed
    // at 1 to 8.
    if (c.refusals > 0) {
      EXPECT_EQ("The stream number must lie from 1 to 8.", t.messages.shown[0].text);
      // Asked again with the refused answer.
      EXPECT_EQ(*c.answers[0], t.input.asked[1].defaultText);
    }
  }
}

// Preset i, counted from 0, queues event 47 + i, so ticks on the second and fourth give 48 and 50.
TEST(InstrumentCommands, ResetIoQueuesTheTickedPresetsInOrder) {
  struct Case {
    std::optional<std::array<bool, 4>> ticked;
    Lines queued;
  };
  // The empty braces in the third case make four false ticks, which is not the same as nullopt in
  // the fourth, though both must queue nothing.
  const Case cases[] = {
      {std::array<bool, 4>{true, true, true, true}, {"47 3 0", "48 3 0", "49 3 0", "50 3 0"}},
      {std::array<bool, 4>{false, true, false, true}, {"48 3 0", "50 3 0"}},
      {std::array<bool, 4>{}, {}},
      {std::nullopt, {}},
  };
  for (const Case& c : cases) {
    Commands t;
    t.ioService = c.ticked;
    t.run("mnuControlPresetIO");
    EXPECT_EQ(Lines{"Reset I/O"}, t.dialogs);
    EXPECT_EQ(c.queued, t.engine.drain());
  }
  Commands t;
  t.run("mnuControlTestIO");
  EXPECT_EQ(Lines{"IoTest Test I/O"}, t.dialogs);
}

TEST(InstrumentCommands, ReportMenuOpensPrintsAndSwitches) {
  Commands t;
  // Openers: shown, focused, restored, then filled.
  for (const auto& [control, form, fill] :
       {std::tuple{"mnuReportStreamApplicationReport", "frmStreamReport", "SetSampleResults"},
        std::tuple{"mnuReportDiag", "frmDiagReport", "SetResults"}}) {
    t.log->clear();
    t.run(control);
    const std::string f = form;
    EXPECT_EQ((Lines{f + ".Show", f + ".SetFocus", f + ".SetNormalState", f + "." + fill}), *t.log) << control;
  }
  // Printouts only after the printer dialog's OK.
  t.frame.printerConfirmed = false;
  // A declined printer dialog still counts as a handled command, since run expects true.
  t.run("mnuReportPrintIntegrationReport");
  t.run("mnuReportPrintApplicationReport");
  EXPECT_TRUE(t.pages.printed.empty());
  t.frame.printerConfirmed = true;
  t.run("mnuReportPrintIntegrationReport");
  t.run("mnuReportPrintApplicationReport");
  EXPECT_EQ((Lines{"SelectPrinter Print Integration Report", "SelectPrinter Print Application Report",
                   "SelectPrinter Print Integration Report", "SelectPrinter Print Application Report"}),
            t.frame.runs);
  EXPECT_EQ((Lines{"PrintReports.PrintIntegrationReport", "PrintReports.PrintApplicationReport"}), t.pages.printed);
  // The switches start off and toggle, each its own.
  EXPECT_FALSE(t.prints.onCalibration);
  EXPECT_FALSE(t.prints.onAlarm);
  // Calibration goes on and off again with alarm switched on in between, which shows that neither
  // switch touches the other.
  t.run("mnuReportAutoPrintCalReport");
  EXPECT_TRUE(t.prints.onCalibration);
  EXPECT_FALSE(t.prints.onAlarm);
  t.run("mnuReportAutoPrintAlarmReport");
  t.run("mnuReportAutoPrintCalReport");
  EXPECT_FALSE(t.prints.onCalibration);
  EXPECT_TRUE(t.prints.onAlarm);
  EXPECT_EQ((Lines{"mnuReportAutoPrintCalReport on", "mnuReportAutoPrintAlarmReport on",
                   "mnuReportAutoPrintCalReport off"}),
            t.checks);
  EXPECT_TRUE(t.engine.drain().empty());
  // The integration and application reports open through the report windows' own command.
  t.log->clear();
  // Run answers false for a control it does not handle; RunReportCommand then takes it with the
  // same child windows.
  EXPECT_FALSE(t.commands.Run("mnuReportIntegrationReport"));
  EXPECT_TRUE(workbench::results::RunReportCommand("mnuReportIntegrationReport", t.windows));
  EXPECT_EQ((Lines{"frmPEKRReport.Show", "frmPEKRReport.SetFocus", "frmPEKRReport.SetNormalState",
                   "frmPEKRReport.SetSampleResults"}),
            *t.log);
}

TEST(InstrumentCommands, ServiceMenuBringsUpItsWindows) {
  Commands t;
  // Calibration amounts: a closed window opens filled, an open one comes forward unfilled.
  t.run("mnuServiceCalAmounts");
  EXPECT_EQ((Lines{"frmUpdateCalLevel.Show", "frmUpdateCalLevel.SetLUI"}), *t.log);
  t.log->clear();
  // The window from the first run is still open in this fixture, so neither Show nor SetLUI may
  // appear again.
  t.run("mnuServiceCalAmounts");
  EXPECT_EQ((Lines{"frmUpdateCalLevel.SetFocus", "frmUpdateCalLevel.SetNormalState"}), *t.log);
  // The clock and status windows: shown, focused, restored, never filled.
  for (const auto& [control, form] : {std::pair{"mnuServiceSetTime", "frmDateTime"},
                                      std::pair{"mnuControlInstStatus", "frmInstrumentStatus"}}) {
    t.log->clear();
    t.run(control);
    const std::string f = form;
    EXPECT_EQ((Lines{f + ".Show", f + ".SetFocus", f + ".SetNormalState"}), *t.log) << control;
  }
  // These two are passed on to the frame under other control names, mnuSeqEdit and mnuAutoSite.
  t.run("mnuServiceStreamsOrder");
  t.run("mnuServiceSiteInfo");
  EXPECT_EQ((Lines{"mnuSeqEdit", "mnuAutoSite"}), t.frame.runs);
  EXPECT_FALSE(t.commands.Run("mnuControlStart"));
  EXPECT_TRUE(t.engine.drain().empty());
}

// The setting packs the channels into the low byte, the first channel as bit 0, and the hours into
// the byte above: the first and third channels with 2 hours give 1 + 4 + 2 * 256 = 517. 255 is the
// largest number of hours that fits that byte.
TEST(ReconditionSetting, ChannelMaskAndHours) {
  using workbench::control::ReconditionSetting;
  const std::string noHours = "Enter a reconditioning time from 1 to 255 hours.";
  const std::string noChannel = "Select at least one channel to recondition.";
  struct Case {
    std::array<bool, 4> channels;
    const char* hours;
    std::optional<std::int32_t> setting;
    std::string refusal;
  };
  // Both 1.5 and 2.5 become 2 hours, as halves go to the even number, and 3h is read as 3. Text
  // without a leading number, like abc, gets the same refusal as 0.
  const Case cases[] = {
      {{true, false, true, false}, "2", 5 + 512, ""},
      {{false, false, false, true}, "255", 8 + 255 * 256, ""},
      {{true, false, false, false}, "1.5", 1 + 2 * 256, ""},
      {{true, false, false, false}, "2.5", 1 + 2 * 256, ""},
      {{true, true, true, true}, "3h", 15 + 3 * 256, ""},
      {{true, false, false, false}, "0", std::nullopt, noHours},
      {{true, false, false, false}, "256", std::nullopt, noHours},
      {{true, false, false, false}, "-1", std::nullopt, noHours},
      {{true, false, false, false}, "abc", std::nullopt, noHours},
      {{false, false, false, false}, "2", std::nullopt, noChannel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    const auto r = ReconditionSetting(c.channels, c.hours);
    EXPECT_EQ(c.setting, r.setting);
    EXPECT_EQ(c.refusal, r.refusal);
  }
}

}  // namespace
