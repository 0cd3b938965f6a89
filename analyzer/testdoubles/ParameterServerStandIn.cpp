// In-process stand-in of the parameter server: its connection pool, clearance rules, a value store
// over the parameter table, programs, commands and objects. The host servers share it; the real
// server later replaces it behind the same functions.
#include "ParameterServerStandIn.h"

#include <ace/Log_Msg.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

#include "ColumnDescriptions.h"
#include "ComponentTable.h"
#include "BuildStamp.h"
#include "DataLock.h"
#include "IpParams.h"
#include "ParameterPreset.h"
#include "ParameterServerPool.h"
#include "ParameterServerServices.h"
#include "ParameterTable.h"
#include "Report.h"
#include "ResultsArchiveServices.h"
#include "SiteInfoTag.h"

namespace {

using Key = std::tuple<unsigned long, unsigned long, unsigned long, unsigned long>;  // method, channel, step, parm
// One parameter value in both forms. The pair of -1 is what a read reports when it finds nothing.
struct Value {
  double real = -1.0;
  long integer = -1;
};
using Connection = PsConnection;
// Orders programs by method, then channel, then program number, as the map of step counts needs.
struct ProgramKey {
  unsigned long method, channel, program;
  bool operator<(const ProgramKey& o) const {
    return std::tie(method, channel, program) < std::tie(o.method, o.channel, o.program);
  }
};
constexpr unsigned long kMaxProgramSteps = 100;

// `lock` guards all the fields and is not recursive: code that holds it must not call clearance(),
// forcedStatus(), logRequest() or another function that takes it. Where an operation needs the
// data lock as well, it takes that first and this one inside it; the opposite order could
// deadlock.
struct State {
  std::mutex lock;
  Connection pool[PS_POOL_SIZE];
  std::map<Key, Value> values;
  // Keyed by operation name and id. A non-zero status ends the operation with that status; 0 has
  // the same effect as no entry.
  std::map<std::pair<std::string, unsigned long>, unsigned long> forced;
  // Only the number of used steps is kept, not what the steps contain.
  std::map<ProgramKey, unsigned long> programSteps;
  std::map<unsigned long, std::string> objectTexts;
  // Must keep four entries, because ReadObject reads indexes 0 to 3 directly.
  std::vector<std::string> columns{"", "", "", ""};
  std::vector<std::string> commandLog;
  std::string requestLogPath;  // ANALYZER_PS_LOG: writes and commands, one line each, for tests over the wire
  std::map<unsigned long, PsParameterRoute> parameterRoutes;
  std::map<unsigned long, unsigned long (*)(unsigned long, unsigned long)> commandRoutes;
  std::map<unsigned long, unsigned long (*)(unsigned long, double*, long*)> connectionReads;
};

// Built on the first call, so a route registered from another file's static initialiser already
// finds it constructed.
State& state() {
  static State s;
  return s;
}

// The classes that exclude each other: EstablishConnection admits one connection out of this whole
// group at a time.
bool controlling(unsigned long cls) {
  return cls == PS_CLASS_CONTROLLER || cls == PS_CLASS_DEVELOPER || cls == PS_CLASS_SERVICE;
}

// 0 and the class of a connected handle, or 6 / 4.
unsigned long clearance(unsigned long handle, unsigned long& cls) {
  // A handle is the pool index plus one, so handle 1 is pool[0] and 0 can stand for no connection.
  if (handle < 1 || handle > PS_POOL_SIZE) return PS_INVALID_HANDLE;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  const Connection& c = s.pool[handle - 1];
  if (!c.connected) return PS_NOT_CONNECTED;
  cls = c.cls;
  return 0;
}

// Takes the server's lock itself, so call it with that lock free.
unsigned long forcedStatus(const char* operation, unsigned long id) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  const auto it = s.forced.find({operation, id});
  return it == s.forced.end() ? 0 : it->second;
}

// The caller holds s.lock. A key that was never written answers with the dictionary's default, cut
// to a whole number for the integer form (2.5 gives 2), and no entry is created for it.
Value storedLocked(State& s, const PsParameterInfo& info, const Key& key) {
  const auto it = s.values.find(key);
  if (it != s.values.end()) return it->second;
  Value v;
  v.real = info.defaultValue;
  v.integer = static_cast<long>(info.defaultValue);
  return v;
}

bool readerPlusHasFullControl() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  const PsParameterInfo* info = psFindParameter(PARM_GM_READERPLUS_HAS_FULL_CONTROL);
  // Only the value stored at method, channel and step 0 counts; the same parameter written under
  // another key does not change the answer.
  return storedLocked(s, *info, Key{0, 0, 0, PARM_GM_READERPLUS_HAS_FULL_CONTROL}).integer != 0;
}

// Reads under the caller's data lock (or none for the internal read).
unsigned long readValue(unsigned long method, unsigned long channel, unsigned long step, unsigned long parm,
                        double* real, long* integer) {
  // An unknown parameter returns before the outputs are touched, so callers preset them to -1.
  const PsParameterInfo* info = psFindParameter(parm);
  if (info == nullptr) return PS_UNKNOWN_PARAMETER;
  State& s = state();
  PsParameterRoute route{nullptr, nullptr};
  {
    // The route is copied out and called after the lock is released. Called under it, a route that
    // uses the server's functions would deadlock.
    std::lock_guard<std::mutex> lock(s.lock);
    const auto it = s.parameterRoutes.find(parm);
    if (it != s.parameterRoutes.end()) route = it->second;
  }
  double r = -1.0;
  long i = -1;
  if (route.read != nullptr) {
    const unsigned long status = route.read(method, channel, step, &r, &i);
    // The outputs are passed on even when the route reports a failure; what it left unset stays
    // -1.
    if (real) *real = r;
    if (integer) *integer = i;
    return status;
  }
  std::lock_guard<std::mutex> lock(s.lock);
  const Value v = storedLocked(s, *info, Key{method, channel, step, parm});
  if (real) *real = v.real;
  if (integer) *integer = v.integer;
  return 0;
}

// Takes the global data lock for one operation; status 1 (or `failure`) when it cannot.
class DataLock {
 public:
  // Waits without a time limit; a result other than 0 means the lock was not obtained, which
  // callers must check through held().
  DataLock() : held_(TakeDataLockTimeout(DATA_LOCK_WAIT_FOREVER) == 0) {}
  ~DataLock() {
    // A lock that was not obtained must not be given back.
    if (held_) GiveDataLock();
  }
  bool held() const { return held_; }

 private:
  bool held_;
};

// Appends one line to the request log when one is named.
void logRequest(const char* line) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  if (s.requestLogPath.empty()) return;
  // Opening and closing for each line writes it out at once, so another process can read it as
  // soon as the call is over. The server's lock keeps lines of different threads from mixing.
  if (std::FILE* f = std::fopen(s.requestLogPath.c_str(), "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

// A read needs no more than a connected handle. A write is refused to readers, and to reader-plus
// connections unless the full-control parameter is set.
unsigned long programClearance(unsigned long handle, bool write) {
  unsigned long cls = 0;
  if (const unsigned long st = clearance(handle, cls)) return st;
  if (write && cls == PS_CLASS_READER) return PS_WRITE_BY_READER;
  if (write && cls == PS_CLASS_READER_PLUS && !readerPlusHasFullControl()) return PS_REFUSED_TO_READER_PLUS;
  return 0;
}

}  // namespace

// ---- connections ----

void InitConnectionPool() {
  InitDataLock();
  State& s = state();
  {
    // The block ends before the fixture is loaded, because the setters used by loadFixture take
    // the same lock.
    std::lock_guard<std::mutex> lock(s.lock);
    // Only the connections are emptied here. Stored values, forced statuses and program steps
    // survive; psstandin::reset() clears those.
    for (Connection& c : s.pool) c = Connection{};
    const char* log = std::getenv("ANALYZER_PS_LOG");
    s.requestLogPath = log != nullptr ? log : "";
  }
  if (const char* fixture = std::getenv("ANALYZER_PS_FIXTURE"); fixture != nullptr && *fixture != '\0') {
    std::string error;
    if (!psstandin::loadFixture(fixture, error)) {
      // A failed fixture is logged and the start goes on.
      ACE_ERROR((LM_ERROR, "%t Parameter server: fixture %s not loaded: %s\n", fixture, error.c_str()));
    }
  }
}

unsigned long EstablishConnection(unsigned long ConnectionClass, char* ClientName, char*, unsigned long* handle) {
  // A refused login therefore leaves handle 0, which clearance() rejects.
  if (handle) *handle = 0;
  if (ConnectionClass > PS_CLASS_READER_PLUS) return PS_BAD_CLASS;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  if (controlling(ConnectionClass)) {
    // The whole pool is searched before a slot is taken: a connected developer, for example,
    // blocks a new controller or service connection, while readers are still admitted.
    for (const Connection& c : s.pool) {
      if (c.connected && controlling(c.cls)) return PS_CONTROLLER_EXISTS;
    }
  }
  // The lowest free slot wins. With slots 0 and 2 in use, the new connection gets slot 1 and so
  // handle 2.
  for (int i = 0; i < PS_POOL_SIZE; ++i) {
    if (s.pool[i].connected) continue;
    s.pool[i] = Connection{};
    s.pool[i].connected = true;
    s.pool[i].cls = ConnectionClass;
    // The login's field holds at most 80 bytes, not always terminated.
    if (ClientName != nullptr) s.pool[i].name.assign(ClientName, strnlen(ClientName, 80));
    if (handle) *handle = static_cast<unsigned long>(i + 1);
    return 0;
  }
  return PS_POOL_EXHAUSTED;
}

unsigned long BreakConnection(unsigned long handle) {
  if (handle < 1 || handle > PS_POOL_SIZE) return PS_INVALID_HANDLE;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  if (!s.pool[handle - 1].connected) return PS_NOT_CONNECTED;
  // Emptying the slot frees the handle number, and a later connection may be given the same one.
  s.pool[handle - 1] = Connection{};
  return 0;
}

// ---- parameters ----

// No build number is stamped into this build: the release number alone.
// 4.03 plus the build number in the seventh decimal place.
double GetSoftwareVersion() { return 4.03 + getBuildNumber() / 1e7; }

// The read for internal callers: no handle is checked, no forced status or connection read
// applies, and the data lock is not taken. Parameter routes still answer first.
unsigned long ReadParam_i(unsigned long, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                          unsigned long ParmID, double* realvalue, long* intvalue) {
  if (realvalue) *realvalue = -1.0;
  if (intvalue) *intvalue = -1;
  return readValue(MethodID, Channel, StepID, ParmID, realvalue, intvalue);
}

unsigned long ReadParam(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                        unsigned long ParmID, double* realvalue, long* intvalue) {
  unsigned long cls = 0;
  // A refused handle returns before the outputs are preset, so the caller's variables keep their
  // old contents; ReadParams presets them first.
  if (const unsigned long st = clearance(handle, cls)) return st;
  if (realvalue) *realvalue = -1.0;
  if (intvalue) *intvalue = -1;
  if (const unsigned long st = forcedStatus("ReadParam", ParmID)) return st;
  unsigned long (*connectionRead)(unsigned long, double*, long*) = nullptr;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    // Looked up ahead of the dictionary, so a connection read also serves a parameter the
    // dictionary does not list.
    const auto it = s.connectionReads.find(ParmID);
    if (it != s.connectionReads.end()) connectionRead = it->second;
  }
  // Taken after the server's lock has been released, and held while the connection read or the
  // route runs.
  DataLock dataLock;
  if (!dataLock.held()) return PS_FAILURE;
  if (connectionRead != nullptr) {
    double real = -1.0;
    long integer = -1;
    const unsigned long st = connectionRead(handle, &real, &integer);
    if (realvalue) *realvalue = real;
    if (intvalue) *intvalue = integer;
    return st;
  }
  return readValue(MethodID, Channel, StepID, ParmID, realvalue, intvalue);
}

// Reads a list with the same precedence as ReadParam: forced status, connection read, dictionary,
// route, stored value. The return value reports only the handle check; each item's outcome is in
// `statuses`, so a caller must look there even after a 0. The three output arrays need room for
// `count` entries.
unsigned long ReadParams(unsigned long handle, const PsReadItem* items, unsigned long count, unsigned long* statuses,
                         double* reals, long* integers) {
  for (unsigned long k = 0; k < count; ++k) {
    reals[k] = -1.0;
    integers[k] = -1;
  }
  unsigned long cls = 0;
  if (const unsigned long st = clearance(handle, cls)) {
    std::fill(statuses, statuses + count, st);
    return st;
  }
  // One hold covers the whole list, so a WriteParam on another thread cannot fall between two
  // items.
  DataLock dataLock;
  State& s = state();
  // In chunks: every forced status, connection read, route and stored value found under one hold of
  // the server's lock; the connection reads and routes run after it, still under the data lock.
  enum Source { kDone, kConnection, kRoute };
  // Bounds the arrays on the stack. A list of 300 items runs as chunks of 128, 128 and 44, and the
  // server's lock is free between them.
  constexpr unsigned long kChunk = 128;
  Source kinds[kChunk];
  unsigned long (*connectionReads[kChunk])(unsigned long, double*, long*);
  PsParameterRoute routes[kChunk];
  pd::ServedRows dictionary;
  for (unsigned long first = 0; first < count; first += kChunk) {
    const unsigned long n = std::min(kChunk, count - first);
    {
      std::lock_guard<std::mutex> lock(s.lock);
      for (unsigned long j = 0; j < n; ++j) {
        const unsigned long k = first + j;
        const PsReadItem& it = items[k];
        kinds[j] = kDone;
        // Spares building a key string for each item in the usual case of no forced status.
        if (!s.forced.empty()) {
          const auto f = s.forced.find({"ReadParam", it.parm});
          if (f != s.forced.end() && f->second != 0) {
            statuses[k] = f->second;
            continue;
          }
        }
        // Tested after the forced status, as in ReadParam, so a forced answer comes through even
        // without the data lock.
        if (!dataLock.held()) {
          statuses[k] = PS_FAILURE;
          continue;
        }
        const auto c = s.connectionReads.find(it.parm);
        if (c != s.connectionReads.end() && c->second != nullptr) {
          kinds[j] = kConnection;
          connectionReads[j] = c->second;
          continue;
        }
        // Without the range test the cast would wrap: 0x100000001 would be looked up as parameter
        // 1 rather than reported as unknown.
        const PsParameterInfo* info =
            it.parm <= 0xFFFFFFFFul ? dictionary.find(static_cast<std::uint32_t>(it.parm)) : nullptr;
        if (info == nullptr) {
          statuses[k] = PS_UNKNOWN_PARAMETER;
          continue;
        }
        const auto r = s.parameterRoutes.find(it.parm);
        if (r != s.parameterRoutes.end() && r->second.read != nullptr) {
          kinds[j] = kRoute;
          routes[j] = r->second;
          continue;
        }
        const Value v = storedLocked(s, *info, Key{it.method, it.channel, it.step, it.parm});
        reals[k] = v.real;
        integers[k] = v.integer;
        statuses[k] = 0;
      }
    }
    // The stored values of this chunk were already copied above, so if one of these reads changes
    // a stored value, an item in the same chunk still shows the earlier one.
    for (unsigned long j = 0; j < n; ++j) {
      const unsigned long k = first + j;
      const PsReadItem& it = items[k];
      double real = -1.0;
      long integer = -1;
      if (kinds[j] == kConnection) {
        statuses[k] = connectionReads[j](handle, &real, &integer);
      } else if (kinds[j] == kRoute) {
        statuses[k] = routes[j].read(it.method, it.channel, it.step, &real, &integer);
      } else {
        // These items got their status, and any value, in the first pass.
        continue;
      }
      reals[k] = real;
      integers[k] = integer;
    }
  }
  return 0;
}

namespace {
unsigned long writeParam(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                         unsigned long ParmID, double realvalue, long intvalue);
}

unsigned long WriteParam(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                         unsigned long ParmID, double realvalue, long intvalue) {
  // The checks and the store are in writeParam, so its many early returns all pass through here
  // and refused writes are logged with their status too.
  const unsigned long status = writeParam(handle, MethodID, Channel, StepID, ParmID, realvalue, intvalue);
  char line[160];
  // The integer comes before the real, unlike in the parameter list. %g keeps six significant
  // digits, so a written 4.0300012 appears as 4.03.
  std::snprintf(line, sizeof line, "WriteParam(%lu,%lu,%lu,%lu,%ld,%g) = %lu", MethodID, Channel, StepID, ParmID,
                intvalue, realvalue, status);
  logRequest(line);
  return status;
}

namespace {
unsigned long writeParam(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                         unsigned long ParmID, double realvalue, long intvalue) {
  unsigned long cls = 0;
  if (const unsigned long st = clearance(handle, cls)) return st;
  if (cls == PS_CLASS_READER) return PS_WRITE_BY_READER;
  const PsParameterInfo* info = psFindParameter(ParmID);
  if (info == nullptr) return PS_UNKNOWN_PARAMETER;
  // A reader-plus connection passes if the parameter itself is open to it or the full-control
  // parameter is set.
  if (cls == PS_CLASS_READER_PLUS && !info->readerPlus && !readerPlusHasFullControl()) return PS_REFUSED_TO_READER_PLUS;
  if (!info->writable) return PS_NOT_WRITABLE;
  // A reader-plus connection that passed its gate writes as a controller would.
  if (!info->writableBy(cls == PS_CLASS_READER_PLUS ? PS_CLASS_CONTROLLER : cls)) return PS_WRITE_BY_READER;
  // Comes after the permission checks, so a forced status cannot replace a refusal.
  if (const unsigned long st = forcedStatus("WriteParam", ParmID)) return st;
  if (const unsigned long st = pd::checkWrite(*info, realvalue, intvalue)) return st;

  State& s = state();
  PsParameterRoute route{nullptr, nullptr};
  {
    std::lock_guard<std::mutex> lock(s.lock);
    const auto it = s.parameterRoutes.find(ParmID);
    if (it != s.parameterRoutes.end()) route = it->second;
  }
  DataLock dataLock;
  if (!dataLock.held()) return PS_FAILURE;
  // The route runs before the store: if it refuses, the old value stays and no change is recorded.
  // It runs with the server's lock free.
  if (route.write != nullptr) {
    if (const unsigned long st = route.write(handle, MethodID, Channel, StepID, realvalue, intvalue)) return st;
  }
  Value old, now;
  {
    std::lock_guard<std::mutex> lock(s.lock);
    const Key key{MethodID, Channel, StepID, ParmID};
    // The old value is read under the same hold that stores the new one, so no other write can
    // slip in between.
    old = storedLocked(s, *info, key);
    // Only the argument that fits the parameter's type counts; the other form is derived. A real
    // parameter given 2.7 stores 2.7 and 2, and an integer one given 5 stores 5.0 and 5, whatever
    // came in the other argument.
    now.real = info->isReal() ? realvalue : static_cast<double>(intvalue);
    now.integer = info->isReal() ? static_cast<long>(realvalue) : intvalue;
    s.values[key] = now;
  }
  // Compared in the parameter's own type. A first write equal to the default therefore stores an
  // entry but records no change.
  const bool changed = info->isReal() ? old.real != now.real : old.integer != now.integer;
  if (changed) {
    // Called after the server's lock is released, still under the data lock.
    AddNewGenParamChangeRecToBuffer(MethodID, Channel, StepID, ParmID, old.real, old.integer, now.real, now.integer);
  }
  return 0;
}
}  // namespace

unsigned long GetParamInfo(unsigned long handle, unsigned long, unsigned long, unsigned long, unsigned long ParmID,
                           unsigned long* Category, unsigned long* DataType, unsigned long* StaticLimitsAreUsed,
                           double* StaticUpperLimit, double* StaticLowerLimit, double* CurrentUpperLimit,
                           double* CurrentLowerLimit, double* DefaultValue, double* StaticPrecision,
                           double* CurrentPrecision, long* Units) {
  // Method, channel and step are ignored and no data lock is taken, since the answer comes from
  // the parameter's dictionary row alone.
  unsigned long cls = 0;
  if (const unsigned long st = clearance(handle, cls)) return st;
  if (const unsigned long st = forcedStatus("GetParamInfo", ParmID)) return st;
  const PsParameterInfo* info = psFindParameter(ParmID);
  if (info == nullptr) return PS_UNKNOWN_PARAMETER;
  // Category is 1 for a writable parameter, and DataType is 1 for a real and 0 for an integer.
  if (Category) *Category = info->writable ? 1 : 0;
  if (DataType) *DataType = info->isReal() ? 1 : 0;
  if (StaticLimitsAreUsed) *StaticLimitsAreUsed = 1;
  if (StaticUpperLimit) *StaticUpperLimit = info->upper;
  if (StaticLowerLimit) *StaticLowerLimit = info->lower;
  // The current limits and precision repeat the static ones; they do not vary with the
  // instrument's state.
  if (CurrentUpperLimit) *CurrentUpperLimit = info->upper;
  if (CurrentLowerLimit) *CurrentLowerLimit = info->lower;
  if (DefaultValue) *DefaultValue = info->defaultValue;
  if (StaticPrecision) *StaticPrecision = info->precision;
  if (CurrentPrecision) *CurrentPrecision = info->precision;
  if (Units) *Units = info->units;
  return 0;
}

// ---- programs ----

unsigned long PresetProgram(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long ProgID) {
  if (const unsigned long st = programClearance(handle, true)) return st;
  if (ProgID > 3) return PS_UNKNOWN_PROGRAM;
  if (const unsigned long st = forcedStatus("PresetProgram", ProgID)) return st;
  DataLock dataLock;
  if (!dataLock.held()) return PS_DATA_LOCK_FAILED;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  // Creates the entry if there was none and otherwise sets its step count back to 0.
  s.programSteps[ProgramKey{MethodID, Channel, ProgID}] = 0;
  return 0;
}

unsigned long ReadProgramInfo(unsigned long handle, unsigned long MethodID, unsigned long Channel,
                              unsigned long ProgID, unsigned long* usedSteps, unsigned long* maxSteps) {
  if (const unsigned long st = programClearance(handle, false)) return st;
  if (ProgID > 2) return PS_UNKNOWN_PROGRAM;
  if (const unsigned long st = forcedStatus("ReadProgramInfo", ProgID)) return st;
  DataLock dataLock;
  if (!dataLock.held()) return PS_DATA_LOCK_FAILED;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  const auto it = s.programSteps.find(ProgramKey{MethodID, Channel, ProgID});
  // A program that was never preset or filled reports 0 used steps. find() is used so that asking
  // does not create an entry.
  if (usedSteps) *usedSteps = it == s.programSteps.end() ? 0 : it->second;
  if (maxSteps) *maxSteps = kMaxProgramSteps;
  return 0;
}

unsigned long InsertProgramStep(unsigned long handle, unsigned long MethodID, unsigned long Channel,
                                unsigned long ProgID, unsigned long) {
  if (const unsigned long st = programClearance(handle, true)) return st;
  if (ProgID > 2) return PS_UNKNOWN_PROGRAM;
  if (const unsigned long st = forcedStatus("InsertProgramStep", ProgID)) return st;
  DataLock dataLock;
  if (!dataLock.held()) return PS_DATA_LOCK_FAILED;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  // A missing program starts at 0 here, so inserting works without an earlier preset.
  unsigned long& used = s.programSteps[ProgramKey{MethodID, Channel, ProgID}];
  // The insert that finds 99 makes it 100; the next one is refused and the count stays at 100.
  if (used >= kMaxProgramSteps) return PS_PROGRAM_FULL;
  ++used;
  return 0;
}

unsigned long DeleteProgramStep(unsigned long, unsigned long, unsigned long, unsigned long, unsigned long) { return 0; }

// ---- commands and objects ----

namespace {
unsigned long executeCommand(unsigned long handle, unsigned long Channel, unsigned long CommandID);
}

unsigned long ExecuteCommand(unsigned long handle, unsigned long Channel, unsigned long CommandID) {
  // Logged for refused commands as well, whereas State::commandLog receives a command only once
  // PsRunCommandLocked accepts it.
  const unsigned long status = executeCommand(handle, Channel, CommandID);
  char line[96];
  std::snprintf(line, sizeof line, "ExecuteCommand(%lu,%lu) = %lu", Channel, CommandID, status);
  logRequest(line);
  return status;
}

namespace {
unsigned long executeCommand(unsigned long handle, unsigned long Channel, unsigned long CommandID) {
  unsigned long cls = 0;
  if (const unsigned long st = clearance(handle, cls)) return st;
  if (cls == PS_CLASS_READER) return PS_WRITE_BY_READER;
  // A reader-plus connection may run the commands listed for it; others need the full-control
  // parameter.
  if (cls == PS_CLASS_READER_PLUS && !psReaderPlusCommand(CommandID) && !readerPlusHasFullControl()) {
    return PS_REFUSED_TO_READER_PLUS;
  }
  State& s = state();
  unsigned long (*route)(unsigned long, unsigned long) = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.lock);
    const auto it = s.commandRoutes.find(CommandID);
    if (it != s.commandRoutes.end()) route = it->second;
  }
  // A registered route makes a command known even if the table lacks it. PsRunCommandLocked
  // repeats the lookup; testing here refuses an unknown command before a forced status or the data
  // lock comes into play.
  if (route == nullptr && !psKnownCommand(CommandID)) return PS_UNKNOWN_COMMAND;
  if (const unsigned long st = forcedStatus("ExecuteCommand", CommandID)) return st;
  DataLock dataLock;
  if (!dataLock.held()) return PS_FAILURE;
  ACE_DEBUG((LM_INFO, "%t Parameter server stand-in: command %d on channel %d\n", static_cast<int>(CommandID),
             static_cast<int>(Channel)));
  return PsRunCommandLocked(handle, Channel, CommandID);
}
}  // namespace

unsigned long ReadObject(unsigned long handle, unsigned long ObjectID, RemoteObject*& object) {
  // Stays null on a failure, but also with status 0 when the id has no object or the data lock was
  // not obtained, so callers must test the pointer as well as the status.
  object = nullptr;
  unsigned long cls = 0;
  if (const unsigned long st = clearance(handle, cls)) return st;
  if (const unsigned long st = forcedStatus("ReadObject", ObjectID)) return st;
  DataLock dataLock;
  if (!dataLock.held()) return 0;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  switch (ObjectID) {
    case 1: object = new CompTablePEKR(); break;
    case 2:
    // An id without a text yields a tag with an empty one; operator[] adds the entry on the way.
    case 5: object = new SiteInfoTag(ACE_CString(s.objectTexts[ObjectID].c_str())); break;
    case 3: object = new SiteInfoTag(ACE_CString(InstrumentNameGet())); break;
    case 4: object = new SiteInfoTag(ACE_CString(InstrumentApplicationGet())); break;
    case 6:
      object = new ColumnDescriptions(ACE_CString(s.columns[0].c_str()), ACE_CString(s.columns[1].c_str()),
                                      ACE_CString(s.columns[2].c_str()), ACE_CString(s.columns[3].c_str()));
      break;
    case 7: object = new Report(); break;
    default: break;
  }
  return 0;
}

// A later registration for the same parameter replaces the earlier one. A route may leave `read`
// or `write` null; that direction then uses the stored value alone.
void PsRegisterParameterRoute(unsigned long ParmID, const PsParameterRoute& route) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.parameterRoutes[ParmID] = route;
}

void PsRegisterCommandRoute(unsigned long CommandID, unsigned long (*run)(unsigned long, unsigned long)) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.commandRoutes[CommandID] = run;
}

// Wins over a parameter route for reads through a handle; ReadParam_i does not look at it.
void PsRegisterConnectionRead(unsigned long ParmID, unsigned long (*read)(unsigned long, double*, long*)) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.connectionReads[ParmID] = read;
}

// The stand-in applies every item as it comes.
void PsBeginWriteList(unsigned long) {}
unsigned long PsEndWriteList(unsigned long) { return 0; }
bool PsHeldUntilListEnd(unsigned long) { return false; }

// ---- controls ----

namespace psstandin {

// Registered routes, connection reads and the request log's path stay, so a test need not register
// them again. Handles given out earlier are no longer connected.
void reset() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  for (Connection& c : s.pool) c = Connection{};
  s.values.clear();
  s.forced.clear();
  s.programSteps.clear();
  s.objectTexts.clear();
  s.columns.assign(4, "");
  s.commandLog.clear();
}

// Goes past the dictionary, the limits, the routes and the change records. Both forms are stored
// as given, so the caller must keep them in step.
void setValue(unsigned long method, unsigned long channel, unsigned long step, unsigned long parm, double real,
              long integer) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.values[Key{method, channel, step, parm}] = Value{real, integer};
}

// Looks at the store or the default, never at a route, so it can differ from what ReadParam
// reports. The outputs are untouched when it returns false.
bool value(unsigned long method, unsigned long channel, unsigned long step, unsigned long parm, double& real,
           long& integer) {
  const PsParameterInfo* info = psFindParameter(parm);
  if (info == nullptr) return false;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  const Value v = storedLocked(s, *info, Key{method, channel, step, parm});
  real = v.real;
  integer = v.integer;
  return true;
}

// Status 0 lifts an earlier forced one.
void forceStatus(const std::string& operation, unsigned long id, unsigned long status) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.forced[{operation, id}] = status;
}

void setObjectText(unsigned long objectId, const std::string& text) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.objectTexts[objectId] = text;
}

void setColumnDescriptions(const std::vector<std::string>& columns) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  // Four entries whatever comes in: two given columns leave the last two empty, and of six the
  // last two are dropped.
  s.columns.assign(4, "");
  for (std::size_t i = 0; i < columns.size() && i < 4; ++i) s.columns[i] = columns[i];
}

std::vector<std::string> commandLog() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.commandLog;
}

int connectionsInUse() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  int n = 0;
  for (const Connection& c : s.pool) n += c.connected ? 1 : 0;
  return n;
}

namespace {

// The fixture's "forced" statuses: [{"operation":"ReadObject","id":6,"status":1}].
bool loadForced(const std::string& path, std::string& error) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document doc;
  doc.Parse(text.str().c_str());
  // A file that cannot be opened leaves empty text, which fails to parse and ends here too.
  if (doc.HasParseError() || !doc.IsObject()) {
    error = "not a JSON object";
    return false;
  }
  // The list is optional; a fixture without it loads successfully.
  if (!doc.HasMember("forced") || !doc["forced"].IsArray()) return true;
  for (const rapidjson::Value& f : doc["forced"].GetArray()) {
    if (!f.IsObject() || !f.HasMember("operation") || !f["operation"].IsString()) continue;
    // A missing or unusable id becomes 0 and a missing status 1, so an entry with only
    // "operation":"ReadObject" forces status 1 for object 0.
    const unsigned long id = f.HasMember("id") && f["id"].IsUint() ? f["id"].GetUint() : 0;
    const unsigned long status = f.HasMember("status") && f["status"].IsUint() ? f["status"].GetUint() : 1;
    forceStatus(f["operation"].GetString(), id, status);
  }
  return true;
}

}  // namespace

bool loadFixture(const std::string& path, std::string& error) {
  pspreset::Preset preset;
  // A preset that fails to load changes nothing. A loaded one is laid over the present state,
  // which is not reset first.
  if (!pspreset::load(path, preset, error)) return false;
  for (const pspreset::Value& v : preset.values) setValue(v.method, v.channel, v.step, v.parameter, v.real, v.integer);
  for (const auto& [id, text] : preset.objectTexts) setObjectText(id, text);
  if (preset.hasColumns) setColumnDescriptions(preset.columns);
  for (const pspreset::Program& g : preset.programs) {
    // Program steps have no setter, so the lock is taken here for each entry; held around the
    // calls above, it would deadlock in their setters.
    std::lock_guard<std::mutex> lock(state().lock);
    state().programSteps[ProgramKey{g.method, g.channel, g.program}] = g.steps;
  }
  return loadForced(path, error);
}

}  // namespace psstandin

psconnections::Pool psconnections::pool() {
  State& s = state();
  // Hands out the server's own mutex, not a copy, so whoever holds it also keeps the connection
  // functions here out.
  return Pool{s.lock, s.pool};
}

// Checks neither the handle nor a forced status and does not take the data lock: ExecuteCommand
// has done all three before it calls this.
unsigned long PsRunCommandLocked(unsigned long handle, unsigned long Channel, unsigned long CommandID) {
  State& s = state();
  unsigned long (*route)(unsigned long, unsigned long) = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.lock);
    const auto it = s.commandRoutes.find(CommandID);
    if (it != s.commandRoutes.end()) route = it->second;
    if (route == nullptr && !psKnownCommand(CommandID)) return PS_UNKNOWN_COMMAND;
    char line[64];
    std::snprintf(line, sizeof line, "ExecuteCommand(%lu,%lu)", Channel, CommandID);
    // Logged before the route runs, so the command appears even if the route then fails.
    s.commandLog.push_back(line);
  }
  // A known command without a route is only logged and answers 0. The route runs with the server's
  // lock free.
  return route != nullptr ? route(handle, Channel) : 0;
}
