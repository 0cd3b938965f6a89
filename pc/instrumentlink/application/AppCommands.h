#pragma once
// The application's output and input tests: preset the timed relays, alarm relays, analog outputs
// and latched digital inputs, reset the alarms, switch a digital output, set an analog output, and
// read the digital inputs plain or negated. Each returns the analyser's (or the library's) status.
#include <cstdint>

namespace AnyApp {

std::int32_t PresetTimedRelays();
std::int32_t PresetAlarmRelays();
std::int32_t PresetAnalogOutputs();
std::int32_t PresetLatchedDigitalInputs();
std::int32_t ResetAllAlarms();
std::int32_t SetDigitalChannel(std::int32_t Channel);
std::int32_t ResetDigitalChannel(std::int32_t Channel);
// ChannelAndValue = output x 1000000 + value. Below 1000000 (negative included) the number goes to
// output 0 unchanged. NaN, an infinity or an output above kMaxAnalogOutputChannel is run-time
// error 6 and nothing is written.
constexpr std::int32_t kMaxAnalogOutputChannel = 20;
std::int32_t SetAnalogChannel(double ChannelAndValue);
// Command 30 first (its status is not looked at), then the inputs from FirstInput on; the read's
// status.
std::int32_t ReadDigitalInputs(std::int32_t FirstInput);
std::int32_t ReadDigitalNegInputs(std::int32_t FirstInput);

}  // namespace AnyApp
