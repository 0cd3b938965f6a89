// Objects 1-7, built under the data lock by their owner's builder; until an owner registers, from the
// server's own texts and the settings file's instrument name and application.
#include "ColumnDescriptions.h"
#include "ComponentTable.h"
#include "IpParams.h"
#include "Report.h"
#include "ServerState.h"
#include "SiteInfoTag.h"

using namespace psserver;

namespace {

// Locks the server's mutex itself, and std::mutex is not recursive, so the caller must not already
// hold it. Each call allocates a new object and the server keeps no pointer to it.
RemoteObject* builtIn(unsigned long number) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  switch (number) {
    case 1: return new CompTablePEKR();
    case 2:
    case 5: return new SiteInfoTag(ACE_CString(s.objectTexts[number].c_str()));
    case 3: return new SiteInfoTag(ACE_CString(InstrumentNameGet()));
    case 4: return new SiteInfoTag(ACE_CString(InstrumentApplicationGet()));
    case 6:
      return new ColumnDescriptions(ACE_CString(s.columns[0].c_str()), ACE_CString(s.columns[1].c_str()),
                                    ACE_CString(s.columns[2].c_str()), ACE_CString(s.columns[3].c_str()));
    case 7: return new Report();
    default: return nullptr;
  }
}

}  // namespace

// A status of 0 does not promise an object: number 8, or a data lock not obtained, also returns 0
// with the pointer left null, so callers must test it. Only a failed connection check gives
// another status.
unsigned long ReadObject(unsigned long handle, unsigned long ObjectID, RemoteObject*& object) {
  object = nullptr;
  unsigned long cls = 0;
  if (const unsigned long st = connectionClass(handle, cls)) return st;
  if (ObjectID < 1 || ObjectID > 7) return 0;
  DataLockHold held;
  if (!held.held()) return 0;
  PsObjectBuilder build = nullptr;
  {
    // The builder is copied out within this block so that the mutex is free again before build()
    // or builtIn() runs; builtIn() locks it anew.
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    const auto it = s.objectBuilders.find(ObjectID);
    if (it != s.objectBuilders.end()) build = it->second;
  }
  object = build != nullptr ? build() : builtIn(ObjectID);
  return 0;
}
