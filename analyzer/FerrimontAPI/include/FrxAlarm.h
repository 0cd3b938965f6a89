#pragma once
// The archive's condensed alarm state: 64 alarm bits and the instrument's error code, logged to
// ALARMLST.DAT at every change together with a copy of the run's chromatogram (CHROMAL<n>.DAT,
// indexed by ALARMCHR.DAT).
#include <cstdint>
#include <functional>

#include "FrxDateTime.h"
#include "FrxFile.h"

struct xAlarmStatusInstrument {
  std::int8_t cClassification;  // error code / 10000
  std::int8_t cLocation;        // (error code / 1000) mod 10
  std::uint16_t usStatusNr;     // (error code mod 1000) mod 256
};

// 12 bytes on disk, little-endian; alarm bit b is bit (b mod 16) of usRegister[b / 16].
struct xAlarmStatus {
  std::uint16_t usRegister[4];
  xAlarmStatusInstrument _AlrmStatInstr;
};
static_assert(sizeof(xAlarmStatus) == 12, "on-disk layout");

// One ALARMLST.DAT record (26 bytes).
struct xAlarmData {
  xDateTime _DateTime;
  char szStream[4];  // "STR1".."STR6", "STR?"; no terminator
  xAlarmStatus _AlarmStatus;
};

constexpr std::uint32_t kAlarmDataSize = 26;
constexpr std::uint32_t kAlarmChromDataSize = 21;
constexpr int kAlarmTableBits = 38;

// Sets up both files and takes the last stored status as the baseline; the first failing open or
// close code.
std::uint32_t InitializeAlarmData();
// Builds the current status; 0.
std::uint32_t GetCurrentAlarmStatus(xAlarmStatus* status);
// The alarm check: builds the status, logs a change, remembers the status and copies it to out
// (optional). The chromatogram copy's code when a change was logged, else 0.
std::uint32_t HandleAlarmData(xAlarmStatus* out);
// Appends one record to ALARMLST.DAT; a failure is logged and returned.
std::uint32_t WritteAlarmDataToFlash(xAlarmData* data);
// Takes the next slot of ALARMCHR.DAT and copies CHROM.DAT to its CHROMAL<n>.DAT; the first
// failing code.
std::uint32_t CopyCurrentAlmChromatogram(xDateTime* stamp);

// Buffer alarms of the power-on and parameter-change logs; a read with reset clears the flag.
bool GetPowerOnBufferAlarm(bool reset);
bool GetParameterChangeBufferAlarm(bool reset);

namespace frx {

// What the alarm status is built from, read with the data lock held by the caller, so that a
// record's reads and its alarm status describe one run.
struct AlarmReading {
  xAlarmStatus bits{};
  int activated = 0;
  int errorCode = 0;
  bool overall = false;
};
AlarmReading readAlarmSourcesHeld();
xAlarmStatus alarmStatusOf(const AlarmReading& reading);
// The change check of HandleAlarmData. `read` takes the status and the stream position (under the
// data lock) while the check holds the alarm module, so checks from several tasks store their
// statuses in the order they were read. The chromatogram copy's code when a change was logged, else 0.
struct AlarmCheck {
  xAlarmStatus status;
  int streamPosition;
};
std::uint32_t handleAlarmStatus(const std::function<AlarmCheck()>& read);

// Byte forms of the records as they lie in the files.
void encodeAlarmStatus(const xAlarmStatus& s, std::uint8_t* out);
xAlarmStatus decodeAlarmStatus(const std::uint8_t* in);
void encodeAlarmData(const xAlarmData& d, std::uint8_t (&out)[kAlarmDataSize]);

// The logs' buffer alarms, set when a write overwrites an entry and cleared by the reset commands;
// tests raise both at once.
void setPowerOnBufferAlarm(bool on);
void setParameterChangeBufferAlarm(bool on);
void setBufferAlarms(bool powerOn, bool parameterChange);

}  // namespace frx
