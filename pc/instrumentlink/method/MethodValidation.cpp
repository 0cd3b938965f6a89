// The checks of a method against the instrument's limits that the workbench asks before a download.
// Every check runs and a failing one replaces the result, so the last failing check in the order
// below decides; the pressure-program step at the end of a channel replaces whatever came before it.
#include "MethodHelpers.h"
#include "NeededObject.h"

#include "OspreyModule.h"
#include "RuntimeError.h"

namespace {

// The config's pressure unit is compared with these two codes. With any other unit both flags in
// the channel check are false, and the limits on initial, final and rise pressure are skipped.
constexpr std::int16_t kValidationUnitKPA = 0;
constexpr std::int16_t kValidationUnitPSI = 1;

// The method record hands out channels 1-4 only.
template <class T>
ComRef<T> channelOf(ComRef<T> channel) {
  if (!channel) throw RuntimeError(RuntimeError::InvalidProcedureCall, "channel");
  return channel;
}

// Both limits are allowed values: with 0 and 10, 10 passes and 11 is outside.
bool outside(std::int32_t v, std::int32_t low, std::int32_t high) { return v < low || v > high; }

}  // namespace

// Checks one channel and returns 0-style mveERROR_NONE or the code of the last check that failed.
// lChanError is written on a failure only, so the caller's value survives a valid channel.
std::int16_t MethodHelpers::GetMethodChannelValidation(std::int32_t& lChannel, std::int32_t& lChanError) {
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  const auto cm = channelOf(needed(Osprey::GetMethod(), "Osprey")->Channel(lChannel));
  const auto cc = channelOf(config->Channel(lChannel));
  const std::int16_t unit = config->PressUnit();
  const bool kpa = unit == kValidationUnitKPA;
  const bool psi = unit == kValidationUnitPSI;

  std::int16_t result = mveERROR_NONE;
  const auto fail = [&](EOspreyMethodValidationError code) {
    result = static_cast<std::int16_t>(code);
    lChanError = lChannel;
  };
  // The runtime is also the upper bound for the backflush, start, stop and initial pressure times
  // below, so a bad runtime can end up reported as one of those.
  const std::int32_t runtime = cm->Runtime();

  if (outside(runtime, mplLIMIT_RUNTIME_MIN, mplLIMIT_RUNTIME_MAX)) fail(mveERROR_INVALID_RUNTIME);
  // The upper limit comes from the channel's configuration, not from a fixed constant, and is
  // compared as a double.
  if (cm->ColTemp() < static_cast<double>(mplLIMIT_COLTEMP_MIN) || cm->ColTemp() > cc->MaxColTempDbl())
    fail(mveERROR_INVALID_COLTEMP);
  if (outside(cm->InjTime(), mplLIMIT_INJTIME_MIN, mplLIMIT_INJTIME_MAX)) fail(mveERROR_INVALID_INJTIME);
  if (cc->InjHeatEnabled() && outside(cm->InjTemp(), mplLIMIT_INJTEMP_MIN, mplLIMIT_INJTEMP_MAX))
    fail(mveERROR_INVALID_INJTEMP);
  if (cc->BackflushEnabled() && (cm->BFTime() < mplLIMIT_BFTIME_MIN || cm->BFTime() > runtime))
    fail(mveERROR_INVALID_BFTIME);
  if (cm->InvertSignal()) {
    // The stop time is looked at only when the start time is in range. Equal start and stop times
    // pass.
    if (cm->StartTime() < 0.0 || cm->StartTime() > runtime)
      fail(mveERROR_INVALID_STARTTIME);
    else if (cm->StopTime() < 0.0 || cm->StopTime() > runtime || cm->StartTime() > cm->StopTime())
      fail(mveERROR_INVALID_STOPTIME);
  }
  const bool egc = cc->Egc();
  const bool programmed = egc && cm->EgcProgrammed();
  if (egc) {
    if ((kpa && outside(cm->EgcInitP(), mplLIMIT_INITP_KPA_MIN, mplLIMIT_INITP_KPA_MAX)) ||
        (psi && outside(cm->EgcInitP(), mplLIMIT_INITP_PSI_MIN, mplLIMIT_INITP_PSI_MAX)))
      fail(mveERROR_INVALID_INITP);
  }
  if (programmed) {
    if (outside(cm->EgcInitTime(), mplLIMIT_INITPTIME_MIN, runtime)) fail(mveERROR_INVALID_INITPTIME);
    // The lowest final pressure is the initial one.
    if ((kpa && outside(cm->EgcFinalP(), cm->EgcInitP(), mplLIMIT_FINALP_KPA_MAX)) ||
        (psi && outside(cm->EgcFinalP(), cm->EgcInitP(), mplLIMIT_FINALP_PSI_MAX)))
      fail(mveERROR_INVALID_FINALP);
  }
  // Without a pressure program the rise and hold values have no part in the method, so the checks
  // end here.
  if (!programmed) return result;

  const std::int32_t rise = cm->EgcRiseP();
  if ((kpa && outside(rise, mplLIMIT_RISEP_KPA_MIN, mplLIMIT_RISEP_KPA_MAX)) ||
      (psi && outside(rise, mplLIMIT_RISEP_PSI_MIN, mplLIMIT_RISEP_PSI_MAX)))
    fail(mveERROR_INVALID_RISEP);
  // Runs even when the range check has failed, and its code then replaces the range code. A rise
  // of 0 passes this step, as its remainder is 0.
  if ((kpa && rise % mplLIMIT_RISEP_KPA_STEP != 0) || (psi && rise % mplLIMIT_RISEP_PSI_STEP != 0))
    fail(mveERROR_INVALID_RISEP_STEP);
  // A program that cannot reach or hold its final pressure: -13, -10 or -14.
  const float hold = GetCalcPressureFinalTime(lChannel);
  // Negative results are error codes with the sign turned: -13.0 becomes code 13. Zero or more is
  // a real time and leaves an earlier failure standing.
  if (hold < 0.0f) fail(static_cast<EOspreyMethodValidationError>(static_cast<std::int32_t>(-hold)));
  return result;
}

// Runs the channel check for the used channels, then the checks that belong to no channel. If
// channels 1 and 3 fail, the code and number of channel 3 remain; if the sampling time fails too,
// its code is returned with lChanError -1.
std::int16_t MethodHelpers::GetMethodValidation(std::int32_t& lChanError) {
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  const auto method = needed(Osprey::GetMethod(), "Osprey");
  std::int16_t result = mveERROR_NONE;
  for (std::int32_t n = 1; n <= CMethod::kChannels; ++n) {
    if (!config->Channel(n)->IsUsed()) continue;
    // The channel check takes a non-const reference, so it gets a copy and the loop counter stays
    // out of its reach.
    std::int32_t channel = n;
    const std::int16_t code = GetMethodChannelValidation(channel, lChanError);
    if (code > 0) result = code;
  }
  const auto fail = [&](EOspreyMethodValidationError code) {
    result = static_cast<std::int16_t>(code);
    lChanError = -1;
  };
  if (outside(method->SamplingTime(), mplLIMIT_SAMPLETIME_MIN, mplLIMIT_SAMPLETIME_MAX))
    fail(mveERROR_INVALID_SAMPLETIME);
  if (config->HeatedSampleInlet() &&
      outside(method->SampleInletTemp(), mplLIMIT_SAMPLEINLETTEMP_MIN, mplLIMIT_SAMPLEINLETTEMP_MAX))
    fail(mveERROR_INVALID_SAMPLEINLETTEMP);
  if (outside(method->StabilizingTime(), mplLIMIT_STABILIZING_TIME_MIN, mplLIMIT_STABILIZING_TIME_MAX))
    fail(mveERROR_INVALID_STABILIZING_TIME);
  return result;
}

// Compares only the runtime and the initial pressure time; the two float arguments are ignored.
// Runtime 60 with initial time 60 passes, runtime 0 with initial time 0 does not.
bool MethodHelpers::ValidateEgcProgram(std::int32_t& lChannel, float&, float&) {
  const auto cm = channelOf(needed(Osprey::GetMethod(), "Osprey")->Channel(lChannel));
  return cm->Runtime() > 0 && cm->Runtime() >= cm->EgcInitTime();
}
