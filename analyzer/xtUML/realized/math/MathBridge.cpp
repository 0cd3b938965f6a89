/*
 * Turns each call into one small expression or cast and keeps no state between calls. The
 * parameter read is the exception in kind: it calls ReadParam_i, chooses between two outputs and
 * logs a failure. Several results at the edges, such as wrapping, truncation and the 15-bit
 * inverse, are pinned by the unit tests, so a tidier expression can change behaviour.
 */
#include "MathBridge.h"

#include <cmath>
#include <cstdint>

#include "ParameterServerServices.h"
#include "osxLog.h"

int MATH_IntegerAbsoluteValue(int iValue) {
  // Through unsigned so the most negative value wraps to itself, as on the 32-bit analyser.
  const auto u = static_cast<std::uint32_t>(iValue);
  // Negating iValue as an int would overflow for INT_MIN; 0u - u is modular arithmetic, so -42
  // gives 42 and nothing is undefined.
  return static_cast<int>(iValue < 0 ? 0u - u : u);
}

double MATH_IntegerToReal(int iValue) { return iValue; }
double MATH_RealAbsoluteValue(double fValue) { return std::fabs(fValue); }
double MATH_RealSquareRoot(double rNumber) { return std::sqrt(rNumber); }
// The truncated value must fit an int; the language defines no result for NaN or larger
// magnitudes.
int MATH_RealToInteger(double fValue) { return static_cast<int>(fValue); }
int MATH_RealToRoundedInteger(double rNumber) { return static_cast<int>(rNumber + 0.5); }

int MATH_BooleanToInteger(bool bValue) { return bValue ? 1 : 0; }
bool MATH_IntegerToBoolean(int iValue) { return iValue != 0; }
int MATH_BitwiseAND(int iValue, int iMask) { return iValue & iMask; }
int MATH_BitwiseOR(int iValue, int iMask) { return iValue | iMask; }
// ~ also sets the upper bits, so the mask is needed: 0x1234 becomes 0x6DCB.
int MATH_BitwiseINV(int iValue) { return ~iValue & 0x7FFF; }
// 0xABCD gives 0xCD * 256 + 0xAB = 0xCDAB. The division must not become a shift, which would round
// negative values differently.
int MATH_SwapBytes(int iValue) { return (iValue & 0xFF) * 256 + ((iValue / 256) & 0xFF); }

int MATH_ChecksumOR(int checksum, int iValue) {
  const auto v = static_cast<std::uint32_t>(iValue);
  // The fold is at most 0xFF, so only the low byte of checksum can change; 0x2233 folds to 0x33 ^
  // 0x22 = 0x11.
  const std::uint32_t folded = (v & 0xFF) ^ ((v >> 8) & 0xFF) ^ ((v >> 16) & 0xFF) ^ ((v >> 24) & 0xFF);
  return checksum ^ static_cast<int>(folded);
}

SYS_DET_TYPE_t MATH_IntegerToDetType(int iValue) { return static_cast<SYS_DET_TYPE_t>(iValue); }
int MATH_DetTypeToInteger(SYS_DET_TYPE_t eValue) { return static_cast<int>(eValue); }
SYS_INJ_TYPE_t MATH_IntegerToInjType(int iValue) { return static_cast<SYS_INJ_TYPE_t>(iValue); }
int MATH_InjTypeToInteger(SYS_INJ_TYPE_t eValue) { return static_cast<int>(eValue); }
int MATH_CalorieTypeToInteger(SYS_CALORIE_UNITS_t eValue) { return static_cast<int>(eValue); }
int MATH_ChannelSettingToInteger(SYS_CHANNEL_SETTING_t eValue) { return static_cast<int>(eValue); }
int MATH_EDSAMISettingToInteger(SYS_EDS_AMI_t eValue) { return static_cast<int>(eValue); }
int MATH_EDSCCBSettingToInteger(SYS_EDS_CCB_t eValue) { return static_cast<int>(eValue); }
int MATH_EDSCOLSettingToInteger(SYS_EDS_COL_REF_t eValue) { return static_cast<int>(eValue); }
int MATH_InstrumentStatusToInteger(SYS_INSTRUMENT_STATUS_t eValue) { return static_cast<int>(eValue); }
int MATH_RunmodeStateToInteger(SYS_RUNMODE_STATE_t eValue) { return static_cast<int>(eValue); }
int MATH_RunTypeToInteger(SYS_RUN_TYPE_t eValue) { return static_cast<int>(eValue); }
int MATH_EMMethodToInteger(SYS_EM_CALC_METHOD_t eValue) { return static_cast<int>(eValue); }

double MATH_ReadParamReal(int aChannel, int aParamID, int aPeakNr) {
  constexpr unsigned long kConnectionClass = 2;
  constexpr unsigned long kMethod = 0;
  // Both outputs start at -1 so that the code after the call can tell whether the real one was
  // written.
  double realValue = -1.0;
  long intValue = -1;
  // ReadParam_i takes the peak before the parameter ID, the reverse of this function's own
  // argument order.
  const unsigned long status =
      ReadParam_i(kConnectionClass, kMethod, static_cast<unsigned long>(aChannel), static_cast<unsigned long>(aPeakNr),
                  static_cast<unsigned long>(aParamID), &realValue, &intValue);
  if (status != 0) {
    ACE_ERROR((LM_ERROR, "MATH_ReadParamReal: ReadParam_i failed aChannel [%d] aParamID [%d] aPeakNr[%d]\n", aChannel,
               aParamID, aPeakNr));
    return realValue;
  }
  // Integer parameters leave the real output at its preset and deliver their value as an integer.
  if (realValue == -1.0) return static_cast<double>(intValue);
  return realValue;
}
