// The application interface (AnyAppInterface, AnyAppDomain): its configuration (digital and analog
// inputs, timed relays, analog outputs, normalisation, alarms, verification, C6+), the read-outs of
// the last analysis with its components and peaks, an analysis started by a client, the presets of its
// outputs and the alarm reset. Writes it refuses (a value its rows cannot hold, a row it cannot create)
// answer a failure.
#include "AnyAppBridge.h"
#include "AnyAppDomain.h"
#include "ApplicationServices.h"
#include "InterfaceBridge.h"
#include "IoBridge.h"
#include "PekrBridge.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "AnyAppInterface";
constexpr At kCh = At::kChannel;
constexpr At kSt = At::kStep;

unsigned long runCommand(unsigned long, unsigned long, unsigned long command) {
  switch (command) {
    case 31: ANYAPP_BRIDGE_PresetTimedRelays(); return 0;
    case 32: ANYAPP_BRIDGE_PresetAlarmRelays(); return 0;
    case 33: ANYAPP_BRIDGE_PresetAnalogOutputs(); return 0;
    case 34: ANYAPP_BRIDGE_PresetLatchedDigitalInputs(); return 0;
    case 35: ANYAPP_BRIDGE_ResetAllAlarms(); return 0;
    default: return PS_FAILURE;
  }
}

// 2021: character `position` (channel, 1-20) of normalised component `step`'s peak name.
unsigned long readNormPeakName(unsigned long, unsigned long position, unsigned long component, double*, long* integer) {
  *integer = ANYAPP_BRIDGE_ReadNormPeakName(static_cast<i_t>(position), static_cast<i_t>(component));
  return 0;
}
unsigned long writeNormPeakName(unsigned long, unsigned long, unsigned long position, unsigned long component, double,
                                long integer) {
  return answer(ANYAPP_BRIDGE_WriteNormPeakName(static_cast<i_t>(integer), static_cast<i_t>(position),
                                                static_cast<i_t>(component)));
}

// The C6+ split and its ratios: the application takes them without an answer.
SYS_ON_OFF_t readC6PlusSplit() { return ANYAPP_BRIDGE_ReadC6PlusSplit(); }
bool writeC6PlusSplit(i_t on) {
  ANYAPP_BRIDGE_WriteC6PlusSplit(on != 0 ? SYS_ON_OFF_ON_e : SYS_ON_OFF_OFF_e);
  return true;
}
bool writeC6PlusRatio(i_t component, r_t ratio) {
  ANYAPP_BRIDGE_WriteC6PlusSplitRatio(component, ratio);
  return true;
}
bool writePeakNrC6(i_t peak) { return ANYAPP_BRIDGE_WritePeakNrC6(peak); }
bool writeExcludeFromC6(i_t component, i_t exclude) {
  return ANYAPP_BRIDGE_WriteNormExcludeFromC6Summation(component, exclude != 0);
}
i_t readExcludeFromC6(i_t component) { return ANYAPP_BRIDGE_ReadNormExcludeFromC6Summation(component) ? 1 : 0; }
i_t readAlarmSampleType(i_t index) { return ANYAPP_BRIDGE_ReadAlarmSampleType(index); }

// The component computed by difference: the method keeps it without provided operations of its
// own, so its fields are read and written here in their shape (-1 without a method; a write
// without one is taken and kept nowhere, as the method's other setters do).
i_t readByDiffEnabled() {
  const ANYAPP_NORMMET* m = ANYAPP_NormMet();
  return m == nullptr ? -1 : (m->EnableComponentByDiff ? 1 : 0);
}
i_t readByDiffChannel() {
  const ANYAPP_NORMMET* m = ANYAPP_NormMet();
  return m == nullptr ? -1 : m->ChannelNrComponentByDiff;
}
i_t readByDiffPeak() {
  const ANYAPP_NORMMET* m = ANYAPP_NormMet();
  return m == nullptr ? -1 : m->PeakNrComponentByDiff;
}
bool writeByDiffEnabled(i_t on) {
  if (ANYAPP_NORMMET* m = ANYAPP_NormMet()) m->EnableComponentByDiff = on != 0;
  return true;
}
bool writeByDiffChannel(i_t channel) {
  if (ANYAPP_NORMMET* m = ANYAPP_NormMet()) m->ChannelNrComponentByDiff = channel;
  return true;
}
bool writeByDiffPeak(i_t peak) {
  if (ANYAPP_NORMMET* m = ANYAPP_NormMet()) m->PeakNrComponentByDiff = peak;
  return true;
}
// Estimated concentrations also in calibration and verification runs: kept by the method the same way.
i_t readEstimatesInCalibration() {
  const ANYAPP_NORMMET* m = ANYAPP_NormMet();
  return m != nullptr && m->UseEstimateConcentrationsVerfCal ? 1 : 0;
}
bool writeEstimatesInCalibration(i_t on) {
  if (ANYAPP_NORMMET* m = ANYAPP_NormMet()) m->UseEstimateConcentrationsVerfCal = on != 0;
  return true;
}

// Test actions: the test-sample mark and the analysis counter's preset (the application takes the
// mark without an answer); the disabled switch reads back what the application holds.
bool markTestSample(i_t on) {
  ANYAPP_BRIDGE_AcceptTestSample(on != 0);
  return true;
}
// The PC's integrator settings upload reads the mark back.
i_t readTestSample() {
  const ANYAPP_SAMP* samp = ANYAPP_Samp();
  return samp != nullptr && samp->TestSample ? 1 : 0;
}
void setDisabled(i_t on) { ANYAPP_BRIDGE_WriteAnyAppDisabled(on != 0); }
i_t readDisabled() { return ANYAPP_BRIDGE_ReadAnyAppDisabled() ? 1 : 0; }

// 2240: character `position` (channel, 1-20) of result peak `peak`'s name.
unsigned long readResultPeakName(unsigned long, unsigned long position, unsigned long peak, double*, long* integer) {
  *integer = ANYAPP_BRIDGE_ReadPeakName(static_cast<i_t>(peak), static_cast<i_t>(position));
  return 0;
}

// The GOST calibration's method and status as the last analysis's sample took them.
SYS_CALIBRATION_METHOD_t readCalibMethod() {
  const ANYAPP_SAMP* samp = ANYAPP_Samp();
  return samp == nullptr ? SYS_CALIBRATION_METHOD_t{} : samp->CalibMethod;
}
SYS_CALIBRATION_STATUS_t readCalibStatus() {
  const ANYAPP_SAMP* samp = ANYAPP_Samp();
  return samp == nullptr ? SYS_CALIBRATION_STATUS_t{} : samp->CalibStatus;
}

// 2301: the result calculation of the last integrated run at the written calibration level, with the
// integrator's calibration method, status and run type, as a single run starts it (stream OK, position
// 1). A level of 100 or more is that level less 100, the run not used as a calibration. A calculation
// still running keeps its sample: the write is refused rather than overwrite it.
constexpr long kLevels = 8;
constexpr long kNotACalibration = 100;
unsigned long writeAnalyze(unsigned long, unsigned long, unsigned long, unsigned long, double, long level) {
  if (level % kNotACalibration > kLevels) return PS_ABOVE_UPPER_LIMIT;
  if (ANYAPP_BRGTEST_ReadAnalyzeState()) return PS_NOT_WRITABLE;
  ANYAPP_BRIDGE_Analyze(static_cast<i_t>(level), PEKRSH_BRIDGE_GetCalibrationMethod(),
                        PEKRSH_BRIDGE_GetCalibrationStatus(), PEKRSH_BRIDGE_GetPEKRRunType(), true, 1);
  return 0;
}

ParameterRoute both(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, kKey, r, false}; }
ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }
ParameterRoute writes(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, nullptr, kKey, r, false}; }

}  // namespace

Owner applicationOwner() {
  Owner o{"application interface", {}, {}, runCommand};
  o.parameters = {
      // Digital inputs (channel: input 1-16), analog inputs (channel: input 1-6), timed relays (step: event).
      both(2000, {readPlain<i_t, ANYAPP_BRIDGE_ReadDITotalChannels>, writePlain<i_t, ANYAPP_BRIDGE_WriteDITotalChannels>}),
      both(2001, {readAt<kCh, i_t, ANYAPP_BRIDGE_ReadDIAssignedFunction>,
                  writeAt<kCh, i_t, ANYAPP_BRIDGE_WriteDIAssignedFunction>}),
      both(2002, {readAt<kCh, i_t, ANYAPP_BRIDGE_ReadDISequenceLine>, writeAt<kCh, i_t, ANYAPP_BRIDGE_WriteDISequenceLine>}),
      both(2003, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadAnalogInputOffset>,
                  writeAt<kCh, r_t, ANYAPP_BRIDGE_WriteAnalogInputOffset>}),
      both(2004, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadAnalogInputScale>, writeAt<kCh, r_t, ANYAPP_BRIDGE_WriteAnalogInputScale>}),
      both(2005, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadTxEventID>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteTxEventID>}),
      both(2006, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadTxActionTime>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteTxActionTime>}),
      both(2007, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadTxRelayActivate>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteTxRelayActivate>}),
      both(2008, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadTxRelayNr>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteTxRelayNr>}),
      // Analog outputs (channel: output parameter 1-20).
      both(2009, {readPlain<i_t, ANYAPP_BRIDGE_ReadAnalogOutActivated>, writePlain<i_t, ANYAPP_BRIDGE_WriteAnalogOutActivated>}),
      both(2010, {readPlain<i_t, ANYAPP_BRIDGE_ReadAnalogOutTotalParams>,
                  writePlain<i_t, ANYAPP_BRIDGE_WriteAnalogOutTotalParams>}),
      both(2011, {readAt<kCh, i_t, ANYAPP_BRIDGE_ReadAnalogOutParamType>, writeAt<kCh, i_t, ANYAPP_BRIDGE_WriteAnalogOutParamType>}),
      both(2012, {readAt<kCh, i_t, ANYAPP_BRIDGE_ReadAnalogOutCompID>, writeAt<kCh, i_t, ANYAPP_BRIDGE_WriteAnalogOutCompID>}),
      both(2013, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadAnalogOutLowSignal>, writeAt<kCh, r_t, ANYAPP_BRIDGE_WriteAnalogOutLowSignal>}),
      both(2014, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadAnalogOutHighSignal>,
                  writeAt<kCh, r_t, ANYAPP_BRIDGE_WriteAnalogOutHighSignal>}),
      both(2015, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadAnalogOutConcLowSignal>,
                  writeAt<kCh, r_t, ANYAPP_BRIDGE_WriteAnalogOutConcLowSignal>}),
      both(2016, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadAnalogOutConcHighSignal>,
                  writeAt<kCh, r_t, ANYAPP_BRIDGE_WriteAnalogOutConcHighSignal>}),
      both(2017, {readAt<kCh, i_t, ANYAPP_BRIDGE_ReadAnalogOutChannel>, writeAt<kCh, i_t, ANYAPP_BRIDGE_WriteAnalogOutChannel>}),
      both(2018, {readAt<kCh, i_t, ANYAPP_BRIDGE_ReadAnalogOutOnSampleType>,
                  writeAt<kCh, i_t, ANYAPP_BRIDGE_WriteAnalogOutOnSampleType>}),
      // Normalisation (step: component 1-100).
      both(2019, {readPlain<i_t, ANYAPP_BRIDGE_ReadNormTotalComponents>,
                  writePlain<i_t, ANYAPP_BRIDGE_WriteNormTotalComponents>}),
      both(2020, {readPlain<i_t, ANYAPP_BRIDGE_ReadNormUseBridgeComp>, writePlain<i_t, ANYAPP_BRIDGE_WriteNormUseBridgeComp>}),
      both(2021, {readNormPeakName, writeNormPeakName}),
      both(2022, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadNormChannel>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteNormChannel>}),
      both(2023, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadNormBridgeCompNr>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteNormBridgeCompNr>}),
      both(2024, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadNormIgnoreComp>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteNormIgnoreComp>}),
      both(2025, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadNormUseEstimateConc>,
                  writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteNormUseEstimateConc>}),
      both(2026, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadNormEstimateConc>, writeAt<kSt, r_t, ANYAPP_BRIDGE_WriteNormEstimateConc>}),
      both(2027, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadNormTestConc>, writeAt<kSt, r_t, ANYAPP_BRIDGE_WriteNormTestConc>}),
      // Alarms (step: alarm 1-38).
      both(2028, {readPlain<i_t, ANYAPP_BRIDGE_ReadAlarmActivated>, writePlain<i_t, ANYAPP_BRIDGE_WriteAlarmActivated>}),
      both(2029, {readPlain<i_t, ANYAPP_BRIDGE_ReadAlarmTotalParams>, writePlain<i_t, ANYAPP_BRIDGE_WriteAlarmTotalParams>}),
      both(2030, {readAt<kSt, i_t, readAlarmSampleType>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteAlarmSampleType>}),
      both(2031, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadAlarmParamType>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteAlarmParamType>}),
      both(2032, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadAlarmCompID>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteAlarmCompID>}),
      both(2033, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadAlarmMinValue>, writeAt<kSt, r_t, ANYAPP_BRIDGE_WriteAlarmMinValue>}),
      both(2034, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadAlarmMaxValue>, writeAt<kSt, r_t, ANYAPP_BRIDGE_WriteAlarmMaxValue>}),
      both(2035, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadAlarmInvert>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteAlarmInvert>}),
      both(2036, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadAlarmToRelay>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteAlarmToRelay>}),
      both(2037, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadAlarmRelayNr>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteAlarmRelayNr>}),
      both(2038, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadAlarmOnAllSampleTypes>,
                  writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteAlarmOnAllSampleTypes>}),
      both(2058, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadAlarmInvertRelay>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteAlarmInvertRelay>}),
      // Verification (step: parameter 1-44).
      both(2039, {readPlain<i_t, ANYAPP_BRIDGE_ReadVerfActivated>, writePlain<i_t, ANYAPP_BRIDGE_WriteVerfActivated>}),
      both(2040, {readPlain<i_t, ANYAPP_BRIDGE_ReadVerfTotalParams>, writePlain<i_t, ANYAPP_BRIDGE_WriteVerfTotalParams>}),
      both(2041, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadVerfParamType>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteVerfParamType>}),
      both(2042, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadVerfCompID>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteVerfCompID>}),
      both(2043, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadVerfMinValue>, writeAt<kSt, r_t, ANYAPP_BRIDGE_WriteVerfMinValue>}),
      both(2044, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadVerfMaxValue>, writeAt<kSt, r_t, ANYAPP_BRIDGE_WriteVerfMaxValue>}),
      both(2045, {readPlain<i_t, ANYAPP_BRIDGE_ReadAnalogInputTotalChannels>,
                  writePlain<i_t, ANYAPP_BRIDGE_WriteAnalogInputTotalChannels>}),
      // The I/O the instrument is fitted with, as the PC's tables size themselves by it.
      both(2046, {readPlain<i_t, ANYAPP_BRIDGE_ReadUsedAlarmRelays>, writePlain<i_t, ANYAPP_BRIDGE_WriteUsedAlarmRelays>}),
      both(2047, {readPlain<i_t, ANYAPP_BRIDGE_ReadUsedTimedRelays>, writePlain<i_t, ANYAPP_BRIDGE_WriteUsedTimedRelays>}),
      both(2048, {readPlain<i_t, ANYAPP_BRIDGE_ReadUsedDigitalInputs>,
                  writePlain<i_t, ANYAPP_BRIDGE_WriteUsedDigitalInputs>}),
      both(2049, {readPlain<i_t, ANYAPP_BRIDGE_ReadUsedAnalogOutputs>,
                  writePlain<i_t, ANYAPP_BRIDGE_WriteUsedAnalogOutputs>}),
      both(2050, {readPlain<i_t, ANYAPP_BRIDGE_ReadUsedAnalogInputs>, writePlain<i_t, ANYAPP_BRIDGE_WriteUsedAnalogInputs>}),
      both(2051, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadNormPEKRPkTableNr>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteNormPEKRPkTableNr>}),
      both(2052, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadNormRefPeakNr>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteNormRefPeakNr>}),
      both(2053, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadNormRefPeakConcPerc>,
                  writeAt<kSt, r_t, ANYAPP_BRIDGE_WriteNormRefPeakConcPerc>}),
      both(2054, {readAt<kCh, i_t, ANYAPP_BRIDGE_ReadDISignalNr>, writeAt<kCh, i_t, ANYAPP_BRIDGE_WriteDISignalNr>}),
      both(2055, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadGroupNr>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteGroupNr>}),
      // C6+ (step of 2068: ratio 1-4).
      both(2056, {readPlain<i_t, ANYAPP_BRIDGE_ReadChannelC6>, writePlain<i_t, ANYAPP_BRIDGE_WriteChannelC6>}),
      both(2057, {readPlain<i_t, ANYAPP_BRIDGE_ReadPeakNrC6>, writePlain<i_t, writePeakNrC6>}),
      both(2059, {readPlain<i_t, ANYAPP_BRIDGE_ReadAnalogOutIgnoreZeroConc>,
                  writePlain<i_t, ANYAPP_BRIDGE_WriteAnalogOutIgnoreZeroConc>}),
      both(2060, {readPlain<i_t, ANYAPP_BRIDGE_ReadAnalogOutIgnoreOutOfRangeConc>,
                  writePlain<i_t, ANYAPP_BRIDGE_WriteAnalogOutIgnoreOutOfRangeConc>}),
      both(2061, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadAnalogOutStartupSignal>,
                  writeAt<kCh, r_t, ANYAPP_BRIDGE_WriteAnalogOutStartupSignal>}),
      // The component by difference (channel 1-4, its component number), 0 for none.
      both(2062, {readPlain<i_t, readByDiffEnabled>, writePlain<i_t, writeByDiffEnabled>}),
      both(2063, {readPlain<i_t, readByDiffChannel>, writePlain<i_t, writeByDiffChannel>}),
      both(2064, {readPlain<i_t, readByDiffPeak>, writePlain<i_t, writeByDiffPeak>}),
      both(2065, {readPlain<i_t, readEstimatesInCalibration>, writePlain<i_t, writeEstimatesInCalibration>}),
      both(2066, {readAt<kSt, i_t, readExcludeFromC6>, writeAt<kSt, i_t, writeExcludeFromC6>}),
      both(2067, {readPlain<SYS_ON_OFF_t, readC6PlusSplit>, writePlain<i_t, writeC6PlusSplit>}),
      both(2068, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadC6PlusSplitRatio>, writeAt<kSt, r_t, writeC6PlusRatio>}),
      // The last analysis.
      // 2201 and 2238 clear what they read: the first reader after the window opened sees 1.
      reads(2200, {readPlain<i_t, ANYAPP_BRIDGE_ReadDataAvailable>, nullptr}),
      reads(2201, {readPlain<i_t, ANYAPP_BRIDGE_ReadSyncDataAvailable>, nullptr}),
      reads(2238, {readPlain<i_t, ANYAPP_BRIDGE_ReadSyncDataAvailable2>, nullptr}),
      reads(2202, {readPlain<i_t, ANYAPP_BRIDGE_ReadAnalysisCounter>, nullptr}),
      reads(2203, {readPlain<SYS_RUN_TYPE_t, ANYAPP_BRIDGE_ReadSampleType>, nullptr}),
      reads(2204, {readPlain<i_t, ANYAPP_BRIDGE_ReadCalibLevel>, nullptr}),
      reads(2239, {readPlain<bool, ANYAPP_BRIDGE_ReadCalibIgnoreRun>, nullptr}),
      reads(2205, {readPlain<i_t, ANYAPP_BRIDGE_ReadStreamPosition>, nullptr}),
      reads(2211, {readPlain<i_t, ANYAPP_BRIDGE_ReadOverallAlarmStatus>, nullptr}),
      reads(2212, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadAlarmIndex>, nullptr}),
      // Inputs and outputs (channel: the input or output number), verification by check (step).
      reads(2207, {readAt<kCh, i_t, ANYAPP_BRIDGE_ReadDIStatus>, nullptr}),
      reads(2208, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadRawAnalogInput>, nullptr}),
      reads(2209, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadComputedAnalogInput>, nullptr}),
      reads(2210, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadSamplingComputedSignal>, nullptr}),
      reads(2213, {readPlain<i_t, ANYAPP_BRIDGE_ReadOverallVerfStatus>, nullptr}),
      reads(2214, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadVerfIndex>, nullptr}),
      reads(2215, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadComputedAnalogOutSignal>, nullptr}),
      reads(2226, {readPlain<i_t, ANYAPP_BRIDGE_ReadHourOfInjection>, nullptr}),
      reads(2227, {readPlain<i_t, ANYAPP_BRIDGE_ReadMinuteOfInjection>, nullptr}),
      reads(2228, {readPlain<i_t, ANYAPP_BRIDGE_ReadSecondOfInjection>, nullptr}),
      reads(2260, {readPlain<SYS_EM_CALC_METHOD_t, ANYAPP_BRIDGE_ReadEMActiveMethod>, nullptr}),
      // The sample of the last analysis: its date (-1 before the first), sums and counts.
      reads(2206, {readPlain<i_t, ANYAPP_BRIDGE_ReadStreamOK>, nullptr}),
      reads(2216, {readPlain<i_t, ANYAPP_BRIDGE_ReadTotalPeaks>, nullptr}),
      reads(2217, {readPlain<r_t, ANYAPP_BRIDGE_ReadSumUnnormConc>, nullptr}),
      reads(2218, {readPlain<r_t, ANYAPP_BRIDGE_ReadSumEstimates>, nullptr}),
      reads(2219, {readPlain<r_t, ANYAPP_BRIDGE_ReadBridge1Factor>, nullptr}),
      reads(2220, {readPlain<r_t, ANYAPP_BRIDGE_ReadBridge2Factor>, nullptr}),
      reads(2221, {readPlain<r_t, ANYAPP_BRIDGE_ReadSumAreas>, nullptr}),
      reads(2222, {readPlain<i_t, ANYAPP_BRIDGE_ReadIsStartupRun>, nullptr}),
      reads(2223, {readPlain<i_t, ANYAPP_BRIDGE_ReadYearOfInjection>, nullptr}),
      reads(2224, {readPlain<i_t, ANYAPP_BRIDGE_ReadMonthOfInjection>, nullptr}),
      reads(2225, {readPlain<i_t, ANYAPP_BRIDGE_ReadDayOfInjection>, nullptr}),
      reads(2229, {readPlain<i_t, ANYAPP_BRIDGE_ReadUnknownPeaks>, nullptr}),
      reads(2290, {readPlain<SYS_CALIBRATION_METHOD_t, readCalibMethod>, nullptr}),
      reads(2291, {readPlain<SYS_CALIBRATION_STATUS_t, readCalibStatus>, nullptr}),
      // By normalised component (step 1-100; GPM and weight percentage also 0, a peak without one);
      // groups by group number (step).
      reads(2230, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCompRetention>, nullptr}),
      reads(2231, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCompHeight>, nullptr}),
      reads(2232, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCompRawConc>, nullptr}),
      reads(2233, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCompNormConc>, nullptr}),
      reads(2234, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadCompPeakNr>, nullptr}),
      reads(2235, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadGroupESTD>, nullptr}),
      reads(2236, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadGroupNorm>, nullptr}),
      reads(2237, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCompArea>, nullptr}),
      reads(2255, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCompNewRF>, nullptr}),
      reads(2256, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCompCurrentRF>, nullptr}),
      reads(2258, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCompInitialRF>, nullptr}),
      // The component's Rw is its field calibration factor (level 8).
      reads(2289, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCompFieldCalibFactor>, nullptr}),
      reads(2310, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCompGPM>, nullptr}),
      reads(2312, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCompWeightPercentage>, nullptr}),
      // By result peak (step 1-100).
      reads(2240, {readResultPeakName, nullptr}),
      reads(2241, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadChannel>, nullptr}),
      reads(2242, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadRetention>, nullptr}),
      reads(2243, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadArea>, nullptr}),
      reads(2244, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadHeight>, nullptr}),
      reads(2245, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadRawConc>, nullptr}),
      reads(2246, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadNormConc>, nullptr}),
      reads(2247, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadCompIndexMet>, nullptr}),
      reads(2248, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadBridgeCompNr>, nullptr}),
      reads(2249, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadCompIgnored>, nullptr}),
      reads(2250, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadIsEstimateConc>, nullptr}),
      reads(2251, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadPEKRPkTableNr>, nullptr}),
      reads(2252, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadGroupNumber>, nullptr}),
      reads(2253, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadNewRF>, nullptr}),
      reads(2254, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadCurrentRF>, nullptr}),
      reads(2257, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadInitialRF>, nullptr}),
      reads(2288, {readAt<kSt, r_t, ANYAPP_BRIDGE_ReadFieldCalibFactor>, nullptr}),
      // Test actions and the application's switches.
      both(2300, {readPlain<i_t, readTestSample>, writePlain<i_t, markTestSample>}),
      writes(2301, {nullptr, writeAnalyze}),
      writes(2303, {nullptr, writePlain<i_t, ANYAPP_BRIDGE_WriteAnalysisCounter>}),
      both(2304, {readPlain<i_t, readDisabled>, writeSetting<i_t, setDisabled, readDisabled>}),
      both(2305, {readPlain<i_t, ANYAPP_BRIDGE_ReadDCSSyncTime>, writePlain<i_t, ANYAPP_BRIDGE_WriteDCSSyncTime>}),
  };
  for (std::uint32_t c = 31; c <= 35; ++c) o.commands.push_back(CommandRoute{c, kKey, false});
  return o;
}

}  // namespace psroutes
