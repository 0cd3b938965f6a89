#pragma once
// Arithmetic, bit operations and enumeration conversions for the model domains, whose action
// language has none of its own. All pure functions except MATH_ReadParamReal.
#include "SYS_Enums.h"

// Numbers.
int MATH_IntegerAbsoluteValue(int iValue);
double MATH_IntegerToReal(int iValue);
double MATH_RealAbsoluteValue(double fValue);
double MATH_RealSquareRoot(double rNumber);
int MATH_RealToInteger(double fValue);
// rNumber + 0.5 truncated toward zero: 2.5 gives 3, -2.7 gives -2, -0.6 gives 0.
int MATH_RealToRoundedInteger(double rNumber);

// Booleans and bits.
int MATH_BooleanToInteger(bool bValue);
bool MATH_IntegerToBoolean(int iValue);
int MATH_BitwiseAND(int iValue, int iMask);
int MATH_BitwiseOR(int iValue, int iMask);
// Inverse in the low 15 bits only: INV(0) is 0x7FFF.
int MATH_BitwiseINV(int iValue);
// The two low bytes exchanged; higher bits dropped.
int MATH_SwapBytes(int iValue);
// The data sheets' checksum step: checksum XOR each of the four bytes of iValue (not cut to 8 bits).
int MATH_ChecksumOR(int checksum, int iValue);

// Enumerations: the value unchanged as the other type (-1, uninitialised, stays -1).
SYS_DET_TYPE_t MATH_IntegerToDetType(int iValue);
int MATH_DetTypeToInteger(SYS_DET_TYPE_t eValue);
SYS_INJ_TYPE_t MATH_IntegerToInjType(int iValue);
int MATH_InjTypeToInteger(SYS_INJ_TYPE_t eValue);
int MATH_CalorieTypeToInteger(SYS_CALORIE_UNITS_t eValue);
int MATH_ChannelSettingToInteger(SYS_CHANNEL_SETTING_t eValue);
int MATH_EDSAMISettingToInteger(SYS_EDS_AMI_t eValue);
int MATH_EDSCCBSettingToInteger(SYS_EDS_CCB_t eValue);
int MATH_EDSCOLSettingToInteger(SYS_EDS_COL_REF_t eValue);
int MATH_InstrumentStatusToInteger(SYS_INSTRUMENT_STATUS_t eValue);
int MATH_RunmodeStateToInteger(SYS_RUNMODE_STATE_t eValue);
int MATH_RunTypeToInteger(SYS_RUN_TYPE_t eValue);
int MATH_EMMethodToInteger(SYS_EM_CALC_METHOD_t eValue);

// One parameter through the parameter server's internal read (class 2, method 0, the peak number
// as the step). Integer parameters answer through the integer output; failures are logged.
double MATH_ReadParamReal(int aChannel, int aParamID, int aPeakNr);
