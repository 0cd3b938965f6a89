// Debug files and the log file of the client library.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>
#include <unistd.h>
#include <cstddef>

#include "ClientPort.h"
#include "PortSync.h"
#include "hrpc.h"

namespace clientport {

namespace {

// Text formatted by debugLine is cut to 299 characters plus its terminator; logWrite has the
// larger buffer below.
constexpr std::size_t kDebugBuffer = 300;
constexpr std::size_t kLogBuffer = 1024;
constexpr std::size_t kLogPathMax = 63;

// The debug files are wanted from the start-up on, but each is made by its first line: a run that
// writes nothing leaves no empty file in the working folder.
std::mutex gDebugLock;
// gDebugLock guards this and the other debug state down to gDebugOffSaid. It is true from
// debugFilesOpen until debugFilesClose or the first failed write, and a null file pointer while it
// is true just means no line has been written yet.
bool gWanted = false;
std::FILE* gInfo = nullptr;
std::FILE* gFatal = nullptr;
std::FILE* gData = nullptr;
constexpr const char* kInfoFile = "info.txt";
constexpr const char* kFatalFile = "fatal.txt";
constexpr const char* kDataFile = "data.txt";
bool gDataSwitch = false;
// Not reset by debugFilesOpen, so the notice appears once per process even if the files are opened
// again and fail again.
bool gDebugOffSaid = false;

std::mutex gLogLock;
bool gLogOn = true;
bool gLogStarted = false;
std::string gLogPath = "AnalyzerClientDll.log";
// Called with gLogLock held, so a sink must not call logWrite, debugOutput or any other function
// here that takes that lock: the mutex is not recursive.
void (*gSink)(const char*) = nullptr;

// The Locked suffix means the caller already holds gDebugLock. Clearing each pointer lets a later
// first line open its file afresh and makes a second call harmless.
void closeAllLocked() {
  for (std::FILE** f : {&gInfo, &gFatal, &gData}) {
    if (*f != nullptr) std::fclose(*f);
    *f = nullptr;
  }
}

// A debug file that fails does not end the program: debug output goes off, said once.
void debugOffLocked(const char* what) {
  closeAllLocked();
  gWanted = false;
  if (!gDebugOffSaid) {
    gDebugOffSaid = true;
    std::fprintf(stderr, "AnalyzerClientDll: %s failed; debug output switched off.\n", what);
  }
}

// The file made by its first line (a run's first line replaces an earlier run's file).
bool openLocked(std::FILE*& f, const char* name, const char* what) {
  if (!gWanted) return false;
  if (f == nullptr) f = std::fopen(name, "w");
  if (f == nullptr) {
    debugOffLocked(what);
    return false;
  }
  return true;
}

// Adds no line feed of its own. The flush after each text hands it to the system at once, so a
// later crash does not lose it, and brings a full disk to light here. An empty text still creates
// the file.
void writeLocked(std::FILE*& f, const char* name, const char* text, const char* what) {
  if (!openLocked(f, name, what)) return;
  const std::size_t n = std::strlen(text);
  if (std::fwrite(text, 1, n, f) != n || std::fflush(f) != 0) debugOffLocked(what);
}

// Callers hold gLogLock, which guards gSink. A sink replaces the environment route altogether;
// without one, text is dropped unless the variable is exactly "stderr".
void debuggerOutput(const char* text) {
  if (gSink != nullptr) {
    gSink(text);
    return;
  }
  const char* where = std::getenv("ANALYZER_CLIENT_DEBUG_OUTPUT");
  if (where != nullptr && std::strcmp(where, "stderr") == 0) std::fputs(text, stderr);
}

// This is processor time used by the process, not elapsed time, so it stands still while all
// threads sleep. With the POSIX CLOCKS_PER_SEC of 1000000, 2500000 ticks give 2500 ms.
long processMs() { return static_cast<long>(std::clock() / (CLOCKS_PER_SEC / 1000)); }

}  // namespace

bool debugFilesOpen() {
  std::lock_guard<std::mutex> lock(gDebugLock);
  closeAllLocked();
  // An earlier run's files are this run's no more (as opening them for writing would empty them).
  for (const char* name : {kInfoFile, kFatalFile, kDataFile}) ::unlink(name);
  gWanted = true;
  return true;
}

void debugFilesClose() {
  std::lock_guard<std::mutex> lock(gDebugLock);
  closeAllLocked();
  gWanted = false;
}

bool debugFilesActive() {
  std::lock_guard<std::mutex> lock(gDebugLock);
  return gWanted;
}

// Just reads the environment; the trace starts when a caller passes the answer to setDataTrace.
bool dataTraceRequested() {
  const char* on = std::getenv("ANALYZER_CLIENT_DATA_TRACE");
  return on != nullptr && std::strcmp(on, "1") == 0;
}

void setDataTrace(bool on) {
  std::lock_guard<std::mutex> lock(gDebugLock);
  gDataSwitch = on;
}

// The position header goes to standard output even when the debug files are off, while the message
// itself goes only to info.txt.
void debugLine(const char* file, int line, const char* format, ...) {
  char text[kDebugBuffer];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(gDebugLock);
  std::printf("ms: %ld, File: %s, Line: %d \n", processMs(), file != nullptr ? file : "", line);
  std::fflush(stdout);
  writeLocked(gInfo, kInfoFile, text, "writing info.txt");
}

void debugText(const char* text) {
  if (text == nullptr) return;
  std::lock_guard<std::mutex> lock(gDebugLock);
  writeLocked(gInfo, kInfoFile, text, "writing info.txt");
}

void dataTrace(const char* text) {
  if (text == nullptr) return;
  std::lock_guard<std::mutex> lock(gDebugLock);
  if (gDataSwitch) writeLocked(gData, kDataFile, text, "writing data.txt");
}

void blankLoginCredentials(unsigned char* data, std::size_t size) {
  constexpr std::size_t kModule = offsetof(LoginInfo, ClientModule);
  constexpr std::size_t kPassword = offsetof(LoginInfo, ClientPassword);
  static const char kClientModule[] = "Zephyr";  // the module every login of this library names
  // Tries each byte offset, since a login record may start anywhere in a frame. The bound admits
  // whole records only, which keeps the compare and the clearing inside the buffer.
  for (std::size_t at = 0; at + sizeof(LoginInfo) <= size; ++at) {
    // The array's size counts the terminator, so a longer module name that merely starts the same
    // way does not match.
    if (std::memcmp(data + at + kModule, kClientModule, sizeof kClientModule) != 0) continue;
    std::memset(data + at + kPassword, 0, sizeof(LoginInfo::ClientPassword));
    // Together with the loop's ++at this lands just past the record: for a 100-byte record found
    // at 10, at becomes 109 and then 110.
    at += sizeof(LoginInfo) - 1;
  }
}

void dataTraceFrame(const char* what, const unsigned char* data, std::size_t size) {
  {
    // A cheap early exit before any formatting. The lock must be released again because dataTrace
    // takes it at the end; dataTrace tests the state anew, so a switch-off in between is
    // respected.
    std::lock_guard<std::mutex> lock(gDebugLock);
    if (!gDataSwitch || !gWanted) return;
  }
  // The password is blanked in a copy, so the caller's frame stays as it was.
  std::vector<unsigned char> copy(data, data + size);
  blankLoginCredentials(copy.data(), copy.size());
  std::string text = std::string(what != nullptr ? what : "") + " " + std::to_string(size) + " bytes:";
  char hex[4];
  for (std::size_t i = 0; i < copy.size(); ++i) {
    // Breaks before bytes 0, 32, 64 and so on: 33 bytes give a full row and a second row of one.
    if (i % 32 == 0) text += "\n";
    std::snprintf(hex, sizeof hex, " %02x", copy[i]);
    text += hex;
  }
  text += "\n";
  dataTrace(text.c_str());
}

// Does not return: the process exits with status 1 whether or not fatal.txt could be written. The
// inner block drops the lock first, because exit handlers run on this thread and would block on it
// if they wrote debug text.
void debugFatal(const char* file, int line, const char* text) {
  {
    std::lock_guard<std::mutex> lock(gDebugLock);
    if (openLocked(gFatal, kFatalFile, "writing fatal.txt")) {
      std::fprintf(gFatal, "File: %s, Line: %d \n%s", file != nullptr ? file : "", line, text != nullptr ? text : "");
      std::fflush(gFatal);
    }
  }
  std::exit(1);
}

void logSwitch(bool on) {
  std::lock_guard<std::mutex> lock(gLogLock);
  gLogOn = on;
}

bool logSetPath(const char* path) {
  // A path of 63 characters is accepted and one of 64 refused; a refusal leaves the earlier path
  // in force.
  if (path == nullptr || path[0] == '\0' || std::strlen(path) > kLogPathMax) return false;
  std::lock_guard<std::mutex> lock(gLogLock);
  gLogPath = path;
  return true;
}

std::string logPath() {
  std::lock_guard<std::mutex> lock(gLogLock);
  return gLogPath;
}

// The file is opened and closed for each line, so a new path from logSetPath applies from the next
// line. While the log is off, the debugger output gets nothing either.
void logWrite(const char* format, ...) {
  char text[kLogBuffer];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(gLogLock);
  if (!gLogOn) return;
  // Only the first line written empties the log. A path set after that is appended to, as
  // gLogStarted stays true.
  if (!gLogStarted) {
    gLogStarted = true;
    if (std::FILE* f = std::fopen(gLogPath.c_str(), "w")) std::fclose(f);
  }
  // A log that cannot be opened loses the line; the debugger output still gets it.
  if (std::FILE* f = std::fopen(gLogPath.c_str(), "a")) {
    std::fputs(text, f);
    std::fclose(f);
  }
  debuggerOutput(text);
}

void debugOutput(const char* text) {
  std::lock_guard<std::mutex> lock(gLogLock);
  debuggerOutput(text);
}

void setDebugOutputSink(void (*sink)(const char*)) {
  std::lock_guard<std::mutex> lock(gLogLock);
  gSink = sink;
}

// Puts back the defaults so that the next line empties the log again; an installed sink stays in
// place.
void logResetForTest() {
  std::lock_guard<std::mutex> lock(gLogLock);
  gLogStarted = false;
  gLogOn = true;
  gLogPath = "AnalyzerClientDll.log";
}

}  // namespace clientport
