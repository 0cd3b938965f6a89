#pragma once
// What the method printout's tests and benchmark print from: a fresh instrument session with its
// method objects, the frame's ports (user "jdoe", a fixed clock) and the peak-table selection; and
// the four-channel method most tests start from.
#include "FrameTestSupport.h"
#include "MethodPrint.h"

#include "ChildWindows.h"
#include "IInstrument.h"

namespace methodprinttest {

struct MethodPrintKit {
  frametest::RecordingMessages messages;
  frametest::MapSettings settings;
  frametest::FakeDateTimeClock clock;
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  workbench::printing::PrintSelection selection;

  MethodPrintKit() { settings.values["last_user"] = "jdoe"; }

  // The frame's parts on `surface`, application "Lumen".
  workbench::printing::PrintFrame::Parts frameParts(workbench::printing::PrintSurface& surface) {
    return {surface, messages, settings, clock, *root, gui, [] { return std::string("Lumen"); },
            [] { return std::string("Vanta GC"); }, [] { return workbench::ChromRunInfo{}; }};
  }

  CChannelConfig& config(int n) { return *root->DConfig()->Channel(n); }
  CChannelMethod& method(int n) { return *root->DMethod()->Channel(n); }
  CMethPeakTableRecord& peak(int n, int row) { return *root->DMethPkTable()->Channel(n)->Tbl(row); }
  CChannelCalibration& calibration(int n) { return *root->DMethCalib()->Channel(n); }
  CMethIntEventRecord& event(int n, int slot) { return *root->DMethIntEvents()->Channel(n)->Events(slot); }

  // Four channels: 1 a TCD with static pressure, injector heating and backflush; 2 a DMD in tuning;
  // 3 a TCD with programmed pressure; 4 not installed.
  void fourChannels() {
    for (int n = 1; n <= 3; ++n) {
      config(n).ChanInstalled(true);
      method(n).ColTemp(static_cast<std::int16_t>(70 + n));
      method(n).InjTime(100 + n);
      method(n).Runtime(300);
    }
    config(1).Egc(true);
    config(1).InjHeatEnabled(true);
    config(1).BackflushEnabled(true);
    method(1).InjTemp(95);
    method(1).BFTime(12.5);
    method(1).EgcInitP(150);
    method(1).DetectorOn(true);
    method(1).Sensitivity(2);
    config(2).DetectorType(2);
    method(2).DetectorOn(false);
    config(3).Egc(true);
    method(3).EgcProgrammed(true);
    method(3).EgcInitP(100);
    method(3).EgcInitTime(30);
    method(3).EgcRiseP(50);
    method(3).EgcFinalP(200);
    root->DConfig()->HeatedSampleInlet(true);
    root->DMethod()->SampleInletTemp(60);
    root->DMethod()->SamplingTime(20);
    root->DMethod()->StabilizingTime(5);
  }
};

}  // namespace methodprinttest
