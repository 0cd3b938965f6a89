// The error log. Reporters queue numbers under one lock; the write task drains the queue in one
// pass and appends an entry per number, in the order they were reported, so no report is lost
// when several arrive between two passes.
#include <ace/Log_Msg.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "ErrorCatalog.h"
#include "ErrorReport.h"
#include "HostEnv.h"
#include "PlatformStatus.h"
#include "RunEndWake.h"
#include "commIf.h"
#include "osxLog.h"
#include "osxTime.h"

// Carries an error number from the reporter to four text rows in the log file and into a memory of
// the last three errors. ERRORLogError queues the number, raises gbTriggerErrorReportWrite and
// wakes the write task; ERRORReportWriteFile later takes the queue and passes the numbers to
// writeEntry. gLock is not held during the file work, so a slow write does not hold up a reporter.
// The memory moves on while the entry's first row is built, so ERRORLastError shows a number once
// its writing has begun, not when it is reported.
std::atomic<bool> gbTriggerErrorReportWrite{false};
std::atomic<bool> gbRequestToRemoveErrorLogFile{false};

namespace {

constexpr unsigned kOpenFlags = 0x410A;  // read and write, append, create when missing, text mode
constexpr unsigned kCreateFlags = 0x100;
constexpr std::size_t kLineSize = 1024;

std::mutex gLock;  // the queue, the current number and the memory
std::deque<int> gPending;
int currenterrnr = 0;
// Oldest first: index 2 is the latest entry. The datetime values keep the order of readClock:
// hour, minute, second, day, month, year.
LastErrors_s lasterrors[3]{};
std::atomic<ErrorReportClock> gClock{nullptr};

// Needs room for six values in t and returns 0 on success. Without a clock set through
// ErrorReportSetClock it reads the system time.
int readClock(unsigned* t) {
  const ErrorReportClock clock = gClock.load();
  unsigned* h = &t[0];
  unsigned* mi = &t[1];
  unsigned* s = &t[2];
  unsigned* d = &t[3];
  unsigned* mo = &t[4];
  unsigned* y = &t[5];
  return clock != nullptr ? clock(h, mi, s, d, mo, y, nullptr) : osxGetTime(h, mi, s, d, mo, y, nullptr);
}

// These numbers get no entry and no place in the memory, though ERRORReportWriteFile still makes
// them the current number.
bool skipped(int number) {
  return number == 1004 || number == 1014 || number == 2014 || number == 3014 || number == 4014;
}

// Row 0: the date; the memory takes this entry's number and the time just read.
std::string errDate(int number) {
  unsigned t[6] = {};
  const bool ok = readClock(t) == 0;
  char text[64] = "";
  if (ok) translateDate(t, text);
  std::lock_guard<std::mutex> lock(gLock);
  // Shifts from the old end, as copying index 2 down first would overwrite a value still needed.
  // With 5, 7, 9 in memory, error 11 leaves 7, 9, 11.
  lasterrors[0] = lasterrors[1];
  lasterrors[1] = lasterrors[2];
  std::memcpy(lasterrors[2].datetime, t, sizeof t);
  lasterrors[2].errorno = number;
  return text;
}

std::string errTime() {
  unsigned t[6] = {};
  char text[64] = "";
  if (readClock(t) == 0) translateTime(t, text);
  return text;
}

std::string errText(int number) {
  char text[kLineSize] = "";
  getErrorCatalog(number, text, sizeof text);
  return text;
}

unsigned long writeText(int desc, const std::string& text) {
  unsigned long written = 0;
  const unsigned long st = commIfWrite(desc, reinterpret_cast<unsigned char*>(const_cast<char*>(text.data())),
                                       static_cast<unsigned long>(text.size()), &written);
  if (st != 0) return st;
  // A short write counts as a failure even when the call reports success: 10 of 12 bytes gives
  // COMMIF_ERR_FILE_OPERATION.
  return written == text.size() ? 0ul : static_cast<unsigned long>(COMMIF_ERR_FILE_OPERATION);
}

// One entry: four rows of label and text, each text ending in a line feed.
unsigned long writeEntry(int number) {
  if (number == 1) {
    ACE_ERROR((LM_ERROR, "ERRORResultsWrite(), InitPassed\n"));
  } else {
    ACE_ERROR((LM_ERROR, "ERRORResultsWrite(), error=%d\n", number));
  }
  const std::string path = hostenv::path(kErrorLogFile);
  commIfDevParams_t params{};
  params.devType = eFILE;
  std::snprintf(params.u.fileParams.fname, sizeof params.u.fileParams.fname, "%s", path.c_str());
  params.u.fileParams.openFlags = kOpenFlags;
  params.u.fileParams.createFlags = kCreateFlags;
  // Starts at -1 so that the failure branch can tell whether the open still handed out a
  // descriptor to close.
  int desc = -1;
  const int opened = commIfOpen(&desc, &params, "err_report");
  OSX_LOG_DEBUG(4, (LM_DEBUG, "%t ERRORReportWriteFile linecount [%d] \n", 4));
  if (opened != 0) {
    ACE_ERROR((LM_ERROR, "%t ERRORReportWriteFile Unable to open file [%s] \n", path.c_str()));
    if (desc >= 0) commIfClose(desc);
    return static_cast<unsigned long>(opened);
  }
  // Each row's text is built when it is written, as the clock is read once per row.
  unsigned long status = 0;
  // The first text that fails ends the entry; rows already written stay in the file. The memory
  // has the number by then, because errDate runs before the first write.
  for (int row = 0; row < 4 && status == 0; ++row) {
    static const char* const kLabels[4] = {"Date: ", " Time: ", " Error: ", "\n\r"};
    std::string text;
    switch (row) {
      case 0: text = errDate(number); break;
      case 1: text = errTime(); break;
      case 2: text = errText(number); break;
      default: break;
    }
    text += "\n";
    writeText(desc, kLabels[row]);  // as before, only the text's outcome counts
    status = writeText(desc, text);
  }
  commIfClose(desc);
  return status;
}

}  // namespace

int ERRORLogError(int errornr) {
  {
    std::lock_guard<std::mutex> lock(gLock);
    // A full queue keeps the older numbers and drops the new one. The caller still gets 0, and the
    // task is not woken again.
    if (gPending.size() >= static_cast<std::size_t>(kErrorQueueSize)) {
      ACE_ERROR((LM_ERROR, "%t ERRORLogError: %d errors wait for the error log, error %d dropped\n",
                 kErrorQueueSize, errornr));
      return 0;
    }
    gPending.push_back(errornr);
  }
  // Called after the lock's block has closed, so the woken task does not run into a lock this
  // thread still holds.
  return ERRORReportWrite();
}

int ERRORReportWrite() {
  std::printf("ERRORReportWrite() - activate trigger\n");
  gbTriggerErrorReportWrite = true;
  runend::wakeWriteTask();
  return 0;
}

unsigned long ERRORReportWriteFile() {
  std::deque<int> pending;
  {
    std::lock_guard<std::mutex> lock(gLock);
    // The swap empties the queue in one step; numbers reported during the writing below go into
    // the fresh queue and wait for the next call.
    pending.swap(gPending);
  }
  unsigned long result = 0;
  for (const int number : pending) {
    {
      std::lock_guard<std::mutex> lock(gLock);
      currenterrnr = number;
    }
    if (skipped(number)) continue;
    const unsigned long st = writeEntry(number);
    // Keeps the first failure and goes on with the remaining numbers: results 0, 5, 7 return 5.
    if (result == 0) result = st;
  }
  return result;
}

// Only asks for the removal; the file is deleted when ERRORClearLogFile is called.
void ERRORRequestToClearLogFile() {
  gbRequestToRemoveErrorLogFile = true;
  runend::wakeWriteTask();
}

void ERRORClearLogFile() { commIfFileDelete(hostenv::path(kErrorLogFile).c_str()); }

// Returns a copy, so the caller can read it without the lock. An index outside 0 to 2 gives an
// empty record.
LastErrors_s ERRORLastError(int nr) {
  if (nr < 0 || nr > 2) return LastErrors_s{};
  std::lock_guard<std::mutex> lock(gLock);
  return lasterrors[nr];
}

// The caller's buffer must hold ERROR_CATALOG_TEXT_SIZE characters.
void ERRORLastErrorString(int nr, char* szLastError) {
  if (szLastError == nullptr) return;
  getErrorCatalog(ERRORLastError(nr).errorno, szLastError, ERROR_CATALOG_TEXT_SIZE);
}

void ERRORLastErrorTime(int nr, char* szErrorTime) {
  LastErrors_s e = ERRORLastError(nr);
  translateTime(e.datetime, szErrorTime);
}

void ERRORLastErrorDate(int nr, char* szErrorDate) {
  LastErrors_s e = ERRORLastError(nr);
  translateDate(e.datetime, szErrorDate);
}

// Writes up to kDateTimeTextSize characters without padding, so 9, 5, 3 becomes 9:5:3. On a null
// pointer the target stays as it was.
void translateTime(unsigned* timedate, char* sztime) {
  if (timedate == nullptr || sztime == nullptr) return;
  std::snprintf(sztime, kDateTimeTextSize, "%u:%u:%u", timedate[0], timedate[1], timedate[2]);
}

void translateDate(unsigned* timedate, char* szdate) {
  if (timedate == nullptr || szdate == nullptr) return;
  std::snprintf(szdate, kDateTimeTextSize, "%u-%u-%u", timedate[3], timedate[4], timedate[5]);
}

void ErrorReportSetClock(ErrorReportClock clock) { gClock = clock; }

void ErrorReportReset() {
  std::lock_guard<std::mutex> lock(gLock);
  gPending.clear();
  currenterrnr = 0;
  for (auto& e : lasterrors) e = LastErrors_s{};
  gbTriggerErrorReportWrite = false;
  gbRequestToRemoveErrorLogFile = false;
}
