// libFakeAnalyzerClientDll.so: the client library's 33 functions under their plain names, scripted
// through FakeClientControl.h. One connection slot per class; handles count from 1.
#include "FakeClientControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

using UL = unsigned long;

struct Item {
  std::uint32_t Channel, Method, Step, ParmID;
  double realvalue;
  std::int32_t intvalue;
  std::uint32_t ServiceStatus;
};
static_assert(sizeof(Item) == 32, "the list record");

using Key = std::tuple<UL, UL, UL, UL>;
struct Value {
  double real = 0;
  long integer = 0;
  UL status = 0;
};
struct Sample {
  UL at;
  UL data[4];
  int valid[4];
  UL sequence;
};
struct Hook {
  void (*fn)(void*);
  void* context;
};

constexpr UL kInvalidHandle = 6, kListTooLong = 27, kItemFailed = 28, kRecvByteCount = 1014, kCannotConnect = 1016;
constexpr UL kProgramFull = 16, kBadProgram = 20, kProgramMax = 100;

struct State {
  std::map<Key, Value> values;
  std::map<std::pair<UL, UL>, UL> writeStatus;
  std::map<Key, Value> written;
  std::map<std::string, long> results;
  std::map<std::string, Hook> hooks;
  bool linkDown = false;
  bool store = false;
  std::vector<std::string> calls;
  std::vector<std::string> lists;
  std::string lastPassword;
  std::map<UL, UL> connections;  // handle -> class
  UL nextHandle = 1;
  UL dataStream = 0;
  std::map<std::pair<UL, UL>, std::vector<UL>> programs;
  std::deque<Sample> samples;
  UL clock = 0;
  std::vector<std::string> dirEntries;
  std::size_t dirNext = 0;
  int listing = 0;
};
State& st() {
  static State s;
  return s;
}

void enter(const char* fn) {
  const auto h = st().hooks.find(fn);
  if (h != st().hooks.end()) h->second.fn(h->second.context);
}
bool overridden(const char* fn, long& status) {
  const auto r = st().results.find(fn);
  if (r == st().results.end()) return false;
  status = r->second;
  return true;
}
void record(const std::string& line) { st().calls.push_back(line); }
std::string text(const char* s) { return s == nullptr ? std::string("(null)") : "'" + std::string(s) + "'"; }
bool open(UL h) { return st().connections.count(h) != 0; }

void copyOut(char* buffer, int size, const std::string& s) {
  if (buffer == nullptr || size <= 0) return;
  const std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
}

}  // namespace

// ---- control ----
FAKE_API void FakeClient_Reset(void) { st() = State(); }
FAKE_API void FakeClient_SetValue(UL method, UL channel, UL step, UL parmId, double real, long integer, UL status) {
  st().values[Key(method, channel, step, parmId)] = Value{real, integer, status};
}
FAKE_API void FakeClient_SetWriteStatus(UL channel, UL parmId, UL itemStatus) {
  st().writeStatus[{channel, parmId}] = itemStatus;
}
FAKE_API void FakeClient_SetResult(const char* function, long status) { st().results[function] = status; }
FAKE_API void FakeClient_ClearResult(const char* function) { st().results.erase(function); }
FAKE_API void FakeClient_SetLinkDown(int down) { st().linkDown = down != 0; }
FAKE_API void FakeClient_SetStoreMode(int on) { st().store = on != 0; }
FAKE_API void FakeClient_OnEnter(const char* function, void (*hook)(void*), void* context) {
  if (hook == nullptr)
    st().hooks.erase(function);
  else
    st().hooks[function] = Hook{hook, context};
}
FAKE_API int FakeClient_CallCount(void) { return static_cast<int>(st().calls.size()); }
FAKE_API int FakeClient_Call(int i, char* buffer, int size) {
  if (i < 0 || i >= FakeClient_CallCount()) return -1;
  copyOut(buffer, size, st().calls[static_cast<std::size_t>(i)]);
  return static_cast<int>(st().calls[static_cast<std::size_t>(i)].size());
}
FAKE_API int FakeClient_ListCount(void) { return static_cast<int>(st().lists.size()); }
FAKE_API int FakeClient_ListBytes(int i, void* buffer, int size) {
  if (i < 0 || i >= FakeClient_ListCount()) return -1;
  const std::string& b = st().lists[static_cast<std::size_t>(i)];
  if (buffer != nullptr && size > 0) std::memcpy(buffer, b.data(), std::min<std::size_t>(b.size(), static_cast<std::size_t>(size)));
  return static_cast<int>(b.size());
}
FAKE_API int FakeClient_LastPassword(char* buffer, int size) {
  copyOut(buffer, size, st().lastPassword);
  return static_cast<int>(st().lastPassword.size());
}
FAKE_API int FakeClient_Written(UL method, UL channel, UL step, UL parmId, double* real, long* integer) {
  const auto w = st().written.find(Key(method, channel, step, parmId));
  if (w == st().written.end()) return 0;
  if (real != nullptr) *real = w->second.real;
  if (integer != nullptr) *integer = w->second.integer;
  return 1;
}
FAKE_API int FakeClient_ProgramEntries(UL channel, UL program, UL* entries, int size) {
  const auto& t = st().programs[{channel, program}];
  for (std::size_t i = 0; i < t.size() && static_cast<int>(i) < size; ++i) entries[i] = t[i];
  return static_cast<int>(t.size());
}
FAKE_API void FakeClient_QueueSample(UL atMs, const UL data[4], const int valid[4], UL sequence) {
  Sample s{atMs, {data[0], data[1], data[2], data[3]}, {valid[0], valid[1], valid[2], valid[3]}, sequence};
  st().samples.push_back(s);
}
FAKE_API void FakeClient_SetClock(UL nowMs) { st().clock = nowMs; }
FAKE_API void FakeClient_AddDirEntry(const char* entry) { st().dirEntries.emplace_back(entry); }

// ---- the library's functions ----
FAKE_API long startupGC(long t, long a, long s, long r, long f, char* c) {
  enter("startupGC");
  char line[160];
  std::snprintf(line, sizeof line, "startupGC %ld %ld %ld %ld %ld ", t, a, s, r, f);
  record(line + text(c));
  long status = 0;
  overridden("startupGC", status);
  return status;
}
FAKE_API void gcGetBuildTime(char* s, int len) { copyOut(s, len, "Jan  1 2026   00:00:00"); }
FAKE_API UL DllType(UL* kind, double* version) {
  record("DllType");
  if (kind == nullptr) return 1;
  *kind = 2;
  if (version != nullptr) *version = 1.40008;
  return 0;
}
FAKE_API void shutdownGC() {
  enter("shutdownGC");
  record("shutdownGC");
}
FAKE_API int ping(char*, int, int) { return 0; }

FAKE_API UL EstablishConnection(UL cls, char* name, char* password, UL* h) {
  enter("EstablishConnection");
  record("EstablishConnection " + std::to_string(cls) + " " + text(name));
  st().lastPassword = password == nullptr ? "" : password;
  long status = 0;
  if (overridden("EstablishConnection", status)) return static_cast<UL>(status);
  if (st().linkDown) return kCannotConnect;
  if (cls > 3) return 2;
  const UL handle = st().nextHandle++;
  st().connections[handle] = cls;
  *h = handle;
  return 0;
}
FAKE_API UL BreakConnection(UL h) {
  enter("BreakConnection");
  record("BreakConnection " + std::to_string(h));
  if (!open(h)) return kInvalidHandle;
  st().connections.erase(h);
  return 0;
}

FAKE_API UL ReadParam(UL h, UL m, UL c, UL s, UL id, double* r, long* i) {
  enter("ReadParam");
  char line[160];
  std::snprintf(line, sizeof line, "ReadParam h=%lu %lu %lu %lu %lu", h, m, c, s, id);
  record(line);
  long status = 0;
  if (overridden("ReadParam", status)) return static_cast<UL>(status);
  if (!open(h)) return kInvalidHandle;
  if (st().linkDown) return kRecvByteCount;
  const Value v = st().values[Key(m, c, s, id)];
  *r = v.real;
  *i = v.integer;
  return v.status;
}
FAKE_API UL WriteParam(UL h, UL m, UL c, UL s, UL id, double r, long i) {
  enter("WriteParam");
  char line[200];
  std::snprintf(line, sizeof line, "WriteParam h=%lu %lu %lu %lu %lu %.17g %ld", h, m, c, s, id, r, i);
  record(line);
  long status = 0;
  if (overridden("WriteParam", status)) return static_cast<UL>(status);
  if (!open(h)) return kInvalidHandle;
  if (st().linkDown) return kRecvByteCount;
  st().written[Key(m, c, s, id)] = Value{r, i, 0};
  const UL itemStatus = st().writeStatus[{c, id}];
  if (st().store && itemStatus == 0) st().values[Key(m, c, s, id)] = Value{r, i, 0};
  return itemStatus;
}

static UL listCall(const char* fn, UL h, Item* list, UL n, bool read) {
  enter(fn);
  record(std::string(fn) + " h=" + std::to_string(h) + " n=" + std::to_string(n));
  if (list != nullptr && n < 200) st().lists.emplace_back(reinterpret_cast<const char*>(list), n * sizeof(Item));
  long status = 0;
  if (overridden(fn, status)) return static_cast<UL>(status);
  if (!open(h)) return kInvalidHandle;
  if (n >= 200) return kListTooLong;
  if (st().linkDown) return kRecvByteCount;
  bool failed = false;
  for (UL k = 0; k < n; ++k) {
    Item& it = list[k];
    if (read) {
      const Value v = st().values[Key(it.Method, it.Channel, it.Step, it.ParmID)];
      it.realvalue = v.real;
      it.intvalue = static_cast<std::int32_t>(v.integer);
      it.ServiceStatus = static_cast<std::uint32_t>(v.status);
    } else {
      st().written[Key(it.Method, it.Channel, it.Step, it.ParmID)] = Value{it.realvalue, it.intvalue, 0};
      it.ServiceStatus = static_cast<std::uint32_t>(st().writeStatus[{it.Channel, it.ParmID}]);
      if (st().store && it.ServiceStatus == 0)
        st().values[Key(it.Method, it.Channel, it.Step, it.ParmID)] = Value{it.realvalue, it.intvalue, 0};
    }
    failed = failed || it.ServiceStatus != 0;
  }
  return failed ? kItemFailed : 0;
}
#ifndef FAKE_WITHOUT_READPARAMLIST
FAKE_API UL ReadParamList(UL h, Item* l, UL n) { return listCall("ReadParamList", h, l, n, true); }
#endif
FAKE_API UL WriteParamList(UL h, Item* l, UL n) { return listCall("WriteParamList", h, l, n, false); }

FAKE_API UL ExecuteCommand(UL h, UL c, UL id) {
  enter("ExecuteCommand");
  record("ExecuteCommand h=" + std::to_string(h) + " " + std::to_string(c) + " " + std::to_string(id));
  long status = 0;
  if (overridden("ExecuteCommand", status)) return static_cast<UL>(status);
  if (!open(h)) return kInvalidHandle;
  if (st().store && c == 0) {
    // The automation's tables: a clear leaves one default line, an append adds one; their counts
    // read as 143 (calibration), 144 (sequence) and 145 (verification).
    const auto count = [](UL parmId) -> long& { return st().values[Key(0, 0, 0, parmId)].integer; };
    switch (id) {
      case 21: count(143) = 1; break;
      case 22: count(144) = 1; break;
      case 23: count(145) = 1; break;
      case 18: ++count(143); break;
      case 19: ++count(144); break;
      case 20: ++count(145); break;
      default: break;
    }
  }
  return 0;
}
FAKE_API UL GetParamInfo(UL, UL, UL, UL, UL, UL*, UL*, UL*, double*, double*, double*, double*, double*, double*,
                         double*, long*) {
  return 1;
}

FAKE_API UL PresetProgram(UL h, UL m, UL c, UL p) {
  enter("PresetProgram");
  record("PresetProgram h=" + std::to_string(h) + " " + std::to_string(m) + " " + std::to_string(c) + " " +
         std::to_string(p));
  long status = 0;
  if (overridden("PresetProgram", status)) return static_cast<UL>(status);
  if (!open(h)) return kInvalidHandle;
  if (p > 2) return kBadProgram;
  st().programs[{c, p}].clear();
  return 0;
}
FAKE_API UL InsertProgramStep(UL h, UL m, UL c, UL p, UL s) {
  enter("InsertProgramStep");
  record("InsertProgramStep h=" + std::to_string(h) + " " + std::to_string(m) + " " + std::to_string(c) + " " +
         std::to_string(p) + " " + std::to_string(s));
  long status = 0;
  if (overridden("InsertProgramStep", status)) return static_cast<UL>(status);
  if (!open(h)) return kInvalidHandle;
  if (p > 2) return kBadProgram;
  auto& t = st().programs[{c, p}];
  if (t.size() >= kProgramMax) return kProgramFull;
  t.push_back(s);
  return 0;
}
FAKE_API UL ReadProgramInfo(UL h, UL, UL c, UL p, UL* total, UL* maximum) {
  enter("ReadProgramInfo");
  record("ReadProgramInfo h=" + std::to_string(h) + " " + std::to_string(c) + " " + std::to_string(p));
  long status = 0;
  if (overridden("ReadProgramInfo", status)) return static_cast<UL>(status);
  if (!open(h)) return kInvalidHandle;
  if (p > 2) return kBadProgram;
  *total = st().programs[{c, p}].size();
  *maximum = kProgramMax;
  return 0;
}
FAKE_API UL DeleteProgramStep(UL, UL, UL, UL, UL) { return 0; }

FAKE_API UL DataStreamConnect(char* name, char* password, UL* h) {
  enter("DataStreamConnect");
  record("DataStreamConnect " + text(name));
  st().lastPassword = password == nullptr ? "" : password;
  long status = 0;
  if (overridden("DataStreamConnect", status)) return static_cast<UL>(status);
  if (st().dataStream != 0) return 3;
  st().dataStream = 1000 + st().nextHandle++;
  *h = st().dataStream;
  return 0;
}
FAKE_API UL DataStreamDisconnect(UL h) {
  record("DataStreamDisconnect " + std::to_string(h));
  if (h == 0 || h != st().dataStream) return 4;
  st().dataStream = 0;
  return 0;
}
FAKE_API UL DataStreamCollectionStart(UL h) {
  record("DataStreamCollectionStart " + std::to_string(h));
  return h != 0 && h == st().dataStream ? 0 : 4;
}
FAKE_API UL DataStreamCollectionStop(UL h) {
  record("DataStreamCollectionStop " + std::to_string(h));
  return h != 0 && h == st().dataStream ? 0 : 4;
}
FAKE_API int DataStreamRead(UL h, UL* d1, int* v1, UL* d2, int* v2, UL* d3, int* v3, UL* d4, int* v4, UL* seq) {
  if (h == 0 || st().samples.empty() || st().samples.front().at > st().clock) return -1;
  const Sample s = st().samples.front();
  st().samples.pop_front();
  UL* d[4] = {d1, d2, d3, d4};
  int* v[4] = {v1, v2, v3, v4};
  // As the library: an output not given is skipped.
  for (int i = 0; i < 4; ++i) {
    if (d[i] != nullptr) *d[i] = s.data[i];
    if (v[i] != nullptr) *v[i] = s.valid[i];
  }
  if (seq != nullptr) *seq = s.sequence;
  return 0;
}

FAKE_API UL RFILECopy(char* l, char* r, UL d) {
  record("RFILECopy " + text(l) + " " + text(r) + " " + std::to_string(d));
  long status = 0;
  overridden("RFILECopy", status);
  return static_cast<UL>(status);
}
FAKE_API UL RFILERename(char* o, char* n) {
  record("RFILERename " + text(o) + " " + text(n));
  return 0;
}
FAKE_API UL RFILEDelete(char* n) {
  record("RFILEDelete " + text(n));
  return 0;
}
FAKE_API UL RFILEDirFirstEntryGet(char* p, char* e, void** h) {
  record("RFILEDirFirstEntryGet " + text(p));
  st().dirNext = 0;
  if (st().dirEntries.empty()) return 1;
  const std::string& first = st().dirEntries[st().dirNext++];
  std::memcpy(e, first.c_str(), first.size() + 1);
  *h = &st().listing;
  return 0;
}
FAKE_API UL RFILEDirNextEntryGet(void* h, char* e) {
  record("RFILEDirNextEntryGet");
  if (h != &st().listing) return 3;
  if (st().dirNext >= st().dirEntries.size()) return 1;
  const std::string& next = st().dirEntries[st().dirNext++];
  std::memcpy(e, next.c_str(), next.size() + 1);
  return 0;
}

FAKE_API UL PdevConnect(char*, char*, UL*) { return 1; }
FAKE_API UL PdevDisconnect(UL) { return 1; }
FAKE_API int PdevConfigurePort(UL, UL, UL, unsigned char) { return 1; }
FAKE_API int PdevReadLine(UL, UL, char*, UL*) { return 1; }
FAKE_API int PdevWriteLine(UL, UL, char*, UL, UL*) { return 1; }
FAKE_API int PdevClose(UL, UL) { return 1; }
