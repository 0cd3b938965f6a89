// The application interface's operations that start a calculation and that the cycle calls.
#include "AnyAppDomain.h"
#include "AnyAppOperations.h"
#include "ApplicationInterfaceClasses.h"
#include "LocalClock.h"
#include "ReportBridge.h"
#include "RunControlServices.h"

namespace {

// Null when no configuration exists, so each caller tests the pointer before using it.
ANYAPP_CFG* configuration() { return static_cast<ANYAPP_CFG*>(ANYAPP_First(ANYAPP_CFG_CLASS)); }

// Event 1 to the normalisation result; one arriving while a cycle runs is kept until it is done.
void requestCalculation() {
  // Without a normalisation result there is nobody to receive the event, and the request is
  // dropped.
  if (ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt()) {
    Escher_SendEvent(Escher_NewxtUMLEvent(rslt, &ANYAPP_NORMRSLTevent1c));
  }
}

}  // namespace

// Stores the description of the run, then triggers the digital inputs and the calculation by
// events, so it returns without waiting for the results. With the application disabled it only
// does the bookkeeping and answers run control itself.
void ANYAPP_COMMAND_ANYAPP_op_Analyze(i_t p_CalibrationLevel, SYS_CALIBRATION_METHOD_t p_CalibrationMethod,
                                      SYS_CALIBRATION_STATUS_t p_CalibrationStatus, SYS_RUN_TYPE_t p_RunType,
                                      bool p_StreamOK, i_t p_ValvePosition) {
  ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
  const ANYAPP_CFG* cfg = configuration();
  // A missing configuration counts as enabled.
  if (cfg != nullptr && cfg->AnyAppDisabled) {
    if (void* window = ANYAPP_First(ANYAPP_SYNCDCS_CLASS)) {
      Escher_SendEvent(Escher_NewxtUMLEvent(window, &ANYAPP_SYNCDCSevent2c));
      Escher_SendEvent(Escher_NewxtUMLEvent(window, &ANYAPP_SYNCDCSevent1c));
    }
    // The counter runs from 1 to one below the wrap value: the increment that reaches the wrap
    // value puts it back to 1, not 0.
    if (rslt != nullptr && ++rslt->AnalysisCounter >= ANYAPP_ANALYSIS_COUNTER_WRAP) rslt->AnalysisCounter = 1;
    // No cycle is started on this path, so the completion has to be reported here or run control
    // would get no answer to this request. The sample description stays as it was.
    RUNMODE_BRIDGE_AnalysisCompleted(true);
    return;
  }
  if (ANYAPP_SAMP* samp = ANYAPP_Samp()) {
    // The level carries a flag: 100 or more marks a calibration run to be ignored. 102 is stored
    // as level 2 with the flag set, 2 as level 2 without it.
    samp->bIgnoreCalibRun = p_CalibrationLevel >= 100;
    samp->CalibLevel = samp->bIgnoreCalibRun ? p_CalibrationLevel - 100 : p_CalibrationLevel;
    samp->CalibMethod = p_CalibrationMethod;
    samp->CalibStatus = p_CalibrationStatus;
    samp->RunType = p_RunType;
    samp->StreamOK = p_StreamOK;
    samp->ValvePosition = p_ValvePosition;
    samp->AnalyzeState = SYS_ANALYSIS_STATE_ANALYZING_e;
    LocalTimeFields now;
    // If the clock cannot be read, the injection time keeps its earlier values.
    if (readLocalClock(now)) {
      samp->YearOfInjection = static_cast<i_t>(now.yr);
      samp->MonthOfInjection = static_cast<i_t>(now.mon);
      samp->DayOfInjection = static_cast<i_t>(now.day);
      samp->HourOfInjection = static_cast<i_t>(now.hrs);
      samp->MinuteOfInjection = static_cast<i_t>(now.min);
      samp->SecondOfInjection = static_cast<i_t>(now.sec);
    }
  }
  // The inputs are notified before the calculation is requested; the disabled path above returns
  // before reaching them.
  ANYAPP_ForEachInstance<ANYAPP_DI>(ANYAPP_DI_CLASS, [](ANYAPP_DI* di) {
    Escher_SendEvent(Escher_NewxtUMLEvent(di, &ANYAPP_DIevent1c));
  });
  requestCalculation();
}

// Repeats the calculation on the stored sample description: run type, calibration data, stream and
// injection time stay those of the last request, and the digital inputs get no event.
void ANYAPP_TESTBRG_op_ReAnalyze() {
  ANYAPP_SAMP* samp = ANYAPP_Samp();
  if (samp == nullptr) return;
  samp->AnalyzeState = SYS_ANALYSIS_STATE_REANALYZING_e;
  requestCalculation();
}

// May arrive before a sample exists, so it creates one on demand rather than losing the flag.
void ANYAPP_COMMAND_ANYAPP_op_AcceptTestSample(bool p_IsTestSample) {
  ANYAPP_SAMP* samp = ANYAPP_Samp();
  if (samp == nullptr) {
    samp = ANYAPP_Create<ANYAPP_SAMP>(ANYAPP_SAMP_CLASS);
    if (ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt()) {
      // The new sample takes over the result's ID and is linked to it in the same step, so both
      // sides of the relation agree.
      samp->ID = rslt->ID;
      rslt->SAMP_R30_Is_used_by = samp;
    }
  }
  samp->TestSample = p_IsTestSample;
}

void ANYAPP_INTBRG_op_DebugStoreAnyAppState(i_t p_Index) {
  if (ANYAPP_CFG* cfg = configuration()) cfg->DebugAnyAppState = p_Index;
}

// Relies on the ASCII distance of 32 between the cases: 'a' (97) becomes 65, 'A'. Digits, capitals
// and codes outside a to z come back unchanged.
i_t ANYAPP_INTBRG_op_UCase(i_t p_nChar) { return (p_nChar >= 'a' && p_nChar <= 'z') ? p_nChar - 32 : p_nChar; }

void ANYAPP_INTBRG_op_CreateAnyAppReport() {
  const ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
  if (rslt == nullptr) return;
  // Taken from the cycle's own description, not from the sample object, which a newer request may
  // already have overwritten.
  const ANYAPP_SampleDescription& sample = rslt->CycleSample;
  if (const ANYAPP_CFG* cfg = configuration()) REPSH_BRIDGE_WriteAnyAppDisabled(cfg->AnyAppDisabled);
  REPSH_BRIDGE_WriteAnalysisCounter(rslt->AnalysisCounter);
  REPSH_BRIDGE_WriteSampleType(sample.RunType);
  REPSH_BRIDGE_WriteCalibLevel(sample.CalibLevel);
  REPSH_BRIDGE_WriteCalibStatus(sample.CalibStatus);
  REPSH_BRIDGE_WriteCalibMethod(sample.CalibMethod);
  REPSH_BRIDGE_WriteCalibError(rslt->PEKRCalibAlarm);
  REPSH_BRIDGE_WriteStreamOK(sample.StreamOK ? 1 : 0);
  REPSH_BRIDGE_WriteStream(sample.ValvePosition);
  REPSH_BRIDGE_WriteTotalPeaks(rslt->TotalPeaks);
  REPSH_BRIDGE_WriteUnknownPeaks(rslt->UnknownPeaks);
  REPSH_BRIDGE_WriteSumAreas(rslt->SumAreas);
  REPSH_BRIDGE_WriteSumUnnormConc(rslt->SumUnnormConcs);
  REPSH_BRIDGE_WriteSumEstimates(rslt->SumEstimatedConcs);
  REPSH_BRIDGE_WriteBridge1Factor(rslt->CalcBridgeFactor1);
  REPSH_BRIDGE_WriteIsStartupRun(ANYAPP_SAMPRSLT_op_ReadIsStartupRun());
  REPSH_BRIDGE_WriteOverallVerfStatus(ANYAPP_SAMPRSLT_op_ReadOverallVerfStatus());
  REPSH_BRIDGE_WriteOverallAlarmStatus(ANYAPP_SAMPRSLT_op_ReadOverallAlarmStatus());
  // The readers count from 1 and the report from 0, hence the "- 1" here and in the loops below:
  // group 1 goes to slot 0, group 10 to slot 9.
  for (int g = 1; g <= 10; ++g) {
    REPSH_BRIDGE_WriteGroupESTD(g - 1, ANYAPP_SAMPRSLT_op_ReadGroupESTD(g));
    REPSH_BRIDGE_WriteGroupNorm(g - 1, ANYAPP_SAMPRSLT_op_ReadGroupNorm(g));
  }
  for (int chan = 1; chan <= 8; ++chan) REPSH_BRIDGE_WriteDIStatus(chan - 1, ANYAPP_SAMPRSLT_op_ReadDIStatus(chan));
  for (int chan = 1; chan <= 6; ++chan) {
    REPSH_BRIDGE_WriteSamplingComputedSignal(chan - 1, ANYAPP_SAMPRSLT_op_ReadSamplingComputedSignal(chan));
  }
  for (int alarm = 1; alarm <= 38; ++alarm) {
    // The reader gives a number and the report takes a truth value, so anything but 0 counts as an
    // alarm.
    REPSH_BRIDGE_WriteAlarmIndexed(alarm - 1, ANYAPP_SAMPRSLT_op_ReadAlarmIndex(alarm) != 0);
  }
  // Runs over the peaks of the result, so a run without peaks writes no peak entries.
  for (i_t peak = 1; peak <= rslt->TotalPeaks; ++peak) {
    const int i = peak - 1;
    REPSH_BRIDGE_WriteCompIndexMet(i, ANYAPP_PKRSLT_op_ReadCompIndexMet(peak));
    // Names are passed one character at a time over their full fixed length: character 1 of peak 3
    // goes to peak slot 2, position 0.
    for (int pos = 1; pos <= ANYAPP_NAME_LENGTH; ++pos) {
      REPSH_BRIDGE_WritePeakName(i, pos - 1, ANYAPP_PKRSLT_op_ReadPeakName(peak, pos));
    }
    REPSH_BRIDGE_WriteChannel(i, ANYAPP_PKRSLT_op_ReadChannel(peak));
    REPSH_BRIDGE_WriteRetention(i, ANYAPP_PKRSLT_op_ReadRetention(peak));
    REPSH_BRIDGE_WriteArea(i, ANYAPP_PKRSLT_op_ReadArea(peak));
    REPSH_BRIDGE_WriteHeight(i, ANYAPP_PKRSLT_op_ReadHeight(peak));
    REPSH_BRIDGE_WriteRawConc(i, ANYAPP_PKRSLT_op_ReadRawConc(peak));
    REPSH_BRIDGE_WriteNormConc(i, ANYAPP_PKRSLT_op_ReadNormConc(peak));
    REPSH_BRIDGE_WriteNewRF(i, ANYAPP_PKRSLT_op_ReadNewRF(peak));
    REPSH_BRIDGE_WriteCurrentRF(i, ANYAPP_PKRSLT_op_ReadCurrentRF(peak));
    REPSH_BRIDGE_WriteInitialRF(i, ANYAPP_PKRSLT_op_ReadInitialRF(peak));
    REPSH_BRIDGE_WriteFieldCalibFactor(i, ANYAPP_PKRSLT_op_ReadFieldCalibFactor(peak));
  }
}
