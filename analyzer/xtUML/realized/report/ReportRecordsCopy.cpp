/*
 * Copies the three report records byte for byte; the locking entry point only adds the guard's
 * scope around it.
 */
#include "ReportRecordsCopy.h"

#include <cstring>

#include "DataLock.h"

void copyReportRecords(ReportRecordsCopy& out) {
  DataLockGuard lock;
  copyReportRecordsHeld(out);
}

void copyReportRecordsHeld(ReportRecordsCopy& out) {
  std::memcpy(&out.anal, &anal, sizeof anal);
  std::memcpy(&out.em, &em, sizeof em);
  std::memcpy(out.component, Component, sizeof Component);
}
