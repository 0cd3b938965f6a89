// webjson's configuration, command, table and alarm sections end to end. What the analyser answers is
// read from AnalyzerCore (its parameter server preset with a value fixture per scenario), and the
// command sections act on AnalyzerCore's run control, application, integrator and solution slots, their
// effect read back; the exact order of writes and commands, forced refusals and whole table downloads
// are checked against the recording peer: the 6120 server over the parameter-server stand-in, which
// logs every write and command.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

const char kConnectRefused[] = "{\n    \"ErrorCode\": 10053,\n    \"Msg\": \"Unable to connect to GC!\"\n}\n";

std::string fixture(const std::string& name) { return testsupport::sourcePath("web/tests/fixtures/sections/" + name); }

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Lines splitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string result(unsigned code, const std::string& msg) {
  return "{\n    \"ErrorCode\": " + std::to_string(code) + ",\n    \"Msg\": \"" + msg + "\"\n}\n";
}

struct Outcome {
  std::string out, err;
  int exit = -1;
  Lines log;  // stand-in log lines the run added
};

// One webjson run: standard output (a golden file when it starts with '@'), a text standard error
// holds, and the stand-in's log lines it adds (writes and commands, in order).
struct Case {
  const char* name;
  Lines args;
  std::string out;
  std::string errHas;
  Lines log;
};

class WebjsonSections : public ::testing::Test {
 protected:
  // AnalyzerCore with its parameter server preset from the fixture; runs record no log.
  void startCore(const std::string& fixtureName) {
    root_.prepare("/var/halvex/trace.txt");
    ioc_.start();
    if (HasFatalFailure()) return;
    server_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"},
        std::vector<std::string>{"ANALYZER_PS_FIXTURE=" + fixture(fixtureName)});
    ASSERT_TRUE(server_->waitForOutput("Started reactor task", 20s)) << server_->out() << server_->err();
    ASSERT_EQ(server_->err().find("not loaded"), std::string::npos) << server_->err();
  }
  // The recording peer with the stand-in loaded from the fixture (values, programs, forced statuses).
  void startPeer(const std::string& fixtureName) {
    root_.prepare("/var/halvex/trace.txt");
    logPath_ = root_.path("/ps.log");
    server_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("IsrvStandInPeer")},
        std::vector<std::string>{"ANALYZER_PS_FIXTURE=" + fixture(fixtureName), "ANALYZER_PS_LOG=" + logPath_});
    ASSERT_TRUE(server_->waitForOutput("ready", 20s)) << server_->out() << server_->err();
    ASSERT_EQ(server_->err().find("not loaded"), std::string::npos) << server_->err();
  }
  void TearDown() override {
    if (!server_) return;
    if (logPath_.empty()) {
      server_->signal(SIGTERM);
    } else {
      server_->closeStdin();
    }
    EXPECT_TRUE(server_->wait(20s));
  }

  // Writes `text` as a file under the root and returns its path.
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = root_.path("/" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  Outcome webjson(const Lines& args) {
    const std::size_t before = logPath_.empty() ? 0 : readAll(logPath_).size();
    Lines argv{testsupport::builtProgram("webjson")};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ChildProcess p(argv);
    Outcome r;
    if (!p.wait(20s)) {
      ADD_FAILURE() << "webjson did not end";
      return r;
    }
    r.out = p.out();
    r.err = p.err();
    r.exit = p.exitCode();
    if (!logPath_.empty()) r.log = splitLines(readAll(logPath_).substr(before));
    return r;
  }

  // The output equals the golden file byte for byte, and jq finds them equal as JSON.
  void expectGolden(const Outcome& r, const std::string& golden) {
    const std::string path = fixture(golden);
    if (std::getenv("WEBJSON_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << r.out;
    EXPECT_EQ(r.out, readAll(path)) << golden;
    const std::string out = file("out.json", r.out);
    testsupport::ChildProcess jq({"/usr/bin/jq", "-e", "--slurpfile", "g", path, ". == $g[0]", out});
    ASSERT_TRUE(jq.wait(10s));
    EXPECT_EQ(jq.exitCode(), 0) << golden << jq.err();
  }

  // What no section shows or does, through AnalyzerCore's 6120 server: its standard output.
  std::string coreClient(const std::string& op, const std::string& arg) {
    testsupport::ChildProcess py({"/usr/bin/python3", testsupport::sourcePath("web/tests/core_client.py"),
                                  std::to_string(ports_.port(6120)), op, arg});
    EXPECT_TRUE(py.wait(10s));
    EXPECT_EQ(py.exitCode(), 0) << op << " " << arg << py.err();
    return py.out();
  }

  void runCases(const std::vector<Case>& cases);

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<testsupport::ChildProcess> server_;  // AnalyzerCore or the recording peer
  std::string logPath_;                                // the peer's log; empty for AnalyzerCore
};

// A log line of the stand-in: method 0, channel, step, parameter, integer and real value, status.
std::string write(int channel, int step, int parm, long integer, const std::string& real = "0", int status = 0) {
  return "WriteParam(0," + std::to_string(channel) + "," + std::to_string(step) + "," + std::to_string(parm) + "," +
         std::to_string(integer) + "," + real + ") = " + std::to_string(status);
}
std::string command(int id, int status = 0) {
  return "ExecuteCommand(0," + std::to_string(id) + ") = " + std::to_string(status);
}

void WebjsonSections::runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines args = c.args;
    const Outcome r = webjson(args);
    EXPECT_EQ(r.exit, 0) << r.err;
    if (!c.out.empty() && c.out[0] == '@')
      expectGolden(r, c.out.substr(1));
    else
      EXPECT_EQ(r.out, c.out) << r.err;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    if (!logPath_.empty()) {
      EXPECT_EQ(r.log, c.log);
    } else {
      EXPECT_TRUE(c.log.empty()) << "AnalyzerCore keeps no log of requests";
    }
  }
}

const std::string kAccepted = result(0, "Accepted");

// The sections' documents from the fixture's values: the stand-in answers every number from them.
TEST_F(WebjsonSections, ReadsOfTheFixtureThroughTheStandIn) {
  startPeer("main_fixture.json");
  if (HasFatalFailure()) return;
  runCases({
      {"config", {"-g"}, "@config_golden.json", "", {}},
      {"sequence of 25 lines", {"-q"}, "@sequence_golden.json", "", {}},
      {"calibration 3 + 130 peaks", {"-c"}, "@calib_golden.json", "", {}},
      {"40 alarms", {"-a"}, "@alarm_golden.json", "", {}},
  });
}

TEST_F(WebjsonSections, MissingObjectsAndOneLineThroughTheStandIn) {
  startPeer("other_fixture.json");
  if (HasFatalFailure()) return;
  runCases({
      {"objects 2 and 6 empty", {"-g"}, "@config_missing_golden.json", "", {}},
      {"no stream selector: one line", {"-q"}, "@sequence_one_golden.json", "", {}},
  });
}

TEST_F(WebjsonSections, EmptyTablesThroughTheStandIn) {
  startPeer("empty_fixture.json");
  if (HasFatalFailure()) return;
  runCases({
      {"no lines: no rows", {"-q"}, "{\n    \"Table_repeat\": 2,\n    \"Continuous\": false,\n    \"total\": 0\n}\n", "", {}},
      {"alarms disabled", {"-a"}, "{\n    \"total\": 0\n}\n", "", {}},
  });
}

// AnalyzerCore answers run control's and the application's numbers from those owners (no stream
// selector, no sequence table, no alarms configured in this root), the rest from the fixture.
TEST_F(WebjsonSections, AnalyzerCoreAnswersReadsAndTakesTheManualRun) {
  startCore("main_fixture.json");
  if (HasFatalFailure()) return;
  runCases({
      {"config", {"-g"}, "@config_core_golden.json", "", {}},
      {"the one line of run control without a stream selector", {"-q"}, "@sequence_core_golden.json", "", {}},
      {"the integrator's calibration and peak tables", {"-c"}, "@calib_core_golden.json", "", {}},
      {"no alarms configured", {"-a"}, "{\n    \"total\": 0\n}\n", "", {}},
  });
  // The manual run's list (type, level 0, stream) is taken whole; whether the run starts is the
  // command's answer, which belongs to run control.
  Outcome r = webjson({"-R", "single", "-v", "7"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_NE(r.err.find("writeParam. return 0."), std::string::npos) << r.err;
  // Stream 17 is outside the manual stream's range: the list is refused and nothing starts.
  r = webjson({"-R", "single", "-v", "17"});
  EXPECT_EQ(r.out, result(28, "Refused"));
  EXPECT_NE(r.err.find("writeParam. return 28.\nExecute failed 28."), std::string::npos) << r.err;
}

TEST_F(WebjsonSections, AnalyzerCoreMissingObjectsAndAHeldController) {
  startCore("other_fixture.json");
  if (HasFatalFailure()) return;
  runCases({
      {"objects 2 and 6 empty", {"-g"}, "@config_missing_core_golden.json", "", {}},
  });

  // A controller held from another host with the credential: command sections cannot connect and
  // leave it alone; reads go on.
  testsupport::ChildProcess holder({"/usr/bin/python3", testsupport::sourcePath("web/tests/hold_controller.py"),
                                    std::to_string(ports_.port(6120))});
  ASSERT_TRUE(holder.waitForOutput("held", 10s)) << holder.out() << holder.err();
  const std::string seq = file("seq.json", "{\"Table_repeat\": 1, \"total\": 1, \"rows\": [{\"Stream\": 2}]}");
  const std::string level = file("level.json", "{\"total\": 1, \"rows\": [{\"Channel\": 2, \"ID\": 7, \"Level_amt\": 1.5}]}");
  for (const Lines& args : {Lines{"-R", "auto"}, Lines{"-R", "single", "-v", "2"}, Lines{"-R", "calib"},
                            Lines{"-A", "now"}, Lines{"-V", "3"}, Lines{"-M", "2"}, Lines{"-P"}, Lines{"-Q", seq},
                            Lines{"-C", level}}) {
    SCOPED_TRACE(args[0]);
    const Outcome held = webjson(args);
    EXPECT_EQ(held.exit, 1) << "a refused connection is a failure";
    EXPECT_EQ(held.out, kConnectRefused);
  }
  const Outcome read = webjson({"-g"});
  expectGolden(read, "config_missing_core_golden.json");
  EXPECT_TRUE(holder.running());
  holder.closeStdin();
  EXPECT_TRUE(holder.wait(10s));
  EXPECT_EQ(holder.exitCode(), 0) << holder.err();
}

std::string sequenceFile(int total, int rows) {
  std::string text = "{\"Table_repeat\": 4, \"Continuous\": true, \"total\": " + std::to_string(total) + ", \"rows\": [";
  for (int i = 0; i < rows; ++i)
    text += std::string(i ? "," : "") + "{\"Type\": \"Blank\", \"Repeat\": 2, \"Stream\": " + std::to_string(1 + i % 16) +
            ", \"Slot\": 1, \"Flush_time\": 0.25}";
  return text + "]}";
}

// One field of a document: the text between `"name": ` and the end of its line.
std::string field(const std::string& document, const std::string& name) {
  const std::string key = "\"" + name + "\": ";
  const std::size_t at = document.find(key);
  if (at == std::string::npos) return "<no " + name + ">";
  const std::size_t from = at + key.size();
  std::string value = document.substr(from, document.find('\n', from) - from);
  if (!value.empty() && value.back() == ',') value.pop_back();
  return value;
}

// The run and automation commands against AnalyzerCore: run control answers them, and the status
// section shows what they did.
TEST_F(WebjsonSections, AnalyzerCoreRunCommandsSeenInTheStatus) {
  startCore("main_fixture.json");
  if (HasFatalFailure()) return;
  const auto autoState = [&] { return field(webjson({}).out, "Auto_state"); };
  EXPECT_EQ(autoState(), "\"Idle\"");
  runCases({{"single run", {"-R", "single", "-v", "7"}, kAccepted, "writeParam. return 0.", {}}});
  const std::string single = webjson({}).out;
  EXPECT_EQ(field(single, "Auto_state"), "\"Running - Single Run\"");
  EXPECT_EQ(field(single, "Run_type"), "\"Analysis\"");
  runCases({{"abort now", {"-A", "now"}, kAccepted, "", {}}});
  EXPECT_EQ(autoState(), "\"Idle\"");
  runCases({{"calibration run", {"-R", "calib", "-v", "2"}, kAccepted, "writeParam. return 0.", {}}});
  EXPECT_EQ(autoState(), "\"Running - Single Run\"");
  // Run control took the calibration run's list: type 1, level 1, stream 2.
  EXPECT_EQ(coreClient("read", "60") + coreClient("read", "61") + coreClient("read", "62"), "1\n1\n2\n");
  runCases({
      {"abort now", {"-A", "now"}, kAccepted, "", {}},
      // No sequence to run: automation is taken and ends; stopping it again is no fault.
      {"automation", {"-R", "auto"}, kAccepted, "", {}},
      {"abort auto", {"-A", "auto"}, kAccepted, "", {}},
      {"abort now while idle", {"-A", "now"}, kAccepted, "", {}},
  });
  EXPECT_EQ(autoState(), "\"Idle\"");
}

// The other command sections against AnalyzerCore: the selected stream (this root has no stream
// selector, so no position is a configured one), alarm reset, solution slots, and the two table
// downloads, each read back.
TEST_F(WebjsonSections, AnalyzerCoreSettingsCommandsAndDownloadsReadBack) {
  startCore("main_fixture.json");
  if (HasFatalFailure()) return;
  runCases({
      {"stream 5 without a selector is refused", {"-V", "5"}, "", "writeParam. return 28.", {}},
      {"alarm reset", {"-P"}, kAccepted, "", {}},
  });
  EXPECT_NE(coreClient("read", "39"), "5\n");
  runCases({{"stream 17 is above the selector's range", {"-V", "17"}, "", "writeParam. return 28.", {}}});
  EXPECT_NE(coreClient("read", "39"), "17\n");

  coreClient("save", "3");
  runCases({
      {"load saved slot 3", {"-M", "3"}, kAccepted, "writeParam. return 0.", {}},
      {"slot 10 does not exist", {"-M", "10"}, result(28, "Refused"), "writeParam. return 28.\nExecute failed 28.", {}},
  });

  // Without a stream selector run control keeps its one line: the clear is refused after the repeat
  // and continuous settings were taken.
  runCases({
      {"sequence download refused at the clear",
       {"-Q", file("seq.json", sequenceFile(3, 3))}, result(1, "Refused: unabled to clear orignal table"),
       "Execute failed 1.", {}},
      {"repeat and continuous taken", {"-q"}, "@sequence_download_core_golden.json", "", {}},
  });

  // Levels: cleared, then written; the printed table written back leaves it as it is.
  runCases({
      {"two levels", {"-C", file("levels.json", "{\"total\": 2, \"rows\": [{\"Channel\": 1, \"ID\": 2, \"Level_amt\": 12.5}, "
                                              "{\"Channel\": 2, \"ID\": 7, \"Level_amt\": 3.25}]}")},
       result(0, "Success"), "", {}},
      {"levels read back", {"-c"}, "@calib_levels_core_golden.json", "", {}},
      {"level above the limit", {"-C", file("high.json", "{\"total\": 1, \"rows\": [{\"Channel\": 2, \"ID\": 7, \"Level_amt\": 150}]}")},
       result(28, "Refused: Unable to set new level for chan[2] peak[7]"), "Execute failed 28.", {}},
  });
  // The refused level changed nothing.
  runCases({{"levels as before", {"-c"}, "@calib_levels_core_golden.json", "", {}}});
}

TEST_F(WebjsonSections, CommandsInTheirOrder) {
  startPeer("main_fixture.json");
  if (HasFatalFailure()) return;
  const Lines single7{write(0, 0, 62, 7), write(0, 0, 60, 0), write(0, 0, 61, 0), command(0)};
  runCases({
      {"single run", {"-R", "single", "-v", "7"}, kAccepted, "writeParam. return 0.", single7},
      {"-v before -R", {"-v", "7", "-R", "single"}, kAccepted, "writeParam. return 0.", single7},
      {"refused write: no command", {"-R", "single", "-v", "17"}, result(28, "Refused"),
       "writeParam. return 28.\nExecute failed 28.", {write(0, 0, 62, 17, "0", 18), write(0, 0, 60, 0), write(0, 0, 61, 0)}},
      {"-M then -R: stream 3", {"-M", "3", "-R", "single"}, kAccepted, "",
       {write(0, 0, 62, 3), write(0, 0, 60, 0), write(0, 0, 61, 0), command(0)}},
      {"-R then -M: slot 3", {"-R", "single", "-M", "3"}, kAccepted, "writeParam. return 0.", {write(0, 3, 1003, 0)}},
      {"calibration run", {"-R", "calib", "-v", "7"}, kAccepted, "writeParam. return 0.",
       {write(0, 0, 62, 7), write(0, 0, 75, 1), write(0, 0, 74, 1), write(0, 0, 60, 1), write(0, 0, 61, 1),
        write(0, 0, 73, 2), command(0)}},
      {"abort now", {"-A", "now"}, kAccepted, "", {command(1), command(17)}},
      {"abort auto", {"-A", "auto"}, kAccepted, "", {command(17)}},
      {"abort now, then -v 2", {"-A", "now", "-v", "2"}, kAccepted, "", {command(17)}},
      {"automation", {"-R", "auto"}, kAccepted, "", {command(16)}},
      {"stream 5: nothing on standard output", {"-V", "5"}, "", "writeParam. return 0.", {write(0, 0, 39, 5)}},
      {"alarm reset", {"-P"}, kAccepted, "", {command(35)}},
  });
}

bool has(const Lines& log, const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }
long count(const Lines& log, const std::string& part) {
  return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST_F(WebjsonSections, DownloadsAndRoundTrips) {
  startPeer("main_fixture.json");
  if (HasFatalFailure()) return;
  const std::string success = result(0, "Success!");

  // 25 rows with "total" 25: the table is cleared, then 19 lines appended, six items a line.
  Outcome r = webjson({"-Q", file("seq25.json", sequenceFile(25, 25))});
  EXPECT_EQ(r.out, success) << r.err;
  ASSERT_EQ(r.log.size(), 2u + 1u + 6u + 19u * 7u);
  EXPECT_EQ(r.log[2], command(22));
  EXPECT_EQ(count(r.log, "ExecuteCommand(0,19) = 0"), 19);
  EXPECT_TRUE(has(r.log, write(0, 20, 22, 4)));
  EXPECT_FALSE(has(r.log, write(0, 21, 22, 5)));
  EXPECT_EQ(count(r.log, ") = 0"), static_cast<long>(r.log.size()));

  // "total" below the row count takes that many; the letter case of a type matters.
  r = webjson({"-Q", file("seq-lower.json", "{\"Table_repeat\": 1, \"total\": 1, \"rows\": [{\"Type\": \"calibration\", "
                                            "\"Repeat\": 1, \"Stream\": 2}, {\"Type\": \"Calibration\"}]}")});
  EXPECT_EQ(r.out, success);
  EXPECT_TRUE(has(r.log, write(0, 1, 23, 0))) << ::testing::PrintToString(r.log);
  EXPECT_TRUE(has(r.log, write(0, 1, 25, 1)));
  EXPECT_TRUE(has(r.log, write(0, 0, 12, 0)));
  EXPECT_EQ(count(r.log, "ExecuteCommand(0,19)"), 0);

  // A real stream number counts as missing: 0 goes to the server, which refuses it.
  r = webjson({"-Q", file("seq-real.json", "{\"Table_repeat\": 1, \"total\": 1, \"rows\": [{\"Stream\": 3.0, \"Repeat\": 1}]}")});
  EXPECT_EQ(r.out, result(28, "Refused: unable to set sequence line params"));
  EXPECT_TRUE(has(r.log, write(0, 1, 22, 0, "0", 19)));
  EXPECT_NE(r.err.find("Execute failed 28."), std::string::npos);

  // Without rows: repeat set, table cleared, success.
  r = webjson({"-Q", file("seq-norows.json", "{\"Table_repeat\": 7, \"total\": 3}")});
  EXPECT_EQ(r.out, success);
  Lines first(r.log.begin(), r.log.begin() + std::min<std::size_t>(2, r.log.size()));
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (Lines{write(0, 0, 12, 0), write(0, 0, 15, 7)}));
  EXPECT_EQ(r.log.size(), 3u);
  EXPECT_EQ(r.log.back(), command(22));

  // -C: a row without "Level_amt" is skipped and counts; the 401st row is never examined.
  std::string rows = "{\"Channel\": 1, \"ID\": 2}, {\"Channel\": 1, \"ID\": 3, \"Level_amt\": 5.5}";
  for (int i = 2; i < 400; ++i) rows += ", {\"Channel\": 1}";
  rows += ", {\"Channel\": 1, \"ID\": 1, \"Level_amt\": 9}";
  r = webjson({"-C", file("cal401.json", "{\"total\": 1000, \"rows\": [" + rows + "]}")});
  EXPECT_EQ(r.out, result(0, "Success"));
  EXPECT_EQ(r.log, (Lines{command(26), write(1, 3, 1230, 0, "5.5")}));

  // Round trip: the printed sequence table downloads back to the same table.
  const Outcome seq = webjson({"-q"});
  r = webjson({"-Q", file("seq-roundtrip.json", seq.out)});
  EXPECT_EQ(r.out, success) << r.err;
  EXPECT_EQ(count(r.log, ") = 0"), static_cast<long>(r.log.size())) << ::testing::PrintToString(r.log);
  EXPECT_EQ(count(r.log, "ExecuteCommand(0,19)"), 19);
  EXPECT_EQ(webjson({"-q"}).out, seq.out);

  // Round trip: every printed level is written back after the levels were cleared.
  const Outcome cal = webjson({"-c"});
  r = webjson({"-C", file("cal-roundtrip.json", cal.out)});
  EXPECT_EQ(r.out, result(0, "Success"));
  ASSERT_EQ(r.log.size(), 104u);
  EXPECT_EQ(r.log[0], command(26));
  EXPECT_EQ(count(r.log, ",1230,"), 103);
  EXPECT_EQ(count(r.log, ") = 0"), 104);
  EXPECT_TRUE(has(r.log, write(2, 7, 1230, 0, "4.5")));
  EXPECT_EQ(webjson({"-c"}).out, cal.out);
}

TEST_F(WebjsonSections, Refusals) {
  startPeer("other_fixture.json");
  if (HasFatalFailure()) return;
  const std::string level = file("level.json", "{\"total\": 2, \"rows\": [{\"Channel\": 2, \"ID\": 7, \"Level_amt\": 1.5}]}");
  runCases({
      {"component name unreadable", {"-a"}, "@alarm_unknown_golden.json", "", {}},
      {"refused stop run: no stop automation", {"-A", "now"}, result(1, "Refused"), "Execute failed 1.", {command(1, 1)}},
      {"refused alarm reset", {"-P"}, result(1, "Refused"), "Execute failed 1.", {command(35, 1)}},
      {"refused level", {"-C", level}, result(28, "Refused: Unable to set new level for chan[2] peak[7]"),
       "Execute failed 28.", {command(26), write(2, 7, 1230, 0, "1.5", 18)}},
  });
}

TEST_F(WebjsonSections, EmptyTablesFailuresAndHostileFiles) {
  startPeer("empty_fixture.json");
  if (HasFatalFailure()) return;
  const std::string seqInvalid = result(0, "Format Invalid");
  const std::string calInvalid = result(2, "Format invalid");
  std::string nested(100000, '[');
  std::string big = "{\"total\": 1, \"pad\": \"" + std::string(10 * 1024 * 1024, 'x') + "\"}";
  runCases({
      {"peak count unreadable", {"-c"}, "", "Execute failed 20.", {}},
      {"clear refused (sequence)", {"-Q", file("s.json", "{\"Table_repeat\": 1, \"total\": 0}")},
       result(1, "Refused: unabled to clear orignal table"), "Execute failed 1.",
       {write(0, 0, 12, 0), write(0, 0, 15, 1), command(22, 1)}},
      {"clear refused (calibration)", {"-C", file("c.json", "{\"total\": 0}")},
       result(1, "Refused: unable to clear original table"), "Execute failed 1.", {command(26, 1)}},
      {"-Q not an object", {"-Q", file("a.json", "[1, 2]")}, seqInvalid, "Execute failed -1.", {}},
      {"-Q no Table_repeat", {"-Q", file("b.json", "{\"total\": 1}")}, seqInvalid, "Execute failed -1.", {}},
      {"-Q no total", {"-Q", file("c2.json", "{\"Table_repeat\": 1}")}, seqInvalid, "Execute failed -1.", {}},
      {"-Q missing file", {"-Q", root_.path("/none.json")}, seqInvalid, "Execute failed -1.", {}},
      {"-Q invalid JSON", {"-Q", file("d.json", "{\"total\": 1,")}, seqInvalid, "Execute failed -1.", {}},
      {"-Q 100000 nested arrays", {"-Q", file("e.json", nested)}, seqInvalid, "Execute failed -1.", {}},
      {"-Q 10 MB", {"-Q", file("f.json", big)}, seqInvalid, "Execute failed -1.", {}},
      {"-C not an object", {"-C", file("g.json", "\"text\"")}, calInvalid, "Execute failed -1.", {}},
      {"-C no total", {"-C", file("h.json", "{\"rows\": []}")}, calInvalid, "Execute failed -1.", {}},
      {"-C missing file", {"-C", root_.path("/none.json")}, calInvalid, "Execute failed -1.", {}},
      {"-C 100000 nested arrays", {"-C", file("i.json", nested)}, calInvalid, "Execute failed -1.", {}},
      {"-C 10 MB", {"-C", file("j.json", big)}, calInvalid, "Execute failed -1.", {}},
  });
  // Hostile contents that parse: each gets a clear document; the server judges channels and peaks.
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"invalid UTF-8", "{\"Table_repeat\": 1, \"total\": 1, \"rows\": [{\"Type\": \"\xC3\x28\xFF\"}]}"},
           {"total -5", "{\"Table_repeat\": 1, \"total\": -5, \"rows\": [{\"Stream\": 2}]}"},
           {"total 2^40", "{\"Table_repeat\": 1, \"total\": 1099511627776, \"rows\": [{\"Stream\": 2}]}"}}) {
    SCOPED_TRACE(name);
    const Outcome r = webjson({"-Q", file("hostile.json", text)});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, result(1, "Refused: unabled to clear orignal table"));
  }
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"Channel 7", "{\"total\": 1, \"rows\": [{\"Channel\": 7, \"ID\": 1, \"Level_amt\": 1}]}"},
           {"ID -1", "{\"total\": 1, \"rows\": [{\"Channel\": 1, \"ID\": -1, \"Level_amt\": 1}]}"}}) {
    SCOPED_TRACE(name);
    const Outcome r = webjson({"-C", file("hostile.json", text)});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, result(1, "Refused: unable to clear original table"));
  }
}

}  // namespace
