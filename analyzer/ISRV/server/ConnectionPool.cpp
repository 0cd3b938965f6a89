// The pool of 100 connections: classes 1 and 4 any number of times, one controlling class
// (0, 2 or 3) at a time. Names and credentials are the dispatcher's business, not examined here.
#include <ace/Log_Msg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DataLock.h"
#include "ServerState.h"

namespace psserver {

namespace {

bool controlling(unsigned long cls) {
  return cls == PS_CLASS_CONTROLLER || cls == PS_CLASS_DEVELOPER || cls == PS_CLASS_SERVICE;
}

}  // namespace

unsigned long connectionClass(unsigned long handle, unsigned long& cls) {
  if (handle < 1 || handle > PS_POOL_SIZE) return PS_INVALID_HANDLE;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  const Connection& c = s.pool[handle - 1];
  if (!c.connected) return PS_NOT_CONNECTED;
  cls = c.cls;
  return 0;
}

int connectionsInUse() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  int n = 0;
  for (const Connection& c : s.pool) n += c.connected ? 1 : 0;
  return n;
}

}  // namespace psserver

using namespace psserver;

void InitConnectionPool() {
  InitDataLock();
  State& s = state();
  {
    std::lock_guard<std::mutex> lock(s.lock);
    for (Connection& c : s.pool) c = Connection{};
  }
#ifndef ANALYZER_TARGET_BUILD
  // A test aid: fixed values for the host-service tests, answered ahead of their owners. The
  // analyser's own build has no such hook.
  if (const char* file = std::getenv("ANALYZER_PS_FIXTURE"); file != nullptr && *file != '\0') {
    std::string error;
    if (!psserver::preset(file, error)) {
      ACE_ERROR((LM_ERROR, "%t Parameter server: preset %s not loaded: %s\n", file, error.c_str()));
    }
  }
#endif
}

unsigned long EstablishConnection(unsigned long ConnectionClass, char* ClientName, char*, unsigned long* handle) {
  if (handle) *handle = 0;
  if (ConnectionClass > PS_CLASS_READER_PLUS) return PS_BAD_CLASS;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  if (controlling(ConnectionClass)) {
    for (const Connection& c : s.pool) {
      if (c.connected && controlling(c.cls)) return PS_CONTROLLER_EXISTS;
    }
  }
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
  s.pool[handle - 1] = Connection{};
  return 0;
}

psconnections::Pool psconnections::pool() {
  State& s = state();
  return Pool{s.lock, s.pool};
}
