// The three CSV control logs of the pressure, temperature-zone and detector controllers.
#include <sys/time.h>

#include <cstdio>

#include "HostEnv.h"
#include "LogBridges.h"

namespace {

// One log's fixed data and its open handle. A null file means the log is off; the enabled queries
// and the writers test just that pointer, so no separate flag can disagree with it.
struct ControlLog {
  // The path as the instrument knows it. open() passes it through hostenv::path, so the file
  // actually opened can lie elsewhere, as under the tests' temporary root.
  const char* fixedPath;
  const char* header;
  std::FILE* file;
};

ControlLog gPM = {"/var/halvex/PM_logging.csv",
                  "TimeStamp, Channel, Setpoint, Pressure, ControlValue (from controller), PWM Value (to valves), "
                  "Control Active, LB State, CounterDelay, CtrlVal_P, CtrlVal_I, AMTemp\n",
                  nullptr};
ControlLog gTZ = {"/var/halvex/TZ_logging.csv",
                  "TimeStamp, Channel, TZ-Zone, Setpoint, Temperature, ControlValue, Enabled, ReadyMeasurement, State\n",
                  nullptr};
ControlLog gTCD = {"/var/halvex/TCD_Control_logging.csv",
                   "TimeStamp, Channel, Phase, isFailure, ADC value, New gain, New autozero, Message\n", nullptr};

// Indexed by zone number, so the order is part of the log format. Entry 10 is the fallback that
// LOG_zoneName returns for numbers outside 0-9.
const char* const TZ_NAMES[] = {"INLET1",  "INLET2",     "COLUMN",  "INJECTOR",
                                "HEATER1", "SAMPLELINE", "HEATER2", "NONE",
                                "INJECTOR_COLUMN_TRANSFER", "COLUMN_DETECTOR_TRANSFER", "UNINITIALIZED"};

int (*gAmbientTemperature)() = nullptr;

// Does nothing on a log that is off. Clearing the pointer turns the log off and lets a second
// close pass harmlessly.
void close(ControlLog& log) {
  if (log.file != nullptr) std::fclose(log.file);
  log.file = nullptr;
}

// Created empty; a file that does not open leaves the log off.
void open(ControlLog& log) {
  // Enabling a log that is already open must first release the old handle, or it would leak. The
  // "w" mode then empties the file.
  close(log);
  log.file = std::fopen(hostenv::path(log.fixedPath).c_str(), "w");
  if (log.file == nullptr) return;
  std::fputs(log.header, log.file);
  // The header goes to disk at once, so the file shows its columns even while later lines still
  // wait in the stdio buffer.
  std::fflush(log.file);
}

}  // namespace

void LOG_init() {}

void LOG_EnableLogPM() { open(gPM); }
void LOG_EnableLogTZ() { open(gTZ); }
void LOG_EnableLogTCDControl() { open(gTCD); }
bool LOG_PMEnabled() { return gPM.file != nullptr; }
bool LOG_TZEnabled() { return gTZ.file != nullptr; }
bool LOG_TCDControlEnabled() { return gTCD.file != nullptr; }

void LOG_CloseFiles() {
  close(gPM);
  close(gTZ);
  close(gTCD);
}

void LOG_SetAmbientTemperatureSource(int (*source)()) { gAmbientTemperature = source; }

// The range check guards the array index: 2 gives "COLUMN", while 10 and -1 both give
// "UNINITIALIZED".
const char* LOG_zoneName(i_t zone) { return (zone >= 0 && zone <= 9) ? TZ_NAMES[zone] : TZ_NAMES[10]; }

void LOG_formatTime(std::time_t seconds, long microseconds, char* buffer, unsigned size) {
  // Whole milliseconds, cut and not rounded: 123456 gives 123 and 999 gives 0.
  const int ms = static_cast<int>(microseconds / 1000);
  // One local-time conversion for every field, so date and time of day agree.
  std::tm local{};
  if (localtime_r(&seconds, &local) != nullptr) {
    // tm_mon counts from 0, hence the + 1. The hour is padded with a space and not a zero, so half
    // past four reads "1-16  4:30:15.123".
    std::snprintf(buffer, size, "%u-%u %2i:%02i:%02i.%03i", static_cast<unsigned>(local.tm_mon + 1),
                  static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min, local.tm_sec, ms);
    return;
  }
  // Reached when no local time can be had: the time of day is worked out in UTC and the date is
  // left out. For 1768519815 the remainder is 84615, which gives 23:30:15.
  const long long ofDay = static_cast<long long>(seconds) % 86400;
  std::snprintf(buffer, size, "%2i:%02i:%02i.%03i", static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60),
                static_cast<int>(ofDay % 60), ms);
}

void LOG_getFormattedTime(char* buffer, unsigned size) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  LOG_formatTime(tv.tv_sec, static_cast<long>(tv.tv_usec), buffer, size);
}

void LOG_LogPM(i_t p_Channel, i_t p_LBstate, i_t p_Pressure, i_t p_Setpoint, bool p_ValidCV, i_t p_nControlValue,
               r_t p_rCtrlValFF, r_t p_rCtrlValI, r_t p_rCtrlValP, r_t p_rawControlValue) {
  // A log that is off costs only this test: no clock reading and no call of the ambient source.
  if (gPM.file == nullptr) return;
  char stamp[48];
  LOG_getFormattedTime(stamp, sizeof stamp);
  const int ambient = gAmbientTemperature != nullptr ? gAmbientTemperature() : 0;
  std::fprintf(gPM.file, "%s, %i, %i, %i, %.1f, %i, %i, %i, %.4f, %.4f, %.4f, %i\n", stamp, p_Channel, p_Setpoint,
               p_Pressure, p_rawControlValue, p_nControlValue, p_ValidCV ? 1 : 0, p_LBstate, p_rCtrlValFF, p_rCtrlValP,
               p_rCtrlValI, ambient);
  std::fflush(gPM.file);
}

void LOG_LogTZ(i_t p_Channel, r_t p_ControlValue, bool p_Enabled, bool p_ReadyMeasurement, r_t p_Setpoint, i_t p_State,
               r_t p_Temperature, i_t p_Zone) {
  if (gTZ.file == nullptr) return;
  char stamp[48];
  LOG_getFormattedTime(stamp, sizeof stamp);
  // Without a flush here, lines reach the disk when the stdio buffer fills or LOG_CloseFiles
  // closes the file.
  std::fprintf(gTZ.file, "%s, %i, %s, %.2f, %.2f, %f, %d, %d, %d\n", stamp, p_Channel, LOG_zoneName(p_Zone), p_Setpoint,
               p_Temperature, p_ControlValue, p_Enabled ? 1 : 0, p_ReadyMeasurement ? 1 : 0, p_State);
}

void LOG_LogTCDControl(r_t p_Adc_signal, i_t p_AutoZeroNew, i_t p_Channel, bool p_Failure, i_t p_GainNew,
                       const c_t* p_Msg, const c_t* p_Phase) {
  if (gTCD.file == nullptr) return;
  char stamp[48];
  LOG_getFormattedTime(stamp, sizeof stamp);
  std::fprintf(gTCD.file, "%s, %i, %s, %d, %.2f, %d, %d, %s \n", stamp, p_Channel, p_Phase ? p_Phase : "",
               p_Failure ? 1 : 0, p_Adc_signal, p_GainNew, p_AutoZeroNew, p_Msg ? p_Msg : "");
  // The flush writes out the earlier buffered detector lines too, not just this one.
  if (p_AutoZeroNew == -1) std::fflush(gTCD.file);
}
