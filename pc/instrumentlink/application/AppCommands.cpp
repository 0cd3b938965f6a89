/*
 * Sends single commands and single parameter writes to the analyser and hands back the status of
 * each. The presets and the alarm reset differ only in their command number, and the two digital
 * output calls only in the value written. Reading the digital inputs sends a command and then
 * leaves the upload to Automation. No state is kept here: the connection handle is fetched anew
 * for every call.
 */
#include "AppCommands.h"

#include "AutomationLink.h"
#include "ClientLibrary.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

#include <cmath>
#include <string>

namespace AnyApp {

namespace {

constexpr std::int32_t kCmdClearDigitalInputBuffer = 30, kCmdPresetTimedRelays = 31, kCmdPresetAlarmRelays = 32,
                       kCmdPresetAnalogOutputs = 33, kCmdPresetLatchedDigitalInputs = 34, kCmdResetAllAlarms = 35;
constexpr std::int32_t kParmSetAnalogChannel = 40, kParmSetDigitalChannel = 41;
constexpr double kChannelFactor = 1000000.0;

std::int32_t command(std::int32_t number) {
  return ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, number);
}

// The on/off value travels in the last, integer argument and the real one stays 0.0;
// SetAnalogChannel does the reverse.
std::int32_t digitalChannel(std::int32_t channel, std::int32_t on) {
  return Osprey::WriteParam(ClientLibrary::ConnectionHandle(), 0, channel, 0, kParmSetDigitalChannel, 0.0, on);
}

}  // namespace

std::int32_t PresetTimedRelays() { return command(kCmdPresetTimedRelays); }
std::int32_t PresetAlarmRelays() { return command(kCmdPresetAlarmRelays); }
std::int32_t PresetAnalogOutputs() { return command(kCmdPresetAnalogOutputs); }
std::int32_t PresetLatchedDigitalInputs() { return command(kCmdPresetLatchedDigitalInputs); }
std::int32_t ResetAllAlarms() { return command(kCmdResetAllAlarms); }
std::int32_t SetDigitalChannel(std::int32_t Channel) { return digitalChannel(Channel, 1); }
std::int32_t ResetDigitalChannel(std::int32_t Channel) { return digitalChannel(Channel, 0); }

// For example, 3000012.5 gives output 3 and value 12.5, 20999999 gives output 20 and value 999999,
// and -5 goes to output 0 as -5.
std::int32_t SetAnalogChannel(double ChannelAndValue) {
  if (!std::isfinite(ChannelAndValue))
    throw RuntimeError(RuntimeError::Overflow, "SetAnalogChannel " + std::to_string(ChannelAndValue));
  // The output in one step, not by repeated subtraction (a huge number would loop for ages). For
  // outputs up to 21 the quotient never rounds up across a whole number, so the rest is never negative.
  const double channel = ChannelAndValue >= kChannelFactor ? std::floor(ChannelAndValue / kChannelFactor) : 0.0;
  // Has to come before the cast to a 32-bit integer below, which is undefined for a number too
  // large for that type. 21000000 gives output 21 and is refused here.
  if (channel > kMaxAnalogOutputChannel)
    throw RuntimeError(RuntimeError::Overflow, "SetAnalogChannel " + std::to_string(ChannelAndValue));
  const double value = ChannelAndValue - channel * kChannelFactor;
  return Osprey::WriteParam(ClientLibrary::ConnectionHandle(), 0, static_cast<std::int32_t>(channel), 0,
                            kParmSetAnalogChannel, value, 0);
}

std::int32_t ReadDigitalInputs(std::int32_t FirstInput) {
  command(kCmdClearDigitalInputBuffer);
  return Automation::UploadDigitalInputStatus(FirstInput, false);
}

std::int32_t ReadDigitalNegInputs(std::int32_t FirstInput) {
  command(kCmdClearDigitalInputBuffer);
  return Automation::UploadDigitalInputStatus(FirstInput, true);
}

}  // namespace AnyApp
