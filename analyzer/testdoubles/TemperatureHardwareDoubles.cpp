// The hardware domain's temperature operations: heater and fan outputs, channel-board zones.
#include "Answer.h"
#include "HardwareServices.h"

using doubles::answer;
using doubles::note;

namespace {
// The zone is passed to the recorder as a plain number, so a test has to name zones by their enum
// value, not by their enumerator.
int zone(SYS_TZONE_t z) { return static_cast<int>(z); }
}  // namespace

// Weak, so a program that links another, ordinary definition of this function gets that one
// without a duplicate-symbol error.
__attribute__((weak)) void HDW_TEMP_HW_SetHeaterDutyCycle(int p_Channel, double p_DutyCycle, SYS_TZONE_t p_Position) {
  note(__func__, p_Channel, p_DutyCycle, zone(p_Position));
}
__attribute__((weak)) void HDW_TEMP_HW_SetFanPWM(int p_Channel, double p_Percentage) { note(__func__, p_Channel, p_Percentage); }

double HDW_PROXY_TZ_GetActualSetpoint(int p_Channel, SYS_TZONE_t p_ZoneType) {
  return answer<double>(__func__, 0.0, p_Channel, zone(p_ZoneType));
}
// Passes -1 as the default answer, not 0, so a test that sets nothing can be told from one that
// answers ramp 0.
int HDW_PROXY_TZ_GetCurrentRampNumber(int p_Channel, SYS_TZONE_t p_Type) {
  return answer<int>(__func__, -1, p_Channel, zone(p_Type));
}
double HDW_PROXY_TZ_GetReadyBand(int p_Channel, SYS_TZONE_t p_Type) {
  return answer<double>(__func__, -1.0, p_Channel, zone(p_Type));
}
double HDW_PROXY_TZ_GetTemperature(int p_Channel, SYS_TZONE_t p_Type) {
  return answer<double>(__func__, 0.0, p_Channel, zone(p_Type));
}
// The program buffer is neither filled nor recorded. It keeps whatever the caller had in it, so
// the caller must initialise it before reading, unlike with TZ_BRIDGE_GetTemperatureProgram, which
// clears its 42 elements.
void HDW_PROXY_TZ_GetTemperatureProgram(int p_Channel, SYS_sdt_RAMP_PROGRAM_ELEMENT*, SYS_TZONE_t p_Type) {
  note(__func__, p_Channel, zone(p_Type));
}
int HDW_PROXY_TZ_ReadControlBand(int p_Channel, SYS_TZONE_t p_Type) {
  return answer<int>(__func__, -1, p_Channel, zone(p_Type));
}
int HDW_PROXY_TZ_ReadControlP(int p_Channel, SYS_TZONE_t p_Type) { return answer<int>(__func__, -1, p_Channel, zone(p_Type)); }
int HDW_PROXY_TZ_ReadControlI(int p_Channel, SYS_TZONE_t p_Type) { return answer<int>(__func__, -1, p_Channel, zone(p_Type)); }
int HDW_PROXY_TZ_ReadControlD(int p_Channel, SYS_TZONE_t p_Type) { return answer<int>(__func__, -1, p_Channel, zone(p_Type)); }
void HDW_PROXY_TZ_SetReadyBand(int p_Channel, double p_ReadyBand, SYS_TZONE_t p_Type) {
  note(__func__, p_Channel, p_ReadyBand, zone(p_Type));
}
// The program itself is ignored: the pointer is not read and no set point is recorded, so a test
// sees only that this channel and zone were written to.
bool HDW_PROXY_TZ_SetTemperatureProgram(int p_Channel, const SYS_sdt_RAMP_PROGRAM_ELEMENT*, SYS_TZONE_t p_Type) {
  return answer<bool>(__func__, 1, p_Channel, zone(p_Type));
}
// Five ints in a row with the channel second and the constants as D, I, P: swapped arguments still
// compile and show only in the recorded order.
void HDW_PROXY_TZ_UpdateControlConstants(int p_Band, int p_Channel, int p_D, int p_I, int p_P, SYS_TZONE_t p_Type) {
  note(__func__, p_Band, p_Channel, p_D, p_I, p_P, zone(p_Type));
}
void HDW_PROXY_TZ_UseMinimalTemperature(int p_Channel, bool p_Enable, SYS_TZONE_t p_Type) {
  note(__func__, p_Channel, p_Enable, zone(p_Type));
}
