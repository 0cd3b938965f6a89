// ANALYSIS.DAT: building a record from the model, storing it, the history and the set-up.
#include "FrxAnalysisData.h"

#include <ace/Log_Msg.h>

#include <cstring>
#include <mutex>

#include "ApplicationServices.h"
#include "FerrimontAPI.h"
#include "FrxAverages.h"
#include "FrxConversion.h"
#include "FrxDataLock.h"

namespace {

using Getter = double (*)();

// One gas property of the record: its offset and its getter per column (null: no source).
struct Property {
  // Byte position of a 4-byte float in the record; the rows below run from 12 to 208 without a
  // gap.
  std::uint32_t offset;
  // Used for the ISO methods, while gpa serves the GPA ones. A null getter leaves the property at
  // zero for that method.
  Getter iso;
  Getter gpa;
  // Takes precedence over the two columns and is used for every method, an unknown one included.
  Getter all;
};

// Turns a short name into a getter's address: R(ISOHs) is &ANYAPP_BRIDGE_ReadISOHs. It is
// undefined again after the tables.
#define R(NAME) &ANYAPP_BRIDGE_Read##NAME
const Property kProperties[] = {
    {12, R(ISOHs), R(BTUHvAct), nullptr},
    {16, R(ISOHi), R(BTUhvAct), nullptr},
    {20, R(ISOHsIdeal), R(BTUHvIdeal), nullptr},
    {24, R(ISOHiIdeal), R(BTUhvIdeal), nullptr},
    {28, R(ISOHsMass), R(BTUHvMass), nullptr},
    {32, R(ISOHiMass), R(BTUhvMass), nullptr},
    {36, R(ISOHsMolar), R(BTUHvMol), nullptr},
    {40, R(ISOHiMolar), R(BTUhvMol), nullptr},
    {44, nullptr, R(BTUHvDry), nullptr},
    {48, nullptr, R(BTUhvDry), nullptr},
    {52, nullptr, R(BTUHvIdealDry), nullptr},
    {56, nullptr, R(BTUhvIdealDry), nullptr},
    {60, nullptr, R(BTUHvMassDry), nullptr},
    {64, nullptr, R(BTUhvMassDry), nullptr},
    {68, nullptr, R(BTUHvMolDry), nullptr},
    {72, nullptr, R(BTUhvMolDry), nullptr},
    {76, R(ISOSatuHsR), R(BTUHvWet), nullptr},
    {80, R(ISOSatuHiR), R(BTUhvWet), nullptr},
    {84, R(ISOSatuHsI), R(BTUHvIdealWet), nullptr},
    {88, R(ISOSatuHiI), R(BTUhvIdealWet), nullptr},
    {92, R(ISOSatuHsMass), R(BTUHvMassWet), nullptr},
    {96, R(ISOSatuHiMass), R(BTUhvMassWet), nullptr},
    {100, R(ISOSatuHsMolar), R(BTUHvMolWet), nullptr},
    {104, R(ISOSatuHiMolar), R(BTUhvMolWet), nullptr},
    {108, R(ISORelDensity), R(BTUSG), nullptr},
    {112, nullptr, nullptr, R(EMMolarMassRatio)},
    {116, R(ISOAbsDensity), R(BTUDensityReal), nullptr},
    {120, R(ISOAbsDensityIdeal), R(BTUDensitylbft3), nullptr},
    {124, nullptr, R(BTUSGDry), nullptr},
    {128, nullptr, nullptr, R(EMDryMolarMassRatio)},
    {132, nullptr, R(BTUDensityRealDry), nullptr},
    {136, nullptr, R(BTUDensitylbft3Dry), nullptr},
    {140, R(ISOSatuRelDensityReal), R(BTUSGWet), nullptr},
    {144, R(ISOSatuRelDensityIdeal), R(EMSatuMolarMassRatio), nullptr},
    {148, R(ISOSatuAbsDensityReal), R(BTUDensityRealWet), nullptr},
    {152, R(ISOSatuAbsDensityIdeal), R(BTUDensitylbft3Wet), nullptr},
    {156, R(EMWobbe), R(EMWobbe), nullptr},
    {160, nullptr, R(EMDryWobbe), nullptr},
    {164, R(EMSatuWobbe), R(EMSatuWobbe), nullptr},
    {168, R(ISOWobbeInferior), nullptr, nullptr},
    {172, R(ISOSatuWobbeInf), nullptr, nullptr},
    {176, nullptr, nullptr, R(EMCompressibility)},
    {180, nullptr, nullptr, R(EMDryZmix)},
    {184, nullptr, nullptr, R(EMSatuZmix)},
    {188, nullptr, R(BTUSpecVolume), nullptr},
    {192, nullptr, R(BTUSpecVolumeDry), nullptr},
    {196, nullptr, R(BTUSpecVolumeWet), nullptr},
    {200, nullptr, R(TotalGPM), nullptr},
    {204, nullptr, R(BTUTotalGPMDry), nullptr},
    {208, nullptr, R(BTUTotalGPMWet), nullptr},
};
// Catches a row added or lost at build time, but not a wrong offset or a wrong getter.
static_assert(sizeof kProperties / sizeof kProperties[0] == frx::analysis::kPropertyCount, "50 properties");

// The ISO 6976:2016 Wobbe indices, filled for method 7 only.
const Getter kIso2016[4] = {R(ISOWobbeSuperiorIdeal), R(ISOSatuWobbeSuperiorIdeal), R(ISOWobbeInferiorIdeal),
                            R(ISOSatuWobbeInferiorIdeal)};
#undef R

enum class Column { None, Iso, Gpa };

// A method in neither group gets None, and then only the rows with an all getter are filled.
Column columnOf(int method) {
  switch (method) {
    case 1: case 4: case 5: case 7: return Column::Iso;
    case 2: case 3: return Column::Gpa;
    default: return Column::None;
  }
}

// The analysis module: the descriptor (analysis task only) and the history (shared with the
// parameter server under its own recursive mutex, which exists from program start).
xBufferFile analysisFile{};
std::recursive_mutex historyMutex;
xAnalysisData history[kAnalysisHistory]{};

// Leaves the descriptor closed with no last slot known, so it has to come before any other use of
// analysisFile.
void setUpDescriptor() {
  frx::initDescriptor(analysisFile, frx::dataPath("ANALYSIS.DAT").c_str(), kFrxHeaderLength, kAnalysisDataSize,
                      kAnalysisRing);
  analysisFile.uloldRecordLength = kPreviousAnalysisDataSize;
}

// The caller holds the data lock. Each component gets three floats: retention, area and normalised
// concentration. Places beyond the method's component count are not touched, so they keep whatever
// the record held before.
void readComponentsHeld(std::uint8_t* r) {
  const int count = ANYAPP_BRIDGE_ReadNormTotalComponents();
  for (int i = 1; i <= kFrxComponents && i <= count; ++i) {
    const std::uint32_t at = frx::analysis::kComponents + static_cast<std::uint32_t>(i - 1) * frx::analysis::kComponentSize;
    frx::putFloat(r, at, static_cast<float>(ANYAPP_BRIDGE_ReadCompRetention(i)));
    frx::putFloat(r, at + 4, static_cast<float>(ANYAPP_BRIDGE_ReadCompArea(i)));
    frx::putFloat(r, at + 8, static_cast<float>(ANYAPP_BRIDGE_ReadCompNormConc(i)));
  }
}

// Maps a headerless record onto the current layout: the six properties it had go to the _act fields.
void mapOldAnalysis(const std::uint8_t* old, std::uint8_t* fresh) {
  // The first 12 bytes lie alike in both layouts; the properties start right behind them.
  std::memcpy(fresh, old, 12);
  // The old record held its six properties side by side from byte 12. The third one, at 12 + 4 * 2
  // = 20, goes to 108, and the sixth, at 32, goes to 176.
  const std::uint32_t targets[6] = {12, 16, 108, 156, 168, 176};
  for (int k = 0; k < 6; ++k) std::memcpy(fresh + targets[k], old + 12 + 4 * k, 4);
  // One copy moves two floats, which needs the unnormalised sum to follow the total area directly
  // in the new layout.
  std::memcpy(fresh + frx::analysis::kTotalArea, old + 36, 8);            // total area, unnormalised sum
  // Likewise the components must follow the alarm status directly. The 240 bytes end at byte 284
  // of the old record; its CRC is not carried over, nor is a new one set here.
  std::memcpy(fresh + frx::analysis::kAlarmStatus, old + 44, 12 + 228);   // alarm status, components
}

}  // namespace

namespace frx {

// The bytes are assembled first and then copied into the float, which works at any offset and byte
// order; a cast pointer could be misaligned. The bytes 00 00 80 3F give 1.0.
float getFloat(const std::uint8_t* r, std::uint32_t offset) {
  const std::uint32_t bits = getU32(r, offset);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

void putFloat(std::uint8_t* r, std::uint32_t offset, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  putU32(r, offset, bits);
}

// Each byte is widened to 32 bits before the shift. As a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
std::uint32_t getU32(const std::uint8_t* r, std::uint32_t offset) {
  return static_cast<std::uint32_t>(r[offset]) | static_cast<std::uint32_t>(r[offset + 1]) << 8 |
         static_cast<std::uint32_t>(r[offset + 2]) << 16 | static_cast<std::uint32_t>(r[offset + 3]) << 24;
}

// Low byte first: 0x01020304 is stored as 04 03 02 01.
void putU32(std::uint8_t* r, std::uint32_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) r[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The caller holds the data lock and passes a cleared record, because fields without a source are
// skipped. The alarm sources are returned instead of stored, so that the status can be built after
// the lock is released.
AlarmReading readAnalysisHeld(xAnalysisData& record) {
  std::uint8_t* r = record.raw;
  xDateTime dt{};
  // The record is dated with the injection, not with the moment it is stored.
  dt._Date.usYear = static_cast<std::uint16_t>(ANYAPP_BRIDGE_ReadYearOfInjection());
  dt._Date.ucMonth = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadMonthOfInjection());
  dt._Date.ucDay = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadDayOfInjection());
  dt._Time.ucHour = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadHourOfInjection());
  dt._Time.ucMinute = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadMinuteOfInjection());
  dt._Time.ucSecond = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadSecondOfInjection());
  encodeDateTime(dt, r + analysis::kDateTime);
  putU32(r, analysis::kAnalysisNr, static_cast<std::uint32_t>(ANYAPP_BRIDGE_ReadAnalysisCounter()));
  r[analysis::kStream] = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadStreamPosition());
  const int method = static_cast<int>(ANYAPP_BRIDGE_ReadEMActiveMethod());
  const Column column = columnOf(method);
  for (const Property& p : kProperties) {
    Getter g = p.all;
    // At offset 44, for example, method 2 takes the GPA getter, while method 1 finds null and the
    // field stays zero.
    if (g == nullptr) g = column == Column::Iso ? p.iso : column == Column::Gpa ? p.gpa : nullptr;
    if (g != nullptr) putFloat(r, p.offset, static_cast<float>(g()));
  }
  // Method 7 fills these four floats in addition to the ISO column; for other methods they stay
  // zero.
  if (method == 7)
    for (int k = 0; k < 4; ++k) putFloat(r, analysis::kIso2016 + 4 * k, static_cast<float>(kIso2016[k]()));
  putFloat(r, analysis::kTotalArea, static_cast<float>(ANYAPP_BRIDGE_ReadSumAreas()));
  putFloat(r, analysis::kUnnormalisedSum, static_cast<float>(ANYAPP_BRIDGE_ReadSumUnnormConc()));
  readComponentsHeld(r);
  return readAlarmSourcesHeld();
}

}  // namespace frx

// Clears the record, fills it within an alarm check and seals it. A status change found on the way
// is therefore logged with its chromatogram copy, and the code returned is that of the copy.
std::uint32_t GetAllAnalysisData(xAnalysisData* record) {
  if (record == nullptr) return FRX_ERR_ARGUMENT;
  // Gives zero to properties without a source, to components beyond the count, and to the whole
  // run's data when the data lock is not obtained.
  std::memset(record->raw, 0, sizeof record->raw);
  // Every read of the run, the alarm status's included, in one hold: a run finishing meanwhile
  // cannot mix into the record. The lock is given back before the alarm check's file work; the
  // reads are made inside the alarm check, so the status is stored in its turn among other checks.
  const std::uint32_t code = frx::handleAlarmStatus([record] {
    frx::AlarmReading reading;
    frx::withDataLock([&] { reading = frx::readAnalysisHeld(*record); });
    const xAlarmStatus status = frx::alarmStatusOf(reading);
    // The very status that the alarm check compares goes into the record, so ANALYSIS.DAT and
    // ALARMLST.DAT agree.
    frx::encodeAlarmStatus(status, record->raw + frx::analysis::kAlarmStatus);
    return frx::AlarmCheck{status, record->raw[frx::analysis::kStream]};
  });
  // The components are the run's results whatever became of the alarm chromatogram's copy.
  if (code != 0) ACE_ERROR((LM_ERROR, "%t FRX analysis: alarm chromatogram copy failed, error=%u\n", code));
  // Has to be the last step, since the CRC covers the alarm status written above.
  frx::sealRecord(record->raw, kAnalysisDataSize);
  return code;
}

// This is a full alarm check: a change it finds is logged and becomes the new baseline.
// GetCurrentAlarmStatus is the call that only reads.
std::uint32_t GetAlarmStatus(xAlarmStatus* status) {
  if (status == nullptr) return FRX_ERR_ARGUMENT;
  *status = xAlarmStatus{};
  return HandleAlarmData(status);
}

// Fills only the component part; it neither clears the record first nor seals it, and returns 0
// even when the data lock was not obtained.
std::uint32_t GetComponentsData(xAnalysisData* record) {
  if (record == nullptr) return FRX_ERR_ARGUMENT;
  frx::withDataLock([&] { readComponentsHeld(record->raw); });
  return 0;
}

// Handles one finished run: build the record, put it into the history, append it to the file, copy
// the chromatogram and hand the record on for averaging. A failure with the file stops neither the
// history nor the averaging; the code returned is the file's.
std::uint32_t HandleNewAnalysisData() {
  xAnalysisData record{};
  GetAllAnalysisData(&record);
  {
    std::lock_guard<std::recursive_mutex> lock(historyMutex);
    // Moves from the oldest end, so each entry is copied before it is overwritten. The oldest one
    // drops out and index 0 is free for the new run.
    for (int n = kAnalysisHistory - 1; n > 0; --n) history[n] = history[n - 1];
    history[0] = record;
  }
  std::uint32_t status = ApiOpenFile(&analysisFile);
  if (status == 0) {
    // An empty file needs its header before the first record, as record 1 lies behind it.
    status = frx::writeHeaderWhenEmpty(analysisFile);
    // appendRecord closes the file itself, so only the path with a failed header closes it here.
    if (status == 0) status = frx::appendRecord(analysisFile, record.raw);
    else ApiCloseFile(&analysisFile);
    if (status != 0)
      ACE_ERROR((LM_ERROR, "%t FRX %s: analysis record not stored, error=%u\n", analysisFile.szFileName, status));
    // The copy follows only a file that was closed.
    const int stream = record.raw[frx::analysis::kStream];
    // Handle 0 means closed. A record that was not stored does not prevent the copy, but a stream
    // outside 1 to 4 has none.
    if (analysisFile.hFile == 0 && stream >= 1 && stream <= 4) {
      const std::uint32_t copied = CopyCurrentChromatogram(FRX_COPY_ANALYSIS, stream);
      if (copied != 0) ACE_ERROR((LM_ERROR, "%t FRX chromatogram copy of stream %d failed, error=%u\n", stream, copied));
    }
  } else {
    ACE_ERROR((LM_ERROR, "%t FRX %s: cannot be opened, error=%u\n", analysisFile.szFileName, status));
  }
  const std::uint32_t added = AddNewAnalysisDataRecToBuffer(&record);
  if (added != 0) ACE_ERROR((LM_WARNING, "%t FRX analysis buffer full: analysis not averaged\n"));
  return status;
}

// Entry 0 is the latest run. The record is copied whole under the mutex, so a run being added
// cannot mix into it; on a wrong argument the caller's record stays untouched.
int GetAnalysisHistoryData(int n, xAnalysisData* record) {
  if (n < 0 || n >= kAnalysisHistory || record == nullptr) {
    ACE_ERROR((LM_ERROR, "GetAnalysisHistoryData: aHistoryNr[%d] >= NR_OF_HISTORY or aAD[0x%x] == 0\n", n,
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(record))));
    return -1;
  }
  std::lock_guard<std::recursive_mutex> lock(historyMutex);
  *record = history[n];
  return 0;
}

std::uint32_t InitializeAnalysisData() {
  setUpDescriptor();
  {
    std::lock_guard<std::recursive_mutex> lock(historyMutex);
    for (auto& h : history) h = xAnalysisData{};
  }
  // Records of the old headerless layout are given their current form by mapOldAnalysis, so the
  // reads below can count on the current record length.
  std::uint32_t status = frx::setUpHeaderedFile(analysisFile, {kOldAnalysisDataSize, mapOldAnalysis});
  if (status != 0) return status;
  if ((status = ApiOpenFile(&analysisFile)) != 0) return status;
  status = ApiFileGetLastWrittenRec(&analysisFile, 0);
  // With no last slot known the history stays as cleared above.
  if (status == 0 && analysisFile.ulLastWrittenRec != 0) {
    std::uint32_t slot = analysisFile.ulLastWrittenRec;
    std::lock_guard<std::recursive_mutex> lock(historyMutex);
    // Walks back from the newest record: with last slot 3, entries 0, 1 and 2 come from slots 3, 2
    // and 1.
    for (int n = 0; n < kAnalysisHistory; ++n, slot = ApiGetPrevRecNr(&analysisFile, slot)) {
      // A slot that cannot be read (beyond the end of a ring not yet wrapped) leaves its entry zero.
      if (ApiReadFileRecord(&analysisFile, slot, history[n].raw) != 0) history[n] = xAnalysisData{};
    }
  }
  std::uint32_t size = 0;
  // The header is taken off first, because only the bytes behind it must be whole records. With 10
  // bytes left over the remainder is 10 and the warning is written.
  if (ApiFileGetSize(&analysisFile, &size) == 0 && size > kFrxHeaderLength && (size - kFrxHeaderLength) % kAnalysisDataSize != 0)
    ACE_ERROR((LM_WARNING, "%t FRX %s: the last record is cut; its slot is written again\n", analysisFile.szFileName));
  const std::uint32_t closed = ApiCloseFile(&analysisFile);
  // An earlier failure takes precedence over the close's code, yet the file is closed in both
  // cases.
  return status != 0 ? status : closed;
}
