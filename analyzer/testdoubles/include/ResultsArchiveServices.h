#pragma once
// Services of the results archive and report code: the error log, file transfer (FTP, USB disk),
// the customer archive, and the in-memory records of the sample-results report.
#include <atomic>
#include <cstdint>

#include "SYS_Enums.h"

// Queues errornr for the error log; the data-stream write task appends an entry for every queued
// number at its next pass, in the order they were reported; 0.
int ERRORLogError(int errornr);

// Run-end file work done by the data-stream write task: the error log's pending entry, the request
// to delete the error log, and the FTP and USB copies (each acts only when its export is switched on).
extern std::atomic<bool> gbTriggerErrorReportWrite;
extern std::atomic<bool> gbRequestToRemoveErrorLogFile;
// 0, or the status of the first entry that could not be written.
unsigned long ERRORReportWriteFile();
void ERRORClearLogFile();
void ActivateFTPClientTrigger();
void ActivateUSBDiskTrigger();

void FTPClientInit();
void USBDiskInit();
void FerrimontAPIInit();
void SetFTPTriggerRequest();
void SetUSBTriggerRequest();
// types: 1 chromatogram, 2 sample report, 3 error log, -1 all, 0 as configured.
void ActivateFTPClientTriggerForced(long types);
void ActivateUSBDiskTriggerForced(long types);
// 1 while an FTP transfer runs.
unsigned long GetFTPClientState();
// 0 or the error of the last FTP transfer.
unsigned long GetFTPClientResult();
// Archive record of one parameter change (old and new value, both forms); 0 or the archive's code.
std::uint32_t AddNewGenParamChangeRecToBuffer(unsigned long method, unsigned long channel, unsigned long step,
                                              unsigned long parameter, double oldReal, long oldInteger,
                                              double newReal, long newInteger);

// Sizes of the report records' arrays.
constexpr int kReportPeaks = 100;
constexpr int kReportPeakNameSize = 21;
constexpr int kReportComputedSignals = 6;
constexpr int kReportDigitalInputs = 8;
constexpr int kReportAlarmItems = 38;
constexpr int kReportGroups = 10;

// The sample-wide record of the sample-results report.
struct common_t {
  int nInstSerial;
  double dCabPressure;
  int nCabTemperature;
  int nInstError;
  bool bAnyAppDisabled;
  int nAnalysisCounter;
  int nSampleType;
  int nCalLevel;
  int nCalibrationStatus;
  int nCalibrationMethod;
  bool bPEKRCalibError;
  double dSamplingComputedSignal[kReportComputedSignals];
  int nDIStatus[kReportDigitalInputs];
  int nOverallVerfStatus;
  int nOverallAlarmStatus;
  bool bAlarmItemStatus[kReportAlarmItems];
  int nStreamOK;
  int nTotalPeaks;
  double dSumAreas;
  double dSumUnnorm;
  double dBridge1Factor;
  double dGroupESTD[kReportGroups];
  double dGroupNorm[kReportGroups];
  double dSumEstim;
  int nUnknownPeaks;
  int nStartupRun;
  int nActStream;
  int nStreamPos;
};

// The energy-meter record.
struct em_t {
  double dCompressibility;
  double dMolarMass;
  double dMolarMassRatio;
  double dWobbe;
  double dISOHs;
  double dISOHi;
  double dISOAbsDensity;
  double dISORelDensity;
  double dBTUHvAct;
  double dBTUHvDry;
  double dBTUHvWet;
  double dBTUSG;
  double dBTUDensitylbft3;
  double dBTUSpecVolume;
  int nCalUnit;
  int nCalUnit_gpa;
  int nCalUnit_gpa_mass;
};

// One reported peak.
struct peak_s {
  int nCompIndexMet;
  char pkname[kReportPeakNameSize];
  int nChannel;
  double dRetention;
  double dArea;
  double dHeight;
  double dESTD;
  double dNormConc;
  double dNewRF;
  double dCurrentRF;
  double dInitialRF;
  double dFieldCalibFactor;
};

// Written by the model thread (data lock held); readers on other threads copy them under the data lock.
extern common_t anal;
extern em_t em;
extern peak_s Component[kReportPeaks];

// Stores the energy-meter method and whether its block is printed, and asks the data-stream write
// task to write the report file at its next pass; 0.
unsigned long AnyAppResultsWrite(int CalcMethod, bool bEnergyMeter);

// Raised by AnyAppResultsWrite, served and cleared by the data-stream write task.
extern std::atomic<bool> gbTriggerAnyAppResultsWrite;
// Writes SAMPRSLT.TXT from the records; 0 or the status of the failed step (data-stream write task only).
unsigned long AnyAppResultsWriteFile();
// Parameter 2297: bit i-1 set for every alarm index i of 1-16 in alarm while alarms are switched on; 0.
unsigned long ReadAlarmStatus(long& aStatus);

// Setters of the report records: each stores its value into one field.
void WriteInstSerial(int nVal);
void WriteCabinetPressure(double rVal);
void WriteCabinetTemperature(int nVal);
void WriteInstrumentError(int nVal);
void WriteAnyAppDisabled(bool nBool);
void WriteAnalysisCounter(int nVal);
void WriteSampleType(int nVal);
void WriteCalibLevel(int nVal);
void WriteCalibStatus(SYS_CALIBRATION_STATUS_t nCalibrationStatus);
void WriteCalibMethod(SYS_CALIBRATION_METHOD_t nCalibrationMethod);
void WriteCalibError(bool bCalibError);
void WriteSamplingComputedSignal(int Channel, double rVal);
void WriteDIStatus(int Channel, int nVal);
void WriteOverallVerfStatus(int nVal);
void WriteOverallAlarmStatus(int nVal);
void WriteAlarmIndexed(int nItem, bool bError);
void WriteStreamOK(int nVal);
void WriteCompIndexMet(int iPeak, int nVal);
// Character nPos of the peak name: the low byte of nVal.
void WritePeakName(int iPeak, int nPos, int nVal);
void WriteChannel(int iPeak, int nVal);
void WriteRetention(int iPeak, double rVal);
void WriteArea(int iPeak, double rVal);
void WriteHeight(int iPeak, double rVal);
void WriteRawConc(int iPeak, double rVal);
void WriteNormConc(int iPeak, double rVal);
void WriteNewRF(int iPeak, double rVal);
void WriteCurrentRF(int iPeak, double rVal);
void WriteInitialRF(int iPeak, double rVal);
void WriteFieldCalibFactor(int iPeak, double rVal);
void WriteTotalPeaks(int nVal);
void WriteSumAreas(double rVal);
void WriteSumUnnormConc(double rVal);
void WriteBridge1Factor(double rVal);
void WriteGroupESTD(int iPeak, double rVal);
void WriteGroupNorm(int iPeak, double rVal);
void WriteSumEstimates(double rVal);
void WriteUnknownPeaks(int nVal);
void WriteIsStartupRun(int nVal);
void WriteActualstream(int nVal);
void WriteEMCompressibility(double rVal);
void WriteEMMolarMass(double rVal);
void WriteEMMolarRatio(double rVal);
void WriteEMWobbe(double rVal);
void WriteISOHs(double rVal);
void WriteISOHi(double rVal);
void WriteISOAbsDensity(double rVal);
void WriteISORelDensity(double rVal);
void WriteBTUHvAct(double rVal);
void WriteBTUHvDry(double rVal);
void WriteBTUHvWet(double rVal);
void WriteBTUSG(double rVal);
void WriteBTUDensitylbft3(double rVal);
void WriteBTUSpecVolume(double rVal);
void WriteStream(int nVal);
void WriteCalorificUnits(int nCalUnit);
void WriteCalorificUnits_BTU(int nCalUnit);
void WriteCalorificUnits_BTU_MASS(int nCalUnit);
