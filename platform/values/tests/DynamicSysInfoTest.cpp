/*
 * Checks how DynamicSysInfo turns the kernel's meminfo, loadavg and partitions files into table
 * entries and getter results. Most tests write fixture files below a TempRoot, create a fresh
 * instance through the access struct, call refresh() and then compare getters or raw entries. A
 * last test points the root at the real system and compares with its own reading of /proc and with
 * the free command. Getters answer -1 as long as no figure has been stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "DynamicSysInfo.h"
#include "CapturedLog.h"
#include "TempRoot.h"

// Fresh instances and direct reads of the table, so each test starts from an empty table.
struct DynamicSysInfoTestAccess {
  // Creation and deletion both sit inside the access struct, so tests handle instances only
  // through Ptr and each one is freed at the end of its scope.
  struct Deleter {
    void operator()(DynamicSysInfo* aInfo) const { delete aInfo; }
  };
  using Ptr = std::unique_ptr<DynamicSysInfo, Deleter>;
  static Ptr create() { return Ptr(new DynamicSysInfo()); }
  static bool entry(const DynamicSysInfo& aInfo, const char* aKey, FlexVar& aValue) {
    return aInfo.lookup(ACE_CString(aKey), aValue);
  }
};

namespace {

using Access = DynamicSysInfoTestAccess;

// Two distinct markers keep failures apart: -999 means the key is not in the table, -998 that an
// entry exists but getLong() left the result untouched.
long longEntry(const DynamicSysInfo& aInfo, const char* aKey) {
  FlexVar value;
  if (!Access::entry(aInfo, aKey, value)) return -999;
  long result = -998;
  value.getLong(result);
  return result;
}

// Kernel files of today: MemTotal is the first line.
const char* const kMemInfo =
    "MemTotal:       16318412 kB\n"
    "MemFree:         1234567 kB\n"
    "MemAvailable:    9876543 kB\n"
    "Buffers:          345678 kB\n"
    "VmallocTotal:   34359738367 kB\n"
    "HugePages_Total:       0\n"
    "not a figure line\n"
    "Broken:     kB\n";

// Includes the blank line after the header, a partition, a second disc and a loop device, so the
// reader has to pick out the rows it stores.
const char* const kPartitions =
    "major minor  #blocks  name\n"
    "\n"
    "   8        0  488386584 sda\n"
    "   8        1     524288 sda1\n"
    "   8       16   97677824 sdb\n"
    "   7        0      65536 loop0\n";

TEST(DynamicSysInfo, EveryGetterFailsBeforeTheFirstRefresh) {
  // The root is still empty here, so the refresh() further down finds none of the files.
  testsupport::TempRoot root;
  auto info = Access::create();
  EXPECT_EQ(info->getTotalMem(), -1);
  EXPECT_EQ(info->getTotalMemFree(), -1);
  EXPECT_EQ(info->getAvgCPU1(), -1.0);
  EXPECT_EQ(info->getAvgCPU5(), -1.0);
  EXPECT_EQ(info->getAvgCPU15(), -1.0);
  EXPECT_EQ(info->getDiscSize(), -1);
  // Missing files keep it that way.
  info->refresh();
  EXPECT_EQ(info->getTotalMem(), -1);
  EXPECT_EQ(info->getAvgCPU1(), -1.0);
  EXPECT_EQ(info->getDiscSize(), -1);
}

TEST(DynamicSysInfo, ReadsFixtureFiles) {
  testsupport::TempRoot root;
  root.writeFile("/proc/meminfo", kMemInfo);
  root.writeFile("/proc/loadavg", "0.20 0.18 0.12 1/80 11206\n");
  root.writeFile("/proc/partitions", kPartitions);
  auto info = Access::create();
  info->refresh();
  EXPECT_EQ(info->getTotalMem(), 16318412);
  EXPECT_EQ(info->getTotalMemFree(), 1234567);
  EXPECT_EQ(longEntry(*info, "MemAvailable"), 9876543);
  EXPECT_EQ(longEntry(*info, "Buffers"), 345678);
  EXPECT_EQ(longEntry(*info, "HugePages_Total"), 0);
  EXPECT_EQ(longEntry(*info, "VmallocTotal"), 2147483647);  // the analyser's long saturates
  EXPECT_EQ(longEntry(*info, "Broken"), -999);              // no number: not stored
  EXPECT_DOUBLE_EQ(info->getAvgCPU1(), 0.20);
  EXPECT_DOUBLE_EQ(info->getAvgCPU5(), 0.18);
  EXPECT_DOUBLE_EQ(info->getAvgCPU15(), 0.12);
  // The fourth loadavg field, "1/80", is split at the slash into two entries.
  EXPECT_EQ(longEntry(*info, "NrRunning"), 1);
  EXPECT_EQ(longEntry(*info, "NrProcesses"), 80);
  EXPECT_EQ(longEntry(*info, "HighestPid"), 11206);
  // The disc size comes from the sda row. Its partition sda1 gets an entry too, while sdb and
  // loop0 are not stored.
  EXPECT_EQ(info->getDiscSize(), 488386584);
  EXPECT_EQ(longEntry(*info, "sda1"), 524288);
  EXPECT_EQ(longEntry(*info, "sdb"), -999);
  EXPECT_EQ(longEntry(*info, "loop0"), -999);
}

// Each case has its own root and instance, so no entry of one layout can satisfy the next. The
// first case has both a devfs disc and sda and expects the devfs size, 19535040 rather than 1000.
// A partition without its whole disc, or rows with missing or non-numeric fields, must leave -1.
TEST(DynamicSysInfo, DiscOfEachKindOfSystem) {
  struct Case {
    const char* what;
    const char* lines;
    long size;
  };
  const Case cases[] = {
      {"devfs ide first", "   3     0   19535040 ide/host0/bus0/target0/lun0/disc\n   8  0  1000 sda\n", 19535040},
      {"sda only", "   8     0   1000 sda\n   8     1   400 sda1\n", 1000},
      {"partition only", "   8     1   400 sda1\n", -1},
      {"virtio", " 253        0   20971520 vda\n 253        1   20969472 vda1\n", 20971520},
      {"nvme", " 259        0  500107608 nvme0n1\n 259        1     524288 nvme0n1p1\n", 500107608},
      {"mmc", " 179        0    7634944 mmcblk0\n 179        1      65536 mmcblk0p1\n", 7634944},
      {"nothing known", "   7        0      65536 loop0\n  11  0  1048575 sr0\n", -1},
      {"malformed", "   8\n 8 0 x sda\nsda\n", -1},
  };
  for (const Case& c : cases) {
    testsupport::TempRoot root;
    root.writeFile("/proc/partitions", std::string("major minor  #blocks  name\n\n") + c.lines);
    auto info = Access::create();
    info->refresh();
    EXPECT_EQ(info->getDiscSize(), c.size) << c.what;
  }
}

// The line is taken whole or not at all: "0.1 0.2 0.3 1/" starts with three good averages, yet
// even the first must not be stored.
TEST(DynamicSysInfo, MalformedLoadAvgStoresNothing) {
  const char* texts[] = {"", "0.20 0.18", "x y z 1/2 3", "0.1 0.2 0.3 1/"};
  for (const char* text : texts) {
    testsupport::TempRoot root;
    root.writeFile("/proc/loadavg", text);
    auto info = Access::create();
    info->refresh();
    EXPECT_EQ(info->getAvgCPU1(), -1.0) << text;
    EXPECT_EQ(longEntry(*info, "HighestPid"), -999) << text;
  }
}

// The table is not cleared between refreshes. Loadavg figures are replaced by the new ones, while
// MemTotal survives the removal of its file.
TEST(DynamicSysInfo, LaterRefreshOverwritesAndKeepsFiguresOfMissingFiles) {
  testsupport::TempRoot root;
  root.writeFile("/proc/meminfo", kMemInfo);
  root.writeFile("/proc/loadavg", "0.20 0.18 0.12 1/80 11206\n");
  auto info = Access::create();
  info->refresh();
  root.writeFile("/proc/loadavg", "1.50 0.75 0.25 3/95 12000\n");
  std::remove(root.path("/proc/meminfo").c_str());
  info->refresh();
  EXPECT_DOUBLE_EQ(info->getAvgCPU1(), 1.50);
  EXPECT_EQ(longEntry(*info, "NrProcesses"), 95);
  EXPECT_EQ(info->getTotalMem(), 16318412);
}

TEST(DynamicSysInfo, DumpWritesEveryEntry) {
  testsupport::TempRoot root;
  root.writeFile("/proc/loadavg", "0.50 0.18 0.12 1/80 11206\n");
  auto info = Access::create();
  info->refresh();
  // Capturing starts only after refresh(), so the expected lines have to come from dump().
  testsupport::ThreadLogCapture log;
  info->dump();
  EXPECT_TRUE(log.contains("Key:CPU_1_Min_Avg,Value:0.500000\n")) << log.text();
  EXPECT_TRUE(log.contains("Key:HighestPid,Value:11206\n")) << log.text();
}

TEST(DynamicSysInfo, SingletonIsOneInstance) {
  EXPECT_EQ(DynamicSysInfoSingleton::instance(), DynamicSysInfoSingleton::instance());
  EXPECT_NE(DynamicSysInfoSingleton::instance(), nullptr);
}

// This machine's own /proc, checked against the files and against free(1).
TEST(DynamicSysInfo, AgreesWithThisMachine) {
  // This machine's own /proc: outside the analyser's build an unset root means ./run-root.
  const char* had = std::getenv("ANALYZER_ROOT");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string previous = had != nullptr ? had : "";
  ::setenv("ANALYZER_ROOT", "/", 1);
  // Puts the variable back in the destructor, because a failing ASSERT leaves the test early; a
  // variable that was unset before is removed again rather than set to an empty text.
  struct Restore {
    bool set;
    std::string value;
    ~Restore() { set ? ::setenv("ANALYZER_ROOT", value.c_str(), 1) : ::unsetenv("ANALYZER_ROOT"); }
  } restore{had != nullptr, previous};
  auto info = Access::create();
  info->refresh();

  // The kernel may update the averages at any moment, so the second refresh() is enclosed by two
  // direct reads. Each average has to equal one of the two.
  double before[3] = {0, 0, 0};
  {
    std::ifstream in("/proc/loadavg");
    ASSERT_TRUE(in >> before[0] >> before[1] >> before[2]);
  }
  info->refresh();
  double after[3] = {0, 0, 0};
  {
    std::ifstream in("/proc/loadavg");
    ASSERT_TRUE(in >> after[0] >> after[1] >> after[2]);
  }
  const double got[3] = {info->getAvgCPU1(), info->getAvgCPU5(), info->getAvgCPU15()};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(got[i] == before[i] || got[i] == after[i]) << i << " " << got[i];

  testsupport::ChildProcess free({"/usr/bin/env", "free", "-k"});
  ASSERT_TRUE(free.wait(std::chrono::seconds(20)));
  ASSERT_EQ(free.exitCode(), 0) << free.err();
  std::istringstream out(free.out());
  std::string line;
  long total = -1, freeKb = -1;
  while (std::getline(out, line)) {
    // A match at position 0 means the line starts with "Mem:", which skips the heading and the
    // swap row. The next three numbers are the total, used and free columns.
    if (line.rfind("Mem:", 0) == 0) {
      std::istringstream fields(line.substr(4));
      long used = 0;
      fields >> total >> used >> freeKb;
    }
  }
  ASSERT_GT(total, 0) << free.out();
  EXPECT_EQ(info->getTotalMem(), total);
  // Free memory moves between the two reads; it must be the same figure within 5 % of the total.
  EXPECT_NEAR(static_cast<double>(info->getTotalMemFree()), static_cast<double>(freeKb), 0.05 * total);
  // On a nearly full machine the tolerance above could be wide enough to accept the -1 of a
  // missing figure; this check rules that out.
  EXPECT_GT(info->getTotalMemFree(), 0);

  // The system disc, when it is one of the kinds the table knows; with several, the first of
  // sda, vda, nvme0n1, mmcblk0 (the file lists them by major number, not in this order).
  std::map<std::string, long> discs;
  {
    // The first getline drops the header, and the stream extraction skips the blank line after it.
    // Block counts are capped at 2147483647, as the table's values are.
    std::ifstream in("/proc/partitions");
    std::string major, minor, blocks, name;
    std::getline(in, line);
    while (in >> major >> minor >> blocks >> name)
      discs[name] = static_cast<long>(std::min(std::stoll(blocks), 2147483647LL));
  }
  long disc = -1;
  // Runs from lowest to highest precedence so that the last match wins: with both vda and sda
  // present, sda overwrites vda. With none of the four, -1 remains, the getter's own answer for no
  // disc.
  for (const char* name : {"mmcblk0", "nvme0n1", "vda", "sda"}) {
    if (discs.count(name) != 0) disc = discs[name];
  }
  EXPECT_EQ(info->getDiscSize(), disc);
}

}  // namespace
