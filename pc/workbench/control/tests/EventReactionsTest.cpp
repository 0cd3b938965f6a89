// The main window's reactions to the stages of InstrumentLink's operations, through the frame's
// handler as InstrumentLink calls it: one table of (id, stage, result in, open windows, run mode) to
// the calls made and the result left; the ids without a reaction; bad input; the message's
// error-list line; the status event's take-over; the evaluation settings' download.
#include "EventReactionsKit.h"
#include "InstrumentLinkEnums.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using reactiontest::Calls;
using reactiontest::ReactionFrame;
using workbench::MsgIcon;

// Short names keep a row of the table below on few lines.
constexpr std::int32_t B = irBefore;
constexpr std::int32_t A = irAfter;
constexpr std::int32_t kControl = armControl;
constexpr std::int32_t kResearch = armResearch;

// The defaults describe a window that accepts: GetLUI answers 0 and validation passes, so
// {FormKind::IntEvents} alone is an open, willing window.
struct Window {
  FormKind kind;
  std::int32_t status = 0;  // its GetLUI
  bool valid = true;        // the instrument setup's validation
};

// Rows are filled by position. The last three fields have defaults, so a row that needs only
// arrange must still write {} and nullptr for the two before it.
struct Row {
  const char* what;
  std::int32_t id, stage, resultIn;
  std::vector<Window> open;
  std::int32_t runMode;
  Calls calls;
  // The handler gets the result by reference and may overwrite it. A row whose resultOut equals
  // its resultIn states that the reaction left it alone.
  std::int32_t resultOut;
  // Compared as a complete set: a flag set beyond those listed fails the row just as a missing one
  // does.
  std::vector<FormKind> modified = {};        // the Modified flags set afterwards
  const char* message = nullptr;              // the box shown
  // Runs after the windows are opened and before the log is emptied, so it can change the frame's
  // state without its own calls counting as reactions.
  std::function<void(ReactionFrame&)> arrange = nullptr;
};

// Expected after a method upload (19) and also after event 61. Order is irrelevant, since the
// flags are compared as sets.
const std::vector<FormKind> kMethodFlags = {FormKind::InstMethod, FormKind::IntEvents,  FormKind::PkTable,
                                            FormKind::CalibTable, FormKind::MetAdvanced, FormKind::MetProperties};
// Expected after an application upload (33). MetAdvanced stands in this list and in the method's,
// so either upload marks it.
const std::vector<FormKind> kAppFlags = {FormKind::AppNorm,  FormKind::AppVerf,     FormKind::EMMet,
                                         FormKind::AppAlarm, FormKind::AppIO,       FormKind::AppLUI,
                                         FormKind::TimedRelays, FormKind::AppAnIn,  FormKind::AppDigIn,
                                         FormKind::MetAdvanced};
// One call for each number from 1 to 4, in this order. They are expected before a method download
// (18) in control mode, after the editors' own calls; the research row expects none, and neither
// does event 20.
const Calls kDefaults = {"MethodWizard.SetDefaultIntegrationParameters 1", "MethodWizard.SetDefaultIntegrationParameters 2",
                         "MethodWizard.SetDefaultIntegrationParameters 3", "MethodWizard.SetDefaultIntegrationParameters 4"};

// Takes the first list by value, so a shared list such as kDefaults stays unchanged. The order
// matters because the expected calls are compared in sequence.
Calls plus(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Any other text, or no value at all, leaves the transfer on FTP; the diagnostics test below goes
// through those values.
void useRFile(ReactionFrame& f) { f.machine.values["UseRFile"] = "1"; }

TEST(EventReactions, EachIdReactsAtItsStage) {
  // Exact text, line break and blanks included, because the box's text is compared whole.
  const char* clockWarning =
      "'Date and Time settings' not defined. \n The 'Date and Time settings' window must be opened and correctly "
      "filled in.";
  // To read a row, take "30 before, window refuses": the sequence window is open and its GetLUI
  // answers 5, event 30 is raised at irBefore with result 0, the log must hold just
  // frmSequence.GetLUI and the result must become 5. Not every editor's answer is handed back: in
  // "32 before" the application window answers 3 and the result stays 0. Failed uploads differ
  // too: 31 with result 7 sets the flag but does not refill its window, while 35 with result 6
  // does both.
  const Row rows[] = {
      // method download: editors written back, integration parameters to their defaults outside research
      {"18 before, nothing open", 18, B, 0, {}, kControl, kDefaults, 0},
      {"18 before, setup valid", 18, B, 0, {{FormKind::InstMethod}, {FormKind::IntEvents}}, kControl,
       plus({"frmMethod.ValidateMethodSettings", "frmIntegEvents.GetLUI"}, kDefaults), 0},
      {"18 before, setup invalid, research", 18, B, 0, {{FormKind::InstMethod, 0, false}}, kResearch,
       {"frmMethod.ValidateMethodSettings"}, -1},
      {"18 after", 18, A, 0, {{FormKind::InstMethod}}, kControl, {}, 0},
      {"19 after: modified, change list emptied, refilled", 19, A, 4, {{FormKind::PkTable}}, kControl,
       {"CalibChangeList.RemoveAllObjects", "frmMetPkTable.SetLUI", "CalibChangeList.RemoveAllObjects"}, 4,
       kMethodFlags},
      {"19 before", 19, B, 0, {{FormKind::PkTable}}, kControl, {}, 0},
      {"20 before, setup invalid", 20, B, 0, {{FormKind::InstMethod, 0, false}}, kControl,
       {"frmMethod.ValidateMethodSettings"}, -1},
      {"20 before, nothing open", 20, B, 0, {}, kControl, {}, 0},
      // stream selected by hand
      {"27 after", 27, A, 0, {}, kControl, {"IAutomation.SelectStreamManually 3"}, 0, {}, nullptr,
       [](ReactionFrame& f) { f.settings.StartRun().ManuallyStreamSelected(3); }},
      {"27 after, refused", 27, A, 0, {}, kControl, {"IAutomation.SelectStreamManually 0"}, 1014, {},
       "Stream Selector error 1014", [](ReactionFrame& f) { f.session.streamStatus = 1014; }},
      {"27 before", 27, B, 0, {}, kControl, {}, 0},
      // stops: one the analyser refused, or one that never reached it, is said, not taken for done
      {"11 after, refused", 11, A, 1014, {}, kControl, {"Export.AddToErrorList Stop Automation Error 1014 False"},
       1014, {}, "Stop Automation Error 1014"},
      {"9 after, refused", 9, A, 589837, {}, kControl, {"Export.AddToErrorList Stop Automation Error 589837 False"},
       589837, {}, "Stop Automation Error 589837"},
      {"11 after, not connected", 11, A, 0, {}, kControl,
       {std::string("Export.AddToErrorList ") + workbench::control::EventReactions::kStopNotSent + " False"}, 0, {},
       workbench::control::EventReactions::kStopNotSent, [](ReactionFrame& f) { f.session.connected = false; }},
      {"11 after, confirmed", 11, A, 0, {}, kControl, {}, 0},
      {"11 before", 11, B, 5, {}, kControl, {}, 5},
      // status poll
      {"28 after, everything on", 28, A, 0, {{FormKind::InstStatus}, {FormKind::InstMethod}}, kResearch,
       {"frmInstrumentStatus.SetDeviceStatus 0", "frmMethod.SetDeviceStatus 0", "IParamStore.UpdateExternalStatus",
        "Export.ExportInstrumentStatusToFile STATUS"},
       0, {}, nullptr,
       [](ReactionFrame& f) {
         // Both switches are on here, so both follow-ups of a good poll in research mode appear.
         // The next two rows turn on one each and expect neither follow-up: one because the poll
         // failed with 28, the other because the mode is control.
         f.session.storeStatus = true;
         f.session.exportToFile = true;
       }},
      {"28 after, failed poll", 28, A, 28, {{FormKind::InstStatus}}, kResearch,
       {"frmInstrumentStatus.SetDeviceStatus 28"}, 28, {}, nullptr,
       [](ReactionFrame& f) { f.session.storeStatus = true; }},
      {"28 after, export outside research", 28, A, 0, {}, kControl, {}, 0, {}, nullptr,
       [](ReactionFrame& f) { f.session.exportToFile = true; }},
      // sequence
      {"30 before, window refuses", 30, B, 0, {{FormKind::Sequence, 5}}, kControl, {"frmSequence.GetLUI"}, 5},
      {"30 before, closed", 30, B, 0, {}, kControl, {}, 0},
      {"31 after", 31, A, 0, {{FormKind::Sequence}}, kControl, {"frmSequence.SetLUI"}, 0, {FormKind::Sequence}},
      {"31 after, failed", 31, A, 7, {{FormKind::Sequence}}, kControl, {}, 7, {FormKind::Sequence}},
      // application
      {"32 before: written back, not handed back", 32, B, 0, {{FormKind::AppNorm, 3}}, kControl,
       {"frmAppDefault.GetLUI"}, 0},
      {"33 after", 33, A, 9, {{FormKind::AppIO}}, kControl, {"frmAppIO.SetLUI"}, 9, kAppFlags},
      // Modbus table
      {"34 before, window refuses", 34, B, 0, {{FormKind::ModbusTable, 2}}, kControl, {"frmModbusTable.GetLUI"}, 2},
      {"35 after, failed: still refilled", 35, A, 6, {{FormKind::ModbusTable}}, kControl, {"frmModbusTable.SetLUI"},
       6, {FormKind::ModbusTable}},
      // chromatogram data file
      {"36 before, FTP", 36, B, 0, {}, kControl, {"FtpPutFile /d/RUN7.kdat CHROM.DAT"}, 0},
      {"36 before, remote-file service", 36, B, 0, {}, kControl,
       {"RFILEDelete CHROM.DAT", "RFILECopy /d/RUN7.kdat CHROM.DAT 1"}, 0, {}, nullptr, useRFile},
      {"36 before, fails", 36, B, 0, {}, kControl, {"FtpPutFile /d/RUN7.kdat CHROM.DAT"}, 12, {},
       "Error downloading file /d/RUN7.kdat", [](ReactionFrame& f) { f.instrumentFiles.status["CHROM.DAT"] = 12; }},
      {"37 before", 37, B, 0, {}, kControl, {"FtpGetFile CHROM.DAT /d/RUN7.kdat"}, 0},
      {"37 before, emulator", 37, B, 0, {}, kControl, {"RFILECopy /d/RUN7.kdat CHROM.DAT 2"}, 0, {}, nullptr,
       [](ReactionFrame& f) { f.session.emuMode = true; }},
      {"37 before, fails", 37, B, 0, {}, kControl, {"FtpGetFile CHROM.DAT /d/RUN7.kdat"}, 12, {},
       "Error Uploading file CHROM.DAT", [](ReactionFrame& f) { f.instrumentFiles.status["CHROM.DAT"] = 12; }},
      {"37 after: opened", 37, A, 0, {}, kControl, {"ChromData.OpenChromData /d/RUN7.kdat", "caption"}, 0},
      {"37 after: open fails", 37, A, 0, {}, kControl, {"ChromData.OpenChromData /d/RUN7.kdat", "caption"}, -2, {},
       nullptr, [](ReactionFrame& f) { f.chromData.openResult = -2; }},
      {"37 after a failed upload", 37, A, 12, {}, kControl, {}, 12},
      // FTP and USB services, site information
      {"38 before, window refuses", 38, B, 0, {{FormKind::AutoFTP, 1}}, kControl, {"frmFTP.GetLUI"}, 1},
      {"39 after", 39, A, 3, {{FormKind::AutoFTP}}, kControl, {"frmFTP.SetLUI"}, 3},
      {"65 before, window refuses", 65, B, 0, {{FormKind::AutoUSB, 4}}, kControl, {"frmUSB.GetLUI"}, 4},
      {"65 before, closed", 65, B, 0, {}, kControl, {}, 0},
      {"66 after", 66, A, 0, {{FormKind::AutoUSB}}, kControl, {"frmUSB.SetLUI"}, 0},
      {"45 before: written back, not handed back", 45, B, 0, {{FormKind::SiteInfo, 6}}, kControl,
       {"frmSiteInfo.GetLUI"}, 0},
      {"46 after, failed: still refilled", 46, A, 8, {{FormKind::SiteInfo}}, kControl, {"frmSiteInfo.SetLUI"}, 8,
       {FormKind::SiteInfo}},
      // clock
      {"40 after", 40, A, 0, {{FormKind::DateTime}}, kControl, {"frmDateTime.SetLUI"}, 0},
      {"41 before, window accepts", 41, B, 0, {{FormKind::DateTime}}, kControl, {"frmDateTime.GetLUI"}, 0},
      {"41 before, window refuses silently", 41, B, 0, {{FormKind::DateTime, 2}}, kControl, {"frmDateTime.GetLUI"},
       2},
      {"41 before, closed: refused, window opened, warned", 41, B, 0, {}, kControl, {"frmDateTime.Show"}, 1, {},
       clockWarning},
      // I/O test, stream report, calibration curve
      {"55 after", 55, A, 0, {{FormKind::IOTest}}, kControl, {"dlgIOTest.NotifyDigitalInputsRead False 0"}, 0},
      {"56 after", 56, A, 0, {{FormKind::IOTest}}, kControl, {"dlgIOTest.NotifyDigitalInputsRead True 0"}, 0},
      {"55 after, failed: the result goes to the dialog", 55, A, -3, {{FormKind::IOTest}}, kControl,
       {"dlgIOTest.NotifyDigitalInputsRead False -3"}, -3},
      {"57 after, open", 57, A, 0, {{FormKind::StreamReport}}, kControl, {"frmStreamReport.SetSampleResults"}, 0},
      {"57 after, closed: opened filled", 57, A, 0, {}, kControl,
       {"frmStreamReport.Show", "frmStreamReport.SetFocus", "frmStreamReport.SetNormalState",
        "frmStreamReport.SetSampleResults"},
       0},
      {"61 after", 61, A, 0, {{FormKind::MetAdvanced}}, kControl,
       {"frmMetAdvanced.SetProperties", "CalibChangeList.RemoveAllObjects"}, 0, kMethodFlags},
  };
  // A new frame for each row, so no flag, open window or shown box carries over from the row
  // before.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ReactionFrame f;
    // The path that the rows for 36 and 37 expect as the local side of the transfer and as the
    // file opened afterwards.
    f.files.Data("/d/RUN7.kdat");
    f.session.runMode = row.runMode;
    // open gives back the window it made, which lets the validation answer be set on it at once.
    for (const Window& w : row.open) f.open(w.kind, w.status).valid = w.valid;
    // Comes after the common settings, so a row can override them, as the not connected stop does.
    if (row.arrange) row.arrange(f);
    // Drops whatever opening the windows and arranging the row logged; from here on the log holds
    // only the reaction's calls.
    f.log->clear();
    // Caption updates are counted by the view and not written to the log. The difference becomes
    // one "caption" entry at the end of the calls, so a row tells that the caption was refreshed,
    // not how often or at which point.
    const int captionsBefore = f.view.captions;
    const std::int32_t out = f.raise(row.id, row.stage, row.resultIn);
    Calls calls = *f.log;
    if (f.view.captions != captionsBefore) calls.push_back("caption");
    EXPECT_EQ(row.calls, calls);
    EXPECT_EQ(row.resultOut, out);
    std::set<FormKind> modified;
    // Walks every window kind, so a flag the row does not list is found as well.
    for (int k = 0; k < kFormKindCount; ++k)
      if (f.gui.Modified().Get(static_cast<FormKind>(k))) modified.insert(static_cast<FormKind>(k));
    EXPECT_EQ(std::set<FormKind>(row.modified.begin(), row.modified.end()), modified);
    // An assertion that ends the test, because the first box is read right after it and must
    // exist.
    ASSERT_EQ(row.message ? 1u : 0u, f.messages.shown.size());
    if (row.message) {
      EXPECT_EQ(row.message, f.messages.shown[0].text);
      // The clock refusal and the chromatogram file transfers warn.
      const bool warning = row.id == 41 || row.id == 36 || row.id == 37;
      // The remaining rows with a box, the refused or unsent stops (9, 11) and the stream selector
      // error (27), expect it without an icon.
      EXPECT_EQ(warning ? MsgIcon::Exclamation : MsgIcon::None, f.messages.shown[0].icon);
    }
    // A row of this table is valid input, so the line log that bad input writes to must stay
    // empty.
    EXPECT_EQ("", f.lines.str());
  }
}

// Every id the table does not name, and the run cycle's ids while no run cycle is given, pass every
// stage untouched, with every window open.
TEST(EventReactions, UnnamedIdsGetNoReaction) {
  // The ids of the last line, 3 to 44, also stand in the named set below: they belong to the
  // reacting ids but do nothing in a frame without a run cycle. 9 and 11 are left out here because
  // a refused stop is reported even without one.
  const std::int32_t unnamed[] = {0,  4,  5,  12, 13, 14, 21, 22, 23, 24, 25, 26, 29, 42,
                                  47, 48, 49, 50, 51, 52, 53, 54, 58, 59, 60, 62, 63, 64, 67, 68, 69,
                                  3,  6,  7,  8,  10, 15, 16, 17, 44};
  // One frame serves all ids. The log is emptied before each raise but the boxes are not, so a
  // single stray box fails every later check too.
  ReactionFrame f;
  // The kinds from InstChanChrom1 to InstChanChrom4 stay closed. The others answer 9, so a stray
  // GetLUI whose answer was handed back would show up in the result.
  for (int k = 0; k < kFormKindCount; ++k)
    if (k < static_cast<int>(FormKind::InstChanChrom1) || k > static_cast<int>(FormKind::InstChanChrom4))
      f.open(static_cast<FormKind>(k), 9);
  for (const std::int32_t id : unnamed) {
    for (const std::int32_t stage : {irBefore, irInBetween1, irInBetween2, irInBetween9, irAfter}) {
      SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(stage));
      f.log->clear();
      // 77 is neither 0 nor the windows' 9, so both a reset result and a handed back answer would
      // be noticed.
      EXPECT_EQ(77, f.raise(id, stage, 77));
      EXPECT_EQ(Calls{}, *f.log);
      EXPECT_TRUE(f.messages.shown.empty());
    }
  }
  // The full list of reacting ids, compared as a set, so order and duplicates do not matter. An id
  // added to or removed from the reactions must be changed here as well.
  const std::set<std::int32_t> named = {3,  6,  7,  8,  9,  10, 11, 15, 16, 17, 44, 18, 19, 20, 27, 28, 30, 31, 32, 33,
                                        34, 35, 36, 37, 38, 39, 40, 41, 43, 45, 46, 55, 56, 57, 61, 65, 66};
  const auto ids = workbench::control::EventReactions::ReactingIds();
  EXPECT_EQ(named, std::set<std::int32_t>(ids.begin(), ids.end()));
}

// An unknown id or stage, or a result for a window that has closed: nothing changes, one line is logged.
TEST(EventReactions, BadInputChangesNothingAndLogsOneLine) {
  struct Case {
    std::int32_t id, stage;
    const char* line;
  };
  // The first two rows have an unknown id, the next two a known id at an unknown stage, and the
  // last five a valid id and stage whose window is closed. Event 57 is not among them because it
  // opens its window when that is closed.
  const Case cases[] = {
      {70, irAfter, "InteractionRequestExecEvent: unknown event id 70 ignored\n"},
      {-1, irBefore, "InteractionRequestExecEvent: unknown event id -1 ignored\n"},
      {30, 10, "InteractionRequestExecEvent: event 30 with unknown stage 10 ignored\n"},
      {31, -2, "InteractionRequestExecEvent: event 31 with unknown stage -2 ignored\n"},
      {55, irAfter, "InteractionRequestExecEvent: event 55 for the closed window dlgIOTest ignored\n"},
      {56, irAfter, "InteractionRequestExecEvent: event 56 for the closed window dlgIOTest ignored\n"},
      {39, irAfter, "InteractionRequestExecEvent: event 39 for the closed window frmFTP ignored\n"},
      {40, irAfter, "InteractionRequestExecEvent: event 40 for the closed window frmDateTime ignored\n"},
      {66, irAfter, "InteractionRequestExecEvent: event 66 for the closed window frmUSB ignored\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ReactionFrame f;
    // The sequence window is open and would answer 4. If stage 10 of event 30 were taken for
    // irBefore, GetLUI would be logged and the result would turn from 3 to 4; if stage -2 of event
    // 31 were taken for irAfter, the window would be refilled and its flag set.
    f.open(FormKind::Sequence, 4);
    f.log->clear();
    EXPECT_EQ(3, f.raise(c.id, c.stage, 3));
    EXPECT_EQ(Calls{}, *f.log);
    EXPECT_EQ(c.line, f.lines.str());
    for (int k = 0; k < kFormKindCount; ++k) EXPECT_FALSE(f.gui.Modified().Get(static_cast<FormKind>(k)));
  }
}

// The diagnostics: the transport by the setting (missing reads as "0") and the emulator, the second
// file only after the first, the window refilled when open; the result is left alone.
TEST(EventReactions, DiagnosticsFetchBothFilesIntoTheExportFolder) {
  struct Case {
    const char* what;
    const char* useRFile;  // nullptr: missing
    bool emulator;
    std::int32_t firstStatus;
    bool windowOpen;
    Calls calls;
  };
  // The two transports name the files in opposite order: FtpGetFile takes the analyser's file
  // first, RFILECopy the local one. The last argument of RFILECopy is the direction, 2 for
  // fetching here and 1 for sending in the row for event 36.
  const Calls ftp = {"FtpGetFile SAMPRSLT.TXT /exp/samprslt.txt", "FtpGetFile ERRORLOG.TXT /exp/errorlog.txt"};
  const Calls rfile = {"RFILECopy /exp/samprslt.txt SAMPRSLT.TXT 2", "RFILECopy /exp/errorlog.txt ERRORLOG.TXT 2"};
  // Only the exact text "1" selects remote files, and emulator mode selects them even when the
  // setting is "0". A failed first file, with 550 or 3, drops the second fetch, yet an open window
  // is still refilled.
  const Case cases[] = {
      {"missing setting: FTP", nullptr, false, 0, false, ftp},
      {"0: FTP", "0", false, 0, false, ftp},
      {"other text: FTP", "yes", false, 0, false, ftp},
      {"1: remote files", "1", false, 0, false, rfile},
      {"emulator: remote files", "0", true, 0, false, rfile},
      {"first fails: no second", nullptr, false, 550, false, {ftp[0]}},
      {"first fails, remote files", "1", false, 3, true, {rfile[0], "frmDiagReport.SetResults"}},
      {"window open", nullptr, false, 0, true, plus(ftp, {"frmDiagReport.SetResults"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReactionFrame f;
    // With nullptr the key is not put in at all, which tests a missing setting and not an empty
    // one.
    if (c.useRFile) f.machine.values["UseRFile"] = c.useRFile;
    f.session.emuMode = c.emulator;
    // Given without a slash at the end while the expected paths have one, so the handler must add
    // the separator.
    f.session.exportFolder = "/exp";
    // The status is set for the first file only, so no case covers a failure of the second.
    f.instrumentFiles.status["SAMPRSLT.TXT"] = c.firstStatus;
    if (c.windowOpen) f.open(FormKind::DiagReport);
    f.log->clear();
    // The result stays 0 even when the first file fails with 550: the failure is not passed on
    // through the event's result.
    EXPECT_EQ(0, f.raise(evtUploadDiagnostics, irBefore, 0));
    EXPECT_EQ(c.calls, *f.log);
    f.log->clear();
    // All the work belongs to the before stage, so the end of the event must neither fetch again
    // nor refill the window.
    f.raise(evtUploadDiagnostics, irAfter, 0);
    EXPECT_EQ(Calls{}, *f.log);
  }
}

// The message goes to the information window, then to the error list as it came.
TEST(EventReactions, MessageShowsAndGoesToTheErrorList) {
  ReactionFrame f;
  // The second argument, 48, must not appear in the error-list entry; the text itself goes through
  // unchanged.
  f.frame.Message("Upload Config; Error=3 on paramID=601", 48);
  EXPECT_EQ(Calls{"Export.AddToErrorList Upload Config; Error=3 on paramID=601 False"}, *f.log);
  EXPECT_TRUE(f.messages.shown.empty());
}

// A download operation of the command's batch that ends failed is shown in a box, once; one that
// ends well, or an operation of no batch, shows nothing.
TEST(EventReactions, AFailedDownloadOfTheBatchIsShownInABox) {
  ReactionFrame f;
  // Site information is not in the batch, so its failure further down has to stay silent.
  f.downloads.Start({evtDownloadInstMethod, evtDownloadApplication});
  // Variables, since the handler takes the result by reference. cut can be used again because the
  // before stage of the application download leaves the result alone, as the row for event 32
  // shows.
  std::int32_t ok = 0, cut = 589837;
  f.frame.InteractionRequestExecEvent(evtDownloadInstMethod, irAfter, ok);
  f.frame.InteractionRequestExecEvent(evtDownloadSiteInfo, irAfter, cut);
  EXPECT_TRUE(f.messages.shown.empty());
  f.frame.InteractionRequestExecEvent(evtDownloadApplication, irBefore, cut);
  EXPECT_TRUE(f.messages.shown.empty()) << "only the end of an operation";
  f.frame.InteractionRequestExecEvent(evtDownloadApplication, irAfter, cut);
  // Has to hold before the first box is read below.
  ASSERT_EQ(1u, f.messages.shown.size());
  EXPECT_EQ(workbench::MsgButtons::OK, f.messages.shown[0].buttons);
  EXPECT_EQ(workbench::MsgIcon::Exclamation, f.messages.shown[0].icon);
  // The method ended with 0 and is listed as sent; the application, which failed, is listed as not
  // sent.
  EXPECT_NE(std::string::npos, f.messages.shown[0].text.find("Sent: the method.\nNot sent: the application."))
      << f.messages.shown[0].text;
  EXPECT_NE(std::string::npos, f.messages.shown[0].text.find("Download again")) << f.messages.shown[0].text;
  // The same failure raised again adds no second box, because the batch speaks only of its first
  // one.
  f.frame.InteractionRequestExecEvent(evtDownloadApplication, irAfter, cut);
  EXPECT_EQ(1u, f.messages.shown.size());
}

// The status event: caption and menus on each, so the title follows the state the status window shows
// within one poll; the take-over only while
// connected in read-only, control or research mode, and only when a foreign run was found.
TEST(EventReactions, StatusEventTakesOverOnlyWhereItMay) {
  // takeOvers is the number expected for one status event, 0 or 1.
  struct Case {
    bool connected;
    std::int32_t runMode;
    bool alreadyRunning;
    int takeOvers;
  };
  // Each of the three permitted modes appears once with all conditions met. The other rows break
  // one condition each: the mode, the connection or the foreign run.
  const Case cases[] = {
      {true, armReadOnly, true, 1},  {true, armControl, true, 1},   {true, armResearch, true, 1},
      {true, armService, true, 0},   {true, armOffLine, true, 0},   {false, armControl, true, 0},
      {true, armControl, false, 0},  {true, armUnknown, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.runMode) + (c.connected ? " connected" : " not connected"));
    ReactionFrame f;
    f.session.connected = c.connected;
    f.session.runMode = c.runMode;
    f.session.alreadyRunning = c.alreadyRunning;
    // Raised twice to show what happens on every poll and not just on the first.
    f.frame.UpdateInstrumentStatus();
    f.frame.UpdateInstrumentStatus();
    // alreadyRunning stays true between the two events, so a permitted case expects 2 take-overs:
    // the handler itself does not remember the first. Whoever takes over must clear the flag to
    // avoid a repeat.
    EXPECT_EQ(2 * c.takeOvers, f.takeOvers);
    // Caption and menu are expected twice in every case, including those without a connection or a
    // take-over.
    EXPECT_EQ(2, f.view.captions);
    EXPECT_EQ((Calls{"ControlMainMenu False", "ControlMainMenu False"}), f.commands.runs);
  }
}

TEST(EventReactions, EvaluationSettingsQueuedAtLowPriority) {
  ReactionFrame f;
  // Four different bytes make a lost or swapped one visible: 0x01020304 is 1*16777216 + 2*65536 +
  // 3*256 + 4 = 16909060, the data logged after event id 60 and priority 3.
  f.frame.DownloadEvaluationSettings(0x01020304);
  EXPECT_EQ(Calls{"AddEvent 60 3 16909060"}, f.link.calls);
}

}  // namespace
