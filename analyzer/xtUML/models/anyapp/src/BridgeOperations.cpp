// The provided operations of the result calculations, one per reader and writer.
#include "AnyAppBridge.h"
#include "AnyAppDomain.h"
#include "AnyAppOperations.h"
#include "ModelTrace.h"

namespace {
// Records one call under the domain id, with 0 in both remaining numeric arguments. Each caller
// passes its own __func__, because inside this helper __func__ would read "trace" for every
// operation. The name travels as the argument of a fixed "%s", so it is never interpreted as a
// format itself.
void trace(const char* operation) { XtUmlBridgeTrace(ANYAPP_DOMAIN_ID, 0, 0, "%s", operation); }
}  // namespace

// The wrappers below share this order: the trace entry comes first, so it precedes whatever the
// operation does, and then a single call passes the arguments on and hands any result back
// unchanged. Nothing is range-checked or cached at this level, so limits are a matter for the
// operation or the caller.
i_t ANYAPP_BRIDGE_ReadNormTotalComponents() {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormTotalComponents();
}
i_t ANYAPP_BRIDGE_ReadNormUseBridgeComp() {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormUseBridgeComp();
}
// Takes no component number, so there is one C6 channel to ask for, whereas ReadNormChannel needs
// a component to pick its channel.
i_t ANYAPP_BRIDGE_ReadChannelC6() {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadChannelC6();
}
i_t ANYAPP_BRIDGE_ReadPeakNrC6() {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadPeakNrC6();
}
// The result has the on/off type instead of the i_t that ReadNormUseBridgeComp returns, so compare
// it with the named values of that type and not with plain numbers.
SYS_ON_OFF_t ANYAPP_BRIDGE_ReadC6PlusSplit() {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadC6PlusSplit();
}
r_t ANYAPP_BRIDGE_ReadC6PlusSplitRatio(i_t p_Component) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadC6PlusSplitRatio(p_Component);
}
i_t ANYAPP_BRIDGE_ReadDCSSyncTime() {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadDCSSyncTime();
}
i_t ANYAPP_BRIDGE_ReadNormChannel(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormChannel(p_CompID);
}
i_t ANYAPP_BRIDGE_ReadNormPEKRPkTableNr(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormPEKRPkTableNr(p_CompID);
}
// The character index comes first and the component second, the reverse of ReadPeakName further
// down. Index 2 of component 5 is (2, 5) here, while index 2 of peak 5 is (5, 2) there. Both
// parameters are i_t, so the compiler accepts swapped arguments.
i_t ANYAPP_BRIDGE_ReadNormPeakName(i_t p_CharIndex, i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormPeakName(p_CharIndex, p_CompID);
}
i_t ANYAPP_BRIDGE_ReadNormBridgeCompNr(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormBridgeCompNr(p_CompID);
}
i_t ANYAPP_BRIDGE_ReadNormIgnoreComp(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormIgnoreComp(p_CompID);
}
// The switch comes back as the operation's own i_t and is not reduced to 0 or 1 here.
i_t ANYAPP_BRIDGE_ReadNormUseEstimateConc(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormUseEstimateConc(p_CompID);
}
// Does not consult ReadNormUseEstimateConc. A caller that wants the estimate only while its switch
// is on has to read both.
r_t ANYAPP_BRIDGE_ReadNormEstimateConc(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormEstimateConc(p_CompID);
}
r_t ANYAPP_BRIDGE_ReadNormTestConc(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormTestConc(p_CompID);
}
i_t ANYAPP_BRIDGE_ReadNormRefPeakNr(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormRefPeakNr(p_CompID);
}
r_t ANYAPP_BRIDGE_ReadNormRefPeakConcPerc(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadNormRefPeakConcPerc(p_CompID);
}
i_t ANYAPP_BRIDGE_ReadGroupNr(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadGroupNr(p_CompID);
}
// The operation behind this one has no "Norm" in its name, so a search for the full bridge name
// does not find it. The same holds for the matching writer.
bool ANYAPP_BRIDGE_ReadNormExcludeFromC6Summation(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_ReadExcludeFromC6Summation(p_CompID);
}
// The bool from the operation is all the caller learns about the outcome. The trace entry is
// written beforehand and holds neither the value nor the result, so an accepted and a refused
// write look alike in the trace.
bool ANYAPP_BRIDGE_WriteNormTotalComponents(i_t p_iValue) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormTotalComponents(p_iValue);
}
bool ANYAPP_BRIDGE_WriteNormUseBridgeComp(i_t p_iActivate) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormUseBridgeComp(p_iActivate);
}
bool ANYAPP_BRIDGE_WriteChannelC6(i_t p_Channel) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteChannelC6(p_Channel);
}
bool ANYAPP_BRIDGE_WritePeakNrC6(i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WritePeakNrC6(p_CompID);
}
// This writer and the ratio writer below it return nothing, unlike the other writers. A caller
// that needs confirmation can read the setting back with ReadC6PlusSplit.
void ANYAPP_BRIDGE_WriteC6PlusSplit(SYS_ON_OFF_t p_On_Off) {
  trace(__func__);
  ANYAPP_NRM_MET_op_WriteC6PlusSplit(p_On_Off);
}
// Keep the component first: i_t and r_t convert into each other silently. A call with (0.4, 2)
// would compile and pass component 0 with a ratio of 2.0.
void ANYAPP_BRIDGE_WriteC6PlusSplitRatio(i_t p_Component, r_t p_Ratio) {
  trace(__func__);
  ANYAPP_NRM_MET_op_WriteC6PlusSplitRatio(p_Component, p_Ratio);
}
bool ANYAPP_BRIDGE_WriteDCSSyncTime(i_t p_iValue) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteDCSSyncTime(p_iValue);
}
bool ANYAPP_BRIDGE_WriteNormChannel(i_t p_CompID, i_t p_iValue) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormChannel(p_CompID, p_iValue);
}
bool ANYAPP_BRIDGE_WriteNormPEKRPkTableNr(i_t p_CompID, i_t p_iValue) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormPEKRPkTableNr(p_CompID, p_iValue);
}
// One character is written per call, so a whole name takes a call for each position. The value
// comes first here, while the other component writers put the component first and the value last.
// Character code 65 at index 2 of component 5 is (65, 2, 5), and all three parameters are i_t, so
// a wrong order still compiles.
bool ANYAPP_BRIDGE_WriteNormPeakName(i_t p_Char, i_t p_CharIndex, i_t p_CompID) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormPeakName(p_Char, p_CharIndex, p_CompID);
}
bool ANYAPP_BRIDGE_WriteNormBridgeCompNr(i_t p_CompID, i_t p_iValue) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormBridgeCompNr(p_CompID, p_iValue);
}
bool ANYAPP_BRIDGE_WriteNormIgnoreComp(i_t p_CompID, i_t p_iIgnore) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormIgnoreComp(p_CompID, p_iIgnore);
}
// Passes on the switch only; the concentration goes through WriteNormEstimateConc. These are two
// independent calls with a result each, so one can succeed while the other fails, and a reader in
// between can see the new switch with the old concentration.
bool ANYAPP_BRIDGE_WriteNormUseEstimateConc(i_t p_CompID, i_t p_iActivate) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormUseEstimateConc(p_CompID, p_iActivate);
}
bool ANYAPP_BRIDGE_WriteNormEstimateConc(i_t p_CompID, r_t p_rValue) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormEstimateConc(p_CompID, p_rValue);
}
bool ANYAPP_BRIDGE_WriteNormTestConc(i_t p_CompID, r_t p_rValue) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormTestConc(p_CompID, p_rValue);
}
bool ANYAPP_BRIDGE_WriteNormRefPeakConcPerc(i_t p_CompID, r_t p_rValue) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormRefPeakConcPerc(p_CompID, p_rValue);
}
bool ANYAPP_BRIDGE_WriteNormRefPeakNr(i_t p_CompID, i_t p_iValue) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteNormRefPeakNr(p_CompID, p_iValue);
}
bool ANYAPP_BRIDGE_WriteGroupNr(i_t p_CompID, i_t p_iValue) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteGroupNr(p_CompID, p_iValue);
}
bool ANYAPP_BRIDGE_WriteNormExcludeFromC6Summation(i_t p_CompID, bool p_bValue) {
  trace(__func__);
  return ANYAPP_NRM_MET_op_WriteExcludeFromC6Summation(p_CompID, p_bValue);
}
// From here to ReadRetention the key is a peak number, not a component number, and the calls go to
// the peak results instead of the method data. The trace leaves the number out, so reads of peak 1
// and peak 2 produce the same entry.
r_t ANYAPP_BRIDGE_ReadArea(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadArea(p_Peak);
}
i_t ANYAPP_BRIDGE_ReadBridgeCompNr(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadBridgeCompNr(p_Peak);
}
i_t ANYAPP_BRIDGE_ReadChannel(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadChannel(p_Peak);
}
i_t ANYAPP_BRIDGE_ReadCompIgnored(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadCompIgnored(p_Peak);
}
i_t ANYAPP_BRIDGE_ReadCompIndexMet(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadCompIndexMet(p_Peak);
}
r_t ANYAPP_BRIDGE_ReadCurrentRF(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadCurrentRF(p_Peak);
}
r_t ANYAPP_BRIDGE_ReadFieldCalibFactor(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadFieldCalibFactor(p_Peak);
}
// Easily confused with ReadGroupNr. ReadGroupNumber(3) asks the peak results about peak 3, while
// ReadGroupNr(3) asks the method data about component 3.
i_t ANYAPP_BRIDGE_ReadGroupNumber(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadGroupNumber(p_Peak);
}
r_t ANYAPP_BRIDGE_ReadHeight(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadHeight(p_Peak);
}
i_t ANYAPP_BRIDGE_ReadPEKRPkTableNr(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadPEKRPkTableNr(p_Peak);
}
r_t ANYAPP_BRIDGE_ReadInitialRF(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadInitialRF(p_Peak);
}
i_t ANYAPP_BRIDGE_ReadIsEstimateConc(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadIsEstimateConc(p_Peak);
}
r_t ANYAPP_BRIDGE_ReadNewRF(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadNewRF(p_Peak);
}
// Despite the "Norm" in its name this reads a peak result. The readers whose names start with
// ReadNorm further up go to the method data and take a component number.
r_t ANYAPP_BRIDGE_ReadNormConc(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadNormConc(p_Peak);
}
i_t ANYAPP_BRIDGE_ReadPeakName(i_t p_Peak, i_t p_Position) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadPeakName(p_Peak, p_Position);
}
r_t ANYAPP_BRIDGE_ReadRawConc(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadRawConc(p_Peak);
}
r_t ANYAPP_BRIDGE_ReadRetention(i_t p_Peak) {
  trace(__func__);
  return ANYAPP_PKRSLT_op_ReadRetention(p_Peak);
}
// Needs two keys, the channel and then the component, where ReadCompNormConc takes the component
// alone. Component 5 on channel 2 is (2, 5); with both as i_t, a swap goes unnoticed at compile
// time.
r_t ANYAPP_BRIDGE_ReadChanCompNormConc(i_t p_Chan, i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadChanCompNormConc(p_Chan, p_CompNr);
}
r_t ANYAPP_BRIDGE_ReadChanCompRawConc(i_t p_Chan, i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadChanCompRawConc(p_Chan, p_CompNr);
}
// From here to ReadCompGPM the single key is a component number. ReadCompArea(3) and ReadArea(3)
// therefore ask different result sets, and the same number need not mean the same substance.
r_t ANYAPP_BRIDGE_ReadCompArea(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompArea(p_CompNr);
}
r_t ANYAPP_BRIDGE_ReadCompCurrentRF(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompCurrentRF(p_CompNr);
}
r_t ANYAPP_BRIDGE_ReadCompFieldCalibFactor(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompFieldCalibFactor(p_CompNr);
}
r_t ANYAPP_BRIDGE_ReadCompHeight(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompHeight(p_CompNr);
}
r_t ANYAPP_BRIDGE_ReadCompInitialRF(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompInitialRF(p_CompNr);
}
r_t ANYAPP_BRIDGE_ReadCompNewRF(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompNewRF(p_CompNr);
}
r_t ANYAPP_BRIDGE_ReadCompNormConc(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompNormConc(p_CompNr);
}
i_t ANYAPP_BRIDGE_ReadCompPeakNr(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompPeakNr(p_CompNr);
}
r_t ANYAPP_BRIDGE_ReadCompRawConc(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompRawConc(p_CompNr);
}
r_t ANYAPP_BRIDGE_ReadCompRetention(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompRetention(p_CompNr);
}
r_t ANYAPP_BRIDGE_ReadCompWeightPercentage(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompWeightPercentage(p_CompNr);
}
r_t ANYAPP_BRIDGE_ReadCompGPM(i_t p_CompNr) {
  trace(__func__);
  return ANYAPP_COMPRSLT_op_ReadCompGPM(p_CompNr);
}
// The remaining readers go to the sample results. Those without a parameter ask for one value of
// the sample; the others take an index or a channel, which is forwarded as it stands.
i_t ANYAPP_BRIDGE_ReadAnalysisCounter() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadAnalysisCounter();
}
i_t ANYAPP_BRIDGE_ReadTotalPeaks() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadTotalPeaks();
}
i_t ANYAPP_BRIDGE_ReadUnknownPeaks() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadUnknownPeaks();
}
r_t ANYAPP_BRIDGE_ReadBridge1Factor() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadBridge1Factor();
}
r_t ANYAPP_BRIDGE_ReadBridge2Factor() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadBridge2Factor();
}
r_t ANYAPP_BRIDGE_ReadSumAreas() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadSumAreas();
}
r_t ANYAPP_BRIDGE_ReadSumEstimates() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadSumEstimates();
}
r_t ANYAPP_BRIDGE_ReadSumUnnormConc() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadSumUnnormConc();
}
r_t ANYAPP_BRIDGE_ReadGroupESTD(i_t p_Index) {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadGroupESTD(p_Index);
}
r_t ANYAPP_BRIDGE_ReadGroupNorm(i_t p_Index) {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadGroupNorm(p_Index);
}
// Returns the run type enumeration, the type the C6+ summation tests against its analysis and
// verification values. Compare with those names instead of numbers.
SYS_RUN_TYPE_t ANYAPP_BRIDGE_ReadSampleType() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadSampleType();
}
i_t ANYAPP_BRIDGE_ReadCalibLevel() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadCalibLevel();
}
// A real bool, while ReadStreamOK and ReadIsStartupRun hand back an i_t that may carry more than
// two values.
bool ANYAPP_BRIDGE_ReadCalibIgnoreRun() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadCalibIgnoreRun();
}
i_t ANYAPP_BRIDGE_ReadStreamOK() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadStreamOK();
}
i_t ANYAPP_BRIDGE_ReadStreamPosition() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadStreamPosition();
}
// The injection time is delivered in six separate calls, from year to second. Nothing at this
// level ties them to the same run, so a caller that assembles a timestamp should complete all six
// before the results can change.
i_t ANYAPP_BRIDGE_ReadYearOfInjection() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadYearOfInjection();
}
i_t ANYAPP_BRIDGE_ReadMonthOfInjection() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadMonthOfInjection();
}
i_t ANYAPP_BRIDGE_ReadDayOfInjection() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadDayOfInjection();
}
i_t ANYAPP_BRIDGE_ReadHourOfInjection() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadHourOfInjection();
}
i_t ANYAPP_BRIDGE_ReadMinuteOfInjection() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadMinuteOfInjection();
}
i_t ANYAPP_BRIDGE_ReadSecondOfInjection() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadSecondOfInjection();
}
i_t ANYAPP_BRIDGE_ReadIsStartupRun() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadIsStartupRun();
}
i_t ANYAPP_BRIDGE_ReadOverallAlarmStatus() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadOverallAlarmStatus();
}
// Looks up one entry by index, while ReadOverallAlarmStatus gives the summary without one. The
// verification pair below is built the same way.
i_t ANYAPP_BRIDGE_ReadAlarmIndex(i_t p_Index) {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadAlarmIndex(p_Index);
}
i_t ANYAPP_BRIDGE_ReadOverallVerfStatus() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadOverallVerfStatus();
}
i_t ANYAPP_BRIDGE_ReadVerfIndex(i_t p_Index) {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadVerfIndex(p_Index);
}
i_t ANYAPP_BRIDGE_ReadDIStatus(i_t p_Chan) {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadDIStatus(p_Chan);
}
// This and the three readers after it accept the same kind of channel argument but ask four
// different operations, so a raw value is not converted here into a computed one.
r_t ANYAPP_BRIDGE_ReadComputedAnalogOutSignal(i_t p_Chan) {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadComputedAnalogOutSignal(p_Chan);
}
r_t ANYAPP_BRIDGE_ReadRawAnalogInput(i_t p_Chan) {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadRawAnalogInput(p_Chan);
}
r_t ANYAPP_BRIDGE_ReadComputedAnalogInput(i_t p_Chan) {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadComputedAnalogInput(p_Chan);
}
r_t ANYAPP_BRIDGE_ReadSamplingComputedSignal(i_t p_Chan) {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadSamplingComputedSignal(p_Chan);
}
// Each of the three availability queries has an operation of its own, so the answer to one should
// not be taken for another. The wrappers neither wait for data nor reset anything themselves.
i_t ANYAPP_BRIDGE_ReadDataAvailable() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadDataAvailable();
}
i_t ANYAPP_BRIDGE_ReadSyncDataAvailable() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable();
}
i_t ANYAPP_BRIDGE_ReadSyncDataAvailable2() {
  trace(__func__);
  return ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable2();
}
