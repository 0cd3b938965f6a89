#pragma once
// The error log ERRORLOG.TXT: errors are reported by number from any thread, queued, and appended
// (date, time, catalogue text) by the data-stream write task; the last three written errors are
// kept in memory. The reporting and write-task entry points are in ResultsArchiveServices.h.
#include <ctime>

#include "ResultsArchiveServices.h"

// One remembered error: hour, minute, second, day, month (1-12), four-digit year, and its number.
struct LastErrors_s {
  unsigned datetime[6];
  int errorno;
};

constexpr const char* kErrorLogFile = "/var/halvex/ERRORLOG.TXT";
// Numbers reported before the write task serves them wait here; a full queue drops the newest.
constexpr int kErrorQueueSize = 64;

// Raises the trigger for the pending numbers (ERRORLogError queues the number first).
int ERRORReportWrite();
// Asks the write task to delete the log at its next pass (parameter server's command 36).
void ERRORRequestToClearLogFile();

// Element nr (0 oldest - 2 newest) of the last written errors; zeroed for another nr.
LastErrors_s ERRORLastError(int nr);
// Catalogue text (ERROR_CATALOG_TEXT_SIZE bytes), "%d:%d:%d" time and "%d-%d-%d" date
// (kDateTimeTextSize bytes) of element nr.
constexpr unsigned kDateTimeTextSize = 40;
void ERRORLastErrorString(int nr, char* szLastError);
void ERRORLastErrorTime(int nr, char* szErrorTime);
void ERRORLastErrorDate(int nr, char* szErrorDate);
// "%d:%d:%d" from elements 0-2 (hour, minute, second), "%d-%d-%d" from 3-5 (day, month, year).
void translateTime(unsigned* timedate, char* sztime);
void translateDate(unsigned* timedate, char* szdate);

// Registers parameter 93 (a written value becomes an error entry) and command 36 (clear the log).
void ErrorReportInit();

// The clock the entries read (osxGetTime's shape); null restores the platform's (tests).
using ErrorReportClock = int (*)(unsigned* hrs, unsigned* min, unsigned* sec, unsigned* day, unsigned* mon,
                                 unsigned* yr, time_t* delta);
void ErrorReportSetClock(ErrorReportClock clock);
// Empties the queue, the memory and both flags (tests).
void ErrorReportReset();
