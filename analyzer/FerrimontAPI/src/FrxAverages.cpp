// Running averages, minima and maxima per stream and period, their files and LASTHDM.DAT.
#include "FrxAverages.h"

#include <ace/Log_Msg.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "FerrimontAPI.h"
#include "FrxConversion.h"
#include "IpParams.h"

namespace {

// Index 0 is the hour, 1 the day and 2 the month in each table below. The loops also pass this
// index as the period argument, so it must agree with the FRX_PERIOD constants.
constexpr int kPeriods = 3;
// Records per ring file: 840 hours (35 days), 35 days and 12 months.
constexpr std::uint32_t kRings[kPeriods] = {840, 35, 12};
// The stream number is appended to the base, so the hourly file of stream 2 is HOURST2.DAT.
const char* const kBases[kPeriods] = {"HOURST", "DAYST", "MONTHST"};

// One value of the record that is averaged: where it sits in the analysis record and where its
// minimum, maximum and average sit in the running record.
struct Value {
  // Byte offsets from the start of the respective record, not from a block.
  std::uint32_t analysis, min, max, average;
};

// Yields 52 + 19 + 4 = 75 entries, the full list that recalculate works through for each analysis.
std::vector<Value> buildValues() {
  std::vector<Value> v;
  using namespace frx;
  // 50 properties, total area and unnormalised sum: one run of floats in both records.
  for (std::uint32_t k = 0; k < 52; ++k)
    v.push_back({analysis::kProperties + 4 * k, amm::kMin + 4 * k, amm::kMax + 4 * k, amm::kAverage + 4 * k});
  // In the analysis record each component takes kComponentSize bytes with its value 8 bytes in; in
  // the running record the values are packed 4 bytes apart from 208 on.
  for (std::uint32_t i = 0; i < 19; ++i) {
    const std::uint32_t at = 208 + 4 * i;
    v.push_back({analysis::kComponents + analysis::kComponentSize * i + 8, amm::kMin + at, amm::kMax + at,
                 amm::kAverage + at});
  }
  // The ISO 2016 values have min, max and average blocks of their own in the running record.
  for (std::uint32_t j = 0; j < 4; ++j)
    v.push_back({analysis::kIso2016 + 4 * j, amm::kMin2016 + 4 * j, amm::kMax2016 + 4 * j, amm::kAverage2016 + 4 * j});
  return v;
}

// Built once on first use; the language makes that initialisation thread-safe.
const std::vector<Value>& values() {
  static const std::vector<Value> v = buildValues();
  return v;
}

// The averages module's state. The buffer and the running records are shared with the analysis
// task and the parameter server under `section`; the descriptors are the average task's alone.
std::recursive_mutex section;
// A ring between AddNewAnalysisDataRecToBuffer and HandleNewAnalysisDataRecord. The indexes name
// the slot last written and the slot last read; when they are equal the ring is empty.
xAnalysisData buffer[kAnalysisBufferSlots];
int writeIndex = 0;
int readIndex = 0;
// Indexed by period and by stream - 1, as are files and usable.
xAverageMinMax running[kPeriods][kAverageStreams];
// In these descriptors ulLastWrittenRec is the ring slot of the running record, which is rewritten
// in place until its window ends.
xBufferFile files[kPeriods][kAverageStreams];
// A file whose set-up failed (an old file that could not be converted, say) is never written.
bool usable[kPeriods][kAverageStreams];
xBufferFile lastHdm{};

// A running record begins with the start of its window, not with the time of its last analysis.
xDateTime startOf(const xAverageMinMax& r) { return frx::decodeDateTime(r.raw); }

// Starts an empty window with zero counts. The CRC is sealed last, so that even a record without
// an analysis passes the check.
void resetRecord(xAverageMinMax& r, const xDateTime& start) {
  std::memset(r.raw, 0, sizeof r.raw);
  frx::encodeDateTime(start, r.raw);
  frx::sealRecord(r.raw, kAverageMinMaxSize);
}

xDateTime now() {
  xDateTime t{};
  GetDateTime(&t);
  return t;
}

// Maps a headerless record: the six properties it had go to the _act fields of each block.
void mapOldAverage(const std::uint8_t* old, std::uint8_t* fresh) {
  std::memcpy(fresh, old, 7);
  // Each old block is 6 properties (24 bytes), two sums (8) and 19 concentrations (76), 108 bytes
  // in all, after a 7-byte date-time: 7, 115, 223.
  const std::uint32_t oldBlocks[3] = {7, 115, 223};
  const std::uint32_t newBlocks[3] = {frx::amm::kMin, frx::amm::kMax, frx::amm::kAverage};
  // Places of the six old properties within a new block. Adding 12 gives their analysis record
  // offsets, for example 96 + 12 = 108.
  const std::uint32_t targets[6] = {0, 4, 96, 144, 156, 164};
  for (int b = 0; b < 3; ++b) {
    for (int k = 0; k < 6; ++k) std::memcpy(fresh + newBlocks[b] + targets[k], old + oldBlocks[b] + 4 * k, 4);
    std::memcpy(fresh + newBlocks[b] + 200, old + oldBlocks[b] + 24, 8 + 76);  // sums, concentrations
  }
  // The two 4-byte counts follow the third old block, at 223 + 108 = 331.
  std::memcpy(fresh + frx::amm::kNrOfAnalysis, old + 331, 8);
}

// The three running records of a stream lie one after the other in period order.
std::uint32_t lastHdmOffset(int period) { return frx::kLastHdmRunning + kAverageMinMaxSize * static_cast<std::uint32_t>(period); }

// Sets up the running record of one file from its running slot (the file open).
std::uint32_t initCurrentAMMRecord(int p, int s, const std::vector<std::uint8_t>* copy) {
  // Streams count from 1, the arrays from 0.
  xBufferFile& bf = files[p][s - 1];
  xAverageMinMax& r = running[p][s - 1];
  // Zero means the file has no record yet; the running record then stays cleared until a new
  // window is started below.
  if (bf.ulLastWrittenRec != 0) {
    xAverageMinMax slot{};
    const std::uint32_t status = ApiReadFileRecord(&bf, bf.ulLastWrittenRec, slot.raw);
    if (status != 0) return status;
    if (!frx::recordCrcMatches(slot.raw, kAverageMinMaxSize)) {
      // A write torn by a crash: LASTHDM.DAT holds the same running record when its window matches.
      const std::uint8_t* twin = copy != nullptr ? copy->data() + lastHdmOffset(p) : nullptr;
      // The first 7 bytes are the window start. A copy with a valid CRC but another start belongs
      // to a different window and must not replace this slot.
      if (twin != nullptr && frx::recordCrcMatches(twin, kAverageMinMaxSize) && std::memcmp(twin, slot.raw, 7) == 0) {
        std::memcpy(slot.raw, twin, kAverageMinMaxSize);
        ApiWriteFileRecord(&bf, bf.ulLastWrittenRec, slot.raw);
        ACE_ERROR((LM_WARNING, "%t FRX %s: running slot %u restored from LASTHDM.DAT\n", bf.szFileName,
                   bf.ulLastWrittenRec));
      } else {
        ACE_ERROR((LM_ERROR, "%t FRX %s: running slot %u has a wrong CRC and no matching copy\n", bf.szFileName,
                   bf.ulLastWrittenRec));
      }
    }
    r = slot;
  }
  xDateTime start{};
  const xDateTime t = now();
  const std::uint32_t status = GetTimeWindowReference(&t, &start, p);
  if (status != 0) return status;
  const xDateTime current = startOf(r);
  // A running record whose window is still open, or starts later than the current one, is carried
  // on, so a restart does not lose the counts so far.
  if (bf.ulLastWrittenRec != 0 && CompareDateTime(&current, &start) >= 0) return 0;
  resetRecord(r, start);
  // An older window keeps its slot as a finished record and the new one takes the next slot.
  // Nothing is written here; the slot reaches the file with the next writeCurrent.
  bf.ulLastWrittenRec = ApiGetNextRecNr(&bf, bf.ulLastWrittenRec);
  return 0;
}

// Converts or creates the file first, then opens it, finds the last slot and loads the running
// record from it.
std::uint32_t setUpFile(int p, int s, const std::vector<std::uint8_t>* copy) {
  xBufferFile& bf = files[p][s - 1];
  std::uint32_t status = frx::setUpHeaderedFile(bf, {kOldAverageMinMaxSize, mapOldAverage});
  if (status != 0) return status;
  if ((status = ApiOpenFile(&bf)) != 0) return status;
  status = ApiFileGetLastWrittenRec(&bf, 0);
  if (status == 0) status = initCurrentAMMRecord(p, s, copy);
  // The file is closed after an error too; the earlier error outranks the one from closing.
  const std::uint32_t closed = ApiCloseFile(&bf);
  return status != 0 ? status : closed;
}

// Fills one LASTHDM.DAT record: the current time, the stream in byte 7, then the three running
// records. The buffer must hold kLastHdmSize bytes.
void buildLastHdm(int s, std::uint8_t* out) {
  std::memset(out, 0, kLastHdmSize);
  const xDateTime t = now();
  frx::encodeDateTime(t, out);
  out[7] = static_cast<std::uint8_t>(s);
  std::lock_guard<std::recursive_mutex> lock(section);
  // Copied under one lock, so the three periods show the same moment.
  for (int p = 0; p < kPeriods; ++p) std::memcpy(out + lastHdmOffset(p), running[p][s - 1].raw, kAverageMinMaxSize);
}

// The record must have its full size: a copy that could not be read is an empty vector, and
// InitializeAverageMinMax tests for that first.
bool lastHdmSound(const std::vector<std::uint8_t>& r) {
  for (int p = 0; p < kPeriods; ++p)
    if (!frx::recordCrcMatches(r.data() + lastHdmOffset(p), kAverageMinMaxSize)) return false;
  return true;
}

// One set bit in the four alarm registers, or a non-zero instrument classification, keeps an
// analysis out of the averages; it is then counted under kNrWithAlarms.
bool validForAveraging(const xAnalysisData& r) {
  const xAlarmStatus a = frx::decodeAlarmStatus(r.raw + frx::analysis::kAlarmStatus);
  return a.usRegister[0] == 0 && a.usRegister[1] == 0 && a.usRegister[2] == 0 && a.usRegister[3] == 0 &&
         a._AlrmStatInstr.cClassification == 0;
}

// Closes the window of period p when t lies outside it and starts a new one for the streams
// together.
std::uint32_t handlePeriod(const xDateTime& t, int p) {
  std::lock_guard<std::recursive_mutex> lock(section);
  // Stream 1 stands for the others, since their windows are reset together below.
  const xDateTime start = startOf(running[p][0]);
  if (!TimeWindowExpired(&start, &t, p)) return 0;
  xDateTime fresh{};
  const std::uint32_t status = GetTimeWindowReference(&t, &fresh, p);
  // Returned before any record is touched, so the old window stays whole.
  if (status != 0) return status;
  for (int s = 0; s < kAverageStreams; ++s) {
    resetRecord(running[p][s], fresh);
    // The finished window remains in its slot as last written; the next write goes to the
    // following slot.
    files[p][s].ulLastWrittenRec = ApiGetNextRecNr(&files[p][s], files[p][s].ulLastWrittenRec);
  }
  return 0;
}

// Adds one analysis to a running record. The caller holds the section, and handlePeriod must have
// run first so that the analysis lands in its own window.
void recalculate(const xAnalysisData& a, xAverageMinMax& r) {
  // Read once before the loop and raised after it, so each value is weighted with the same count.
  const std::uint32_t n = frx::getU32(r.raw, frx::amm::kNrOfAnalysis);
  for (const Value& v : values()) {
    const float x = frx::getFloat(a.raw, v.analysis);
    // The first analysis sets all three fields; otherwise the zeros of a fresh record would remain
    // as the minimum of positive values.
    if (n == 0) {
      frx::putFloat(r.raw, v.min, x);
      frx::putFloat(r.raw, v.max, x);
      frx::putFloat(r.raw, v.average, x);
      continue;
    }
    const float average = frx::getFloat(r.raw, v.average);
    // Mean without a stored sum: with n = 3, average 10 and x = 14 the result is (14 + 3 * 10) / 4
    // = 11.
    frx::putFloat(r.raw, v.average, (x + static_cast<float>(n) * average) / static_cast<float>(n + 1));
    if (x < frx::getFloat(r.raw, v.min)) frx::putFloat(r.raw, v.min, x);
    if (x > frx::getFloat(r.raw, v.max)) frx::putFloat(r.raw, v.max, x);
  }
  frx::putU32(r.raw, frx::amm::kNrOfAnalysis, n + 1);
  // The CRC comes last because it has to cover the new values and the new count.
  frx::sealRecord(r.raw, kAverageMinMaxSize);
}

// Overwrites the running slot of one file with a snapshot taken by the caller, so the section need
// not be held during file work.
std::uint32_t writeCurrent(int s, int p, const xAverageMinMax& record) {
  xBufferFile& bf = files[p][s - 1];
  if (!usable[p][s - 1]) return FRX_ERR_NOT_OPEN;
  std::uint32_t status = ApiOpenFile(&bf);
  if (status == 0) {
    std::uint32_t size = 0;
    // An empty file has lost its earlier slots: numbering restarts at 1 and the header goes in
    // before the record.
    if (ApiFileGetSize(&bf, &size) == 0 && size == 0) {
      bf.ulLastWrittenRec = 1;
      status = frx::writeHeaderWhenEmpty(bf);
    }
    if (status == 0) status = ApiWriteFileRecord(&bf, bf.ulLastWrittenRec, record.raw);
  } else {
    status = FRX_ERR_NOT_OPEN;
  }
  const std::uint32_t closed = ApiCloseFile(&bf);
  return status != 0 ? status : closed;
}

// The stream number is also the record number, so each stream overwrites its own record.
std::uint32_t writeLastHdm(int s) {
  if (s < 1 || s > kAverageStreams) return FRX_ERR_STREAM;
  std::uint8_t record[kLastHdmSize];
  buildLastHdm(s, record);
  std::uint32_t status = ApiOpenFile(&lastHdm);
  if (status != 0) return status;
  status = ApiWriteFileRecord(&lastHdm, static_cast<std::uint32_t>(s), record);
  const std::uint32_t closed = ApiCloseFile(&lastHdm);
  return status != 0 ? status : closed;
}

}  // namespace

// The contract time is the time of day at which day and month windows begin.
std::uint32_t GetHourContract(xTime* time) {
  if (time == nullptr) return FRX_ERR_ARGUMENT;
  time->ucHour = static_cast<std::uint8_t>(IpParamsContractTimeHoursGet());
  time->ucMinute = static_cast<std::uint8_t>(IpParamsContractTimeMinutesGet());
  time->ucSecond = 0;
  return 0;
}

// Finds the start of the window that contains t. The result is built in a local copy, so start may
// point to the same object as t.
std::uint32_t GetTimeWindowReference(const xDateTime* t, xDateTime* start, int period) {
  if (t == nullptr || start == nullptr) return FRX_ERR_ARGUMENT;
  xDateTime s = *t;
  xTime contract{};
  switch (period) {
    case FRX_PERIOD_HOUR:
      s._Time.ucMinute = 0;
      s._Time.ucSecond = 0;
      break;
    case FRX_PERIOD_DAY:
    case FRX_PERIOD_MONTH:
      GetHourContract(&contract);
      s._Time = contract;
      if (period == FRX_PERIOD_MONTH) s._Date.ucDay = 1;
      // Before the contract time t still belongs to the previous window. With a contract time of
      // 06:00, 1 March 05:30 gives 1 March 06:00, which is later than t, so the month window
      // starts on 1 February 06:00.
      if (CompareDateTime(t, &s) < 0) AddDateTime(&s, -1, period == FRX_PERIOD_DAY ? FRX_DAYS : FRX_MONTHS);
      break;
    default:
      return FRX_ERR_PERIOD;
  }
  *start = s;
  return 0;
}

bool TimeWindowExpired(const xDateTime* start, const xDateTime* t, int period) {
  // A start later than t means the clock went back; the window counts as expired so that a fitting
  // one is opened.
  if (CompareDateTime(start, t) > 0) return true;
  const std::int32_t d = DiffDateTime(start, t);
  switch (period) {
    // The end belongs to the next window: for a start at 10:00:00, 10:59:59 is 3599 seconds and
    // still inside, 11:00:00 is outside.
    case FRX_PERIOD_HOUR: return d >= 3600;
    case FRX_PERIOD_DAY: return d >= 86400;
    // Months differ in length, so the end is worked out from the start by calendar.
    case FRX_PERIOD_MONTH: {
      xDateTime end = *start;
      AddDateTime(&end, 1, FRX_MONTHS);
      return d >= DiffDateTime(start, &end);
    }
    default: return false;
  }
}

// Copies the record into the ring and returns without any file work; HandleNewAnalysisDataRecord
// does the rest.
std::uint32_t AddNewAnalysisDataRecToBuffer(const xAnalysisData* record) {
  if (record == nullptr) return FRX_ERR_ARGUMENT;
  std::lock_guard<std::recursive_mutex> lock(section);
  const int next = (writeIndex + 1) % kAnalysisBufferSlots;
  // One slot stays free, because a completely filled ring would have equal indexes and look empty.
  // When full, the new record is refused and the waiting ones are kept.
  if (next == readIndex) return FRX_ERR_ANALYSIS_BUFFER_FULL;
  buffer[next] = *record;
  writeIndex = next;
  return 0;
}

// Takes one record per call and answers 0 when none waits. The section is held only for copying
// and calculating, not while files are written.
std::uint32_t HandleNewAnalysisDataRecord() {
  xAnalysisData record{};
  {
    std::lock_guard<std::recursive_mutex> lock(section);
    if (readIndex == writeIndex) return 0;
    // The index names the slot last read, so it moves on before the copy.
    readIndex = (readIndex + 1) % kAnalysisBufferSlots;
    record = buffer[readIndex];
  }
  const bool valid = validForAveraging(record);
  const int s = record.raw[frx::analysis::kStream];
  const xDateTime t = frx::decodeDateTime(record.raw);
  std::uint32_t code = 0;
  for (int p = 0; p < kPeriods; ++p) {
    // Windows roll on before the stream is checked, so an analysis with a stream outside the range
    // still closes expired windows.
    code = handlePeriod(t, p);
    if (code != 0) continue;
    if (s < 1 || s > kAverageStreams) {
      code = FRX_ERR_STREAM;
      continue;
    }
    xAverageMinMax snapshot{};
    {
      std::lock_guard<std::recursive_mutex> lock(section);
      xAverageMinMax& r = running[p][s - 1];
      if (valid) {
        recalculate(record, r);
      } else {
        // An analysis with alarms changes this count alone; averages, extremes and kNrOfAnalysis
        // stay as they are.
        frx::putU32(r.raw, frx::amm::kNrWithAlarms, frx::getU32(r.raw, frx::amm::kNrWithAlarms) + 1);
        frx::sealRecord(r.raw, kAverageMinMaxSize);
      }
      snapshot = r;
    }
    code = writeCurrent(s, p, snapshot);
    if (code != 0)
      ACE_ERROR((LM_ERROR, "%t FRX %s: running record not written, error=%u\n", files[p][s - 1].szFileName, code));
  }
  if (code != 0) return code;
  // LASTHDM.DAT follows the running files: if a crash cuts a slot's write, it still holds the
  // running record as it was before that write.
  code = writeLastHdm(s);
  if (code != 0) ACE_ERROR((LM_ERROR, "%t FRX LASTHDM.DAT: stream %d not written, error=%u\n", s, code));
  return code;
}

// Hands out a copy made under the section, so the caller can read it without a lock.
std::uint32_t GetCurrentAMMRec(int period, int stream, xAverageMinMax* record) {
  if (period < 0 || period >= kPeriods) return FRX_ERR_PERIOD;
  if (stream < 1 || stream > kAverageStreams) return FRX_ERR_STREAM;
  if (record == nullptr) return FRX_ERR_ARGUMENT;
  std::lock_guard<std::recursive_mutex> lock(section);
  *record = running[period][stream - 1];
  return 0;
}

// The order matters: clear the state, read the LASTHDM.DAT copies, set up the files with their
// help, then fill in missing LASTHDM.DAT records from the result.
std::uint32_t InitializeAverageMinMax() {
  {
    std::lock_guard<std::recursive_mutex> lock(section);
    for (auto& row : running)
      for (auto& r : row) r = xAverageMinMax{};
    for (auto& b : buffer) b = xAnalysisData{};
    writeIndex = readIndex = 0;
  }
  // The running records as LASTHDM.DAT last held them: the twin copy of a running slot.
  frx::initDescriptor(lastHdm, frx::dataPath("LASTHDM.DAT").c_str(), kFrxHeaderLength, kLastHdmSize, kAverageStreams);
  std::vector<std::vector<std::uint8_t>> copies(kAverageStreams);
  if (ApiOpenFile(&lastHdm) == 0) {
    for (int s = 1; s <= kAverageStreams; ++s) {
      copies[s - 1].resize(kLastHdmSize);
      // An empty vector marks a stream without a usable copy, both for setUpFile and for the
      // rewrite at the end.
      if (ApiReadFileRecord(&lastHdm, static_cast<std::uint32_t>(s), copies[s - 1].data()) != 0) copies[s - 1].clear();
    }
    ApiCloseFile(&lastHdm);
  }
  std::uint32_t first = 0;
  for (int p = 0; p < kPeriods; ++p) {
    for (int s = 1; s <= kAverageStreams; ++s) {
      xBufferFile& bf = files[p][s - 1];
      frx::initDescriptor(bf, frx::numberedPath(kBases[p], s).c_str(), kFrxHeaderLength, kAverageMinMaxSize, kRings[p]);
      bf.uloldRecordLength = kPreviousAverageMinMaxSize;
      // Each file on its own: one bad file does not leave the others without a running slot. The
      // section is not held across the file work.
      const std::uint32_t status = setUpFile(p, s, copies[s - 1].empty() ? nullptr : &copies[s - 1]);
      // writeCurrent refuses a file that is not marked here, though its running record is still
      // kept in memory.
      usable[p][s - 1] = status == 0;
      if (status != 0) {
        ACE_ERROR((LM_ERROR, "%t FRX %s: set-up failed, error=%u\n", bf.szFileName, status));
        // The first set-up error is the one reported; later files are still set up.
        if (first == 0) first = status;
      }
    }
  }
  std::uint32_t status = ApiOpenFile(&lastHdm);
  if (status != 0) return first != 0 ? first : status;
  // A missing or damaged record is written from the running records just set up.
  for (int s = 1; s <= kAverageStreams; ++s) {
    // A sound copy is left alone, even if its window has since ended; the stream's next analysis
    // replaces it.
    if (!copies[s - 1].empty() && lastHdmSound(copies[s - 1])) continue;
    std::uint8_t record[kLastHdmSize];
    buildLastHdm(s, record);
    const std::uint32_t written = ApiWriteFileRecord(&lastHdm, static_cast<std::uint32_t>(s), record);
    if (written != 0 && status == 0) status = written;
  }
  const std::uint32_t closed = ApiCloseFile(&lastHdm);
  if (status == 0) status = closed;
  // A set-up error outranks an error from LASTHDM.DAT.
  return first != 0 ? first : status;
}
