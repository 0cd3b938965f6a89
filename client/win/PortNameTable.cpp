// Name table of tasks, semaphores and queues: registration and re-sorting under one lock, since
// several client threads create objects at once.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "ClientPort.h"
#include "PortSync.h"

namespace clientport {

namespace {

// Keeps a fixed array of handle and name pairs in which a null handle marks a free slot.
// Registering fills the first free slot and then sorts the whole array by name without regard to
// case, so an entry's index can change with a later registration. Lookup and removal therefore
// scan for the handle instead of keeping positions. The lock guards both the array and the flag
// that lets the first registration clear the table when init has not run.
struct Entry {
  osxHANDLE handle;
  char name[kNameSize];
};

Entry gTable[kNameEntries];
bool gInit = false;
std::mutex gLock;

// The caller must hold gLock: it is not recursive, so locking again here would hang both callers.
void clearLocked() {
  std::memset(gTable, 0, sizeof gTable);
  gInit = true;
}

}  // namespace

void osxNameTableInit() {
  std::lock_guard<std::mutex> lock(gLock);
  clearLocked();
}

bool osxNameTableRegister(osxHANDLE handle, const char* name) {
  if (name == nullptr) name = "";
  std::lock_guard<std::mutex> lock(gLock);
  if (!gInit) clearLocked();
  Entry* free = std::find_if(std::begin(gTable), std::end(gTable), [](const Entry& e) { return e.handle == nullptr; });
  if (free == std::end(gTable)) {
    detail::say("Error: Cannot register %s, the name table is full!", name);
    return false;
  }
  std::strncpy(free->name, name, kNameSize - 1);
  // strncpy adds no terminator when the name fills the kNameSize - 1 bytes allowed, so a longer
  // name is cut and closed here.
  free->name[kNameSize - 1] = '\0';
  free->handle = handle;
  // Cleared slots have empty names and so sort ahead of the named entries.
  std::stable_sort(std::begin(gTable), std::end(gTable),
                   [](const Entry& a, const Entry& b) { return strcasecmp(a.name, b.name) < 0; });
  return true;
}

bool osxNameTableUnRegister(osxHANDLE handle) {
  if (handle == nullptr) return false;
  std::lock_guard<std::mutex> lock(gLock);
  for (Entry& e : gTable) {
    if (e.handle == handle) {
      e.handle = nullptr;
      e.name[0] = '\0';
      return true;
    }
  }
  return false;
}

std::string osxNameTableGetName(osxHANDLE handle) {
  std::lock_guard<std::mutex> lock(gLock);
  for (const Entry& e : gTable) {
    // Without the null test a null handle would match a free slot and return its empty name.
    if (handle != nullptr && e.handle == handle) return e.name;
  }
  return "name not found";
}

int osxNameTableCount() {
  std::lock_guard<std::mutex> lock(gLock);
  return static_cast<int>(std::count_if(std::begin(gTable), std::end(gTable), [](const Entry& e) { return e.handle != nullptr; }));
}

int osxNameTableList() {
  std::lock_guard<std::mutex> lock(gLock);
  int count = 0;
  for (int i = 0; i < kNameEntries; ++i) {
    if (gTable[i].handle == nullptr) continue;
    detail::say("name = %s, handle = %d, index = %d.\n", gTable[i].name,
                static_cast<int>(reinterpret_cast<std::uintptr_t>(gTable[i].handle)), i);
    ++count;
  }
  detail::say("Total number of objects registered: %d.\n", count);
  return count;
}

}  // namespace clientport
