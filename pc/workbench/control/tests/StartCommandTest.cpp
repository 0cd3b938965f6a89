// The start command with a scripted dialog over InstrumentLink's real objects and event queue (on a
// manual loop, each taken event recorded instead of run): what it queues, what it remembers, what
// the method receives, and the fresh error list in a temporary export folder.
#include "AutomationStatus.h"
#include "CAppStatus.h"
#include "CalibChangeList.h"
#include "EventControl.h"
#include "EventDispatcher.h"
#include "EventLoop.h"
#include "ExportLogs.h"
#include "FrameTestSupport.h"
#include "IEventControl.h"
#include "Generic.h"
#include "IInstrument.h"
#include "InstSettings.h"
#include "KeldaData.h"
#include "MethodRecords.h"
#include "StartCommand.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using workbench::control::StartCommand;
using workbench::control::StartPresenter;
using Calls = std::vector<std::string>;

// Each event the engine takes: "AddEvent id priority data" for a whole-number data.
struct RecordingDispatcher : EventDispatcher {
  // The log is the fixture's own call list, held by reference. Events therefore land in the same
  // sequence as the boxes and callbacks, and the fixture must take the dispatcher out of the
  // engine before that list goes away.
  explicit RecordingDispatcher(Calls& l) : log(l) {}
  bool DispatchEvent(CEvent& event, std::int32_t priority) override {
    // get_if gives null when the event carries another type of data, and the entry then ends in
    // "?". An event with id 14, priority 2 and data 5 is logged as "AddEvent 14 2 5".
    const auto* n = std::get_if<std::int32_t>(&event.Data());
    log.push_back("AddEvent " + std::to_string(event.EventID()) + " " + std::to_string(priority) + " " +
                  (n ? std::to_string(*n) : "?"));
    return true;
  }
  std::string GetEventText(const CEvent&) const override { return ""; }
  Calls& log;
};

// Message boxes in the same call log, with what waits in the queue while they are open.
struct LoggedMessages : frametest::RecordingMessages {
  // Has to be set before the first box opens, since show() uses it unchecked. The fixture's
  // constructor does this.
  Calls* log = nullptr;
  workbench::MsgAnswer show(const std::string& text, workbench::MsgButtons b, workbench::MsgIcon i,
                            const std::string& title) override {
    // The length is read while the box is open, so "0 queued" shows that the command has put
    // nothing in the middle queue before the user answers.
    log->push_back("Box " + title + ", " + std::to_string(EventControl::QueueLength(evMiddle)) + " queued");
    // The base class keeps the text and icon that the tests read back from messages.shown, and
    // supplies the answer to the box.
    return RecordingMessages::show(text, b, i, title);
  }
};

// Runs the command against real instrument objects, with its outside calls replaced by entries in
// one ordered list. A test sets up the root, calls start() or run(), and then reads the call list,
// the remembered record, the method and the error list. The event engine and the calibration
// change list are shared by the whole process, so the constructor sets them up and the destructor
// clears them for the next test.
class StartCommandTest : public ::testing::Test {
 protected:
  StartCommandTest() {
    ::mkdir(folder.c_str(), 0755);
    root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(folder + "/");
    root->IKeldaData()->DKeldaDFiles()->ReprocessFile("");
    root->DConfig()->AutoSamplerIndex(1);
    root->DConfig()->ExternalStreamControl(false);
    root->DConfig()->SamplerMaxStreams(6);
    root->DAutomStatus()->ValvePos(1);
    root->DAppStatus()->ReprocessSingle(false);
    // Set to true so that a reprocessing start, which clears it, can be told from the other
    // starts.
    root->DAppStatus()->NewResultsDetected(true);
    // With three levels, position 2 in the level list is level 3, which the calibration cases and
    // the "Clear calib. level 3 all peaks" action rely on.
    root->DMethCalib()->TotalCalibLevels(3);
    // A recognisable prefix: tests expect it in the opened dialog and expect it to be still there
    // after a refused or closed dialog.
    root->DMethEnh()->ChromPreFix("Before");
    // The list belongs to the process, so points marked by an earlier test would otherwise turn up
    // in this one.
    workbench::calibration::SingletonManager::GetCalibChangeList()->IList_RemoveAllObjects();
    // The fixed time gives the expected texts: "03-03 09:05:41" in the error list and
    // "20240303_0905_" as a date and time prefix.
    clock.now = {2024, 3, 3, 9, 5, 41};
    messages.log = &calls;
    // The loop, the clock that reads it and the recording dispatcher are in place before Startup,
    // so the engine starts on the manual loop and has no other dispatcher to hand events to.
    pcport::EventLoop::setCurrent(&loop);
    EventControl::SetClock([this] { return loop.now(); });
    EventControl::SetDispatcher(std::make_shared<RecordingDispatcher>(calls));
    root->DAppStatus()->RunMode(armOffLine);  // no status poll
    root->IEventControl()->Startup(root);
    // Drops whatever starting the engine may have queued, so the call list holds only what the
    // command under test adds.
    EventControl::ClearAllQueues();
  }
  ~StartCommandTest() override {
    // The engine is stopped first, and then the dispatcher and clock are taken out. Both refer to
    // members of this fixture and would dangle if the engine kept them.
    EventControl::Shutdown();
    EventControl::SetDispatcher(nullptr);
    EventControl::SetClock(nullptr);
    pcport::EventLoop::setCurrent(nullptr);
    workbench::calibration::SingletonManager::GetCalibChangeList()->IList_RemoveAllObjects();
  }
  // The command, then the engine's timer until the queues are empty.
  void run() {
    // A new command is built for each run, so what one dialog hands to the next has to travel
    // through the record, the method or the instrument objects. Run() returns with the events
    // still queued, and the loop below then delivers them to the recording dispatcher.
    command().Run();
    const auto waiting = [] {
      // The three priorities are added up, so draining goes on until no queue holds an event. An
      // event that could not be taken would keep the loop going.
      return EventControl::QueueLength(evHigh) + EventControl::QueueLength(evMiddle) + EventControl::QueueLength(evLow);
    };
    while (waiting() > 0) EventControl::ProcessEvents();
  }

  StartCommand command() {
    // The inner braces hold what the command works on and its calls to the frame. The functions
    // after them stand for the engine, the stream selector, point removal, the dialog's facts, the
    // dialog itself and the change list.
    return StartCommand({{*root, settings, messages, logs, clock, [this] { calls.push_back("GetMethodFromForms"); },
                          [this] { calls.push_back("ControlMainMenu 1"); },
                          [this]() -> std::optional<std::int32_t> {
                            // Logged before the answer is given, so a cancelled reconditioning
                            // still shows that the question was asked.
                            calls.push_back("BakeOut");
                            return bakeOut;
                          },
                          [this] { ++methodMarks; }},
                         [this](std::int32_t id, std::int32_t priority, const EventData& data) {
                           // This goes to the real engine and logs nothing itself. The "AddEvent"
                           // entry appears when the event is dispatched, which is why it comes
                           // after calls made directly during the command.
                           return root->IEventControl()->AddEvent(id, priority, data);
                         },
                         [this](std::int32_t stream) {
                           calls.push_back("SelectStreamManually " + std::to_string(stream));
                           return 0;
                         },
                         [this](std::int32_t channel, std::int32_t peak, std::int32_t sample) {
                           calls.push_back("RemovePoint " + std::to_string(channel) + " " + std::to_string(peak) + " " +
                                           std::to_string(sample));
                           return 0;
                         },
                         [this] {
                           // The facts come from the root's objects, except that multi-level
                           // calibration is forced on, so the level choices do not depend on what
                           // the root reports.
                           auto f = workbench::control::StartDialogFactsOf(*root);
                           f.multiLevel = true;
                           return f;
                         },
                         [this](StartPresenter& d) {
                           // The dialog is recorded before the script touches it, so each entry in
                           // shown is the dialog as it opened. The fields are prefix, export file,
                           // runs to keep, run type, level, stream, line, clear tick and date
                           // tick, as in "Before|Export.txt|0|Analysis|1|1|0||".
                           shown.push_back(Generic::StripNulls(d.prefixText) + "|" + Generic::StripNulls(d.exportText) +
                                           "|" + d.runsToKeepText + "|" +
                                           d.runType.text() + "|" + d.calLevel.text() + "|" + d.stream.text() + "|" +
                                           d.lineNumber.text() + "|" + (d.clearRFChecked ? "ticked" : "") + "|" +
                                           (d.dateTimeChecked ? "date" : ""));
                           // Without a script nothing is clicked, which the command sees as the
                           // dialog being closed.
                           if (script) script(d);
                         },
                         [] { return workbench::calibration::SingletonManager::GetCalibChangeList(); }});
  }
  // Starts with the dialog clicked on `selection` after `edit`.
  void start(std::int32_t selection, std::function<void(StartPresenter&)> edit = nullptr) {
    // The selection and the edit are captured by value, because the script stays in the member
    // after start() returns. A test that wants to reopen the dialog without a click must reset the
    // script first.
    script = [selection, edit](StartPresenter& d) {
      // The edit comes before the click, so the start reads the edited values.
      if (edit) edit(d);
      d.clickStart(selection);
    };
    run();
  }
  Calls queued() const {
    Calls q;
    // rfind with position 0 matches at the beginning only, so this keeps the dispatched events, in
    // order, and leaves out boxes and callbacks.
    for (const auto& c : calls)
      if (c.rfind("AddEvent", 0) == 0) q.push_back(c);
    return q;
  }
  // The tests compare with an empty string when no log is expected, including after the file has
  // been deleted.
  std::string errorList() const { return testsupport::readFile(folder + "/ErrorList.txt"); }
  // The sample is stored counting from 0, while the command passes it on counting from 1:
  // markPoint(1, 3, 2) later shows up as "RemovePoint 1 3 3".
  void markPoint(std::int16_t channel, std::int32_t peak, std::int16_t sample) {
    auto item = std::make_shared<workbench::calibration::CCalibChangeListItem>();
    item->Channel = channel;
    item->Peak = peak;
    item->CalibSampleID = sample;
    const auto list = workbench::calibration::SingletonManager::GetCalibChangeList();
    // The list is told to accept the caller's ID before the item is added, because the ID below is
    // built from channel, peak and sample.
    list->IList_SetListItemIDControl(workbench::calibration::IList::kCallerGivesID);
    // A failed ASSERT in a helper leaves only the helper. The test would go on with fewer points
    // and report that as well.
    ASSERT_EQ(0, list->IList_AddItemByValOverL(
        item, workbench::calibration::CCalibChangeList::FormCalibChangeListID(channel, peak, sample)));
  }

  // Members are created in this order and destroyed in reverse. The folder name needs the
  // temporary root, and logs refers to root, clock and messages, so those have to stay above it.
  testsupport::TempRoot tmp;
  std::string folder = tmp.dir() + "/Export";
  pcport::ManualEventLoop loop;
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  CInstSettings settings;
  Calls calls;
  Calls shown;
  LoggedMessages messages;
  frametest::FakeDateTimeClock clock;
  workbench::dataio::ExportLogs logs{*root, clock, messages, [] { return workbench::vocabulary::NumberStyle{","}; }};
  std::function<void(StartPresenter&)> script;
  // Empty stands for a reconditioning dialog that was not confirmed.
  std::optional<std::int32_t> bakeOut;
  // Counted rather than logged, so that the expected call lists do not have to mention it.
  int methodMarks = 0;
};

TEST_F(StartCommandTest, EachSelectionQueuesItsOperationMarksAndLogs) {
  struct Case {
    const char* what;
    std::int32_t selection;
    std::int16_t autoSampler;
    bool external;
    const char* reprocessList;
    Calls queued;
    bool forced;        // the menus forced into the running state
    bool reprocessSingle;
    const char* flag;   // the record's start flag set
    const char* logLine;  // "" when the error list is left alone
  };
  // The order of the rows matters, because the record and the status carry over from one to the
  // next. "closed" must follow a row that leaves no start flag set, since closing the dialog keeps
  // the flags as they were.
  const Case cases[] = {
      {"full automation", 0, 1, false, "", {"AddEvent 10 2 0"}, true, false, "FullAutomation", "Automation Started"},
      {"full automation without selector", 0, 0, false, "", {"AddEvent 10 2 0"}, true, false, "FullAutomation",
       "Automation Started"},
      {"calibration block", 1, 1, false, "", {"AddEvent 12 2 0"}, true, false, "ExecuteCalibBlock",
       "Calibration Table Started"},
      {"calibration block, external control", 1, 1, true, "", {}, false, false, "", ""},
      {"verification block", 2, 1, false, "", {"AddEvent 13 2 0"}, true, false, "ExecuteVerifBlock",
       "Verification Table Started"},
      {"verification block, no selector", 2, 0, false, "", {}, false, false, "", ""},
      {"single line 5", 3, 1, false, "", {"AddEvent 14 2 5"}, true, false, "ExecuteSingleLine",
       "Sequence Single Line Started - Line 5"},
      {"single line, no selector", 3, 0, false, "", {}, false, false, "", ""},
      {"single run", 4, 0, false, "", {"AddEvent 3 2 13"}, true, false, "SingleRunWithoutRunType",
       "Single Run Started"},
      {"recalculate current run", 5, 1, false, "", {"AddEvent 15 2 0"}, true, true, "RecalcSingleRun",
       "Reprocess Single Run Started"},
      {"recalculate reprocess list", 6, 1, false, "/data/list.rpl", {"AddEvent 16 2 0"}, true, false,
       "RecalcSequence", "Sequence Reprocess Started"},
      {"recalculate without reprocess list", 6, 1, false, "", {}, false, false, "", ""},
      {"closed", -1, 1, false, "", {}, false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one fixture, so the calls, the error list and the inputs are set again for
    // each. Otherwise a row that starts nothing could show the previous row's log line.
    calls.clear();
    ::unlink((folder + "/ErrorList.txt").c_str());
    root->DConfig()->AutoSamplerIndex(c.autoSampler);
    root->DConfig()->ExternalStreamControl(c.external);
    root->IKeldaData()->DKeldaDFiles()->ReprocessFile(c.reprocessList);
    root->DAppStatus()->NewResultsDetected(true);
    script = nullptr;
    if (c.selection < 0)
      run();
    else
      start(c.selection, [](StartPresenter& d) { d.selectLine(5); });
    EXPECT_EQ(c.queued, queued());
    EXPECT_EQ(c.forced, std::count(calls.begin(), calls.end(), "ControlMainMenu 1") == 1);
    // This is not reset between rows. "recalculate reprocess list" comes straight after the row
    // that turns it on, so its false shows that the start itself turns it off.
    EXPECT_EQ(c.reprocessSingle, static_cast<bool>(root->DAppStatus()->ReprocessSingle()));
    // The mark for new results goes off for a recalculation that really starts: selection 5, or
    // selection 6 with a reprocess list. In the other rows it has to stay on.
    EXPECT_EQ(c.selection == 5 || (c.selection == 6 && *c.reprocessList),
              !root->DAppStatus()->NewResultsDetected());
    const CStartRun& r = settings.StartRun();
    const std::pair<const char*, bool> flags[] = {
        {"FullAutomation", r.FullAutomation()}, {"ExecuteCalibBlock", r.ExecuteCalibBlock()},
        {"ExecuteVerifBlock", r.ExecuteVerifBlock()}, {"ExecuteSingleLine", r.ExecuteSingleLine()},
        {"SingleRunWithoutRunType", r.SingleRunWithoutRunType()}, {"RecalcSingleRun", r.RecalcSingleRun()},
        {"RecalcSequence", r.RecalcSequence()}, {"RecalcCalibrationCurve", r.RecalcCalibrationCurve()}};
    // An empty expected flag matches none of the names, so every flag must then be off. The
    // calibration row under external control follows one that set ExecuteCalibBlock, so a refused
    // start has to clear the old flag too.
    for (const auto& f : flags) EXPECT_EQ(std::string(c.flag) == f.first, f.second) << f.first;
    // The whole file is compared: one line with month-day and time, a tab, the text and a line
    // ending. Nothing from before may remain in it.
    EXPECT_EQ(*c.logLine ? std::string("03-03 09:05:41\t") + c.logLine + "\r\n" : std::string(), errorList());
    // Starts that are refused for want of a selector or a reprocess list do so without a message
    // box.
    EXPECT_TRUE(messages.shown.empty());
  }
}

TEST_F(StartCommandTest, ASingleRunMovesTheSelectorAndWaitsForTheBox) {
  struct Case {
    const char* what;
    std::int16_t autoSampler;
    bool external;
    std::int16_t valve;
    Calls calls;
  };
  // The order is the point here: the selector moves, the box opens with nothing queued, and the
  // run is queued after the answer.
  const Calls moved{"SelectStreamManually 4", "Box Start Single Run, 0 queued", "AddEvent 3 2 13"};
  const Case cases[] = {
      {"selector elsewhere", 1, false, 2, moved},
      {"selector at the stream", 1, false, 4, {"AddEvent 3 2 13"}},
      {"external stream control", 1, true, 2, {"AddEvent 3 2 13"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    messages.shown.clear();
    root->DConfig()->AutoSamplerIndex(c.autoSampler);
    root->DConfig()->ExternalStreamControl(c.external);
    root->DAutomStatus()->ValvePos(c.valve);
    // List positions count from 0, so position 3 is stream 4. With the valve at 2 the selector has
    // to move, and with the valve at 4 it is already there.
    start(workbench::control::kSingleRun, [](StartPresenter& d) { d.selectStream(3); });
    Calls seen;
    // Leaves out two calls that are not under test here, so the expected lists show the selector,
    // the box and the event.
    for (const auto& s : calls)
      if (s != "GetMethodFromForms" && s != "ControlMainMenu 1") seen.push_back(s);
    EXPECT_EQ(c.calls, seen);
    // The row that expects the move is the one that must also raise the box and remember stream 4
    // as selected by hand.
    if (c.calls == moved) {
      ASSERT_EQ(1u, messages.shown.size());
      EXPECT_EQ(
          "Sample stream 4 is activated.\nWait till the new activated stream is equilibrated.\n"
          "Then Press <OK> to start run.",
          messages.shown[0].text);
      EXPECT_EQ(workbench::MsgIcon::Exclamation, messages.shown[0].icon);
      EXPECT_EQ(4, settings.StartRun().ManuallyStreamSelected());
    }
  }
}

TEST_F(StartCommandTest, TheCurveActionIsQueuedBeforeTheRecalculation) {
  // The marks are added out of sample order on purpose. By stored sample they are 1/3 and 3/2 at
  // 2, 1/1 at 1, and 2/1 and 1/4 at 0, written as channel/peak, which is the order of removal
  // expected below.
  markPoint(1, 3, 2);
  markPoint(2, 1, 0);
  markPoint(1, 4, 0);
  markPoint(3, 2, 2);
  markPoint(1, 1, 1);
  struct Case {
    const char* action;
    Calls calls;
  };
  // The clearing actions are events of their own, and the level is the data: level 3 gives
  // "AddEvent 64 2 3". Points are removed by direct calls, so those entries come before the
  // recalculation event is dispatched.
  const Case cases[] = {
      {"No additional action", {"AddEvent 61 3 0"}},
      {"Clear calib. level 3 all peaks", {"AddEvent 64 2 3", "AddEvent 61 3 0"}},
      {"Clear Rw values", {"AddEvent 62 2 0", "AddEvent 61 3 0"}},
      {"Clear entire calibration", {"AddEvent 62 2 0", "AddEvent 63 2 0", "AddEvent 61 3 0"}},
      // Highest sample first, list order within a sample, and sample 0 too.
      {"Remove Single Point List",
       {"RemovePoint 1 3 3", "RemovePoint 3 2 3", "RemovePoint 1 1 2", "RemovePoint 2 1 1", "RemovePoint 1 4 1",
        "AddEvent 61 3 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    calls.clear();
    start(workbench::control::kRecalcCurve, [&c](StartPresenter& d) {
      const auto& e = d.curveAction.entries;
      // The entry is looked up by its text, so the cases do not depend on its position. A text
      // that is not in the list would give the position one past the end.
      d.selectCurveAction(static_cast<int>(std::find(e.begin(), e.end(), c.action) - e.begin()));
    });
    calls.erase(calls.begin());  // GetMethodFromForms
    EXPECT_EQ(c.calls, calls);
    // Only the length of the expected text is compared, so anything the record holds after it does
    // not matter.
    EXPECT_EQ(c.action, settings.StartRun().CalibCurveAction().substr(0, std::string(c.action).size()));
  }
  // The same five marks serve all the rows: neither removing the points nor recalculating takes
  // them off the change list.
  EXPECT_EQ(5, workbench::calibration::SingletonManager::GetCalibChangeList()->IList_NumberOfItemsInList());
}

TEST_F(StartCommandTest, ColumnReconditioningQueuesOnlyWhenConfirmed) {
  using Answer = std::optional<std::int32_t>;
  // The confirmed answer travels unchanged as the event's data: 0x0305 is 3 * 256 + 5 = 773.
  for (const Answer answer : {Answer{0x0305}, Answer{}}) {
    calls.clear();
    bakeOut = answer;
    start(workbench::control::kColumnReconditioning);
    const Calls expected = answer ? Calls{"GetMethodFromForms", "BakeOut", "AddEvent 58 2 773"}
                                  : Calls{"GetMethodFromForms", "BakeOut"};
    // The whole log is compared, so this start must also leave the menus alone: "ControlMainMenu
    // 1" is expected in neither case.
    EXPECT_EQ(expected, calls);
  }
}

// Closed with its close box, whatever was typed, the dialog changes neither the remembered choices
// nor the method, and marks nothing.
TEST_F(StartCommandTest, TheCloseBoxChangesNeitherTheRecordNorTheMethod) {
  // The record and the method get values that differ from what the script types, so a write to
  // either would show.
  CStartRun& r = settings.StartRun();
  r.FullAutomation(true);
  r.SampleType(1);
  r.CalLevel(2);
  r.ChromFilePrefix("Rec_");
  r.KeepRuns(5);
  CMethodEnhanced& m = *root->DMethEnh();
  m.ExportFile("kept.txt");
  m.ChromFilesToHold(7);
  m.UseRealTime(false);
  // The script edits the fields but does not call clickStart, which is what makes this a close.
  script = [](StartPresenter& d) {
    d.prefixText = "North_";
    d.exportText = "north.txt";
    d.runsToKeepText = "12";
    d.selectRunType(3);
  };
  run();
  EXPECT_EQ(Calls{"GetMethodFromForms"}, calls);
  EXPECT_EQ("Rec_", r.ChromFilePrefix().substr(0, 4));
  EXPECT_TRUE(r.FullAutomation());
  EXPECT_EQ(1, r.SampleType());
  EXPECT_EQ(2, r.CalLevel());
  EXPECT_EQ(5, r.KeepRuns());
  EXPECT_EQ("Before", m.ChromPreFix());
  EXPECT_EQ("kept.txt", m.ExportFile());
  EXPECT_EQ(7, m.ChromFilesToHold());
  EXPECT_FALSE(m.UseRealTime());
  EXPECT_EQ(0, methodMarks);
  EXPECT_EQ("", errorList());
}

// The dialog shows the method's own file settings, not the remembered record's; a start hands what
// the dialog shows back to the method, and marks the method modified only when that changed it.
TEST_F(StartCommandTest, TheDialogShowsTheMethodsFileSettingsAndAStartThatChangesThemMarksTheMethod) {
  // The record and the method hold different values, so the text of the opened dialog tells which
  // of them it was filled from.
  CStartRun& r = settings.StartRun();
  r.ChromFilePrefix("Rec_");
  r.ExportFile("rec.txt");
  r.KeepRuns(5);
  CMethodEnhanced& m = *root->DMethEnh();
  m.ChromPreFix("North_");
  m.ExportFile("north.txt");
  m.ChromFilesToHold(12);
  start(workbench::control::kFullAutomation);
  ASSERT_EQ(1u, shown.size());
  // The first 20 characters are the three file settings with their separators: 6 + 1 + 9 + 1 + 2 +
  // 1.
  EXPECT_EQ("North_|north.txt|12|", shown[0].substr(0, 20));
  EXPECT_EQ("North_", m.ChromPreFix());
  EXPECT_EQ("north.txt", m.ExportFile());
  EXPECT_EQ(12, m.ChromFilesToHold());
  EXPECT_EQ(0, methodMarks) << "started as shown: the method is unchanged";
  // The start also overwrites the remembered prefix "Rec_" with what the dialog showed.
  EXPECT_EQ("North_", r.ChromFilePrefix().substr(0, 6));

  start(workbench::control::kFullAutomation, [](StartPresenter& d) { d.runsToKeepText = "30"; });
  EXPECT_EQ(30, m.ChromFilesToHold());
  // The count covers both starts, so the single mark comes from the second one, which changed 12
  // to 30.
  EXPECT_EQ(1, methodMarks);
}

TEST_F(StartCommandTest, TheRecordKeepsTheChoicesForTheNextOpening) {
  // A fresh record.
  run();
  // This first opening is closed without a start, so it shows the defaults next to the method's
  // prefix.
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("Before|Export.txt|0|Analysis|1|1|0||", shown[0]);
  EXPECT_EQ(1, settings.StartRun().StreamNr());

  struct Case {
    const char* what;
    int runType, level;
    std::int16_t storedLevel;
    bool clear;
    std::string reopened;
  };
  // The chosen level is a position and the stored one a level, so position 2 with calibration is
  // stored as 3. Analysis and blank store 0, and the dialog then reopens at level 1. Stream
  // position 2 comes back as stream 3 in each row.
  const Case cases[] = {
      {"analysis stores no level", 0, 2, 0, false, "Before|Export.txt|8|Analysis|1|3|0||"},
      {"blank stores no level", 2, 2, 0, false, "Before|Export.txt|8|Blank|1|3|0||"},
      {"calibration level 3, clear", 1, 2, 3, true, "Before|Export.txt|8|Calibration|3|3|0|ticked|"},
      {"verification level 2", 3, 1, 2, false, "Before|Export.txt|8|Verification|2|3|0||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(workbench::control::kFullAutomation, [&c](StartPresenter& d) {
      d.runsToKeepText = "8";
      d.selectRunType(c.runType);
      d.selectCalLevel(c.level);
      d.selectStream(2);
      d.selectLine(0);
      d.setClearRF(c.clear);
    });
    const CStartRun& r = settings.StartRun();
    EXPECT_EQ(c.storedLevel, r.CalLevel());
    EXPECT_EQ(2, r.Replicates());
    // With the clear box ticked the run begins at replicate 1. Without it, it begins at 2, the
    // same as the number of replicates.
    EXPECT_EQ(c.clear ? 1 : 2, r.CurrentReplicate());
    // Drops the entry made by the start above. With the script gone as well, the next run just
    // opens and closes the dialog, and its entry is the first in the list.
    shown.clear();
    script = nullptr;
    run();
    EXPECT_EQ(c.reopened, shown.at(0));
  }
}

TEST_F(StartCommandTest, ALongPrefixReachesTheMethodCutTo20) {
  // The prefix has 25 characters. The record keeps all of them, while the method gets the first
  // 20, "North_station_gas_li".
  const std::string longPrefix = "North_station_gas_line_4_";
  start(workbench::control::kFullAutomation, [&](StartPresenter& d) { d.prefixText = longPrefix; });
  EXPECT_EQ(longPrefix, settings.StartRun().ChromFilePrefix().substr(0, longPrefix.size()));
  EXPECT_EQ(longPrefix.substr(0, 20), root->DMethEnh()->ChromPreFix());
}

TEST_F(StartCommandTest, APrefixThatIsNoFileNameStartsNothing) {
  // Path separators, a bare ".." and a colon are each refused, with one box and no event, no
  // forced menus and no change to the method's prefix or the start flag.
  for (const char* prefix : {"../../etc/", "a/b", "..", "run:1"}) {
    SCOPED_TRACE(prefix);
    calls.clear();
    messages.shown.clear();
    start(workbench::control::kFullAutomation, [prefix](StartPresenter& d) { d.prefixText = prefix; });
    EXPECT_EQ(Calls{}, queued());
    EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "ControlMainMenu 1"));
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ(StartCommand::kPrefixRefused, messages.shown[0].text);
    EXPECT_EQ("Before", root->DMethEnh()->ChromPreFix());
    EXPECT_FALSE(settings.StartRun().FullAutomation());
  }
  // Blanks, dots inside and letters beyond ASCII are names.
  start(workbench::control::kFullAutomation, [](StartPresenter& d) { d.prefixText = "Gas line.4 \xC3\xA9t\xC3\xA9"; });
  EXPECT_EQ(Calls{"AddEvent 10 2 0"}, queued());
  EXPECT_EQ("Gas line.4 \xC3\xA9t\xC3\xA9", root->DMethEnh()->ChromPreFix());
}

TEST_F(StartCommandTest, TheMethodsDateTimeChoiceTicksTheBoxThenTheExportFileReturns) {
  CMethodEnhanced& m = *root->DMethEnh();
  // With this choice on, the dialog opens with a prefix made from the clock instead of the stored
  // "Old_". The time goes down to the minute, so the 41 seconds do not appear.
  m.UseRealTime(true);
  m.ExportFile("kept.txt");
  m.ChromPreFix("Old_");
  script = [](StartPresenter& d) { d.clickStart(workbench::control::kFullAutomation); };
  run();
  ASSERT_EQ(1u, shown.size());
  // The prefix takes 14 characters and the first bar is at index 14, so a search from 16 finds the
  // bar that ends the export file name, at 23.
  EXPECT_EQ("20240303_0905_|kept.txt", shown[0].substr(0, shown[0].find("|", 16)));
  EXPECT_NE(std::string::npos, shown[0].find("|date"));
  EXPECT_TRUE(m.UseRealTime());
  EXPECT_EQ("20240303_0905_", m.ChromPreFix());
}

}  // namespace

// The analyser takes stream positions from 1 on: a dialog without a stream list (no selector, or an
// external one) gives 0, and the record keeps the remembered stream that a single run then sends.
TEST_F(StartCommandTest, TheStoredStreamIsNeverBelowOne) {
  struct Case {
    const char* what;
    std::int16_t autoSampler;
    bool external;
    std::int16_t remembered;
    int chosenPosition;  // in the dialog's stream list
    std::int16_t stored;
  };
  // Position 4 in a visible list is stored as stream 5. Without a selector a remembered 4 stays 4,
  // but a remembered 0 is raised to 1.
  const Case cases[] = {
      {"no selector keeps the remembered stream", 0, false, 4, 0, 4},
      {"no selector, nothing remembered", 0, false, 0, 0, 1},
      {"an external selector: the hidden list keeps the remembered stream", 1, true, 3, 2, 3},
      {"a selector stores the chosen stream", 1, false, 2, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root->DConfig()->AutoSamplerIndex(c.autoSampler);
    root->DConfig()->ExternalStreamControl(c.external);
    // The valve already stands at the stream expected to be stored, so the single run neither
    // moves the selector nor opens the box.
    root->DAutomStatus()->ValvePos(c.stored);  // no stream change to confirm
    settings.StartRun().StreamNr(c.remembered);
    start(workbench::control::kSingleRun, [&c](StartPresenter& d) {
      // Without a selector the list can be empty, and then there is no position to choose.
      if (d.stream.count() > 0) d.selectStream(c.chosenPosition);
    });
    EXPECT_EQ(c.stored, settings.StartRun().StreamNr());
  }
}
