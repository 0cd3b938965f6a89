/*
 * Wraps one process-wide mutex as the data lock; InitDataLock must run before the first take, and
 * each successful take is paired with one give.
 */
#include "DataLock.h"

#include "osxTask.h"

namespace {
osxHANDLE hDataLock = nullptr;
}

GC_STATUS InitDataLock() {
  if (hDataLock != nullptr) return 0;  // created once for the life of the process
  return static_cast<GC_STATUS>(osxCreateMutex(&hDataLock, "DATA_LOCK"));
}

GC_STATUS TakeDataLock() {
  osxAcquireMutex(hDataLock, eOSX_WAIT_FOREVER, 0);
  return 0;
}

GC_STATUS TakeDataLockTimeout(std::uint32_t timeoutMs) {
  // The largest 32-bit value selects the untimed wait instead of counting as milliseconds.
  if (timeoutMs == DATA_LOCK_WAIT_FOREVER) return static_cast<GC_STATUS>(osxAcquireMutex(hDataLock, eOSX_WAIT_FOREVER, 0));
  return static_cast<GC_STATUS>(osxAcquireMutex(hDataLock, eOSX_WAIT_TIMEOUT, timeoutMs));
}

GC_STATUS GiveDataLock() {
  osxReleaseMutex(hDataLock);
  return 0;
}
