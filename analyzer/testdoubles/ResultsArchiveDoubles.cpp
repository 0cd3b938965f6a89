// The report setters store into the records as the report code does, so tests can read back what
// reached them; an index outside a record array is logged but never stored.
#include <cstring>

#include "Answer.h"
#include "ResultsArchiveServices.h"

using doubles::answer;
using doubles::note;

common_t anal;
em_t em;
peak_s Component[kReportPeaks];

namespace doubles {
void resetStoredRecords() {
  std::memset(&anal, 0, sizeof anal);
  std::memset(&em, 0, sizeof em);
  std::memset(Component, 0, sizeof Component);
}
}  // namespace doubles

namespace {
bool inRange(int index, int size) { return index >= 0 && index < size; }
peak_s* peak(int iPeak) { return inRange(iPeak, kReportPeaks) ? &Component[iPeak] : nullptr; }
}  // namespace

int ERRORLogError(int errornr) { return answer<int>(__func__, 0, errornr); }
void FTPClientInit() { note(__func__); }
void USBDiskInit() { note(__func__); }
void FerrimontAPIInit() { note(__func__); }
void SetFTPTriggerRequest() { note(__func__); }
void SetUSBTriggerRequest() { note(__func__); }
void ActivateFTPClientTriggerForced(long types) { note(__func__, types); }
void ActivateUSBDiskTriggerForced(long types) { note(__func__, types); }
unsigned long GetFTPClientState() { return answer<unsigned long>(__func__, 0); }
unsigned long GetFTPClientResult() { return answer<unsigned long>(__func__, 0); }

unsigned long AnyAppResultsWrite(int CalcMethod, bool bEnergyMeter) {
  return answer<unsigned long>(__func__, 0, CalcMethod, bEnergyMeter);
}

void WriteInstSerial(int nVal) { note(__func__, nVal); anal.nInstSerial = nVal; }
void WriteCabinetPressure(double rVal) { note(__func__, rVal); anal.dCabPressure = rVal; }
void WriteCabinetTemperature(int nVal) { note(__func__, nVal); anal.nCabTemperature = nVal; }
void WriteInstrumentError(int nVal) { note(__func__, nVal); anal.nInstError = nVal; }
void WriteAnyAppDisabled(bool nBool) { note(__func__, nBool); anal.bAnyAppDisabled = nBool; }
void WriteAnalysisCounter(int nVal) { note(__func__, nVal); anal.nAnalysisCounter = nVal; }
void WriteSampleType(int nVal) { note(__func__, nVal); anal.nSampleType = nVal; }
void WriteCalibLevel(int nVal) { note(__func__, nVal); anal.nCalLevel = nVal; }
void WriteCalibStatus(SYS_CALIBRATION_STATUS_t v) {
  note(__func__, static_cast<int>(v));
  anal.nCalibrationStatus = static_cast<int>(v);
}
void WriteCalibMethod(SYS_CALIBRATION_METHOD_t v) {
  note(__func__, static_cast<int>(v));
  anal.nCalibrationMethod = static_cast<int>(v);
}
void WriteCalibError(bool bCalibError) { note(__func__, bCalibError); anal.bPEKRCalibError = bCalibError; }
void WriteSamplingComputedSignal(int Channel, double rVal) {
  note(__func__, Channel, rVal);
  if (inRange(Channel, kReportComputedSignals)) anal.dSamplingComputedSignal[Channel] = rVal;
}
void WriteDIStatus(int Channel, int nVal) {
  note(__func__, Channel, nVal);
  if (inRange(Channel, kReportDigitalInputs)) anal.nDIStatus[Channel] = nVal;
}
void WriteOverallVerfStatus(int nVal) { note(__func__, nVal); anal.nOverallVerfStatus = nVal; }
void WriteOverallAlarmStatus(int nVal) { note(__func__, nVal); anal.nOverallAlarmStatus = nVal; }
void WriteAlarmIndexed(int nItem, bool bError) {
  note(__func__, nItem, bError);
  if (inRange(nItem, kReportAlarmItems)) anal.bAlarmItemStatus[nItem] = bError;
}
void WriteStreamOK(int nVal) { note(__func__, nVal); anal.nStreamOK = nVal; }
void WriteCompIndexMet(int iPeak, int nVal) {
  note(__func__, iPeak, nVal);
  if (auto* p = peak(iPeak)) p->nCompIndexMet = nVal;
}
void WritePeakName(int iPeak, int nPos, int nVal) {
  note(__func__, iPeak, nPos, nVal);
  if (auto* p = peak(iPeak); p && inRange(nPos, kReportPeakNameSize)) p->pkname[nPos] = static_cast<char>(nVal & 0xFF);
}
void WriteChannel(int iPeak, int nVal) {
  note(__func__, iPeak, nVal);
  if (auto* p = peak(iPeak)) p->nChannel = nVal;
}
void WriteRetention(int iPeak, double rVal) {
  note(__func__, iPeak, rVal);
  if (auto* p = peak(iPeak)) p->dRetention = rVal;
}
void WriteArea(int iPeak, double rVal) {
  note(__func__, iPeak, rVal);
  if (auto* p = peak(iPeak)) p->dArea = rVal;
}
void WriteHeight(int iPeak, double rVal) {
  note(__func__, iPeak, rVal);
  if (auto* p = peak(iPeak)) p->dHeight = rVal;
}
void WriteRawConc(int iPeak, double rVal) {
  note(__func__, iPeak, rVal);
  if (auto* p = peak(iPeak)) p->dESTD = rVal;
}
void WriteNormConc(int iPeak, double rVal) {
  note(__func__, iPeak, rVal);
  if (auto* p = peak(iPeak)) p->dNormConc = rVal;
}
void WriteNewRF(int iPeak, double rVal) {
  note(__func__, iPeak, rVal);
  if (auto* p = peak(iPeak)) p->dNewRF = rVal;
}
void WriteCurrentRF(int iPeak, double rVal) {
  note(__func__, iPeak, rVal);
  if (auto* p = peak(iPeak)) p->dCurrentRF = rVal;
}
void WriteInitialRF(int iPeak, double rVal) {
  note(__func__, iPeak, rVal);
  if (auto* p = peak(iPeak)) p->dInitialRF = rVal;
}
void WriteFieldCalibFactor(int iPeak, double rVal) {
  note(__func__, iPeak, rVal);
  if (auto* p = peak(iPeak)) p->dFieldCalibFactor = rVal;
}
void WriteTotalPeaks(int nVal) { note(__func__, nVal); anal.nTotalPeaks = nVal; }
void WriteSumAreas(double rVal) { note(__func__, rVal); anal.dSumAreas = rVal; }
void WriteSumUnnormConc(double rVal) { note(__func__, rVal); anal.dSumUnnorm = rVal; }
void WriteBridge1Factor(double rVal) { note(__func__, rVal); anal.dBridge1Factor = rVal; }
void WriteGroupESTD(int iPeak, double rVal) {
  note(__func__, iPeak, rVal);
  if (inRange(iPeak, kReportGroups)) anal.dGroupESTD[iPeak] = rVal;
}
void WriteGroupNorm(int iPeak, double rVal) {
  note(__func__, iPeak, rVal);
  if (inRange(iPeak, kReportGroups)) anal.dGroupNorm[iPeak] = rVal;
}
void WriteSumEstimates(double rVal) { note(__func__, rVal); anal.dSumEstim = rVal; }
void WriteUnknownPeaks(int nVal) { note(__func__, nVal); anal.nUnknownPeaks = nVal; }
void WriteIsStartupRun(int nVal) { note(__func__, nVal); anal.nStartupRun = nVal; }
void WriteActualstream(int nVal) { note(__func__, nVal); anal.nActStream = nVal; }
void WriteEMCompressibility(double rVal) { note(__func__, rVal); em.dCompressibility = rVal; }
void WriteEMMolarMass(double rVal) { note(__func__, rVal); em.dMolarMass = rVal; }
void WriteEMMolarRatio(double rVal) { note(__func__, rVal); em.dMolarMassRatio = rVal; }
void WriteEMWobbe(double rVal) { note(__func__, rVal); em.dWobbe = rVal; }
void WriteISOHs(double rVal) { note(__func__, rVal); em.dISOHs = rVal; }
void WriteISOHi(double rVal) { note(__func__, rVal); em.dISOHi = rVal; }
void WriteISOAbsDensity(double rVal) { note(__func__, rVal); em.dISOAbsDensity = rVal; }
void WriteISORelDensity(double rVal) { note(__func__, rVal); em.dISORelDensity = rVal; }
void WriteBTUHvAct(double rVal) { note(__func__, rVal); em.dBTUHvAct = rVal; }
void WriteBTUHvDry(double rVal) { note(__func__, rVal); em.dBTUHvDry = rVal; }
void WriteBTUHvWet(double rVal) { note(__func__, rVal); em.dBTUHvWet = rVal; }
void WriteBTUSG(double rVal) { note(__func__, rVal); em.dBTUSG = rVal; }
void WriteBTUDensitylbft3(double rVal) { note(__func__, rVal); em.dBTUDensitylbft3 = rVal; }
void WriteBTUSpecVolume(double rVal) { note(__func__, rVal); em.dBTUSpecVolume = rVal; }
void WriteStream(int nVal) { note(__func__, nVal); anal.nStreamPos = nVal; }
void WriteCalorificUnits(int nCalUnit) { note(__func__, nCalUnit); em.nCalUnit = nCalUnit; }
void WriteCalorificUnits_BTU(int nCalUnit) { note(__func__, nCalUnit); em.nCalUnit_gpa = nCalUnit; }
void WriteCalorificUnits_BTU_MASS(int nCalUnit) { note(__func__, nCalUnit); em.nCalUnit_gpa_mass = nCalUnit; }
