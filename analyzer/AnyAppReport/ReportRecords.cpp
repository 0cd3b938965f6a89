// The report records and their setters. The setters run on the model thread under the data lock;
// an index outside its array is ignored, so a bad index never writes past a record.
#include <cstring>

#include "AnyAppReport.h"
#include "RunEndWake.h"

// Keeps the last values the model reported, in global records that the report is later built from.
// Each setter stores one value and does nothing else, so a field holds its old value until it is
// set again or AnyAppReportReset clears everything. When a run's values are in place,
// AnyAppResultsWrite adds the calculation method and the energy-meter flag and wakes the write
// task, so it has to come after the setters of that run.
common_t anal;
em_t em;
peak_s Component[kReportPeaks];

// A plain int, like the flag below it, so it is read and written under the data lock;
// AnyAppResultsWriteFile passes both on while holding it.
int gCalcMethod = CALCMETHOD_ISO6976;
bool gbEnergyMeter = false;
// Atomic, so it can be tested without the data lock.
std::atomic<bool> gbTriggerAnyAppResultsWrite{false};

namespace {

// N is deduced from the array, so the limit follows the declaration in the header. Indexes count
// from 0: N itself is already dropped.
template <typename Elem, int N, typename T>
void storeAt(Elem (&array)[N], int i, T v) {
  if (i >= 0 && i < N) array[i] = static_cast<Elem>(v);
}

// The member pointer selects the field, which lets one bounds check serve all the per-peak
// setters.
template <typename Field, typename T>
void storePeak(Field peak_s::*field, int iPeak, T v) {
  if (iPeak >= 0 && iPeak < kReportPeaks) Component[iPeak].*field = v;
}

}  // namespace

// Zeroing bytes is right only while the records stay plain data; a std::string member would break
// it. Afterwards nCompIndexMet is 0, so peaks print as <Unknown>.
void AnyAppReportReset() {
  std::memset(&anal, 0, sizeof anal);
  std::memset(&em, 0, sizeof em);
  std::memset(Component, 0, sizeof Component);
  gCalcMethod = CALCMETHOD_ISO6976;
  gbEnergyMeter = false;
  gbTriggerAnyAppResultsWrite = false;
}

// Only requests the report: 0 means the request was made, not that a file was written.
unsigned long AnyAppResultsWrite(int CalcMethod, bool bEnergyMeter) {
  gCalcMethod = CalcMethod;
  gbEnergyMeter = bEnergyMeter;
  // Set after the two values and before the wake, so a task that sees the flag also sees the
  // method and flag belonging to it.
  gbTriggerAnyAppResultsWrite = true;
  runend::wakeWriteTask();
  return 0;
}

void WriteInstSerial(int nVal) { anal.nInstSerial = nVal; }
void WriteCabinetPressure(double rVal) { anal.dCabPressure = rVal; }
void WriteCabinetTemperature(int nVal) { anal.nCabTemperature = nVal; }
void WriteInstrumentError(int nVal) { anal.nInstError = nVal; }
void WriteAnyAppDisabled(bool nBool) { anal.bAnyAppDisabled = nBool; }
void WriteAnalysisCounter(int nVal) { anal.nAnalysisCounter = nVal; }
void WriteSampleType(int nVal) { anal.nSampleType = nVal; }
void WriteCalibLevel(int nVal) { anal.nCalLevel = nVal; }
void WriteCalibStatus(SYS_CALIBRATION_STATUS_t v) { anal.nCalibrationStatus = static_cast<int>(v); }
void WriteCalibMethod(SYS_CALIBRATION_METHOD_t v) { anal.nCalibrationMethod = static_cast<int>(v); }
void WriteCalibError(bool bCalibError) { anal.bPEKRCalibError = bCalibError; }
void WriteSamplingComputedSignal(int Channel, double rVal) { storeAt(anal.dSamplingComputedSignal, Channel, rVal); }
void WriteDIStatus(int Channel, int nVal) { storeAt(anal.nDIStatus, Channel, nVal); }
void WriteOverallVerfStatus(int nVal) { anal.nOverallVerfStatus = nVal; }
void WriteOverallAlarmStatus(int nVal) { anal.nOverallAlarmStatus = nVal; }
// nItem counts from 0, and item 0 is printed as alarm index 1.
void WriteAlarmIndexed(int nItem, bool bError) { storeAt(anal.bAlarmItemStatus, nItem, bError); }
void WriteStreamOK(int nVal) { anal.nStreamOK = nVal; }
void WriteCompIndexMet(int iPeak, int nVal) { storePeak(&peak_s::nCompIndexMet, iPeak, nVal); }
// Stores one character per call, keeping the low byte: 0x141 is stored as 0x41. The rest of the
// name stays as it was, so a shorter name must be followed by a 0 or the tail of the old one is
// printed.
void WritePeakName(int iPeak, int nPos, int nVal) {
  if (iPeak >= 0 && iPeak < kReportPeaks && nPos >= 0 && nPos < kReportPeakNameSize) {
    Component[iPeak].pkname[nPos] = static_cast<char>(nVal & 0xFF);
  }
}
void WriteChannel(int iPeak, int nVal) { storePeak(&peak_s::nChannel, iPeak, nVal); }
void WriteRetention(int iPeak, double rVal) { storePeak(&peak_s::dRetention, iPeak, rVal); }
void WriteArea(int iPeak, double rVal) { storePeak(&peak_s::dArea, iPeak, rVal); }
void WriteHeight(int iPeak, double rVal) { storePeak(&peak_s::dHeight, iPeak, rVal); }
void WriteRawConc(int iPeak, double rVal) { storePeak(&peak_s::dESTD, iPeak, rVal); }
void WriteNormConc(int iPeak, double rVal) { storePeak(&peak_s::dNormConc, iPeak, rVal); }
void WriteNewRF(int iPeak, double rVal) { storePeak(&peak_s::dNewRF, iPeak, rVal); }
void WriteCurrentRF(int iPeak, double rVal) { storePeak(&peak_s::dCurrentRF, iPeak, rVal); }
void WriteInitialRF(int iPeak, double rVal) { storePeak(&peak_s::dInitialRF, iPeak, rVal); }
void WriteFieldCalibFactor(int iPeak, double rVal) { storePeak(&peak_s::dFieldCalibFactor, iPeak, rVal); }
// Stored unchecked; getComponentTable limits it to the size of Component.
void WriteTotalPeaks(int nVal) { anal.nTotalPeaks = nVal; }
void WriteSumAreas(double rVal) { anal.dSumAreas = rVal; }
void WriteSumUnnormConc(double rVal) { anal.dSumUnnorm = rVal; }
void WriteBridge1Factor(double rVal) { anal.dBridge1Factor = rVal; }
// Despite its name, iPeak is a group index here, limited by the group array.
void WriteGroupESTD(int iPeak, double rVal) { storeAt(anal.dGroupESTD, iPeak, rVal); }
void WriteGroupNorm(int iPeak, double rVal) { storeAt(anal.dGroupNorm, iPeak, rVal); }
void WriteSumEstimates(double rVal) { anal.dSumEstim = rVal; }
void WriteUnknownPeaks(int nVal) { anal.nUnknownPeaks = nVal; }
void WriteIsStartupRun(int nVal) { anal.nStartupRun = nVal; }
void WriteActualstream(int nVal) { anal.nActStream = nVal; }
void WriteEMCompressibility(double rVal) { em.dCompressibility = rVal; }
void WriteEMMolarMass(double rVal) { em.dMolarMass = rVal; }
void WriteEMMolarRatio(double rVal) { em.dMolarMassRatio = rVal; }
void WriteEMWobbe(double rVal) { em.dWobbe = rVal; }
void WriteISOHs(double rVal) { em.dISOHs = rVal; }
void WriteISOHi(double rVal) { em.dISOHi = rVal; }
void WriteISOAbsDensity(double rVal) { em.dISOAbsDensity = rVal; }
void WriteISORelDensity(double rVal) { em.dISORelDensity = rVal; }
void WriteBTUHvAct(double rVal) { em.dBTUHvAct = rVal; }
void WriteBTUHvDry(double rVal) { em.dBTUHvDry = rVal; }
void WriteBTUHvWet(double rVal) { em.dBTUHvWet = rVal; }
void WriteBTUSG(double rVal) { em.dBTUSG = rVal; }
void WriteBTUDensitylbft3(double rVal) { em.dBTUDensitylbft3 = rVal; }
void WriteBTUSpecVolume(double rVal) { em.dBTUSpecVolume = rVal; }
void WriteStream(int nVal) { anal.nStreamPos = nVal; }
// The three unit codes are stored as given; isoUnit, gpaVolumeUnit and gpaMassUnit deal with
// values outside their ranges.
void WriteCalorificUnits(int nCalUnit) { em.nCalUnit = nCalUnit; }
void WriteCalorificUnits_BTU(int nCalUnit) { em.nCalUnit_gpa = nCalUnit; }
void WriteCalorificUnits_BTU_MASS(int nCalUnit) { em.nCalUnit_gpa_mass = nCalUnit; }
