#pragma once
// The global data lock. The main thread holds it whenever it runs model code and gives it up only
// during the dispatch loop's idle wait. Every other thread takes it before it calls into a domain
// and gives it back on every path. Not recursive: a holder must not take it again.
#include <cstdint>

typedef std::uint32_t GC_STATUS;

constexpr std::uint32_t DATA_LOCK_WAIT_FOREVER = 0xFFFFFFFFu;

GC_STATUS InitDataLock();
GC_STATUS TakeDataLock();
// 0 when the lock is now held; non-zero when it was not obtained in time (then do not give it).
GC_STATUS TakeDataLockTimeout(std::uint32_t timeoutMs);
GC_STATUS GiveDataLock();

// RAII holder for threads other than the main thread.
class DataLockGuard {
 public:
  DataLockGuard() { TakeDataLock(); }
  ~DataLockGuard() { GiveDataLock(); }
  DataLockGuard(const DataLockGuard&) = delete;
  DataLockGuard& operator=(const DataLockGuard&) = delete;
};
