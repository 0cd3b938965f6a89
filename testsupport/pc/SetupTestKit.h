#pragma once
// A real InstrumentLink root with a two-channel configuration and a method that passes every check,
// and the setup window's ports over the frame test kit's recording message box, a fake timer clock
// and a recording event queue. Shared by the presenter tests, the window tests, the window shown
// under Xvfb and the benchmark.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "InstrumentSetup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace methodtest {

struct QueuedEvent {
  std::int32_t id;
  std::int32_t priority;
  std::int32_t data;
  bool operator==(const QueuedEvent& o) const { return id == o.id && priority == o.priority && data == o.data; }
};

// Firmware with and without the invert-signal time window.
constexpr double kFirmwareWithInvertWindow = 4.05;
constexpr double kFirmwareWithoutInvertWindow = 4.01;

struct SetupKit {
  ComRef<IInstrument> root = createObject<IInstrument>();
  frametest::RecordingMessages messages;
  frametest::FakeTimerClock clock;
  std::vector<QueuedEvent> events;
  int modifiedMarks = 0;  // the method's modified flag set by the window

  explicit SetupKit(std::int32_t runMode = armControl, bool psi = false) { configure(runMode, psi); }

  // Channels 1 and 2 installed (TCD, injector heating, backflush, pressure control, highest
  // column temperature 150.5); channel 2 without backflush time or invert window; channel 1 programmed 100 -> 200 kPa at 50/min after 60 s in a
  // 600 s run (final time 420 s), channel 2 static at 100 kPa; in psi 10 -> 20 at 5/min and 10.
  void configure(std::int32_t runMode, bool psi) {
    root->DAppStatus()->RunMode(runMode);
    root->DAppStatus()->InRunMode(false);
    root->DAppStatus()->AppAborted(false);
    const auto config = root->DConfig();
    config->PressUnit(psi ? 1 : 0);
    config->HeatedSampleInlet(true);
    config->ContinuousFlow(true);
    config->FlushCycles(3);
    config->PeakSimulation(false);
    config->InstrInfo()->MPUFirmware(kFirmwareWithInvertWindow);
    for (int n = 1; n <= 4; ++n) {
      const auto cc = config->Channel(n);
      cc->ChanInstalled(n <= 2);
      cc->ChanDisabled(false);
      cc->InjHeatEnabled(true);
      cc->BackflushEnabled(true);
      cc->Egc(true);
      cc->MaxColTempDbl(150.5);
      cc->DetectorType(edsDetector_TCD);
      cc->CarrierGas(0);
      cc->ChannelName(n == 1 ? "Natural gas" : "Channel " + std::to_string(n));
    }
    root->IKeldaData()->DKeldaDStoreConfig()->Serial("A1234");
    const auto method = root->DMethod();
    method->SamplingTime(30);
    method->SampleInletTemp(60);
    method->StabilizingTime(10);
    method->PressurizingTime(120);
    method->EquilibrationTime(40);
    method->PostPumpDelayTime(40);
    for (int n = 1; n <= 4; ++n) {
      const auto cm = method->Channel(n);
      cm->Runtime(n == 1 ? 600 : 300);
      cm->ColTemp(80);
      cm->InjTemp(80);
      cm->InjTime(100);
      cm->BFTime(n == 2 ? 0.0 : 20.0);
      cm->DetectorOn(true);
      cm->InvertSignal(n != 2);
      cm->StartTime(10.0);
      cm->StopTime(20.0);
      cm->LimitCheckON(true);
      cm->Sensitivity(2);
      cm->EgcProgrammed(n == 1);
      cm->EgcInitP(psi ? 10 : 100);
      cm->EgcInitTime(60);
      cm->EgcRiseP(psi ? 5 : 50);
      cm->EgcFinalP(psi ? 20 : 200);
      cm->PostSwitchValveDelayTime(40);
    }
  }

  workbench::method::InstrumentSetup::Ports ports() {
    return {workbench::method::MethodObjectsOf(*root), messages,
            [this](std::int32_t id, std::int32_t priority, const EventData& data) {
              const auto* value = std::get_if<std::int32_t>(&data);
              events.push_back({id, priority, value ? *value : -1});
              return 0;
            },
            clock.factory(), [] { return std::string("Quorvane"); }, [] { return std::string("Kelda GC"); },
            [this] { ++modifiedMarks; }};
  }
};

}  // namespace methodtest
