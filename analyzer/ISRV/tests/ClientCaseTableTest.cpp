// The dictionary's case table of the numbers PC and web clients use, against AnalyzerCore with its
// simulated IO controller, through the client library over 6120: every read answers in its row's
// field and kind, every plain writable row takes its own value and a second one and gives them back,
// refusals come with the row's status, and refused writes change nothing stored, in memory or in the
// database files that command 15 writes.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AnalyzerClient.h"
#include "ChildProcess.h"
#include "CloneFactory.h"
#include "ColumnDescriptions.h"
#include "ComponentTable.h"
#include "PortRange.h"
#include "RemoteObject.h"
#include "Report.h"
#include "SimulatedIoc.h"
#include "SiteInfoTag.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

constexpr unsigned long kReaderRefused = 7, kChannelRefused = 8, kUnknown = 17, kAbove = 18, kBelow = 19,
                        kUnknownCommand = 21, kReaderPlusRefused = 30, kNotInThisMode = 31;

// Keys whose owner is not part of this build yet: their reads answer 1 and are listed, not checked.
const std::set<std::string> kOwnerNotBuilt = {};
// Rows that answer a status of their owner's at the first address of a fresh instrument: the empty
// Modbus conversion table (1) and the archive's values before any analysis (its return code).
const std::set<unsigned long> kNothingThereYet = {8004,  12001, 12002, 12003, 12004, 12005, 12006, 12007,
                                                  12008, 12009, 12010, 12011, 12012, 12015};
// Flags of the application's components, alarms and energy-meter components answer -1 for an item the
// loaded application does not have (status 0): listed, not checked.
const std::set<unsigned long> kNoSuchItem = {2024, 2025, 2035, 2036, 2038, 2058, 2128, 2129};
// Set points and the detector's power read what is in control (the zones' and detector's own state, which
// follows the method as the instrument starts and runs), not the value last written: listed, not checked.
const std::set<unsigned long> kInControl = {1, 202, 203, 215};

struct Row {
  unsigned long number = 0;
  std::string name, kind, method, channel, step, read, write;
  double lower = 0, upper = 0;
  bool readerPlus = false, action = false, secret = false, logged = false;
  std::string mode;
  std::set<long> values;  // an enumeration's values
  bool real() const { return kind == "real"; }
  bool writable() const { return !write.empty(); }
  // Writable with no effect beyond the value, in every state of the instrument.
  // The clock's fields change by themselves and are set through the host-actions seam, which only logs here.
  bool plain() const { return writable() && !action && !secret && mode == "any" && write != "Clock"; }
};

std::vector<std::string> split(const std::string& line, char by) {
  std::vector<std::string> out;
  std::stringstream s(line);
  std::string field;
  while (std::getline(s, field, by)) out.push_back(field);
  if (!line.empty() && line.back() == by) out.emplace_back();
  return out;
}

// The low end of an address field ("ignored" or "MEANING LOW-HIGH").
unsigned long lowOf(const std::string& field) {
  if (field == "ignored") return 0;
  const std::string range = field.substr(field.rfind(' ') + 1);
  return std::stoul(range.substr(0, range.find('-')));
}

// The rows of one kind of the table: parameters (every kind but these two), "command" or "object".
std::vector<Row> caseRows(const std::string& only) {
  std::ifstream in(std::string(PARAMETER_DICTIONARY_PY_DIR) + "/client_cases.csv");
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(split(line, ',').size(), 17u) << line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = split(line, ',');
    if (f.size() != 17) {
      ADD_FAILURE() << line;
      continue;
    }
    Row r;
    r.number = std::stoul(f[0]);
    r.name = f[1];
    r.kind = f[2];
    r.method = f[3];
    r.channel = f[4];
    r.step = f[5];
    r.read = f[6];
    r.write = f[7];
    r.lower = std::stod(f[8]);
    r.upper = std::stod(f[9]);
    r.readerPlus = f[10] == "1";
    r.mode = f[11];
    r.action = f[13] == "1";
    r.secret = f[14] == "1";
    for (const std::string& v : split(f[15], ' ')) {
      if (!v.empty()) r.values.insert(std::stol(v));
    }
    r.logged = f[16] == "1";
    const bool parameter = r.kind != "command" && r.kind != "object";
    if (only.empty() ? parameter : r.kind == only) rows.push_back(r);
  }
  return rows;
}
std::vector<Row> caseTable() { return caseRows(""); }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ClientCaseTable : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    ioc_.start();
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"},
        std::vector<std::string>{});
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
    ASSERT_EQ(startupGC(1, 0x0100007F, 0, 0, 1, nullptr), 0);
    controller_ = login(0);
    reader_ = login(1);
    readerPlus_ = login(4);
    // A fresh root has the integrator's default method from the server's first answer on: nothing the
    // cases write is overwritten by it later.
    unsigned long used = 0, maximum = 0;
    ASSERT_EQ(ReadProgramInfo(reader_, 0, 1, 0, &used, &maximum), 0u);
    ASSERT_EQ(used, 2u) << "the default method's two timed events";
  }
  void TearDown() override {
    for (unsigned long h : {controller_, reader_, readerPlus_}) {
      if (h != 0) BreakConnection(h);
    }
    shutdownGC();
    core_->signal(SIGTERM);
    EXPECT_TRUE(core_->wait(20s));
  }
  unsigned long login(unsigned long cls) {
    unsigned long h = 0;
    EXPECT_EQ(EstablishConnection(cls, const_cast<char*>("cases"), const_cast<char*>(""), &h), 0u) << "class " << cls;
    return h;
  }
  struct Value {
    unsigned long status = 0;
    double real = 0;
    long integer = 0;
  };
  Value read(unsigned long h, const Row& r) {
    Value v;
    v.status = ReadParam(h, lowOf(r.method), lowOf(r.channel), lowOf(r.step), r.number, &v.real, &v.integer);
    return v;
  }
  unsigned long write(unsigned long h, const Row& r, double value) {
    return WriteParam(h, lowOf(r.method), lowOf(r.channel), lowOf(r.step), r.number, r.real() ? value : 0.0,
                      r.real() ? 0 : static_cast<long>(value));
  }
  static double of(const Row& r, const Value& v) { return r.real() ? v.real : static_cast<double>(v.integer); }
  // Waits until `number` (instrument-wide) reads as `wanted` says.
  bool waitUntil(unsigned long number, bool (*wanted)(long)) {
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
      double real = 0;
      long integer = 0;
      if (ReadParam(reader_, 0, 0, 0, number, &real, &integer) == 0 && wanted(integer)) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  // The database files once the writer has stopped changing them.
  std::string databaseFiles() {
    std::string last;
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(200ms);
      const std::string now = readFile(root_.path("/var/halvex/PDBASE.DAT")) + readFile(root_.path("/var/halvex/SDBASE.DAT"));
      if (!now.empty() && now == last) return now;
      last = now;
    }
    return last;
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<testsupport::ChildProcess> core_;
  unsigned long controller_ = 0, reader_ = 0, readerPlus_ = 0;
};

TEST_F(ClientCaseTable, EveryRowAnswersAsItsRowSays) {
  const std::vector<Row> rows = caseTable();
  ASSERT_GT(rows.size(), 300u);
  std::vector<std::string> skipped, failures;
  std::set<unsigned long> numbers;
  auto fail = [&](const Row& r, const std::string& what) {
    failures.push_back(std::to_string(r.number) + " " + r.name + ": " + what);
  };
  for (const Row& r : rows) {
    numbers.insert(r.number);
    if (r.read.empty()) continue;
    if (kOwnerNotBuilt.count(r.read) != 0) {
      skipped.push_back(std::to_string(r.number) + " (" + r.read + ")");
      continue;
    }
    const Value v = read(reader_, r);
    if (kNothingThereYet.count(r.number) != 0 || (kNoSuchItem.count(r.number) != 0 && v.integer == -1)) {
      if (v.status == 0 && kNothingThereYet.count(r.number) != 0) fail(r, "answers now: take it off the list");
      skipped.push_back(std::to_string(r.number) + " (status " + std::to_string(v.status) + ", " +
                        std::to_string(v.integer) + ")");
      continue;
    }
    if (v.status != 0) {
      fail(r, "read status " + std::to_string(v.status));
      continue;
    }
    if (r.real()) {
      if (!std::isfinite(v.real)) fail(r, "real not finite");
      continue;
    }
    if (v.real != static_cast<double>(v.integer)) fail(r, "integer row's real " + std::to_string(v.real));
    if (r.kind == "flag" && v.integer != 0 && v.integer != 1) fail(r, "flag " + std::to_string(v.integer));
    if (r.kind == "char" && (v.integer < 0 || v.integer > 255)) fail(r, "character " + std::to_string(v.integer));
    if (!r.values.empty() && r.values.count(v.integer) == 0) fail(r, "enumeration value " + std::to_string(v.integer));
    if (r.secret && v.integer != 0) fail(r, "a password read back");
  }
  // Numbers no row serves.
  for (const unsigned long n : {0ul, 0xFFFFFFFFul, 1800ul, 13004ul, 2147483647ul}) {
    if (numbers.count(n) != 0) continue;
    double real = 0;
    long integer = 0;
    EXPECT_EQ(ReadParam(reader_, 0, 0, 0, n, &real, &integer), kUnknown) << n;
    EXPECT_EQ(WriteParam(controller_, 0, 0, 0, n, 0.0, 0), kUnknown) << n;
  }
  std::cout << "reads not checked: ";
  for (const std::string& s : skipped) std::cout << s << " ";
  std::cout << "\n";
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

// Refusals first (reader, reader plus, limits), then the database is committed and compared: nothing
// refused reached memory or the files. Then each plain row takes its value, a second one, and its own back.
TEST_F(ClientCaseTable, WritesTakeTheirValuesAndRefusalsChangeNothing) {
  const std::vector<Row> rows = caseTable();
  std::vector<std::string> failures;
  auto fail = [&](const Row& r, const std::string& what) {
    failures.push_back(std::to_string(r.number) + " " + r.name + ": " + what);
  };
  std::map<unsigned long, Value> before;
  for (const Row& r : rows) {
    if (r.plain() && !r.read.empty()) before[r.number] = read(reader_, r);
  }
  // Two commits without a write between them: the blocks that differ hold what changes by itself
  // while the instrument runs (the write count of a block rewritten, values of the running domains).
  // Spaced apart, so the running domains have moved on between them even on a loaded machine.
  ASSERT_EQ(ExecuteCommand(controller_, 0, 15), 0u);
  const std::string first = databaseFiles();
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(ExecuteCommand(controller_, 0, 15), 0u);
  const std::string files = databaseFiles();
  ASSERT_FALSE(files.empty());
  ASSERT_EQ(first.size(), files.size());
  constexpr std::size_t kBlock = 512;
  std::set<std::size_t> live;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (first[i] != files[i]) live.insert(i / kBlock);
  }
  ASSERT_LT(live.size(), files.size() / kBlock / 10) << "most of the database changes by itself";

  for (const Row& r : rows) {
    if (!r.plain() || r.read.empty()) continue;
    const double current = of(r, before[r.number]);
    if (const unsigned long st = write(reader_, r, current); st != kReaderRefused) fail(r, "reader got " + std::to_string(st));
    if (!r.readerPlus) {
      if (const unsigned long st = write(readerPlus_, r, current); st != kReaderPlusRefused) {
        fail(r, "reader plus got " + std::to_string(st));
      }
    }
    if (r.kind == "char" || r.kind == "flag" || !r.values.empty()) continue;  // limits are the kind's own
    // Just outside each limit, where a finite value of the row's kind is outside.
    const double step = r.real() ? std::max(1.0, std::fabs(r.upper) * 0.01) : 1.0;
    const double top = r.real() ? DBL_MAX : 2147483647.0, bottom = r.real() ? -DBL_MAX : -2147483648.0;
    if (r.upper < top) {
      if (const unsigned long st = write(controller_, r, r.upper + step); st != kAbove) fail(r, "above: " + std::to_string(st));
    }
    if (r.lower > bottom) {
      const double below = r.real() ? r.lower - std::max(1.0, std::fabs(r.lower) * 0.01) : r.lower - 1.0;
      if (const unsigned long st = write(controller_, r, below); st != kBelow) fail(r, "below: " + std::to_string(st));
    }
    if (r.real()) {
      if (const unsigned long st = write(controller_, r, NAN); st != kAbove) fail(r, "NaN: " + std::to_string(st));
    }
  }
  for (const auto& [number, v] : before) {
    for (const Row& r : rows) {
      if (r.number != number || kInControl.count(number) != 0) continue;
      const Value now = read(reader_, r);
      if (now.status != v.status || of(r, now) != of(r, v)) fail(r, "changed by refused writes");
    }
  }
  ASSERT_EQ(ExecuteCommand(controller_, 0, 15), 0u);
  const std::string after = databaseFiles();
  ASSERT_EQ(after.size(), files.size());
  // Once more without a write: what differs now also changes by itself.
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(ExecuteCommand(controller_, 0, 15), 0u);
  const std::string settled = databaseFiles();
  ASSERT_EQ(settled.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (settled[i] != after[i]) live.insert(i / kBlock);
  }
  std::set<std::size_t> changed;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (after[i] != files[i] && live.count(i / kBlock) == 0) changed.insert(i / kBlock);
  }
  EXPECT_TRUE(changed.empty()) << "database blocks changed through refused writes: " << ::testing::PrintToString(changed);

  std::vector<std::string> notChecked;
  for (const Row& r : rows) {
    if (!r.plain() || r.read.empty()) continue;
    if (kInControl.count(r.number) != 0) {
      notChecked.push_back(std::to_string(r.number) + " reads what is in control");
      continue;
    }
    const double current = of(r, before[r.number]);
    // An owner that answers a value outside the row's limits, or refuses its own value (an item the
    // application lacks), is listed.
    if (current < r.lower || current > r.upper) {
      notChecked.push_back(std::to_string(r.number) + " reads " + std::to_string(current) + " outside its limits");
      continue;
    }
    if (const unsigned long st = write(controller_, r, current); st != 0) {
      if (st == 1) {
        notChecked.push_back(std::to_string(r.number) + " owner refuses its own value");
      } else {
        fail(r, "its own value: " + std::to_string(st));
      }
      continue;
    }
    // A second value next to the first: the owners check more than the row's limits.
    double second = current + 1.0 <= r.upper ? current + 1.0 : current - 1.0;
    if (r.kind == "char") second = current == 'A' ? 'B' : 'A';
    if (!r.values.empty()) {
      for (long e : r.values) {
        if (e != static_cast<long>(current)) {
          second = static_cast<double>(e);
          break;
        }
      }
    }
    if (const unsigned long st = write(controller_, r, second); st != 0) {
      if (st == 1) {
        notChecked.push_back(std::to_string(r.number) + " owner refuses " + std::to_string(second));
      } else {
        fail(r, "second value " + std::to_string(second) + ": " + std::to_string(st));
      }
      continue;
    }
    const Value back = read(reader_, r);
    if (back.status != 0 || of(r, back) != second) fail(r, "read back " + std::to_string(of(r, back)));
    if (const unsigned long st = write(controller_, r, current); st != 0) fail(r, "restored: " + std::to_string(st));
  }
  std::cout << "writes not checked: " << ::testing::PrintToString(notChecked) << "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " " << ::testing::PrintToString(failures);
}

// The rows writable in a mode only: refused with 31 outside it, taken inside it. Service mode opens the
// data-sheet rows; the rows closed by a run or by automation are taken while neither runs. Automation
// and runs do not start on this simulated instrument (it is not operational without a channel board):
// their refusals are in the server's own mode table, with a recorded instrument state.
TEST_F(ClientCaseTable, ModeRowsAreRefusedOutsideTheirModeAndTakenInIt) {
  std::vector<Row> rows;
  for (const Row& r : caseTable()) {
    if (r.writable() && r.mode != "any" && !r.read.empty() && !r.secret) rows.push_back(r);
  }
  ASSERT_GT(rows.size(), 20u);
  std::vector<std::string> failures, notChecked;
  auto fail = [&](const Row& r, const std::string& what) {
    failures.push_back(std::to_string(r.number) + " " + r.name + ": " + what);
  };
  std::map<unsigned long, double> current;
  for (const Row& r : rows) {
    const Value v = read(reader_, r);
    if (v.status != 0) {
      notChecked.push_back(std::to_string(r.number) + " read " + std::to_string(v.status));
      continue;
    }
    current[r.number] = of(r, v);
  }
  // The value a row is written with: its own, so nothing changes when it is taken.
  const auto own = [&](const Row& r, const char* state, bool taken) {
    if (current.count(r.number) == 0) return;
    // Taken, an action row would act (save or load a solution, which waits for the database's pending
    // writes): only its refusal is checked, the solution routes' own tests run the actions.
    if (taken && r.action) return;
    const unsigned long st = write(controller_, r, current[r.number]);
    if (!taken) {
      if (st != kNotInThisMode) fail(r, std::string(state) + ": " + std::to_string(st) + ", not 31");
      return;
    }
    if (current[r.number] < r.lower || current[r.number] > r.upper) {  // a line the table does not have yet
      notChecked.push_back(std::to_string(r.number) + " reads " + std::to_string(current[r.number]) + " outside its limits");
      return;
    }
    if (st == 1) {
      notChecked.push_back(std::to_string(r.number) + " owner refuses its own value " + state);
    } else if (st != 0) {
      fail(r, std::string(state) + ": " + std::to_string(st));
    }
  };
  for (const Row& r : rows) own(r, "idle", r.mode != "service");
  EXPECT_EQ(ExecuteCommand(readerPlus_, 0, 8), kReaderRefused) << "service mode for class 4";
  ASSERT_EQ(ExecuteCommand(controller_, 0, 8), 0u);
  ASSERT_TRUE(waitUntil(70, [](long v) { return v == 1; })) << "service mode did not start";
  for (const Row& r : rows) {
    if (r.mode == "service") own(r, "service mode", true);
  }
  std::cout << "mode rows not checked: " << ::testing::PrintToString(notChecked) << "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " " << ::testing::PrintToString(failures);
}

// Every served command: refused to a reader (7), to class 4 unless its row allows it (30), outside its
// channel's range (8); run by the controller it answers 0, or 1 where its owner refuses in this state
// (listed below). Its effect shows in a parameter where one does. Unserved numbers answer 21.
TEST_F(ClientCaseTable, CommandsAnswerAsTheirRowsSay) {
  const std::vector<Row> commands = caseRows("command");
  ASSERT_GT(commands.size(), 40u);
  // Commands whose owner answers 1 on this simulated instrument, which is not operational without a
  // channel board: run control's table and block commands, and the field case's, with none on its line.
  const std::map<unsigned long, const char*> kRefusedHere = {
      {18, "run control's tables"}, {19, "run control's tables"}, {20, "run control's tables"},
      {21, "run control's tables"}, {22, "run control's tables"}, {23, "run control's tables"},
      {24, "run control's tables"}, {25, "run control's tables"}, {41, "no field case"}, {42, "no field case"}};
  // Effects seen through a parameter (instrument-wide), read right after the command.
  struct Effect {
    unsigned long parameter;
    bool (*seen)(long);
  };
  // (Automation, 16 and 17 on parameter 138, does not start before the instrument is operational.)
  const std::map<unsigned long, Effect> kEffects = {
      {17, {138, [](long v) { return v == 0; }}},
      {35, {2211, [](long v) { return v == 0; }}},
      {8003, {8005, [](long v) { return v == 0; }}},
  };
  std::vector<std::string> failures, answers;
  auto fail = [&](const Row& r, const std::string& what) {
    failures.push_back(std::to_string(r.number) + " " + r.name + ": " + what);
  };
  for (const Row& r : commands) {
    const unsigned long channel = lowOf(r.channel);
    if (const unsigned long st = ExecuteCommand(reader_, channel, r.number); st != kReaderRefused) {
      fail(r, "reader got " + std::to_string(st));
    }
    if (r.number == 8) {  // service mode: never class 4, whatever 80 says
      if (const unsigned long st = ExecuteCommand(readerPlus_, channel, r.number); st != kReaderRefused) {
        fail(r, "reader plus got " + std::to_string(st));
      }
    } else if (!r.readerPlus) {
      if (const unsigned long st = ExecuteCommand(readerPlus_, channel, r.number); st != kReaderPlusRefused) {
        fail(r, "reader plus got " + std::to_string(st));
      }
    }
    if (r.channel != "ignored") {
      const unsigned long high = std::stoul(r.channel.substr(r.channel.rfind('-') + 1));
      if (const unsigned long st = ExecuteCommand(controller_, high + 1, r.number); st != kChannelRefused) {
        fail(r, "channel " + std::to_string(high + 1) + ": " + std::to_string(st));
      }
    }
  }
  // Run by the controller, in number order: a run is started and stopped, automation started and
  // stopped; the restarts (2, and 12003 on channel 0) go last, the seam only logging them.
  std::vector<std::pair<unsigned long, unsigned long>> order;  // (number, channel)
  for (const Row& r : commands) {
    if (r.number == 2) continue;
    order.push_back({r.number, r.number == 12003 ? 1 : lowOf(r.channel)});
  }
  order.push_back({2, 0});
  order.push_back({12003, 0});
  for (const auto& [number, channel] : order) {
    const Row* r = nullptr;
    for (const Row& c : commands) {
      if (c.number == number) r = &c;
    }
    const unsigned long h = r->readerPlus ? readerPlus_ : controller_;
    // A restart occupies its session until the host has been asked to reboot: the next one waits for it.
    if (number == 12003 && channel == 0) {
      EXPECT_TRUE(core_->waitForOutput("host action not performed: reboot", 20s)) << core_->err();
    }
    const unsigned long st = ExecuteCommand(h, channel, number);
    answers.push_back(std::to_string(number) + ":" + std::to_string(st));
    const auto refused = kRefusedHere.find(number);
    const unsigned long expected = refused != kRefusedHere.end() ? 1 : 0;
    if (st != expected) fail(*r, "channel " + std::to_string(channel) + " answered " + std::to_string(st));
    const auto effect = kEffects.find(number);
    if (st == 0 && effect != kEffects.end() && !waitUntil(effect->second.parameter, effect->second.seen)) {
      fail(*r, "no effect on " + std::to_string(effect->second.parameter));
    }
  }
  std::set<unsigned long> served;
  for (const Row& r : commands) served.insert(r.number);
  for (const unsigned long n : {5ul, 37ul, 1800ul, 2000ul, 13004ul, 2147483647ul, 0xFFFFFFFFul}) {
    if (served.count(n) != 0) continue;
    EXPECT_EQ(ExecuteCommand(controller_, 0, n), kUnknownCommand) << n;
  }
  // Both restarts were asked of the host-actions seam once their replies had left.
  const auto reboots = [&] {
    const std::string all = core_->out() + core_->err();
    std::size_t n = 0;
    for (std::size_t at = all.find("host action not performed: reboot"); at != std::string::npos;
         at = all.find("host action not performed: reboot", at + 1)) {
      ++n;
    }
    return n;
  };
  for (auto end = std::chrono::steady_clock::now() + 20s; reboots() < 2 && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(reboots(), 2u) << core_->err();
  std::cout << "commands answered: " << ::testing::PrintToString(answers) << "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " " << ::testing::PrintToString(failures);
}

// Objects 1-7 come back as the classes their rows name, to a reader too; an unknown number gives 0
// and no object.
TEST_F(ClientCaseTable, ObjectsComeBackAsTheirClasses) {
  // The component table comes as one of its kinds, as the web status registers them.
  CLONEFACTORY::instance()->registerObject(CompTableAnyApp());
  CLONEFACTORY::instance()->registerObject(CompTablePEKR());
  CLONEFACTORY::instance()->registerObject(CompTableAnyAppGPA_ASTM());
  CLONEFACTORY::instance()->registerObject(SiteInfoTag());
  CLONEFACTORY::instance()->registerObject(ColumnDescriptions());
  CLONEFACTORY::instance()->registerObject(Report());
  const std::vector<Row> objects = caseRows("object");
  ASSERT_EQ(objects.size(), 7u);
  const auto classOf = [](RemoteObject* o) -> std::string {
    if (dynamic_cast<ComponentTable*>(o) != nullptr) return "ComponentTable";
    if (dynamic_cast<SiteInfoTag*>(o) != nullptr) return "SiteInfoTag";
    if (dynamic_cast<ColumnDescriptions*>(o) != nullptr) return "ColumnDescriptions";
    if (dynamic_cast<Report*>(o) != nullptr) return "Report";
    return o == nullptr ? "none" : "another class";
  };
  for (const Row& r : objects) {
    for (const unsigned long h : {reader_, controller_}) {
      RemoteObject* object = nullptr;
      EXPECT_EQ(ReadObject(h, r.number, object), 0u) << r.number;
      EXPECT_EQ(classOf(object), r.read) << r.number;
      delete object;
    }
  }
  for (const unsigned long n : {0ul, 8ul, 99ul}) {
    RemoteObject* object = nullptr;
    EXPECT_EQ(ReadObject(reader_, n, object), 0u) << n;
    EXPECT_EQ(object, nullptr) << n;
    delete object;
  }
}

// The archive's change records (PARAMCHN.DAT) of rows it keeps under a label: refused writes and a
// write of the current value leave none; each accepted change leaves exactly one, with the old and new
// values.
TEST_F(ClientCaseTable, OnlyAcceptedChangesLeaveChangeRecords) {
  const std::set<unsigned long> kLabelled = {10, 2028, 2103, 2104};
  std::vector<Row> rows;
  for (const Row& r : caseTable()) {
    if (kLabelled.count(r.number) != 0) rows.push_back(r);
  }
  ASSERT_EQ(rows.size(), kLabelled.size());
  for (const Row& r : rows) ASSERT_TRUE(r.plain() && r.logged) << r.number;
  constexpr std::size_t kRecord = 78;
  const std::string log = root_.path("/var/halvex/PARAMCHN.DAT");
  const auto records = [&] { return readFile(log).size() / kRecord; };
  ASSERT_TRUE(core_->waitForOutput("FRX HandlePowerOnOffEvent End", 20s)) << core_->err();
  const std::size_t first = records();
  std::map<unsigned long, double> current;
  for (const Row& r : rows) {
    const Value v = read(reader_, r);
    ASSERT_EQ(v.status, 0u) << r.number;
    current[r.number] = of(r, v);
    EXPECT_EQ(write(reader_, r, current[r.number] + 1), kReaderRefused) << r.number;
    if (!r.readerPlus) {
      EXPECT_EQ(write(readerPlus_, r, current[r.number] + 1), kReaderPlusRefused) << r.number;
    }
    if (r.real()) {
      EXPECT_EQ(write(controller_, r, NAN), kAbove) << r.number;
    }
    if (r.kind == "flag") {
      EXPECT_EQ(write(controller_, r, 2), kAbove) << r.number;
    }
    EXPECT_EQ(write(controller_, r, current[r.number]), 0u) << r.number;  // taken, nothing changed
  }
  // The accepted changes follow in the archive's queue, which it takes once a task cycle (5 s): a record
  // of a refused or unchanged write would come before theirs and put the records below out of step.
  struct Change {
    unsigned long number;
    double from, to;
  };
  std::vector<Change> changes;
  for (const Row& r : rows) {
    const double was = current[r.number];
    const double second = r.kind == "flag" ? 1 - was : was + 1;
    ASSERT_EQ(write(controller_, r, second), 0u) << r.number;
    ASSERT_EQ(write(controller_, r, was), 0u) << r.number;
    changes.push_back({r.number, was, second});
    changes.push_back({r.number, second, was});
  }
  for (auto end = std::chrono::steady_clock::now() + 8s; std::chrono::steady_clock::now() < end;) {
    if (records() >= first + changes.size()) break;
    std::this_thread::sleep_for(100ms);
  }
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(records(), first + changes.size()) << "a refused or unchanged write left a change record, or a change none";
  // The records' old and new values, as the archive wrote them (text at 36 and 56, 20 bytes each).
  const std::string bytes = readFile(log);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const std::size_t at = (first + i) * kRecord;
    const auto text = [&](std::size_t offset) { return std::string(bytes.c_str() + at + offset); };
    const std::string oldText = text(36).substr(0, 20), newText = text(56).substr(0, 20);
    SCOPED_TRACE(std::to_string(changes[i].number) + " record " + std::to_string(first + i) + ": " + oldText + " -> " + newText);
    const auto number = [](const std::string& t) {
      if (t == "On" || t == "ON") return 1.0;
      if (t == "Off" || t == "OFF") return 0.0;
      return std::stod(t);
    };
    EXPECT_NEAR(number(oldText), changes[i].from, 1e-6 * std::max(1.0, std::fabs(changes[i].from)));
    EXPECT_NEAR(number(newText), changes[i].to, 1e-6 * std::max(1.0, std::fabs(changes[i].to)));
  }
}

}  // namespace
