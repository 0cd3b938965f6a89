// The sample-results report's records and setters for the tests of what fills them (AnalyzerCore links
// the report itself): the setters store as the report does, so tests can read back what reached them;
// an index outside a record array is logged but never stored.
#include <cstring>

#include "Answer.h"
#include "ResultsArchiveServices.h"

using doubles::answer;
using doubles::note;

// The records are globals that keep their contents from one test to the next, so a test that
// checks for untouched fields needs resetStoredRecords first.
common_t anal;
em_t em;
peak_s Component[kReportPeaks];
// Starts false, and neither the setters nor resetStoredRecords change it; a test that sets it has
// to clear it again.
std::atomic<bool> gbTriggerAnyAppResultsWrite{false};

namespace doubles {
// Zeroes the bytes of the three records, which also leaves the peak names as empty strings. This
// is valid as long as the record types stay trivially copyable; a std::string member, for example,
// would be corrupted by it. Component is a true array here, so its sizeof covers all the peaks and
// not just a pointer.
void resetStoredRecords() {
  std::memset(&anal, 0, sizeof anal);
  std::memset(&em, 0, sizeof em);
  std::memset(Component, 0, sizeof Component);
}
}  // namespace doubles

namespace {
bool inRange(int index, int size) { return index >= 0 && index < size; }
// Turns a peak number into a record address, or null outside 0 to kReportPeaks - 1, so callers
// test the pointer and need no range check of their own.
peak_s* peak(int iPeak) { return inRange(iPeak, kReportPeaks) ? &Component[iPeak] : nullptr; }

// Each setter logs its call, then stores as the report code does.
template <typename Field, typename T>
void store(const char* name, Field& field, T v) {
  // The value is recorded in the type the setter received, before the assignment converts it to
  // the field's type.
  note(name, v);
  field = v;
}
template <typename Elem, int N, typename T>
void storeAt(const char* name, Elem (&array)[N], int i, T v) {
  // N is deduced from the array itself, so the bound follows the record when its size changes.
  // With ten elements, index 9 is stored while -1 and 10 end after this line.
  note(name, i, v);
  if (inRange(i, N)) array[i] = v;
}
template <typename Field, typename T>
void storePeak(const char* name, Field peak_s::*field, int iPeak, T v) {
  note(name, iPeak, v);
  // The pointer to member selects the field, which lets one helper serve the integer and the
  // floating-point fields of a peak.
  if (auto* p = peak(iPeak)) p->*field = v;
}
}  // namespace

unsigned long AnyAppResultsWrite(int CalcMethod, bool bEnergyMeter) {
  return answer<unsigned long>(__func__, 0, CalcMethod, bEnergyMeter);
}
unsigned long AnyAppResultsWriteFile() { return answer<unsigned long>(__func__, 0); }
unsigned long ReadAlarmStatus(long& aStatus) {
  // The set answer goes to the out-argument, while the return value is fixed at 0, so a test can
  // vary the alarm status but cannot make the read fail.
  aStatus = answer<long>(__func__, 0);
  return 0;
}

void WriteInstSerial(int nVal) { store(__func__, anal.nInstSerial, nVal); }
void WriteCabinetPressure(double rVal) { store(__func__, anal.dCabPressure, rVal); }
void WriteCabinetTemperature(int nVal) { store(__func__, anal.nCabTemperature, nVal); }
void WriteInstrumentError(int nVal) { store(__func__, anal.nInstError, nVal); }
void WriteAnyAppDisabled(bool nBool) { store(__func__, anal.bAnyAppDisabled, nBool); }
void WriteAnalysisCounter(int nVal) { store(__func__, anal.nAnalysisCounter, nVal); }
void WriteSampleType(int nVal) { store(__func__, anal.nSampleType, nVal); }
void WriteCalibLevel(int nVal) { store(__func__, anal.nCalLevel, nVal); }
// The cast comes before store, so the log and the record both hold the plain integer; the
// calibration method is handled alike.
void WriteCalibStatus(SYS_CALIBRATION_STATUS_t v) { store(__func__, anal.nCalibrationStatus, static_cast<int>(v)); }
void WriteCalibMethod(SYS_CALIBRATION_METHOD_t v) { store(__func__, anal.nCalibrationMethod, static_cast<int>(v)); }
void WriteCalibError(bool bCalibError) { store(__func__, anal.bPEKRCalibError, bCalibError); }
void WriteSamplingComputedSignal(int Channel, double rVal) {
  storeAt(__func__, anal.dSamplingComputedSignal, Channel, rVal);
}
void WriteDIStatus(int Channel, int nVal) { storeAt(__func__, anal.nDIStatus, Channel, nVal); }
void WriteOverallVerfStatus(int nVal) { store(__func__, anal.nOverallVerfStatus, nVal); }
void WriteOverallAlarmStatus(int nVal) { store(__func__, anal.nOverallAlarmStatus, nVal); }
void WriteAlarmIndexed(int nItem, bool bError) { storeAt(__func__, anal.bAlarmItemStatus, nItem, bError); }
void WriteStreamOK(int nVal) { store(__func__, anal.nStreamOK, nVal); }
void WriteCompIndexMet(int iPeak, int nVal) { storePeak(__func__, &peak_s::nCompIndexMet, iPeak, nVal); }
void WritePeakName(int iPeak, int nPos, int nVal) {
  // The full value is recorded, before the masking below.
  note(__func__, iPeak, nPos, nVal);
  // Peak and position must both be in range. The mask keeps the low byte: 321 (0x141) is recorded
  // as 321 but stored as 65, the letter A. No terminator is added, so the name ends at a zero the
  // caller writes or one left by the reset.
  if (auto* p = peak(iPeak); p && inRange(nPos, kReportPeakNameSize)) p->pkname[nPos] = static_cast<char>(nVal & 0xFF);
}
void WriteChannel(int iPeak, int nVal) { storePeak(__func__, &peak_s::nChannel, iPeak, nVal); }
void WriteRetention(int iPeak, double rVal) { storePeak(__func__, &peak_s::dRetention, iPeak, rVal); }
void WriteArea(int iPeak, double rVal) { storePeak(__func__, &peak_s::dArea, iPeak, rVal); }
void WriteHeight(int iPeak, double rVal) { storePeak(__func__, &peak_s::dHeight, iPeak, rVal); }
// The raw concentration lands in dESTD, so a test must read that field back.
void WriteRawConc(int iPeak, double rVal) { storePeak(__func__, &peak_s::dESTD, iPeak, rVal); }
void WriteNormConc(int iPeak, double rVal) { storePeak(__func__, &peak_s::dNormConc, iPeak, rVal); }
void WriteNewRF(int iPeak, double rVal) { storePeak(__func__, &peak_s::dNewRF, iPeak, rVal); }
void WriteCurrentRF(int iPeak, double rVal) { storePeak(__func__, &peak_s::dCurrentRF, iPeak, rVal); }
void WriteInitialRF(int iPeak, double rVal) { storePeak(__func__, &peak_s::dInitialRF, iPeak, rVal); }
void WriteFieldCalibFactor(int iPeak, double rVal) { storePeak(__func__, &peak_s::dFieldCalibFactor, iPeak, rVal); }
void WriteTotalPeaks(int nVal) { store(__func__, anal.nTotalPeaks, nVal); }
void WriteSumAreas(double rVal) { store(__func__, anal.dSumAreas, rVal); }
void WriteSumUnnormConc(double rVal) { store(__func__, anal.dSumUnnorm, rVal); }
void WriteBridge1Factor(double rVal) { store(__func__, anal.dBridge1Factor, rVal); }
// Despite the name iPeak, the bound is the length of dGroupESTD, not kReportPeaks; the same holds
// for dGroupNorm below.
void WriteGroupESTD(int iPeak, double rVal) { storeAt(__func__, anal.dGroupESTD, iPeak, rVal); }
void WriteGroupNorm(int iPeak, double rVal) { storeAt(__func__, anal.dGroupNorm, iPeak, rVal); }
void WriteSumEstimates(double rVal) { store(__func__, anal.dSumEstim, rVal); }
void WriteUnknownPeaks(int nVal) { store(__func__, anal.nUnknownPeaks, nVal); }
void WriteIsStartupRun(int nVal) { store(__func__, anal.nStartupRun, nVal); }
void WriteActualstream(int nVal) { store(__func__, anal.nActStream, nVal); }
// From here the values go to em instead of anal, with WriteStream further down as the exception.
void WriteEMCompressibility(double rVal) { store(__func__, em.dCompressibility, rVal); }
void WriteEMMolarMass(double rVal) { store(__func__, em.dMolarMass, rVal); }
void WriteEMMolarRatio(double rVal) { store(__func__, em.dMolarMassRatio, rVal); }
void WriteEMWobbe(double rVal) { store(__func__, em.dWobbe, rVal); }
void WriteISOHs(double rVal) { store(__func__, em.dISOHs, rVal); }
void WriteISOHi(double rVal) { store(__func__, em.dISOHi, rVal); }
void WriteISOAbsDensity(double rVal) { store(__func__, em.dISOAbsDensity, rVal); }
void WriteISORelDensity(double rVal) { store(__func__, em.dISORelDensity, rVal); }
void WriteBTUHvAct(double rVal) { store(__func__, em.dBTUHvAct, rVal); }
void WriteBTUHvDry(double rVal) { store(__func__, em.dBTUHvDry, rVal); }
void WriteBTUHvWet(double rVal) { store(__func__, em.dBTUHvWet, rVal); }
void WriteBTUSG(double rVal) { store(__func__, em.dBTUSG, rVal); }
void WriteBTUDensitylbft3(double rVal) { store(__func__, em.dBTUDensitylbft3, rVal); }
void WriteBTUSpecVolume(double rVal) { store(__func__, em.dBTUSpecVolume, rVal); }
// Fills nStreamPos, a different field from the nActStream that WriteActualstream fills, so the two
// can hold different streams.
void WriteStream(int nVal) { store(__func__, anal.nStreamPos, nVal); }
// The three unit setters fill three separate fields, so setting one leaves the other two as they
// were.
void WriteCalorificUnits(int nCalUnit) { store(__func__, em.nCalUnit, nCalUnit); }
void WriteCalorificUnits_BTU(int nCalUnit) { store(__func__, em.nCalUnit_gpa, nCalUnit); }
void WriteCalorificUnits_BTU_MASS(int nCalUnit) { store(__func__, em.nCalUnit_gpa_mass, nCalUnit); }
