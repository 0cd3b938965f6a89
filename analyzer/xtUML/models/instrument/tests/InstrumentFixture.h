#pragma once
// A fresh model runtime with the instrument domain on this thread (which holds the data lock), the
// real parameter database in a sandbox root, a model clock that moves only when the test moves it,
// a recording host-actions seam, and recording doubles for the neighbours.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CapturedLog.h"
#include "Escher.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "ModelClock.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "PMechFixture.h"
#include "RecordingSystemActions.h"
#include "TempRoot.h"

class InstrumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    XtUmlTraceReset();
    XtUmlTraceInit();
    doubles::reset();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root_));
    doubles::reset();
    testsupport::fakeClockMs() = 5000;
    TIM_SetMonotonicClock(testsupport::fakeClock);
    UserInitializationCalloutf();
    GC_RegisterDomain();
    Escher_RuntimeInit();
  }
  void TearDown() override {
    for (;;) {
      Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
      if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
      if (e == nullptr) break;
      Escher_DeletextUMLEvent(e);
    }
    pmech::shutdown();
    GiveDataLock();
    Escher_RegisterDomain(GC_DOMAIN_ID, nullptr);
    XtUmlTraceReset();
    TIM_SetMonotonicClock(nullptr);
  }

  // The instrument with its start values, the flush manager, and channels with their pressure
  // module and column heater.
  GC_INSTR* instrument() {
    GC_INSTR* instr = GC_INSTR_create();
    GC_create<GC_FM>(GC_FM_CLASS_NUMBER);
    return instr;
  }
  GC_CHCT* channel(int n, bool disabled = false) {
    auto* chct = GC_create<GC_CHCT>(GC_CHCT_CLASS_NUMBER);
    chct->Position = n;
    chct->IsDisabled = disabled;
    chct->InstalledCorrectly = true;
    GC_create<GC_PCTL>(GC_PCTL_CLASS_NUMBER)->Position = n;
    GC_create<GC_HC>(GC_HC_CLASS_NUMBER)->Position = n;
    return chct;
  }
  static void send(GC_INSTR* instr, const Escher_xtUMLEventConstant_t& e) {
    Escher_SendEvent(Escher_NewxtUMLEvent(instr, &e));
  }
  // The queued events (target class, event number), taken off the queues without dispatching them.
  static std::vector<std::pair<Escher_ClassNumber_t, int>> takeQueued() {
    std::vector<std::pair<Escher_ClassNumber_t, int>> out;
    for (;;) {
      Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
      if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
      if (e == nullptr) return out;
      out.emplace_back(e->destination_object_number, e->event_number);
      Escher_DeletextUMLEvent(e);
    }
  }
  static void run() { testsupport::drainModelQueues(); }
  static void advance(std::uint64_t ms) { testsupport::advanceModelClock(ms, 100); }

  testsupport::TempRoot root_;
  testsupport::RecordingSystemActions host_;
};
