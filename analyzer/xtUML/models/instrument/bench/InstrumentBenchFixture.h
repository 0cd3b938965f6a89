#pragma once
// What the instrument domain's benches share: a fresh model runtime with domain 4 and an instrument
// in OPERATIONAL whose channels the bench furnishes, the event queues drained by hand, and the
// allocations counted per operation.
#include <benchmark/benchmark.h>

#include "Escher.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"

namespace instrumentbench {

inline void dispatchAll() {
  for (;;) {
    Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
    if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
    if (e == nullptr) return;
    Escher_DispatchAndFree(e);
  }
}

// Channels 1..channels, each made and then handed to addRecords(position, channel) for its records.
template <typename F>
GC_INSTR* operationalInstrument(int channels, F&& addRecords) {
  UserInitializationCalloutf();
  GC_RegisterDomain();
  Escher_RuntimeInit();
  GC_INSTR* instr = GC_INSTR_create();
  for (int n = 1; n <= channels; ++n) {
    auto* chct = GC_create<GC_CHCT>(GC_CHCT_CLASS_NUMBER);
    chct->Position = n;
    addRecords(n, chct);
  }
  GC_INSTR_deleteSubtype(instr);
  GC_INSTR_linkSubtype(instr, GC_INS_OPER_CLASS_NUMBER);
  instr->current_state = GC_INSTR_OPERATIONAL;
  return instr;
}

inline void tearDown() {
  dispatchAll();
  GiveDataLock();
  Escher_RegisterDomain(GC_DOMAIN_ID, nullptr);
}

// `allocations` made over the timed loop, per iteration and `perIteration` items.
inline void reportAllocations(benchmark::State& state, unsigned long allocations, const char* label = "allocs/op",
                              unsigned long perIteration = 1) {
  state.counters[label] = benchmark::Counter(static_cast<double>(allocations) /
                                             static_cast<double>(state.iterations() * perIteration));
}

}  // namespace instrumentbench
