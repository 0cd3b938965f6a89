// Doubles of what the sample-results report reads besides its records (the application domain's
// readers and the integrator's result peaks), which AnalyzerCore has for real; only tests link them.
// Per-call answers ("GetPeakArea(1,2)") come before an operation's answer.
#include "Answer.h"
#include "ApplicationServices.h"
#include "IntegratorServices.h"

using doubles::answerPerCall;

// The six date and time parts fall back to -1, which is no valid month, day, hour, minute or
// second, so an unset injection time cannot pass for a real one.
int ANYAPP_BRIDGE_ReadYearOfInjection() { return answerPerCall<int>(__func__, -1); }
int ANYAPP_BRIDGE_ReadMonthOfInjection() { return answerPerCall<int>(__func__, -1); }
int ANYAPP_BRIDGE_ReadDayOfInjection() { return answerPerCall<int>(__func__, -1); }
int ANYAPP_BRIDGE_ReadHourOfInjection() { return answerPerCall<int>(__func__, -1); }
int ANYAPP_BRIDGE_ReadMinuteOfInjection() { return answerPerCall<int>(__func__, -1); }
int ANYAPP_BRIDGE_ReadSecondOfInjection() { return answerPerCall<int>(__func__, -1); }

// The name is pasted into the function name, so an entry X defines ANYAPP_BRIDGE_ReadX. __func__
// is resolved inside that function, which gives each generated double its own key.
#define REPORT_SOURCE_DOUBLE(NAME) \
  double ANYAPP_BRIDGE_Read##NAME() { return answerPerCall<double>(__func__, 0.0); }
// The list macro applies the macro above to its names, so a reader added to the list gets its
// double here without further code. SumAreas and SumUnnormConc are written out below; listing them
// too would define them twice.
ANYAPP_REPORT_ENERGY_READERS(REPORT_SOURCE_DOUBLE)
double ANYAPP_BRIDGE_ReadSumAreas() { return answerPerCall<double>(__func__, 0.0); }
double ANYAPP_BRIDGE_ReadSumUnnormConc() { return answerPerCall<double>(__func__, 0.0); }
// The component number is part of the per-call key, so a test can give components 1 and 2
// different values.
double ANYAPP_BRIDGE_ReadCompRetention(int p_CompNr) { return answerPerCall<double>(__func__, 0.0, p_CompNr); }
double ANYAPP_BRIDGE_ReadCompArea(int p_CompNr) { return answerPerCall<double>(__func__, 0.0, p_CompNr); }
double ANYAPP_BRIDGE_ReadCompNormConc(int p_CompNr) { return answerPerCall<double>(__func__, 0.0, p_CompNr); }
double ANYAPP_BRIDGE_ReadCompInitialRF(int p_CompNr) { return answerPerCall<double>(__func__, 0.0, p_CompNr); }
double ANYAPP_BRIDGE_ReadCompCurrentRF(int p_CompNr) { return answerPerCall<double>(__func__, 0.0, p_CompNr); }
double ANYAPP_BRIDGE_ReadCompNewRF(int p_CompNr) { return answerPerCall<double>(__func__, 0.0, p_CompNr); }
double ANYAPP_BRIDGE_ReadCompFieldCalibFactor(int p_CompNr) { return answerPerCall<double>(__func__, 0.0, p_CompNr); }
// Falls back to 0, while the table and channel lookups below fall back to -1.
int ANYAPP_BRIDGE_ReadCompPeakNr(int p_CompNr) { return answerPerCall<int>(__func__, 0, p_CompNr); }
int ANYAPP_BRIDGE_ReadPEKRPkTableNr(int p_Peak) { return answerPerCall<int>(__func__, -1, p_Peak); }
int ANYAPP_BRIDGE_ReadChannel(int p_Peak) { return answerPerCall<int>(__func__, -1, p_Peak); }
int ANYAPP_BRIDGE_ReadCalibLevel() { return answerPerCall<int>(__func__, 0); }
#undef REPORT_SOURCE_DOUBLE

// With the fallback of -1, a loop that counts up from 0 or 1 to this number does not run.
int GetNumberPeakResults(int channel) { return answerPerCall<int>(__func__, -1, channel); }
// The fallback of -1 is neither 0 nor 1, and code that tests for nonzero would take it as yes.
int GetPeakIdentifiedYesNo(int channel, int entryNumber) { return answerPerCall<int>(__func__, -1, channel, entryNumber); }
int GetResultsPeakIDTableIndex(int channel, int entryNumber) {
  return answerPerCall<int>(__func__, -1, channel, entryNumber);
}
double GetPeakResultRetentionTime(int channel, int entryNumber) {
  return answerPerCall<double>(__func__, -1.0, channel, entryNumber);
}
// The channel comes first in the key and the entry second, so swapped arguments look up a
// different answer.
double GetPeakArea(int channel, int entryNumber) { return answerPerCall<double>(__func__, -1.0, channel, entryNumber); }
double GetPeakHeight(int channel, int entryNumber) { return answerPerCall<double>(__func__, -1.0, channel, entryNumber); }
double GetPeakCalculatedAmount(int channel, int entryNumber) {
  return answerPerCall<double>(__func__, -1.0, channel, entryNumber);
}
double GetNewRF(int channel, int entryNumber) { return answerPerCall<double>(__func__, -1.0, channel, entryNumber); }
int GetGOSTCalibrationRunCycle() { return answerPerCall<int>(__func__, 0); }
