// The default integration method. A write that fails is logged and the remaining ones are still
// made, so one bad item does not leave every later channel without a method.
#include "PekrAccessors.h"
#include "PekrStore.h"
#include "osxLog.h"

namespace {

// The call has already run by the time its result arrives here as `ok`, so this only logs and
// returns; nothing stops the sequence.
void check(bool ok, const char* what, int channel) {
  if (!ok) OSX_LOG_ERROR((LM_ERROR, "PresetPEKRMethod: %s failed for channel %d\n", what, channel));
}

}  // namespace

// `#call` puts the source text of the call into the log, so a failure reads for example
// "SetPeakWidth(c, 1, 1.0)" with the letter c; the channel number is therefore passed separately.
#define PEKR_PRESET(call, channel) check(call, #call, channel)

void PresetPEKRMethod() {
  // Channel 0 only labels the log line of a setting that takes no channel.
  PEKR_PRESET(SetPEKROnOff(1), 0);
  PEKR_PRESET(SetPEKRRunType(0), 0);
  PEKR_PRESET(SetCalibAlarmMode(0), 0);
  PEKR_PRESET(SetInitialRFMode(0), 0);
  for (int c = 1; c <= pekr::kChannels; ++c) {
    PEKR_PRESET(SetPEKRCalculationType(c, 1), c);
    PEKR_PRESET(SetBlankBaselineSubtractYesNo(c, 0), c);
    PEKR_PRESET(PresetPeakEventTable(c), c);
    // Each row is added before its time and value are written: step 1 carries the peak width, step
    // 2 the threshold, both at time 0.0.
    PEKR_PRESET(AddPeakEventStep(c), c);
    PEKR_PRESET(SetPeakEventTime(c, 1, 0.0), c);
    PEKR_PRESET(SetPeakWidth(c, 1, 1.0), c);
    PEKR_PRESET(AddPeakEventStep(c), c);
    PEKR_PRESET(SetPeakEventTime(c, 2, 0.0), c);
    PEKR_PRESET(SetThreshold(c, 2, 1.0), c);
    PEKR_PRESET(SetNoiseReductionParam(c, 1), c);
    PEKR_PRESET(SetUseRelativeThresholdParam(c, 1), c);
    PEKR_PRESET(SetComputeBaselinesParam(c, 1), c);
    PEKR_PRESET(SetSpikeReductionParam(c, 1.0), c);
    // The floating-point literals matter: 1 / 6000 in integers would be 0.
    PEKR_PRESET(SetDeltaTimeParam(c, 1.0 / 6000.0), c);
    PEKR_PRESET(SetDelayTimeParam(c, 0.0), c);
    PEKR_PRESET(PresetPeakIdentificationTable(c), c);
    PEKR_PRESET(SetResponseMode(c, 0), c);
    PEKR_PRESET(SetCalibrationType(c, 2), c);
    PEKR_PRESET(SetNormalizeToYesNo(c, 0), c);
    PEKR_PRESET(SetNormalizeToPercentage(c, 100), c);
    PEKR_PRESET(SetFactorType(c, 0), c);
    PEKR_PRESET(SetUseRefYesNo(c, 0), c);
    // Takes no channel, so each pass of the loop writes the same value again.
    PEKR_PRESET(SetNumberLevels(1), c);
    PEKR_PRESET(SetInverseRFYesNo(c, 0), c);
    PEKR_PRESET(SetManCoefUpdateLock(c, 1), c);
    PEKR_PRESET(PresetCalibrationTable(c), c);
    PEKR_PRESET(SetRFUnknownPeaks(c, 0.0), c);
  }
}

#undef PEKR_PRESET
