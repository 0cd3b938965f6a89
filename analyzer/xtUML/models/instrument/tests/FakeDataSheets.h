#pragma once
// The data-sheet ports over in-memory sheets: each board's sheet is a record the test sets, and a
// board can be made to fail its next reads (a memory that does not answer).
#include <map>

#include "GC_Classes.h"

namespace fakeeds {

struct Boards {
  GC_MAINEDS main{};
  std::map<int, GC_CHANEDS> controller;
  std::map<int, GC_AMEDS> module;
  int mainFailures = 0;
  std::map<int, int> controllerFailures;
  std::map<int, int> moduleFailures;
  int reads = 0;
};

// Consistent sheets for channels 1-4: controller PCB serial 1000 + n, module PCB serial 2000 + n and
// serial 3000 + n, a TCD module without heated injector or backflush.
Boards& boards();
void reset();

}  // namespace fakeeds
