// The archive through AnalyzerCore's 6120 server and the client library: the archive values of
// parameters 12001-12015 against the independent reader's decoding of the files, parameter changes
// written by a client landing in PARAMCHN.DAT, and the reset commands.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "AnalyzerClient.h"
#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;

// Real items by the analysis record offset of their value (the item table of the archive values).
std::vector<std::pair<long, unsigned>> realItems() {
  std::vector<std::pair<long, unsigned>> items = {
      {101, 12},  {102, 16},  {103, 108}, {104, 156}, {105, 168}, {106, 176}, {107, 212}, {108, 216},
      {131, 112}, {132, 116}, {133, 120}, {134, 124}, {135, 128}, {136, 132}, {137, 136}, {138, 140},
      {139, 144}, {140, 148}, {141, 152}, {142, 160}, {143, 164}, {144, 172}, {145, 180}, {146, 184},
      {147, 188}, {148, 192}, {149, 196}, {150, 200}, {151, 204}, {152, 208}, {153, 460}, {154, 464},
      {155, 468}, {156, 472}};
  for (long k = 0; k < 6; ++k) items.push_back({109 + k, 20 + 4 * static_cast<unsigned>(k)});
  for (long k = 0; k < 8; ++k) items.push_back({115 + k, 44 + 4 * static_cast<unsigned>(k)});
  for (long k = 0; k < 8; ++k) items.push_back({123 + k, 76 + 4 * static_cast<unsigned>(k)});
  return items;
}

std::string g6(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// "file X" starts a file's lines; the fields of each file by name.
std::map<std::string, std::map<std::string, std::string>> decode(const std::string& out) {
  std::map<std::string, std::map<std::string, std::string>> files;
  std::istringstream in(out);
  std::string file;
  for (std::string line; std::getline(in, line);) {
    const std::size_t sp = line.find(' ');
    const std::string key = line.substr(0, sp), value = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (key == "file") file = value;
    files[file][key] = value;
  }
  return files;
}

class FrxOverHost : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    ChildProcess seed({testsupport::builtProgram("frx_seed")});
    ASSERT_TRUE(seed.wait(20s));
    ASSERT_EQ(seed.exitCode(), 0) << seed.out() << seed.err();
    seeded_ = std::time(nullptr);
    ASSERT_NO_FATAL_FAILURE(ioc_.startWithCore(
        core_, {testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"}));
    ASSERT_EQ(startupGC(1, 0x0100007F, 0, 0, 1, nullptr), 0);
    ASSERT_EQ(EstablishConnection(0, const_cast<char*>("ArchiveCheck"), const_cast<char*>(""), &h_), 0u);
  }
  void TearDown() override {
    if (h_ != 0) BreakConnection(h_);
    shutdownGC();
    if (core_) {
      core_->signal(SIGTERM);
      EXPECT_TRUE(core_->wait(20s));
    }
  }
  std::string reader(const std::vector<std::string>& names) {
    std::vector<std::string> argv = {"/usr/bin/python3", testsupport::sourcePath("analyzer/FerrimontAPI/tests/frx_reader.py")};
    for (const auto& n : names) argv.push_back(root_.path("/var/halvex/" + n));
    ChildProcess p(argv);
    EXPECT_TRUE(p.wait(30s));
    EXPECT_EQ(p.exitCode(), 0) << p.err();
    return p.out();
  }
  std::string path(const char* name) { return root_.path(std::string("/var/halvex/") + name); }
  // The run time is stored only for a fitted channel; a write to any other is accepted, changes
  // nothing and is logged from the old value 0 again. The simulated IO controller fits channel 1
  // unless, starved on a loaded machine, it missed the core's 500 ms reply wait at start-up.
  void requireChannelOneFitted() {
    ASSERT_FALSE(testsupport::SimulatedIoc::coreFoundNone(*core_))
        << "the simulated IO controller did not come up: channel 1 takes no run time\n" << core_->err();
  }
  static std::size_t size(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
  }

  testsupport::PortRange ports_;
  testsupport::TempRoot root_;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<ChildProcess> core_;
  unsigned long h_ = 0;
  std::time_t seeded_ = 0;
};

struct Expected {
  ParamList item;
  std::string value;  // as the reader prints it
};

TEST_F(FrxOverHost, ArchiveValuesEqualTheReadersDecodingOfTheFiles) {
  std::vector<std::string> names = {"ANALYSIS.DAT"};
  for (const char* base : {"HOURST", "DAYST", "MONTHST"})
    for (int s = 1; s <= 4; ++s) names.push_back(base + std::to_string(s) + ".DAT");
  auto files = decode(reader(names));
  std::vector<Expected> expected;
  auto add = [&](unsigned long parameter, unsigned long channel, unsigned long step, const std::string& value) {
    ParamList p{};
    p.ParmID = static_cast<std::uint32_t>(parameter);
    p.Channel = static_cast<std::uint32_t>(channel);
    p.Step = static_cast<std::uint32_t>(step);
    expected.push_back({p, value});
  };
  auto dateItems = [&](unsigned long parameter, unsigned long channel, const std::string& date) {
    // "YYYY-MM-DD hh:mm:ss"
    const int parts[6] = {std::stoi(date.substr(0, 4)),  std::stoi(date.substr(5, 2)),  std::stoi(date.substr(8, 2)),
                          std::stoi(date.substr(11, 2)), std::stoi(date.substr(14, 2)), std::stoi(date.substr(17, 2))};
    for (int k = 0; k < 6; ++k) add(parameter, channel, static_cast<unsigned long>(k + 1), std::to_string(parts[k]));
  };
  // Running records: slot 1 of each file holds the running record of the seeded window.
  const char* bases[3] = {"HOURST", "DAYST", "MONTHST"};
  const char* blocks[3] = {"average", "min", "max"};
  for (unsigned long parameter = 12001; parameter <= 12012; ++parameter) {
    const unsigned long index = parameter - 12001, period = index % 3, group = index / 3;
    const unsigned long type = group <= 1 ? 0 : group - 1;
    for (unsigned long s = 1; s <= 4; ++s) {
      auto& f = files[bases[period] + std::to_string(s) + ".DAT"];
      ASSERT_EQ(f["records"], "1") << bases[period] << s;
      dateItems(parameter, s, f["record.1.date"]);
      const auto counts = words(f["record.1.analyses"]);
      ASSERT_EQ(counts.size(), 2u);
      EXPECT_EQ(counts[0], "2");
      EXPECT_EQ(counts[1], "1");
      add(parameter, s, 7, counts[0]);
      add(parameter, s, 8, counts[1]);
      const auto block = words(f[std::string("record.1.") + blocks[type]]);
      const auto iso = words(f["record.1.iso2016"]);
      ASSERT_EQ(block.size(), 71u);
      ASSERT_EQ(iso.size(), 12u);
      const unsigned isoBlock = type == 0 ? 8 : type == 1 ? 0 : 4;
      for (const auto& [item, at] : realItems())
        add(parameter, s, static_cast<unsigned long>(item), at >= 460 ? iso[isoBlock + (at - 460) / 4] : block[(at - 12) / 4]);
      for (unsigned long c = 1001; c <= 1019; ++c) add(parameter, s, c, block[52 + (c - 1001)]);
    }
  }
  // The history: entry 0 is the last record of ANALYSIS.DAT (slot 6), entry 3 slot 3.
  auto& a = files["ANALYSIS.DAT"];
  ASSERT_EQ(a["records"], "6");
  for (unsigned long n = 0; n < 4; ++n) {
    const std::string r = "record." + std::to_string(6 - n) + ".";
    dateItems(12015, n, a[r + "date"]);
    add(12015, n, 9, a[r + "analysis_nr"]);
    add(12015, n, 10, a[r + "stream"]);
    const auto alarms = words(a[r + "alarms"]);
    for (unsigned long k = 0; k < 4; ++k) add(12015, n, 51 + k, std::to_string(std::stoul(alarms[k], nullptr, 16)));
    const auto properties = words(a[r + "properties"]), sums = words(a[r + "sums"]), iso = words(a[r + "iso2016"]);
    for (const auto& [item, at] : realItems())
      add(12015, n, static_cast<unsigned long>(item),
          at >= 460 ? iso[(at - 460) / 4] : at >= 212 ? sums[(at - 212) / 4] : properties[(at - 12) / 4]);
    for (unsigned long c = 1001; c <= 1019; ++c) add(12015, n, c, words(a[r + "component" + std::to_string(c - 1000)])[2]);
  }
  // The running records belong to the window the seed wrote them in.
  std::tm then{}, now{};
  const std::time_t t = std::time(nullptr);
  localtime_r(&seeded_, &then);
  localtime_r(&t, &now);
  if (then.tm_hour != now.tm_hour) GTEST_SKIP() << "the hour ended between seeding and reading";

  std::size_t checked = 0;
  for (std::size_t from = 0; from < expected.size(); from += 150) {
    const std::size_t n = std::min<std::size_t>(150, expected.size() - from);
    std::vector<ParamList> list(n);
    for (std::size_t i = 0; i < n; ++i) list[i] = expected[from + i].item;
    const unsigned long status = ReadParamList(h_, list.data(), static_cast<unsigned long>(n));
    EXPECT_EQ(status, 0u);
    for (std::size_t i = 0; i < n; ++i) {
      const ParamList& got = list[i];
      const bool real = got.Step >= 101;
      SCOPED_TRACE("parameter " + std::to_string(got.ParmID) + " channel " + std::to_string(got.Channel) + " item " +
                   std::to_string(got.Step));
      EXPECT_EQ(got.ServiceStatus, 0u);
      EXPECT_EQ(real ? g6(got.realvalue) : std::to_string(got.intvalue), expected[from + i].value);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 12u * 4u * 83u + 4u * 87u);
  // Invalid addresses carry the archive's code as the item's status.
  ParamList bad[3] = {};
  bad[0].ParmID = 12004, bad[0].Channel = 1, bad[0].Step = 157;
  bad[1].ParmID = 12015, bad[1].Channel = 0, bad[1].Step = 7;
  bad[2].ParmID = 12001, bad[2].Channel = 1, bad[2].Step = 9;
  EXPECT_EQ(ReadParamList(h_, bad, 3), 28u);
  for (const ParamList& b : bad) EXPECT_EQ(b.ServiceStatus, 614414u) << b.ParmID << " " << b.Step;
}

TEST_F(FrxOverHost, AClientsChangeLandsInTheParameterChangeLogWithinOneTaskCycle) {
  const std::string log = path("PARAMCHN.DAT");
  auto records = [&] { return size(log) / 78; };
  auto waitFor = [&](std::size_t n) {
    for (auto end = std::chrono::steady_clock::now() + 7s; std::chrono::steady_clock::now() < end;) {
      if (records() >= n) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  };
  // The archive's files are set up once its start-up has logged the power-on event. The
  // parameter-change task may start later on a loaded machine: the changes wait in the queue for it.
  ASSERT_TRUE(core_->waitForOutput("FRX HandlePowerOnOffEvent End", 20s)) << core_->err();
  ASSERT_NO_FATAL_FAILURE(requireChannelOneFitted());
  // The run time of channel 1, the one channel the simulated IO controller fits.
  double runTime = 0;
  long runTimeS = 0;
  ASSERT_EQ(ReadParam(h_, 0, 1, 0, 204, &runTime, &runTimeS), 0u);
  // Every change goes into the queue at once, so the records come with one pass, not one pass each.
  std::size_t first = records();
  if (runTimeS != 120) {
    ASSERT_EQ(WriteParam(h_, 0, 1, 0, 204, 120.0, 120), 0u);
    ++first;  // its record comes before the ones looked at
  }
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(WriteParam(h_, 0, 1, 0, 204, 130.0, 130), 0u);
  // The same value again and a parameter that is not logged: no record; a third change follows them in the
  // queue, so its record being the only one shows they made none.
  ASSERT_EQ(WriteParam(h_, 0, 1, 0, 204, 130.0, 130), 0u);
  ASSERT_EQ(WriteParam(h_, 0, 1, 0, 2, 0.0, 1), 0u);
  ASSERT_EQ(WriteParam(h_, 0, 1, 0, 204, 140.0, 140), 0u);
  ASSERT_TRUE(waitFor(first + 1)) << core_->err();
  EXPECT_LE(std::chrono::steady_clock::now() - start, 5500ms);
  ASSERT_TRUE(waitFor(first + 2));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(records(), first + 2);
  const auto files = decode(reader({"PARAMCHN.DAT", "CONFDATA.DAT"}));
  const auto& p = files.at("PARAMCHN.DAT");
  const std::string second = "record." + std::to_string(first + 1) + ".", third = "record." + std::to_string(first + 2) + ".";
  EXPECT_EQ(p.at(second + "label"), "Ch#1 Run time");
  EXPECT_EQ(p.at(second + "old"), "120");
  EXPECT_EQ(p.at(second + "new"), "130");
  EXPECT_EQ(p.at(third + "old"), "130");
  EXPECT_EQ(p.at(third + "new"), "140");
  // CONFDATA.DAT is refreshed after each change (rewritten only when its content changed): whole.
  EXPECT_EQ(files.at("CONFDATA.DAT").at("size"), "3760");
}

// A burst of 1000 logged writes from one client, sent as fast as the server answers (a few seconds
// at most, where the old queue of 49 drained every 5 s lost all but 49): every change is logged. The
// ring keeps 400 records, so the check is by position: with N records before the burst, the last
// change lands in slot (N + 1000 - 1) % 400 + 1 only when none of the 1000 was lost, and the ring
// holds the last 400 changes in order. Record layout: label at 11 (25 bytes), old value at 36 and
// new value at 56 (20 bytes each), 78 bytes a record.
TEST_F(FrxOverHost, ABurstOfAThousandLoggedWritesLeavesNoChangeUnlogged) {
  constexpr int kWrites = 1000, kRing = 400, kRecord = 78;
  const std::string log = path("PARAMCHN.DAT");
  ASSERT_TRUE(core_->waitForOutput("FRX HandlePowerOnOffEvent End", 20s)) << core_->err();
  // The start-up's own records are written before the burst begins.
  std::size_t before = size(log);
  for (auto quiet = std::chrono::steady_clock::now() + 500ms; std::chrono::steady_clock::now() < quiet;) {
    std::this_thread::sleep_for(50ms);
    if (size(log) != before) before = size(log), quiet = std::chrono::steady_clock::now() + 500ms;
  }
  ASSERT_NO_FATAL_FAILURE(requireChannelOneFitted());
  const long n0 = static_cast<long>(before / kRecord);
  ASSERT_LT(n0, kRing);
  // The run time of channel 1 goes 1001, 1002, ... 2000: each write a change.
  const auto start = std::chrono::steady_clock::now();
  for (int k = 1; k <= kWrites; ++k) ASSERT_EQ(WriteParam(h_, 0, 1, 0, 204, 1000.0 + k, 1000 + k), 0u) << k;
  const auto sent = std::chrono::steady_clock::now();
  RecordProperty("burst_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sent - start).count()));
  auto text = [](const std::string& bytes, long at, int width) {
    const std::string f = bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(width));
    return f.substr(0, f.find('\0'));
  };
  const long last = (n0 + kWrites - 1) % kRing + 1;
  std::string ring;
  for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
    std::ifstream in(log, std::ios::binary);
    ring.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (ring.size() == kRing * kRecord && text(ring, (last - 1) * kRecord + 56, 20) == "2000") break;
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_EQ(ring.size(), static_cast<std::size_t>(kRing * kRecord));
  for (long back = 0; back < kRing; ++back) {
    const long slot = (last - 1 - back + kRing) % kRing + 1, k = kWrites - back;
    const long at = (slot - 1) * kRecord;
    SCOPED_TRACE("slot " + std::to_string(slot));
    ASSERT_EQ(text(ring, at + 11, 25), "Ch#1 Run time");
    ASSERT_EQ(text(ring, at + 36, 20), std::to_string(999 + k));
    ASSERT_EQ(text(ring, at + 56, 20), std::to_string(1000 + k));
  }
  EXPECT_EQ(core_->err().find("PARAM_CHANGE_BUFFER_OVERFLOW"), std::string::npos);
  EXPECT_EQ(core_->err().find("not logged"), std::string::npos);
}

TEST_F(FrxOverHost, ResetCommandsNameTheClientAndArchiveResetKeepsTheProcessorRunning) {
  // Reset files hold no record; a writer may set a file up again at once with its 1024-byte header.
  constexpr unsigned kHeaderOnly = 1024;
  ASSERT_GT(size(path("ANALYSIS.DAT")), kHeaderOnly);
  ASSERT_EQ(ExecuteCommand(h_, 0, 12002), 0u);
  ASSERT_EQ(ExecuteCommand(h_, 1, 12003), 0u);
  EXPECT_LE(size(path("ANALYSIS.DAT")), kHeaderOnly);
  EXPECT_LE(size(path("HOURST1.DAT")), kHeaderOnly);
  EXPECT_EQ(ExecuteCommand(h_, 2, 12003), 8u);
  // The processor keeps running: the server still answers.
  double real = 0;
  long integer = 0;
  EXPECT_EQ(ReadParam(h_, 0, 0, 0, 12013, &real, &integer), 0u);
  // The log lines reach the child's output files a little after the replies.
  EXPECT_TRUE(core_->waitForOutput("parameter-change log reset (channel 0) by client \"ArchiveCheck\", 127.0.0.1", 5s))
      << core_->out() << core_->err();
  EXPECT_TRUE(core_->waitForOutput("archive reset (channel 1) by client \"ArchiveCheck\", 127.0.0.1", 5s));
  const std::string all = core_->out() + core_->err();
  EXPECT_EQ(all.find("restarting the processor"), std::string::npos);
}

}  // namespace
