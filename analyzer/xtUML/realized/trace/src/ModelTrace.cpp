/*
 * Writes the model trace as text lines to a single file and decides which lines are due. Callers
 * format their line in a local buffer and hand it to writeLine, which takes the mutex and drops
 * the line if no file is open. Bridge and transition lines depend on a flag per domain, while
 * error, allocation and can't-happen lines need none. Idle waits are gathered in gStats, and a
 * TIME line goes out by count or by queue length. The mutex is not recursive, so code that holds
 * it must not call writeLine or XtUmlTraceCloseFile.
 */
#include "ModelTrace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "HostEnv.h"

const char* const XtUmlDomainNames[SYSTEM_DOMAIN_COUNT] = {"RUNMODE", "ANYAPP", "LUI", "TZ",       "GC",
                                                          "PM",      "HDW",    "TCD", "IgnoredTS"};

namespace {

// The main thread, the watchdog and the IO controller's receive thread write; one lock keeps lines whole.
std::mutex gMutex;
// Null while no file is open; writers test it under the mutex.
std::FILE* gFile = nullptr;
bool gBridge[SYSTEM_DOMAIN_COUNT] = {};
bool gTransition[SYSTEM_DOMAIN_COUNT] = {};
bool gPerformance = false;

// Statistics of the idle waits since the last TIME line.
struct {
  int maxProcessTime = 0;
  int totalProcessTime = 0;
  unsigned maxQueueLength = 0;
  // Runs from 0 to 9 while the performance option is on.
  int timestampCount = 0;
  // Waits left until the next queue-driven line; 0 means none is scheduled.
  int timestampSkipCount = 0;
} gStats;

// Unflushed lines stay in the stdio buffer until a later flush or the close.
void writeLine(const char* line, bool flush) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gFile == nullptr) return;
  std::fputs(line, gFile);
  std::fputc('\n', gFile);
  if (flush) std::fflush(gFile);
}

// The range is tested before the array is read, so a number outside it just counts as off.
bool flagOf(const bool* flags, int domain) { return domain >= 0 && domain < SYSTEM_DOMAIN_COUNT && flags[domain]; }

// Taking the array by reference keeps its size, 64, so vsnprintf stops after 63 characters and the
// terminator. A null format leaves the text empty.
void formatText(char (&text)[XTUML_TRACE_TEXT_MAX + 1], const char* format, va_list args) {
  text[0] = '\0';
  if (format != nullptr) std::vsnprintf(text, sizeof text, format, args);
}

}  // namespace

const char* XtUmlDomainName(unsigned domain) { return domain < SYSTEM_DOMAIN_COUNT ? XtUmlDomainNames[domain] : "?"; }

void XtUmlTraceInit() {
  std::lock_guard<std::mutex> lock(gMutex);
  // Closing first lets a second start reopen the same path, and "w" then empties it. If the open
  // fails, gFile stays null and later writes do nothing.
  if (gFile != nullptr) std::fclose(gFile);
  gFile = std::fopen(hostenv::path("/var/halvex/trace.txt").c_str(), "w");
  if (gFile != nullptr) std::fputs("v0.2 \n", gFile);
}

void XtUmlTraceCloseFile() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gFile != nullptr) std::fclose(gFile);
  gFile = nullptr;
}

void XtUmlEnableBridgeTrace(unsigned domain) {
  if (domain < SYSTEM_DOMAIN_COUNT) gBridge[domain] = true;
  std::fprintf(stderr, "Enabled Bridgetrace for domain %u\n", domain);
}

void XtUmlEnableTransitionTrace(unsigned domain) {
  if (domain < SYSTEM_DOMAIN_COUNT) gTransition[domain] = true;
  std::fprintf(stderr, "Enabled TransitionTrace for domain %u\n", domain);
}

void XtUmlEnablePerformanceTrace() {
  gPerformance = true;
  std::fprintf(stderr, "Enabled PerformanceTrace\n");
}

namespace {

// One record "<head>:<text>" whose text comes from a caller's format, cut to the record length.
void writeTextLine(const char* head, const char* format, va_list args) {
  char text[XTUML_TRACE_TEXT_MAX + 1];
  formatText(text, format, args);
  // Large enough without cutting: a head of at most 47 characters, the colon, 63 characters of
  // text and the terminator make 112.
  char line[128];
  std::snprintf(line, sizeof line, "%s:%s", head, text);
  writeLine(line, false);
}

}  // namespace

bool XtUmlBridgeTraceEnabled(unsigned domain) { return flagOf(gBridge, static_cast<int>(domain)); }
bool XtUmlTransitionTraceEnabled(unsigned domain) { return flagOf(gTransition, static_cast<int>(domain)); }

void XtUmlBridgeTrace(int domain, int port, int bridge, const char* format, ...) {
  // Tested before any formatting, so a domain that is not traced costs little more than the call.
  if (!flagOf(gBridge, domain)) return;
  char head[48];
  std::snprintf(head, sizeof head, "B,%d,%d,%d", domain, port, bridge);
  va_list args;
  va_start(args, format);
  writeTextLine(head, format, args);
  va_end(args);
}

void XtUmlTransitionTrace(int domain, int classNumber, int stateBefore, int event, int stateAfter) {
  if (!flagOf(gTransition, domain)) return;
  char line[96];
  std::snprintf(line, sizeof line, "TR,%d,%d,%d,%d,%d", domain, classNumber, stateBefore, event, stateAfter);
  writeLine(line, false);
}

// The event number is accepted but not written; the third number in the line is the state.
void XtUmlEventTrace(int domain, int classNumber, int /*event*/, int state, const char* format, ...) {
  if (!flagOf(gTransition, domain)) return;
  char head[48];
  std::snprintf(head, sizeof head, "TS,%d,%d,%d", domain, classNumber, state);
  va_list args;
  va_start(args, format);
  writeTextLine(head, format, args);
  va_end(args);
}

void XtUmlEventCantHappenTrace(int domain, int classNumber, int state, int event) {
  char line[96];
  std::snprintf(line, sizeof line, "CH,%d,%d,%d,%d", domain, classNumber, state, event);
  // Flushed, so the line is in the file even if the process ends soon afterwards.
  writeLine(line, true);
  std::printf("Event can't happen: dom=%s, classnum=%d, statenum=%d, event_num=%d\n",
              XtUmlDomainName(static_cast<unsigned>(domain)), classNumber, state, event);
}

// Writes the pieces directly under one lock instead of using writeLine, so a message of any length
// needs no buffer and still stays on one line.
void XtUmlErrorTrace(const char* message) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gFile == nullptr) return;
  std::fputs("error: ", gFile);
  std::fputs(message != nullptr ? message : "", gFile);
  std::fputc('\n', gFile);
  std::fflush(gFile);
}

void XtUmlAllocateTrace(int kind, int domain, int classNumber, unsigned newCount) {
  char line[96];
  std::snprintf(line, sizeof line, "NEW,%d,%d,%d,%u", kind, domain, classNumber, newCount);
  writeLine(line, true);
}

void XtUmlPerformanceTrace(std::uint64_t start, std::uint64_t end, unsigned queued) {
  char line[160];
  {
    std::lock_guard<std::mutex> lock(gMutex);
    const int elapsed = static_cast<int>(end - start);
    if (elapsed > gStats.maxProcessTime) gStats.maxProcessTime = elapsed;
    if (queued > gStats.maxQueueLength) gStats.maxQueueLength = queued;
    gStats.totalProcessTime += elapsed;

    bool write = false;
    if (gPerformance) {
      // Every tenth wait.
      if (gStats.timestampCount == 9) {
        gStats.timestampCount = 0;
        write = true;
      } else {
        ++gStats.timestampCount;
      }
    } else {
      // Only while the periodic-data queue backs up: at once above 30 records, then every q waits
      // (q the queue length at the previous line) while 11 or more stay queued.
      if (queued > 30 && gStats.timestampSkipCount == 0) {
        write = true;
        // One more than the queue length, because the decrement below already runs in this same
        // wait. With 35 queued, 36 drops to 35 at once, reaches 1 after wait 35, and wait 36
        // writes the next line.
        gStats.timestampSkipCount = static_cast<int>(queued) + 1;
      } else if (gStats.timestampSkipCount == 1) {
        write = true;
        // With 10 or fewer queued the countdown is not reloaded; it falls to 0 and waits for the
        // queue to pass 30 again.
        if (queued >= 11) gStats.timestampSkipCount = static_cast<int>(queued) + 1;
      }
      if (gStats.timestampSkipCount > 0) --gStats.timestampSkipCount;
    }
    // Leaving here keeps the maxima and the total, so they go on growing until a line is written.
    if (!write) return;
    std::snprintf(line, sizeof line, "TIME,%llu,%llu,%u,%d,%d,%u", static_cast<unsigned long long>(start),
                  static_cast<unsigned long long>(end), queued, gStats.maxProcessTime, gStats.totalProcessTime,
                  gStats.maxQueueLength);
    gStats.maxProcessTime = 0;
    gStats.totalProcessTime = 0;
    gStats.maxQueueLength = 0;
  }
  // Called after the block has released the mutex, which writeLine takes again.
  writeLine(line, true);
}

std::int32_t BToLNG(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  // Widened to unsigned before shifting, so a top byte of 0x80 or more does not overflow a signed
  // int. Bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
  const std::uint32_t value = static_cast<std::uint32_t>(b0) | static_cast<std::uint32_t>(b1) << 8 |
                              static_cast<std::uint32_t>(b2) << 16 | static_cast<std::uint32_t>(b3) << 24;
  return static_cast<std::int32_t>(value);
}

std::uint8_t LNGToB(std::int32_t value, int n) {
  if (n < 0 || n > 3) return 0;
  // Byte 1 of 513 is 513 >> 8 = 2. The unsigned cast keeps the shift free of sign bits for
  // negative values.
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * n));
}

void XtUmlTraceReset() {
  // Done before taking the mutex, because closing locks it too.
  XtUmlTraceCloseFile();
  std::lock_guard<std::mutex> lock(gMutex);
  for (bool& f : gBridge) f = false;
  for (bool& f : gTransition) f = false;
  gPerformance = false;
  gStats = {};
}
