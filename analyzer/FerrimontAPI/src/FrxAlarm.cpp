// Alarm status: building the 64 bits, the change check, ALARMLST.DAT and the chromatogram copies.
#include "FrxAlarm.h"

#include <ace/Log_Msg.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "ApplicationServices.h"
#include "FerrimontAPI.h"
#include "FrxDataLock.h"
#include "InstrumentServices.h"
#include "IntegratorServices.h"

namespace {

// Slots are numbered from 1, so the alarm list wraps after record 1000 and the chromatogram ring
// after record 5.
constexpr std::uint32_t kAlarmListRing = 1000;
constexpr std::uint32_t kAlarmChromRing = 5;
constexpr int kMethodComponents = 19;
// Component 1 takes bit 43 and component 19 bit 61, so the overall calibration bit 62 follows
// directly. Raising kMethodComponents would run into it.
constexpr int kFirstComponentBit = 43;
constexpr int kOverallCalibBit = 62;

// Both flags are atomics outside alarmLock, so the logs that raise them never wait for the file
// work of an alarm check.
std::atomic<bool> powerOnBufferAlarm{false};
std::atomic<bool> parameterChangeBufferAlarm{false};

// The alarm module: both checking tasks are serialised here, files and baseline included.
std::mutex alarmLock;
xBufferFile alarmList{};
xBufferFile alarmChrom{};
xAlarmStatus lastStatus{};

// Bit 43 lands in register 43 / 16 = 2 with mask 1 << 11. Only bits 0 to 63 have a register.
void setBit(xAlarmStatus& s, int bit) { s.usRegister[bit / 16] |= static_cast<std::uint16_t>(1u << (bit % 16)); }

// Slot 3 gives "CHROMAL3.DAT", exactly 12 characters. The records store 12 bytes of this name
// without a terminator, which holds only while slot numbers have one digit.
std::string chromCopyName(std::uint32_t n) {
  char name[16];
  std::snprintf(name, sizeof name, "CHROMAL%u.DAT", n);
  return name;
}

// The comparison runs on the encoded bytes, so struct padding cannot fake a change. The first 8
// bytes are the alarm bits and always count; the last 4 are the instrument status and count only
// when the old or new classification is non-zero. An error code moving from 2345 to 3345 has
// classification 0 on both sides and is no change.
bool changed(const xAlarmStatus& last, const xAlarmStatus& now) {
  std::uint8_t a[12], b[12];
  frx::encodeAlarmStatus(last, a);
  frx::encodeAlarmStatus(now, b);
  if (std::memcmp(a, b, 8) != 0) return true;
  const bool classified = last._AlrmStatInstr.cClassification != 0 || now._AlrmStatInstr.cClassification != 0;
  return classified && std::memcmp(a + 8, b + 8, 4) != 0;
}

// Both files have header length 0, so record 1 starts at byte 0. The descriptors come out closed
// with no last slot known, so this must run before either file is opened.
void setUpDescriptors() {
  frx::initDescriptor(alarmList, frx::dataPath("ALARMLST.DAT").c_str(), 0, kAlarmDataSize, kAlarmListRing);
  frx::initDescriptor(alarmChrom, frx::dataPath("ALARMCHR.DAT").c_str(), 0, kAlarmChromDataSize, kAlarmChromRing);
}

// A slot of ALARMCHR.DAT always names CHROMAL<slot>.DAT; anything else was written by someone else.
void checkStoredName(const std::uint8_t* record, std::uint32_t slot) {
  const std::string expected = chromCopyName(slot);
  if (std::memcmp(record + kFrxDateTimeSize, expected.data(), 12) == 0) return;
  // One byte more than the stored name, so that the text ends even when all 12 bytes are in use.
  char stored[13] = {};
  std::memcpy(stored, record + kFrxDateTimeSize, 12);
  // The bytes come from the file and go into a log line, so unprintable ones become question
  // marks; a zero stays and ends the text.
  for (char& c : stored)
    if (c != 0 && (c < 0x20 || c > 0x7e)) c = '?';
  ACE_ERROR((LM_WARNING, "%t FRX ALARMCHR.DAT slot %u names \"%s\", not %s; %s is used\n", slot, stored,
             expected.c_str(), expected.c_str()));
}

}  // namespace

// With reset, reading and clearing are one atomic exchange, so an alarm raised in between cannot
// be wiped unseen.
bool GetPowerOnBufferAlarm(bool reset) { return reset ? powerOnBufferAlarm.exchange(false) : powerOnBufferAlarm.load(); }
bool GetParameterChangeBufferAlarm(bool reset) {
  return reset ? parameterChangeBufferAlarm.exchange(false) : parameterChangeBufferAlarm.load();
}

// Only reads: nothing is compared or logged and lastStatus stays as it is, unlike HandleAlarmData.
std::uint32_t GetCurrentAlarmStatus(xAlarmStatus* status) {
  if (status == nullptr) return FRX_ERR_ARGUMENT;
  frx::AlarmReading reading;
  // One hold for the whole picture of the latest run; without the lock every field stays 0.
  frx::withDataLock([&] { reading = frx::readAlarmSourcesHeld(); });
  *status = frx::alarmStatusOf(reading);
  return 0;
}

// Takes no lock itself. handleAlarmStatus calls it while holding alarmLock, and since that mutex
// is not recursive, locking here again would deadlock.
std::uint32_t WritteAlarmDataToFlash(xAlarmData* data) {
  if (data == nullptr) return FRX_ERR_ARGUMENT;
  std::uint8_t record[kAlarmDataSize];
  frx::encodeAlarmData(*data, record);
  const std::uint32_t status = frx::appendRecord(alarmList, record);
  if (status != 0)
    ACE_ERROR((LM_ERROR, "%t FRX %s: alarm record not stored, error=%u\n", alarmList.szFileName, status));
  return status;
}

// Picks the next slot, removes the copy that slot had, writes the slot's record and finally copies
// the chromatogram under the slot's name. Like the alarm list, it relies on the caller holding
// alarmLock.
std::uint32_t CopyCurrentAlmChromatogram(xDateTime* stamp) {
  if (stamp == nullptr) return FRX_ERR_ARGUMENT;
  std::uint32_t status = ApiOpenFile(&alarmChrom);
  if (status != 0) return status;
  std::uint32_t size = 0;
  std::uint32_t n = 0;
  // A full ring no longer shows its end by its size, so the remembered last slot decides. A size
  // that cannot be read takes the same way.
  if (ApiFileGetSize(&alarmChrom, &size) != 0 || size >= kAlarmChromDataSize * kAlarmChromRing) {
    n = ApiGetNextRecNr(&alarmChrom, alarmChrom.ulLastWrittenRec);
    std::uint8_t old[kAlarmChromDataSize];
    // The old copy of this slot goes; its name is built from the slot, never taken from the file.
    if (ApiReadFileRecord(&alarmChrom, n, old) == 0) {
      checkStoredName(old, n);
      ApiDeleteFile(frx::numberedPath("CHROMAL", n).c_str());
    }
  } else {
    // With fewer than five records the last slot is looked up in the file anew, and no old copy
    // has to go.
    ApiFileGetLastWrittenRec(&alarmChrom, 0);
    n = ApiGetNextRecNr(&alarmChrom, alarmChrom.ulLastWrittenRec);
  }
  std::uint8_t record[kAlarmChromDataSize];
  frx::encodeDateTime(*stamp, record);
  std::memcpy(record + kFrxDateTimeSize, chromCopyName(n).data(), 12);
  // The CRC covers the date-time and the name, so sealing comes after both are filled in.
  frx::sealRecord(record, kAlarmChromDataSize);
  const std::uint32_t written = ApiWriteFileRecord(&alarmChrom, n, record);
  // After a failed write the slot number stays, and the next change tries the same slot again.
  if (written == 0) alarmChrom.ulLastWrittenRec = n;
  status = ApiCloseFile(&alarmChrom);
  if (status != 0) return status;
  // The copy is made even when the record could not be written; the write's code then takes
  // precedence over the copy's.
  const std::uint32_t copied = ApiCopyFile(frx::chromatogramPath().c_str(), frx::numberedPath("CHROMAL", n).c_str());
  return written != 0 ? written : copied;
}

// Runs one alarm check whose reading step is the lambda below. handleAlarmStatus calls it under
// alarmLock, so the order is alarmLock first, data lock second; taking them the other way round
// elsewhere could deadlock.
std::uint32_t HandleAlarmData(xAlarmStatus* out) {
  xAlarmStatus now{};
  const std::uint32_t status = frx::handleAlarmStatus([&now] {
    frx::AlarmReading reading;
    // Stays 0 when the data lock is not obtained, which leaves the record's stream as "STR?".
    int position = 0;
    frx::withDataLock([&] {
      // Alarm sources and stream position are read in one hold, so the logged stream belongs to
      // the run that caused the alarms.
      reading = frx::readAlarmSourcesHeld();
      position = ANYAPP_BRIDGE_ReadStreamPosition();
    });
    now = frx::alarmStatusOf(reading);
    return frx::AlarmCheck{now, position};
  });
  if (out != nullptr) *out = now;
  return status;
}

// Restores the baseline from the last stored record, so that an alarm already logged before a
// restart is not logged again. It must run before the first alarm check, since it also fills the
// descriptors.
std::uint32_t InitializeAlarmData() {
  std::lock_guard<std::mutex> lock(alarmLock);
  lastStatus = xAlarmStatus{};
  setUpDescriptors();
  std::uint32_t first = 0;
  // Keeps the first failing code while the remaining steps still run, so trouble with one file
  // does not leave the other one not set up.
  auto keep = [&first](std::uint32_t code) {
    if (first == 0) first = code;
  };

  std::uint32_t status = ApiOpenFile(&alarmList);
  keep(status);
  if (status == 0) {
    std::uint32_t size = 0;
    if (ApiFileGetSize(&alarmList, &size) == 0 && size % kAlarmDataSize != 0)
      ACE_ERROR((LM_WARNING, "%t FRX %s: %u bytes, not whole %u-byte records; the part record is ignored\n",
                 alarmList.szFileName, size, kAlarmDataSize));
    std::uint8_t record[kAlarmDataSize];
    // An empty list, an unreadable record or a wrong CRC leaves the all-clear baseline from above,
    // so any active alarm then counts as new.
    if (ApiFileGetLastWrittenRec(&alarmList, 0) == 0 && alarmList.ulLastWrittenRec != 0 &&
        ApiReadFileRecord(&alarmList, alarmList.ulLastWrittenRec, record) == 0) {
      if (frx::recordCrcMatches(record, kAlarmDataSize))
        lastStatus = frx::decodeAlarmStatus(record + 12);
      else
        ACE_ERROR((LM_WARNING, "%t FRX %s: last record %u has a wrong CRC; the baseline is all clear\n",
                   alarmList.szFileName, alarmList.ulLastWrittenRec));
    }
    keep(ApiCloseFile(&alarmList));
  }

  status = ApiOpenFile(&alarmChrom);
  keep(status);
  if (status == 0) {
    // A full ring continues from this slot in CopyCurrentAlmChromatogram, which does not search
    // for it again.
    ApiFileGetLastWrittenRec(&alarmChrom, 0);
    std::uint32_t size = 0;
    ApiFileGetSize(&alarmChrom, &size);
    std::uint8_t record[kAlarmChromDataSize];
    // Only records lying wholly within the file are checked. A size that cannot be read stays 0
    // and the loop does nothing.
    for (std::uint32_t n = 1; n <= kAlarmChromRing && n * kAlarmChromDataSize <= size; ++n)
      if (ApiReadFileRecord(&alarmChrom, n, record) == 0) checkStoredName(record, n);
    keep(ApiCloseFile(&alarmChrom));
  }
  if (first != 0) ACE_ERROR((LM_ERROR, "%t FRX InitializeAlarmData: error=%u\n", first));
  return first;
}

namespace frx {

// The caller must hold the data lock. While alarms are not activated nothing else is read, and
// alarmStatusOf turns that into an all-zero status.
AlarmReading readAlarmSourcesHeld() {
  AlarmReading r;
  r.activated = ANYAPP_BRIDGE_ReadAlarmActivated();
  if (r.activated == 0) return r;
  // Table entries count from 1 and bits from 0: entry 1 sets bit 0. The limit keeps a larger table
  // out of the bits used for other alarms.
  const int entries = std::min(ANYAPP_BRIDGE_ReadAlarmTotalParams(), kAlarmTableBits);
  for (int i = 1; i <= entries; ++i)
    if (ANYAPP_BRIDGE_ReadAlarmIndex(i) != 0) setBit(r.bits, i - 1);
  const int components = std::min(ANYAPP_BRIDGE_ReadNormTotalComponents(), kMethodComponents);
  for (int i = 1; i <= components; ++i) {
    const int entry = ANYAPP_BRIDGE_ReadNormPEKRPkTableNr(i);
    // A component without a usable identification entry has no result peak to ask about, so its
    // bit stays clear.
    if (entry < 1 || entry > 100) continue;
    // The calibration alarm belongs to the result peak that this identification entry found.
    const int channel = ANYAPP_BRIDGE_ReadNormChannel(i);
    if (GetCalibPeakAlarm(channel, GetResultPeakWithIndexNumber(channel, entry)) != 0)
      setBit(r.bits, kFirstComponentBit - 1 + i);
  }
  r.overall = GetOverallCalibAlarm();
  r.errorCode = GC_BRIDGE_ReadErrorCodeStatus();
  return r;
}

// Needs no data lock, as it works on the values already read. The buffer alarms are read without
// reset, so building a status does not use them up.
xAlarmStatus alarmStatusOf(const AlarmReading& r) {
  xAlarmStatus s = r.bits;
  // Without activation the buffer alarms and the instrument error are left out as well.
  if (r.activated == 0) return xAlarmStatus{};
  if (GetPowerOnBufferAlarm(false)) setBit(s, 41);
  if (GetParameterChangeBufferAlarm(false)) setBit(s, 42);
  if (r.overall) setBit(s, kOverallCalibBit);
  // Error code 12345 gives classification 1, location 2 and status number 345 % 256 = 89.
  s._AlrmStatInstr.cClassification = static_cast<std::int8_t>(r.errorCode / 10000);
  s._AlrmStatInstr.cLocation = static_cast<std::int8_t>((r.errorCode / 1000) % 10);
  s._AlrmStatInstr.usStatusNr = static_cast<std::uint16_t>((r.errorCode % 1000) % 256);
  return s;
}

std::uint32_t handleAlarmStatus(const std::function<AlarmCheck()>& read) {
  // The read happens inside the module's lock: a status read before another task's newer one could
  // otherwise be compared and stored after it, logging a change back to a state already left.
  std::lock_guard<std::mutex> lock(alarmLock);
  const AlarmCheck check = read();
  const xAlarmStatus& now = check.status;
  const int streamPosition = check.streamPosition;
  std::uint32_t status = 0;
  if (changed(lastStatus, now)) {
    xAlarmData data{};
    // One time stamp serves both records, which ties an ALARMLST.DAT entry to its chromatogram
    // copy.
    GetDateTime(&data._DateTime);
    // Four characters without a terminator: position 3 gives "STR3", and a position outside 1 to 6
    // keeps the question mark.
    std::memcpy(data.szStream, "STR?", 4);
    if (streamPosition >= 1 && streamPosition <= 6) data.szStream[3] = static_cast<char>('0' + streamPosition);
    data._AlarmStatus = now;
    // A failure here is logged by the call itself; the code returned is that of the chromatogram
    // copy.
    WritteAlarmDataToFlash(&data);
    status = CopyCurrentAlmChromatogram(&data._DateTime);
  }
  // The baseline moves on even when storing failed, so a change is handled once and not on every
  // later check.
  lastStatus = now;
  return status;
}

// Low byte first at fixed places: registers in bytes 0 to 7, instrument status in 8 to 11. The
// function changed relies on this split, and decodeAlarmStatus must mirror it.
void encodeAlarmStatus(const xAlarmStatus& s, std::uint8_t* out) {
  for (int i = 0; i < 4; ++i) {
    out[2 * i] = static_cast<std::uint8_t>(s.usRegister[i]);
    out[2 * i + 1] = static_cast<std::uint8_t>(s.usRegister[i] >> 8);
  }
  out[8] = static_cast<std::uint8_t>(s._AlrmStatInstr.cClassification);
  out[9] = static_cast<std::uint8_t>(s._AlrmStatInstr.cLocation);
  out[10] = static_cast<std::uint8_t>(s._AlrmStatInstr.usStatusNr);
  out[11] = static_cast<std::uint8_t>(s._AlrmStatInstr.usStatusNr >> 8);
}

xAlarmStatus decodeAlarmStatus(const std::uint8_t* in) {
  xAlarmStatus s{};
  for (int i = 0; i < 4; ++i) s.usRegister[i] = static_cast<std::uint16_t>(in[2 * i] | in[2 * i + 1] << 8);
  s._AlrmStatInstr.cClassification = static_cast<std::int8_t>(in[8]);
  s._AlrmStatInstr.cLocation = static_cast<std::int8_t>(in[9]);
  s._AlrmStatInstr.usStatusNr = static_cast<std::uint16_t>(in[10] | in[11] << 8);
  return s;
}

void encodeAlarmData(const xAlarmData& d, std::uint8_t (&out)[kAlarmDataSize]) {
  // Byte 11, between the stream and the status, is never filled; clearing first gives it, and so
  // the CRC, a defined value.
  std::memset(out, 0, sizeof out);
  encodeDateTime(d._DateTime, out);
  std::memcpy(out + 7, d.szStream, 4);
  encodeAlarmStatus(d._AlarmStatus, out + 12);
  sealRecord(out, kAlarmDataSize);
}

void setPowerOnBufferAlarm(bool on) { powerOnBufferAlarm.store(on); }
void setParameterChangeBufferAlarm(bool on) { parameterChangeBufferAlarm.store(on); }

void setBufferAlarms(bool powerOn, bool parameterChange) {
  setPowerOnBufferAlarm(powerOn);
  setParameterChangeBufferAlarm(parameterChange);
}

}  // namespace frx
