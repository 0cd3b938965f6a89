#pragma once
// Process-wide table of handle/name pairs for diagnostic listings, sorted by name ignoring case.
#include <string>

#include "osxTask.h"

constexpr int OSX_NAME_TABLE_SIZE = 256;
constexpr int OSX_NAME_SIZE = 64;  // including the terminating NUL

typedef struct NameTable_s {
  osxHANDLE h;               // null for an empty entry
  char name[OSX_NAME_SIZE];  // at most 63 characters
} NameTable_t;

void osxNameTableInit();
// false (and an error line) when the table is full.
bool osxNameTableRegister(osxHANDLE h, const char* name);
// Empties the first entry of h; false when there is none.
bool osxNameTableUnRegister(osxHANDLE h);
// The name of h, or "name not found". Points into the table: valid until the next registration.
const char* osxNameTableGetName(osxHANDLE h);
// The same, copied under the table's lock: for a thread while others may register.
std::string osxNameTableNameOf(osxHANDLE h);
int osxNameTableCount();
// Writes one error line per entry and the total; returns the count.
int osxNameTableList();
