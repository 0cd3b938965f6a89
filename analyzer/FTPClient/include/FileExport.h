#pragma once
// What the FTP and USB exports share: the export table, the unique part of the target names, the
// checks of the settings' texts, the one libcurl upload path, and the task that waits for a trigger.
// No shell and no program is ever started: credentials go to libcurl only, never into a URL,
// an argument list or a log line.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "ParameterServerServices.h"
#include "osxTask.h"

namespace fileexport {

// One row of the export table; the row number (1-3) is the file type.
struct SourceTargetFile {
  const char* pcSourceFile;  // fixed path, resolved under ANALYZER_ROOT
  const char* pcTargetFileName;
  const char* pcTargetFileExt;
  bool bUseTimstampOrSeq;
};
extern const SourceTargetFile xSTFiles[3];

struct ExportFile {
  int type;            // 1 chromatogram, 2 sample report, 3 error log
  std::string source;  // resolved path
  std::string target;  // name at the destination
};

// The clock of the time-stamped names (osxGetTime's shape); null restores the platform's (tests).
using Clock = int (*)(unsigned* hrs, unsigned* min, unsigned* sec, unsigned* day, unsigned* mon, unsigned* yr,
                      time_t* delta);
void setClock(Clock clock);

// "%04d" of the next sequence number (1 after maxSeq), or "YYYYMMDD_hhmmss" when maxSeq <= 0
// ("UnknownDateTime" when the clock cannot be read). lastUsed is the module's own counter.
std::string uniquePart(std::int32_t maxSeq, std::int32_t& lastUsed);
// Whether file type n takes part: forced 0 follows the switch mask, -1 takes all, 1-3 only that type.
bool takesPart(long type, long forced, std::uint32_t mask);
// The files of one transfer, types 1-3 in order.
std::vector<ExportFile> fileList(const std::string& unique, long forced, std::uint32_t mask);

// ---- texts from the settings ----
// A host name or dotted IPv4 address: letters, digits, '.', '-' only, 1-253 characters.
bool validServer(const std::string& server);
// No control characters (nor DEL).
bool printableText(const std::string& text);
// ftp://server:port/folder/name, every path segment percent-escaped and a leading '/' kept as %2F
// (so the server sees "STOR folder/name" exactly as the settings spell it). Empty when the server,
// the folder or the name is refused. Never holds a login or a password.
std::string ftpUrl(const std::string& server, unsigned port, const std::string& folder, const std::string& name);
// The USB folder setting as segments beneath the mount point: leading and doubled '/' and "."
// segments are dropped (the folder always lies beneath the mount point); false for a ".." segment
// or a control character.
bool usbFolderSegments(const std::string& folder, std::vector<std::string>& segments);
// A target name: printable and without '/'; not "." or "..".
bool validName(const std::string& name);
// file:// URL of an absolute path, every segment escaped.
std::string fileUrl(const std::string& absolutePath);

// ---- uploads ----
enum class Protocol { Ftp, File };

// One libcurl handle: the files of one transfer go over one FTP connection.
class Uploader {
 public:
  explicit Uploader(Protocol protocol);
  ~Uploader();
  Uploader(const Uploader&) = delete;
  Uploader& operator=(const Uploader&) = delete;

  void setLogin(const std::string& user, const std::string& password);
  // Connect time-out and the time below 1 byte/s after which a transfer is aborted, in seconds.
  void setLimits(long connectSeconds, long stallSeconds);
  // Uploads the source file to the URL; false with libcurl's (or the source's) reason.
  bool upload(const std::string& url, const std::string& sourcePath, std::string& error);

 private:
  void* curl_;
};

// Writes the reason of the latest upload (empty after a good one) to `name` in the working directory.
void writeErrorFile(const char* name, const std::string& reason);

// ---- the task ----
// A module's trigger, forced selection, state and result, and its task: wait for the trigger (at most
// 1 s between looks), set the state, run one transfer, clear the state and the trigger. An exception
// out of a transfer leaves state and trigger raised, so it is retried after a second.
class ExportTask {
 public:
  using Transfer = void (*)();
  ExportTask(const char* taskName, const char* logName, const char* startText, bool startTextToLog,
             Transfer transfer);

  // 0, or a non-zero status when the task could not be started.
  unsigned long start();
  // Ends the task (shutdown and tests); a transfer in progress is finished first.
  void stop();
  void raise();
  void raiseForced(long files);
  void reset();  // stops the task and forgets everything (tests)

  std::atomic<bool> bTriggerSet{false};
  std::atomic<long> lForcedFiles{0};
  std::atomic<std::uint32_t> state{0};
  std::atomic<std::uint32_t> result{0};
  std::int32_t iLastUsedFileSeqNr = 0;  // the task's own

 private:
  static void body(void* self);
  void loop();

  const char* taskName_;
  const char* logName_;
  const char* startText_;
  bool startTextToLog_;
  Transfer transfer_;
  osxTaskHandle_t handle_ = nullptr;
  std::mutex wakeLock_;
  std::condition_variable wake_;
  bool stop_ = false;
};

// Lowers the calling thread's scheduling priority (the exports never hold up the model).
void lowerThreadPriority();

// ---- parameter-server routes of a module ----
namespace routes {
inline void put(long value, double* real, long* integer) {
  if (real) *real = static_cast<double>(value);
  if (integer) *integer = value;
}
template <ExportTask& (*Task)()>
unsigned long readState(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  put(static_cast<long>(Task().state.load()), real, integer);
  return 0;
}
template <ExportTask& (*Task)()>
unsigned long readResult(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  put(static_cast<long>(Task().result.load()), real, integer);
  return 0;
}
template <ExportTask& (*Task)(), long Files>
unsigned long forced(unsigned long, unsigned long) {
  Task().raiseForced(Files);
  return 0;
}
template <void (*Plain)()>
unsigned long plain(unsigned long, unsigned long) {
  Plain();
  return 0;
}
}  // namespace routes

// Parameters base (state) and base + 1 (result); commands base (the plain trigger), base + 1 (forced
// with the switch mask), base + 2 (all files), base + 3 to base + 5 (file types 1-3).
template <ExportTask& (*Task)(), void (*Plain)()>
void registerRoutes(unsigned long base) {
  PsRegisterParameterRoute(base, PsParameterRoute{routes::readState<Task>, nullptr});
  PsRegisterParameterRoute(base + 1, PsParameterRoute{routes::readResult<Task>, nullptr});
  PsRegisterCommandRoute(base, routes::plain<Plain>);
  PsRegisterCommandRoute(base + 1, routes::forced<Task, 0>);
  PsRegisterCommandRoute(base + 2, routes::forced<Task, -1>);
  PsRegisterCommandRoute(base + 3, routes::forced<Task, 1>);
  PsRegisterCommandRoute(base + 4, routes::forced<Task, 2>);
  PsRegisterCommandRoute(base + 5, routes::forced<Task, 3>);
}

}  // namespace fileexport

// False when the latest write of that run file (1 chromatogram, 2 report) failed: an export selected
// by the switch mask leaves it out. Provided by the data-stream write task.
bool DataStreamRunFileWritten(int fileType);
