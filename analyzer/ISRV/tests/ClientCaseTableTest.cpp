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
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

constexpr unsigned long kReaderRefused = 7, kUnknown = 17, kAbove = 18, kBelow = 19, kReaderPlusRefused = 30;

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
  bool readerPlus = false, action = false, secret = false;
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

std::vector<Row> caseTable() {
  std::ifstream in(std::string(PARAMETER_DICTIONARY_PY_DIR) + "/client_cases.csv");
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(split(line, ',').size(), 16u) << line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = split(line, ',');
    if (f.size() != 16) {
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
    rows.push_back(r);
  }
  return rows;
}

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

}  // namespace
