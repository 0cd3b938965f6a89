// Doubles of what the archive's configuration snapshot reads from run control, the detector domain,
// the integrator's tables and the application's method settings. AnalyzerCore has all of them for
// real; only tests link these. Per-call answers ("Name(1,3)") come before the operation's.
#include "Answer.h"
#include "ApplicationServices.h"
#include "ChannelControlServices.h"
#include "IntegratorServices.h"
#include "RunControlServices.h"

using doubles::answerPerCall;

bool RUNMODE_BRIDGE_ReadStreamIsConfigured() { return answerPerCall<bool>(__func__, 0); }
int RUNMODE_BRIDGE_ReadDaysBetweenCalibrations() { return answerPerCall<int>(__func__, 0); }
SYS_YES_NO_t RUNMODE_BRIDGE_ReadRunCalibBeforeRunningTableYN() { return answerPerCall<SYS_YES_NO_t>(__func__, 0); }
int RUNMODE_BRIDGE_ReadNumberCalibrationSteps() { return answerPerCall<int>(__func__, 0); }
// The step is part of the key, so each calibration block can have its own type, as in
// RUNMODE_BRIDGE_ReadCalBlockRFCalcType(2).
SYS_RFCALCTYPE_t RUNMODE_BRIDGE_ReadCalBlockRFCalcType(int p_Step) {
  return answerPerCall<SYS_RFCALCTYPE_t>(__func__, 0, p_Step);
}
int RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(int p_Step) { return answerPerCall<int>(__func__, 0, p_Step); }
int RUNMODE_BRIDGE_ReadCalibrationHour() { return answerPerCall<int>(__func__, 0); }
int RUNMODE_BRIDGE_ReadCalibrationMinute() { return answerPerCall<int>(__func__, 0); }

bool TCD_BRIDGE_GetTempProtectionActivated(int p_Channel) { return answerPerCall<bool>(__func__, 0, p_Channel); }

// Falls back to -1, which cannot be confused with a window of 0 percent, so an unprepared entry
// shows.
int GetWindowPercentagePart(int channel, int entryNumber) { return answerPerCall<int>(__func__, -1, channel, entryNumber); }
// The key runs channel, entry, level: GetLevelQuantity(1,3,2) is level 2 of entry 3 on channel 1.
double GetLevelQuantity(int channel, int entryNumber, int level) {
  return answerPerCall<double>(__func__, -1.0, channel, entryNumber, level);
}
// Unlike the quantities above, an unprepared factor reads as 0.0 and not as -1.0.
double GetInitialRF(int channel, int peaknr) { return answerPerCall<double>(__func__, 0.0, channel, peaknr); }
int GetCalibrationMethod() { return answerPerCall<int>(__func__, 0); }

// Both flags, ignore and use-estimate, fall back to 0, while the estimate itself falls back to
// -1.0; a test of estimates has to prepare the flag and the value.
int ANYAPP_BRIDGE_ReadNormIgnoreComp(int p_CompID) { return answerPerCall<int>(__func__, 0, p_CompID); }
int ANYAPP_BRIDGE_ReadNormUseEstimateConc(int p_CompID) { return answerPerCall<int>(__func__, 0, p_CompID); }
double ANYAPP_BRIDGE_ReadNormEstimateConc(int p_CompID) { return answerPerCall<double>(__func__, -1.0, p_CompID); }
// The name is pasted into the function's own name, and __func__ then yields the full result:
// ISO_Hs is prepared as ANYAPP_BRIDGE_ReadISO_Hs(3) for component 3, not as ISO_Hs.
#define COMPONENT_CONSTANT(NAME) \
  double ANYAPP_BRIDGE_Read##NAME(int p_CompID) { return answerPerCall<double>(__func__, -1.0, p_CompID); }
// An added constant needs a line here, before the #undef, and a name that matches its declaration
// after ANYAPP_BRIDGE_Read.
COMPONENT_CONSTANT(ISO_Hs)
COMPONENT_CONSTANT(ISO_Hi)
COMPONENT_CONSTANT(ISO_Density)
COMPONENT_CONSTANT(ISO_SF)
COMPONENT_CONSTANT(GPA_Hv)
COMPONENT_CONSTANT(GPA_SF)
COMPONENT_CONSTANT(ASTM_Hv)
COMPONENT_CONSTANT(ASTM_SF)
#undef COMPONENT_CONSTANT
#define METHOD_SETTING(NAME) \
  double ANYAPP_BRIDGE_Read##NAME() { return answerPerCall<double>(__func__, -1.0); }
METHOD_SETTING(ISOBaseTemperature)
METHOD_SETTING(ISORefTemperature)
METHOD_SETTING(ISOBasePressure)
METHOD_SETTING(GPABaseTemperature)
METHOD_SETTING(GPABasePressure)
METHOD_SETTING(ASTMBaseTemperature)
METHOD_SETTING(ASTMBasePressure)
#undef METHOD_SETTING
SYS_CALORIE_UNITS_t ANYAPP_BRIDGE_ReadEMCalorieUnits() { return answerPerCall<SYS_CALORIE_UNITS_t>(__func__, 4); }
// The three calorie-unit readers fall back to different numbers, 4, 5 and 10, so a caller that
// reads the wrong one gets a different unit even when the test prepares nothing.
SYS_CALORIE_UNITS_t ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA() { return answerPerCall<SYS_CALORIE_UNITS_t>(__func__, 5); }
SYS_CALORIE_UNITS_t ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA_mass() {
  return answerPerCall<SYS_CALORIE_UNITS_t>(__func__, 10);
}
// Answered apart from ANYAPP_BRIDGE_ReadEMCalcMet: preparing one leaves the other at its fallback
// of 0.
SYS_EM_CALC_METHOD_t ANYAPP_BRIDGE_ReadEMActiveMethod() { return answerPerCall<SYS_EM_CALC_METHOD_t>(__func__, 0); }
