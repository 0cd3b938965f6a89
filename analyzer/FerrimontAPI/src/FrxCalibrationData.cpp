// CALIBR<c>.DAT: building a calibration record from the model, storing it and the set-up.
#include "FrxCalibrationData.h"

#include <ace/Log_Msg.h>

#include <cstdio>
#include <cstring>

#include "ApplicationServices.h"
#include "FerrimontAPI.h"
#include "FrxAnalysisData.h"
#include "FrxDataLock.h"
#include "IntegratorServices.h"

namespace {

constexpr int kCalStreams = 2;
// Calibration task only; the slots are read by tests between passes.
xBufferFile calibrationFiles[kCalStreams]{};

constexpr int kGostMethod = 1;
constexpr int kGostBusy = 2;
constexpr int kGostAcceptanceFailed = 3;
constexpr int kFieldCalibrationLevel = 7;  // above it the new factor is the field calibration factor

// Turns a 1-based stream into slot c - 1 without a check, so callers must pass 1 to kCalStreams,
// as both callers below do.
void setUpDescriptor(int c) {
  frx::initDescriptor(calibrationFiles[c - 1], frx::numberedPath("CALIBR", c).c_str(), 0, kCalibrationDataSize,
                      kCalibrationRing);
}

// The caller holds the data lock and has zeroed the output: components past the model's count are
// not written here, so their entries keep the zeros.
void readComponentsHeld(std::uint8_t* out, int level) {
  using namespace frx::calibration;
  const int count = ANYAPP_BRIDGE_ReadNormTotalComponents();
  for (int i = 1; i <= kCalComponents && i <= count; ++i) {
    std::uint8_t* c = out + static_cast<std::uint32_t>(i - 1) * kComponentSize;
    const float cur = static_cast<float>(ANYAPP_BRIDGE_ReadCompCurrentRF(i));
    const float init = static_cast<float>(ANYAPP_BRIDGE_ReadCompInitialRF(i));
    // The test is strict: level 7 still takes the new factor, level 8 takes the field calibration
    // factor.
    const float fresh = static_cast<float>(level > kFieldCalibrationLevel ? ANYAPP_BRIDGE_ReadCompFieldCalibFactor(i)
                                                                          : ANYAPP_BRIDGE_ReadCompNewRF(i));
    frx::putFloat(c, kRT, static_cast<float>(ANYAPP_BRIDGE_ReadCompRetention(i)));
    frx::putFloat(c, kArea, static_cast<float>(ANYAPP_BRIDGE_ReadCompArea(i)));
    frx::putFloat(c, kInitRF, init);
    frx::putFloat(c, kCurRF, cur);
    frx::putFloat(c, kNewRF, fresh);
    // Both differences describe the new factor: with 1.10 new, 1.00 current and 0.88 initial they
    // come to about +10 and +25 percent.
    frx::putFloat(c, kDiffPrev, CalculateDiffPerc(fresh, cur));
    frx::putFloat(c, kDiffInit, CalculateDiffPerc(fresh, init));
  }
}

// Runs under the caller's data lock. Bit 0 is the overall alarm and bit i belongs to component i,
// so component 3 sets the value 8; two further bits carry the status of calibration method 1.
std::uint32_t alarmBitsHeld() {
  std::uint32_t bits = GetOverallCalibAlarm() ? 1u : 0u;
  const int count = ANYAPP_BRIDGE_ReadNormTotalComponents();
  for (int i = 1; i <= kCalComponents && i <= count; ++i) {
    const int peak = ANYAPP_BRIDGE_ReadCompPeakNr(i);
    // A component without a peak counts as an alarm, and the lookups below are skipped because
    // they need a valid peak number.
    bool alarm = peak <= 0;
    if (!alarm) {
      const int entry = ANYAPP_BRIDGE_ReadPEKRPkTableNr(peak);
      const int channel = ANYAPP_BRIDGE_ReadChannel(peak);
      alarm = GetCalibPeakAlarm(channel, GetResultPeakWithIndexNumber(channel, entry)) != 0;
    }
    if (alarm) bits |= 1u << i;
  }
  if (GetCalibrationMethod() == kGostMethod) {
    const int status = static_cast<int>(PEKRSH_BRIDGE_GetCalibrationStatus());
    if (status == kGostBusy) bits |= 1u << frx::calibration::kGostBusyBit;
    if (status == kGostAcceptanceFailed) bits |= 1u << frx::calibration::kGostFailedBit;
  }
  return bits;
}

}  // namespace

namespace frx {

std::uint32_t lastCalibrationSlot(int calStream) {
  return calStream >= 1 && calStream <= kCalStreams ? calibrationFiles[calStream - 1].ulLastWrittenRec : 0;
}

}  // namespace frx

// Percentage of the reference: 1.05 against 1.00 gives about 5. A zero reference gives 0 instead
// of a division by zero, so a result of 0 does not prove that the two factors are equal.
float CalculateDiffPerc(float cur, float ref) {
  if (ref == 0.0f) return 0.0f;
  return (cur - ref) / ref * 100.0f;
}

// The stream is checked but does not select any data: the factors come from the model's current
// state, and the caller's level decides which new factor is taken.
std::uint32_t GetComponentsData(xCalComponents* components, int calStream, int level) {
  if (calStream < 1 || calStream > kCalStreams) return FRX_ERR_STREAM;
  if (components == nullptr) return FRX_ERR_ARGUMENT;
  std::memset(components->raw, 0, sizeof components->raw);
  frx::withDataLock([&] { readComponentsHeld(components->raw, level); });
  return 0;
}

// The record is cleared first, filled under the lock and sealed last, because the checksum has to
// cover the finished bytes.
std::uint32_t GetAllCalibrationData(xCalibrationData* record) {
  if (record == nullptr) return FRX_ERR_ARGUMENT;
  std::uint8_t* r = record->raw;
  std::memset(r, 0, kCalibrationDataSize);
  // One hold for the whole run, so that header, alarms and components describe the same calibration.
  frx::withDataLock([&] {
    xDateTime dt{};
    dt._Date.usYear = static_cast<std::uint16_t>(ANYAPP_BRIDGE_ReadYearOfInjection());
    dt._Date.ucMonth = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadMonthOfInjection());
    dt._Date.ucDay = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadDayOfInjection());
    dt._Time.ucHour = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadHourOfInjection());
    dt._Time.ucMinute = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadMinuteOfInjection());
    dt._Time.ucSecond = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadSecondOfInjection());
    frx::encodeDateTime(dt, r + frx::calibration::kDateTime);
    frx::putU32(r, frx::calibration::kAnalysisNr, static_cast<std::uint32_t>(ANYAPP_BRIDGE_ReadAnalysisCounter()));
    r[frx::calibration::kCalStream] = 1;
    frx::putU32(r, frx::calibration::kAlarm, alarmBitsHeld());
    readComponentsHeld(r + frx::calibration::kComponents, ANYAPP_BRIDGE_ReadCalibLevel());
  });
  frx::sealRecord(r, kCalibrationDataSize);
  return 0;
}

// Builds the record, appends it, then copies the chromatogram. A failed step skips the later ones
// but is still logged and returned; a stream out of range returns before the log line.
std::uint32_t HandleNewCalibrationData() {
  xCalibrationData record{};
  std::uint32_t status = GetAllCalibrationData(&record);
  const int c = record.raw[frx::calibration::kCalStream];
  if (c < 1 || c > kCalStreams) return FRX_ERR_CAL_STREAM;
  xBufferFile& bf = calibrationFiles[c - 1];
  // An empty name means InitializeCalibrationData has not filled this slot yet, so it is set up on
  // first use.
  if (bf.szFileName[0] == '\0') setUpDescriptor(c);
  // A record that is not stored is reported, not the copy's code after it.
  if (status == 0) status = frx::appendRecord(bf, record.raw);
  if (status == 0) status = CopyCurrentChromatogram(FRX_COPY_CALIBRATION, c);
  // Formatted here: the log's own formatter knows no %ld.
  char line[128];
  std::snprintf(line, sizeof line, "FRX CD: HandleNewCalibrationData() End Ret[%ld], Cal[%d], LastWrittenRec[%ld]\n",
                static_cast<long>(status), c, static_cast<long>(bf.ulLastWrittenRec));
  ACE_DEBUG((LM_INFO, "%s", line));
  return status;
}

// A failing stream does not stop the next one from being set up; the first error is what the
// caller gets.
std::uint32_t InitializeCalibrationData() {
  std::uint32_t first = 0;
  for (int c = 1; c <= kCalStreams; ++c) {
    setUpDescriptor(c);
    xBufferFile& bf = calibrationFiles[c - 1];
    std::uint32_t status = ApiOpenFile(&bf);
    if (status == 0) {
      status = ApiFileGetLastWrittenRec(&bf, 0);
      // The file is closed even after a failed read, and the close error counts only when the read
      // went well.
      const std::uint32_t closed = ApiCloseFile(&bf);
      if (status == 0) status = closed;
    }
    if (status != 0) ACE_ERROR((LM_ERROR, "%t FRX %s: set-up failed, error=%u\n", bf.szFileName, status));
    if (first == 0) first = status;
  }
  return first;
}
