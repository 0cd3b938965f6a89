/*
 * Maps handles to names in a fixed-size array, where a null handle marks a free slot. Registering
 * fills the first free slot and re-sorts the whole array by name, ignoring case, so an entry's
 * index and address are not stable. One mutex guards every access; it is recursive because
 * osxNameTableNameOf calls osxNameTableGetName while holding it.
 */
#include "NameTable.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "osxLog.h"

namespace {

NameTable_t gNameTable[OSX_NAME_TABLE_SIZE];
bool bNameInit = false;
// Tasks register from running threads; one lock keeps the table whole.
std::recursive_mutex gNameLock;

void initLocked() {
  std::memset(gNameTable, 0, sizeof(gNameTable));
  bNameInit = true;
}

}  // namespace

// Calling this again forgets every registered name.
void osxNameTableInit() {
  std::lock_guard<std::recursive_mutex> lock(gNameLock);
  initLocked();
}

bool osxNameTableRegister(osxHANDLE h, const char* name) {
  std::lock_guard<std::recursive_mutex> lock(gNameLock);
  if (!bNameInit) initLocked();
  if (name == nullptr) name = "";
  for (NameTable_t& entry : gNameTable) {
    if (entry.h != nullptr) continue;
    std::strncpy(entry.name, name, OSX_NAME_SIZE);
    // strncpy adds no terminator when the name fills the field, so longer names are cut to
    // OSX_NAME_SIZE - 1 characters.
    entry.name[OSX_NAME_SIZE - 1] = '\0';
    entry.h = h;
    std::sort(std::begin(gNameTable), std::end(gNameTable), [](const NameTable_t& a, const NameTable_t& b) {
      return strcasecmp(a.name, b.name) < 0;
    });
    return true;
  }
  OSX_LOG_ERROR((LM_ERROR, "Error: Cannot register %s, the name table is full!\n", name));
  return false;
}

bool osxNameTableUnRegister(osxHANDLE h) {
  std::lock_guard<std::recursive_mutex> lock(gNameLock);
  for (NameTable_t& entry : gNameTable) {
    if (entry.h == h) {
      entry.h = nullptr;
      entry.name[0] = '\0';
      return true;
    }
  }
  return false;
}

// The pointer leads into the table, where a later registration can move another name under it.
const char* osxNameTableGetName(osxHANDLE h) {
  std::lock_guard<std::recursive_mutex> lock(gNameLock);
  for (const NameTable_t& entry : gNameTable) {
    if (entry.h == h) return entry.name;
  }
  return "name not found";
}

// The copy is made before the lock is released, so later table changes cannot affect it.
std::string osxNameTableNameOf(osxHANDLE h) {
  std::lock_guard<std::recursive_mutex> lock(gNameLock);
  return osxNameTableGetName(h);
}

int osxNameTableCount() {
  std::lock_guard<std::recursive_mutex> lock(gNameLock);
  return static_cast<int>(std::count_if(std::begin(gNameTable), std::end(gNameTable),
                                        [](const NameTable_t& e) { return e.h != nullptr; }));
}

int osxNameTableList() {
  std::lock_guard<std::recursive_mutex> lock(gNameLock);
  int count = 0;
  for (int i = 0; i < OSX_NAME_TABLE_SIZE; ++i) {
    if (gNameTable[i].h == nullptr) continue;
    OSX_LOG_ERROR((LM_ERROR, "Name [%s] handle [%@] index [%d]\n", gNameTable[i].name, gNameTable[i].h, i));
    ++count;
  }
  OSX_LOG_ERROR((LM_ERROR, "Total number of objects registered: %d.\n", count));
  return count;
}
