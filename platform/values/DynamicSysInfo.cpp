#include "DynamicSysInfo.h"

#include <ace/Guard_T.h>
#include <ace/Log_Msg.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostEnv.h"

const ACE_CString DynamicSysInfo::mKeyCPU1MinAvg("CPU_1_Min_Avg");
const ACE_CString DynamicSysInfo::mKeyCPU5MinAvg("CPU_5_Min_Avg");
const ACE_CString DynamicSysInfo::mKeyCPU15MinAvg("CPU_15_Min_Avg");
const ACE_CString DynamicSysInfo::mKeyNrRunning("NrRunning");
const ACE_CString DynamicSysInfo::mKeyNrProcesses("NrProcesses");
const ACE_CString DynamicSysInfo::mKeyHighestPid("HighestPid");
const ACE_CString DynamicSysInfo::mKeyMemTotal("MemTotal");
const ACE_CString DynamicSysInfo::mKeyMemFree("MemFree");
const ACE_CString DynamicSysInfo::mKeyIdeDisc("ide/host0/bus0/target0/lun0/disc");
const ACE_CString DynamicSysInfo::mKeySdaDisc("sda");

namespace {

// Bounds against a runaway file; the kernel's files are far shorter.
const int kMaxMemInfoLines = 256;
const int kMaxPartitionLines = 256;
const size_t kMaxNameLength = 255;

// Whole disc devices that may hold the system, after the two the analyser always had.
const char* const kOtherDiscs[] = {"vda", "nvme0n1", "mmcblk0"};

// Leading number of a text as the analyser's 32-bit long (saturating); false when there is none.
bool leadingLong(const std::string& aText, long& aValue) {
  const char* start = aText.c_str();
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(start, &end, 10);
  if (end == start) return false;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  aValue = static_cast<long>(value);
  return true;
}

bool startsWith(const std::string& aText, const char* aPrefix) { return aText.rfind(aPrefix, 0) == 0; }

// A partition name the table keeps: devfs IDE names, and sda, vda, NVMe and MMC discs with their partitions.
bool isKeptPartition(const std::string& aName) {
  return aName.find("ide") != std::string::npos || startsWith(aName, "sda") || startsWith(aName, "vda") ||
         startsWith(aName, "nvme") || startsWith(aName, "mmcblk");
}

}  // namespace

DynamicSysInfo::DynamicSysInfo() : mSysInfoMap(29) {}

DynamicSysInfo::~DynamicSysInfo() {}

void DynamicSysInfo::store(const ACE_CString& aKey, const FlexVar& aValue) {
  ACE_GUARD(ACE_Thread_Mutex, guard, mLock);
  mSysInfoMap.rebind(aKey, aValue);
}

bool DynamicSysInfo::lookup(const ACE_CString& aKey, FlexVar& aValue) const {
  ACE_GUARD_RETURN(ACE_Thread_Mutex, guard, mLock, false);
  return mSysInfoMap.find(aKey, aValue) == 0;
}

long DynamicSysInfo::longOf(const ACE_CString& aKey) const {
  FlexVar value;
  long result = -1;
  if (lookup(aKey, value) && value.getLong(result) == 0) return result;
  return -1;
}

double DynamicSysInfo::doubleOf(const ACE_CString& aKey) const {
  FlexVar value;
  double result = -1.0;
  if (lookup(aKey, value) && value.getDouble(result) == 0) return result;
  return -1.0;
}

void DynamicSysInfo::refresh() {
  readMemInfo();
  readLoadAvg();
  readPartitions();
}

// Every "Name: value kB" line is read (the first lines are MemTotal, MemFree and MemAvailable).
void DynamicSysInfo::readMemInfo() {
  std::ifstream in(hostenv::path("/proc/meminfo"));
  if (!in) return;
  std::string line;
  for (int i = 0; i < kMaxMemInfoLines && std::getline(in, line); ++i) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > kMaxNameLength) continue;
    long value = 0;
    if (!leadingLong(line.substr(colon + 1), value)) continue;
    const std::string name = line.substr(0, colon);
    store(ACE_CString(name.c_str()), FlexVar(value));
  }
}

// "0.20 0.18 0.12 1/80 11206": stored only when the whole line parses, so the entries never hold
// a figure that was not read.
void DynamicSysInfo::readLoadAvg() {
  std::ifstream in(hostenv::path("/proc/loadavg"));
  if (!in) return;
  double avg1 = 0, avg5 = 0, avg15 = 0;
  long running = 0, processes = 0, highestPid = 0;
  char separator = 0;
  if (!(in >> avg1 >> avg5 >> avg15 >> running >> separator >> processes >> highestPid)) return;
  store(mKeyCPU1MinAvg, FlexVar(avg1));
  store(mKeyCPU5MinAvg, FlexVar(avg5));
  store(mKeyCPU15MinAvg, FlexVar(avg15));
  store(mKeyNrRunning, FlexVar(running));
  store(mKeyNrProcesses, FlexVar(processes));
  store(mKeyHighestPid, FlexVar(highestPid));
}

// "major minor #blocks name" after a header and a blank line; fields split on white space.
void DynamicSysInfo::readPartitions() {
  std::ifstream in(hostenv::path("/proc/partitions"));
  if (!in) return;
  std::string line;
  for (int skipped = 0; skipped < 2 && std::getline(in, line); ++skipped) {
  }
  for (int i = 0; i < kMaxPartitionLines && std::getline(in, line); ++i) {
    std::istringstream fields(line);
    std::string major, minor, blocks, name;
    if (!(fields >> major >> minor >> blocks >> name)) continue;
    if (!isKeptPartition(name) || name.size() > kMaxNameLength) continue;
    long size = 0;
    if (!leadingLong(blocks, size)) continue;
    store(ACE_CString(name.c_str()), FlexVar(size));
  }
}

long DynamicSysInfo::getTotalMem() const { return longOf(mKeyMemTotal); }
long DynamicSysInfo::getTotalMemFree() const { return longOf(mKeyMemFree); }
double DynamicSysInfo::getAvgCPU1() const { return doubleOf(mKeyCPU1MinAvg); }
double DynamicSysInfo::getAvgCPU5() const { return doubleOf(mKeyCPU5MinAvg); }
double DynamicSysInfo::getAvgCPU15() const { return doubleOf(mKeyCPU15MinAvg); }

long DynamicSysInfo::getDiscSize() const {
  FlexVar value;
  if (lookup(mKeyIdeDisc, value) || lookup(mKeySdaDisc, value)) {
    long size = -1;
    return value.getLong(size) == 0 ? size : -1;
  }
  for (const char* disc : kOtherDiscs) {
    if (lookup(ACE_CString(disc), value)) {
      long size = -1;
      return value.getLong(size) == 0 ? size : -1;
    }
  }
  return -1;
}

void DynamicSysInfo::dump() const {
  ACE_GUARD(ACE_Thread_Mutex, guard, mLock);
  for (SysInfoMap::const_iterator it = mSysInfoMap.begin(); it != mSysInfoMap.end(); ++it) {
    const FlexVar& value = (*it).int_id_;
    ACE_ERROR((LM_ERROR, "Key:%s,", (*it).ext_id_.c_str()));
    // ACE's log reads "%l" as the line number, so the 32-bit figure is written with "%d".
    if (value.getType() == FlexVar::FlexVar_Long)
      ACE_ERROR((LM_ERROR, "Value:%d\n", static_cast<int>(value.getLong())));
    else if (value.getType() == FlexVar::FlexVar_Double)
      ACE_ERROR((LM_ERROR, "Value:%f\n", value.getDouble()));
  }
}
