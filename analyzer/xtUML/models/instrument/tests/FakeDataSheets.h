#pragma once
// The data-sheet ports over in-memory sheets: each board's sheet is a record the test sets, and a
// board can be made to fail its next reads (a memory that does not answer).
#include <map>
#include <set>
#include <vector>

#include "GC_Classes.h"
#include "GC_DataSheetPorts.h"

namespace fakeeds {

struct Boards {
  GC_MAINEDS main{};
  std::map<int, GC_CHANEDS> controller;
  std::map<int, GC_AMEDS> module;
  int mainFailures = 0;
  std::map<int, int> controllerFailures;
  std::map<int, int> moduleFailures;
  int reads = 0;
  // Column descriptions, and whether a read stamps the sheet's section checksums so that what the
  // test set is a consistent sheet (false: the checksums are served as set).
  std::map<int, GC_COLDESCR> description;
  bool stampChecksums = true;
  // Board writes as the ports made them (channel 0: the mainboard); fields in `failing` answer -1.
  struct Write {
    int channel;
    bool isCan;
    GC_EdsField field;
    double value;
    int index;
  };
  std::vector<Write> writes;
  std::set<GC_EdsField> failing;
  std::map<int, int> userBytes;  // channel * 1000 + index (per field kind: one map is enough here)
};

// Consistent sheets for channels 1-4: controller PCB serial 1000 + n, module PCB serial 2000 + n and
// serial 3000 + n, a TCD module without heated injector or backflush.
Boards& boards();
void reset();
// The writes of one field, in order.
std::vector<Boards::Write> writesOf(GC_EdsField field);

}  // namespace fakeeds
