#pragma once
// Quantities of identified peaks, and the calibration of every peak-table entry: level samples,
// least-squares curves, RF checks, field factors, the GOST method and the maintenance commands.
// Everything persistent goes through the accessors; run values land in the channel's results.
// Run-time operations run on the integrator task; maintenance ones under the caller's data lock.

namespace pekr {
class Curve;
}

// ---- Run time (channel 1-4) -------------------------------------------------------------------------
void CalculatePEKRResults(int channel);
// Calibration at level 1-7.
void CalculateLeastSquareCoefs(int channel, int level, int RFCalcType, int TotalReplicates, int CurrentReplicate);
// The deviation pre-check of a level 1-7 calibration; true when a peak failed. Stores nothing.
bool LeastSquareCoefsFailed(int channel, int level, int RFCalcType, int TotalReplicates, int CurrentReplicate);
// Level 8; false when a factor was rejected.
bool CalculateFieldCalibrationFactor(long aChannel, long aLevel, bool aTestOnly);
void TestRFCoefsGOST(int Channel, int RFCalcType, int GOSTCalibrationRunCycle, bool* bTestFailed);
void CalculateRFCoefsGOST(int Channel);

// ---- Supporting operations --------------------------------------------------------------------------
double getQuantityUsingCurve(long aChannel, long aMetPk, double aY);
double getQuantityUsingCurveAndSetUsedRF(long aChannel, long aMetPk, long aPeakNumber, double aY, double aRelativeRF);
double GetNearIdentifiedPeakRF(int channel, int peak, int peaks);
bool isFieldCalibrationFactorWithinLimits(double aCalibFactor);
// Levels 1-7 whose quantity for the entry is above 0.
int GetNumberOfLevelsFilledIn(int lChannel, int lMetPk);

// ---- Maintenance ------------------------------------------------------------------------------------
bool clearAllCalibrationLevels(int channel);
// False for a level outside 1-8 or a channel without peak-table entries.
bool clearCalibrationLevel(int level, int channel);
bool clearCalibrationLevelPeak(int level, int channel, int peak);
// Sample 1..count of the entry; later samples move down. False (nothing changed) otherwise.
bool DeleteSample(int channel, int peak, int sampleNumber);
// Refits every entry of every channel from its stored samples.
void RecalcCalibrationCurve();
// Field factors of every entry back to 1.0 and level 8 cleared, on every channel.
void ResetAllRwPeaks();

// ---- Auxiliary --------------------------------------------------------------------------------------
void ConvertLinearCoef();
void DeleteAllFirstSamples();
// -1 without samples; else one point per level (response of its last sample, mean quantity).
long getCalibrationCurve(pekr::Curve& aCurve, long aChannel, long aPeakID);
// Smallest non-negative real root of aA x^3 + aB x^2 + aC x + aD; 0, or -1 when there is none.
long getResultFromCurve(double& aResult, double aA, double aB, double aC, double aD);
