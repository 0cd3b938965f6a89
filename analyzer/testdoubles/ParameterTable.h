#pragma once
// The stand-in parameter server's table: one row per parameter it knows.
#include <cstddef>

struct PsParameterInfo {
  unsigned long id;
  const char* name;
  bool real;            // the real value is the parameter's value; else the integer value
  double lower, upper;  // limits of a written value
  double defaultValue;
  double precision;
  long units;
  bool writable;        // by a controlling class
  bool readerPlus;      // also by a reader-plus connection
};

// Null for a number the table does not hold.
const PsParameterInfo* psFindParameter(unsigned long id);
// The commands it knows (logged and answered 0 when allowed).
bool psKnownCommand(unsigned long id);
// Commands a reader-plus connection may run.
bool psReaderPlusCommand(unsigned long id);

constexpr unsigned long PARM_GM_READERPLUS_HAS_FULL_CONTROL = 80;
