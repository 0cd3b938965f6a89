/*
 * Maps a field and a channel number to the matching text box of the form, so callers can treat the
 * boxes uniformly.
 */
#include "SetupForm.h"

namespace workbench::method {

// The position in the array is the command's index, so reordering the captions would relabel
// commands.
const std::array<const char*, 8> kDirectCommandCaptions = {
    "Calibrate TCD's",   "Calibrate pressure sensors", "Reboot Osprey",   "PeakSimulation On",
    "PeakSimulation Off", "Stop Stabilization",        "Close Relay 1+2", "Open Relay 1+2"};

const TextBox& SetupForm::box(Field field, int n) const {
  switch (field) {
    case Field::SampleTime: return common.sampleTime;
    case Field::SampInletTemp: return common.sampInletTemp;
    case Field::StabilizingTime: return common.stabilizingTime;
    case Field::PressTime: return common.pressTime;
    case Field::EquilTime: return common.equilTime;
    case Field::PostPumpDelay: return common.postPumpDelay;
    default: break;
  }
  // Reached only for channel fields: common ones have returned above, whatever n is. Here n must
  // be 1 to 4, as channel() subtracts 1 without a check.
  const ChannelForm& c = channel(n);
  switch (field) {
    case Field::ColTemp: return c.colTemp;
    case Field::InjTemp: return c.injTemp;
    case Field::InjTime: return c.injTime;
    case Field::BFTime: return c.bfTime;
    case Field::StartTime: return c.startTime;
    case Field::StopTime: return c.stopTime;
    case Field::InitP: return c.egc.initP;
    case Field::InitTime: return c.egc.initTime;
    case Field::Rise: return c.egc.rise;
    case Field::FinalP: return c.egc.finalP;
    case Field::RunTime: return c.runTime;
    default: return c.postValveDelay;
  }
}

TextBox& SetupForm::box(Field field, int n) {
  // The cast to const selects the other overload; without it this function would call itself.
  return const_cast<TextBox&>(static_cast<const SetupForm&>(*this).box(field, n));
}

}  // namespace workbench::method
