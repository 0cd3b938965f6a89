#pragma once
// A fresh model runtime with the pressure domain, initialised, on this thread (which holds the data
// lock); the neighbours are recording doubles. Events the domain sends stay queued until
// takeEvents() lists them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Escher.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "PM_Bridge.h"
#include "PM_Classes.h"
#include "TempRoot.h"

class PressureDomainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    XtUmlTraceReset();
    XtUmlTraceInit();
    doubles::reset();
    UserInitializationCalloutf();
    PM_RegisterDomain();
    Escher_RuntimeInit();
    PM_BRIDGE_InitDomain();
  }
  void TearDown() override {
    takeEvents();
    GiveDataLock();
    Escher_RegisterDomain(PM_DOMAIN_ID, nullptr);
    XtUmlTraceReset();
  }

  // Every queued event as "[self ]<class>#<channel>:<event number>", self events first; the events
  // are freed.
  static std::vector<std::string> takeEvents() {
    std::vector<std::string> out;
    for (;;) {
      bool self = true;
      Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
      if (e == nullptr) {
        self = false;
        e = DequeueOoaNonSelfEvent(0);
      }
      if (e == nullptr) return out;
      out.push_back(std::string(self ? "self " : "") + describe(e));
      Escher_DeletextUMLEvent(e);
    }
  }

  static std::string describe(const Escher_xtUMLEvent_t* e) {
    std::string cls = "?";
    i_t channel = -1;
    switch (e->destination_object_number) {
      case PM_PLE_CLASS_NUMBER:
        cls = "PLE";
        channel = static_cast<PM_PLE*>(static_cast<void*>(e->object_instance))->Channel;
        break;
      case PM_ENABLEDLE_CLASS_NUMBER:
        cls = "EnabledLE";
        channel = static_cast<PM_EnabledLE*>(static_cast<void*>(e->object_instance))->Channel;
        break;
      default:
        break;
    }
    return cls + "#" + std::to_string(channel) + ":" + std::to_string(e->event_number);
  }

  static unsigned population(Escher_ClassNumber_t classNumber) {
    unsigned n = 0;
    PM_forEach<void>(classNumber, [&](void*) { ++n; });
    return n;
  }

  // Creates a channel and forgets the calls and events that made it.
  static void create(i_t channel, SYS_PRESSURE_CONTROL_TYPE_t type, SYS_PCTL_MODE_t mode) {
    PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_EGC_e, channel, type, mode);
    takeEvents();
    doubles::reset();
  }

  testsupport::TempRoot root_;
};

constexpr SYS_PRESSURE_CONTROL_TYPE_t kLocalFuzzy = SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e;
constexpr SYS_PRESSURE_CONTROL_TYPE_t kLocalFF = SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e;
constexpr SYS_PRESSURE_CONTROL_TYPE_t kChannelFuzzy = SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e;
constexpr SYS_PRESSURE_CONTROL_TYPE_t kChannelFF = SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e;
constexpr SYS_PCTL_MODE_t kManual = SYS_PCTL_MODE_MANUAL_e;
constexpr SYS_PCTL_MODE_t kIsobaric = SYS_PCTL_MODE_ISOBARIC_e;
constexpr SYS_PCTL_MODE_t kProgram = SYS_PCTL_MODE_PROGRAM_e;
