#pragma once
// Running figures of the system (memory, load averages, process counts, disc sizes) read from the
// kernel's text files under /proc into a table of named values. Figures change only on refresh().
// One instance per process: DynamicSysInfoSingleton::instance().
#include <ace/Hash_Map_Manager_T.h>
#include <ace/Null_Mutex.h>
#include <ace/SString.h>
#include <ace/Singleton.h>
#include <ace/Thread_Mutex.h>

#include "FlexVar.h"

class DynamicSysInfo {
 public:
  // Reads /proc/meminfo, /proc/loadavg and /proc/partitions, in this order.
  void refresh();

  // -1 (or -1.0) when the figure is missing or of another kind.
  long getTotalMem() const;
  long getTotalMemFree() const;
  double getAvgCPU1() const;
  double getAvgCPU5() const;
  double getAvgCPU15() const;
  // Size of the system disc in 1-KiB blocks.
  long getDiscSize() const;

  void dump() const;

  static const ACE_CString mKeyCPU1MinAvg;
  static const ACE_CString mKeyCPU5MinAvg;
  static const ACE_CString mKeyCPU15MinAvg;
  static const ACE_CString mKeyNrRunning;
  static const ACE_CString mKeyNrProcesses;
  static const ACE_CString mKeyHighestPid;
  static const ACE_CString mKeyMemTotal;
  static const ACE_CString mKeyMemFree;
  static const ACE_CString mKeyIdeDisc;
  static const ACE_CString mKeySdaDisc;

 private:
  friend class ACE_Singleton<DynamicSysInfo, ACE_Thread_Mutex>;
  friend struct DynamicSysInfoTestAccess;

  DynamicSysInfo();
  ~DynamicSysInfo();
  DynamicSysInfo(const DynamicSysInfo&) = delete;
  DynamicSysInfo& operator=(const DynamicSysInfo&) = delete;

  void readMemInfo();
  void readLoadAvg();
  void readPartitions();

  // Insert or overwrite, under the lock.
  void store(const ACE_CString& aKey, const FlexVar& aValue);
  // Copies the entry out under the lock; false when missing.
  bool lookup(const ACE_CString& aKey, FlexVar& aValue) const;
  long longOf(const ACE_CString& aKey) const;
  double doubleOf(const ACE_CString& aKey) const;

  // The table itself is unlocked; mLock makes each store and lookup one critical section.
  typedef ACE_Hash_Map_Manager_Ex<ACE_CString, FlexVar, ACE_Hash<ACE_CString>, ACE_Equal_To<ACE_CString>,
                                  ACE_Null_Mutex>
      SysInfoMap;
  SysInfoMap mSysInfoMap;
  mutable ACE_Thread_Mutex mLock;
};

typedef ACE_Singleton<DynamicSysInfo, ACE_Thread_Mutex> DynamicSysInfoSingleton;
