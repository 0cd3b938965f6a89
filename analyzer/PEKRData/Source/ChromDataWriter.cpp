// Writing CHROM.DAT: the run record collected during the run, the header, and the samples, replaced
// as a whole through a temporary file beside the target.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "ChromDataFile.h"
#include "HostEnv.h"
#include "LittleEndian.h"
#include "LocalClock.h"
#include "PlatformStatus.h"
#include "ReplaceFile.h"
#include "osxLog.h"

using osxbytes::putLe32;

namespace {

// Chrom_Header_AdditionalInfo, kept as its 21 file bytes are filled.
struct RunRecord {
  // Hours, minutes and seconds, in that order.
  std::uint8_t injTime[3];
  // Day, month and the year as shortened by shortYear.
  std::uint8_t injDate[3];
  std::uint8_t runType;
  std::uint8_t calibLevel;
  std::uint8_t streamerPos;
  std::int32_t errorNumber;
  std::int32_t ambientTemperature;
  float ambientPressure;
};

// Guards gRun, which the two Collect functions fill and WriteDSData copies into the header.
std::mutex gWriterMutex;
RunRecord gRun{};
// Null selects osxfile::writeAll.
std::atomic<chromdata::WriteAllFn> gWriteAll{nullptr};

constexpr std::size_t kBlockBytes = 16384;
constexpr std::size_t kSamplesPerBlock = kBlockBytes / 4;
constexpr std::size_t kDateOffset = 8;
constexpr std::size_t kDateSize = 8;
constexpr std::size_t kInfoOffset = 16;
// The 256th byte of the field stays 0 from the clearing in fillHeader and ends the text.
constexpr std::size_t kInfoSpaces = 255;
constexpr std::size_t kCountsOffset = 272;
constexpr std::size_t kRatesOffset = 288;

// The year as the run record keeps it: less 2000 while above 2000, then less 100 while above 100.
std::uint8_t shortYear(unsigned year) {
  while (year > 2000) year -= 2000;
  while (year > 100) year -= 100;
  // Both comparisons are strict, so 2024 gives 24 while 2000 gives 100. The result is at most 100
  // and fits the byte.
  return static_cast<std::uint8_t>(year);
}

// Fields are placed one by one because the struct may have padding in memory, while the file has
// none: the last field starts at 17 and ends the 21 bytes.
void fillRunRecord(std::uint8_t* p, const RunRecord& r) {
  std::memcpy(p, r.injTime, 3);
  std::memcpy(p + 3, r.injDate, 3);
  p[6] = r.runType;
  p[7] = r.calibLevel;
  p[8] = r.streamerPos;
  putLe32(p + 9, static_cast<std::uint32_t>(r.errorNumber));
  putLe32(p + 13, static_cast<std::uint32_t>(r.ambientTemperature));
  std::uint32_t bits;
  // Copies the bit pattern, not the numeric value; 1.0f becomes 0x3F800000 and is stored as 00 00
  // 80 3F.
  std::memcpy(&bits, &r.ambientPressure, sizeof(bits));
  putLe32(p + 17, bits);
}

// Clearing first supplies the NULs, the zeros behind the run record and an empty date when the
// clock cannot be read. The caller holds gWriterMutex while run refers to gRun.
void fillHeader(std::uint8_t* h, const long counts[CHROM_CHANNELS], const long* rates, const RunRecord& run) {
  std::memset(h, 0, CHROM_HEADER_SIZE);
  putLe32(h, CHROM_FILE_TYPE);
  putLe32(h + 4, CHROM_FILE_VERSION);
  LocalTimeFields now;
  if (readLocalClock(now)) {
    char date[32];
    std::snprintf(date, sizeof(date), "%u%u%u", now.day, now.mon, now.yr);
    // Day and month have no leading zeros, so 5 March 2024 gives "532024". A longer text such as
    // "15112024" is cut to 7 characters, which keeps the NUL in byte 8.
    std::memcpy(h + kDateOffset, date, std::min(std::strlen(date), kDateSize - 1));
  }
  std::memset(h + kInfoOffset, ' ', kInfoSpaces);
  for (int c = 0; c < CHROM_CHANNELS; ++c) {
    putLe32(h + kCountsOffset + 4 * c, static_cast<std::uint32_t>(counts[c]));
    putLe32(h + kRatesOffset + 4 * c, static_cast<std::uint32_t>(static_cast<std::int32_t>(rates[c])));
  }
  fillRunRecord(h + CHROM_RUN_RECORD_OFFSET, run);
}

// The run buffer holds one record per moment with all four channels, while the file holds channel
// after channel; this picks the channel for that regrouping.
int chanValue(const chanData_t& d, int c) {
  switch (c) {
    case 0: return d.ichan1data;
    case 1: return d.ichan2data;
    case 2: return d.ichan3data;
    default: return d.ichan4data;
  }
}

bool writeAll(int fd, const void* data, std::size_t len) {
  // Loaded once, so the test and the call use the same function even if setWriteAll runs in
  // between.
  const chromdata::WriteAllFn fn = gWriteAll.load();
  return fn ? fn(fd, data, len) : osxfile::writeAll(fd, data, len);
}

// One channel's samples, in blocks of 16384 bytes and the rest.
bool writeChannel(int fd, const chanData_t* records, long count, int c) {
  std::uint8_t block[kBlockBytes];
  long done = 0;
  // A count of 10000 goes out as 4096, 4096 and 1808 samples, the last block being 7232 bytes. A
  // count of 0 writes nothing and succeeds.
  while (done < count) {
    const long n = std::min<long>(static_cast<long>(kSamplesPerBlock), count - done);
    for (long i = 0; i < n; ++i) putLe32(block + 4 * i, static_cast<std::uint32_t>(chanValue(records[done + i], c)));
    if (!writeAll(fd, block, static_cast<std::size_t>(n) * 4)) return false;
    done += n;
  }
  return true;
}

}  // namespace

namespace chromdata {

// openInputfile takes its path from here too, so reader and writer agree on the file.
std::string dataFilePath() { return hostenv::path("/var/halvex/CHROM.DAT"); }

void setWriteAll(WriteAllFn fn) { gWriteAll.store(fn); }

}  // namespace chromdata

void CollectChromDataInfoStartRun(int nRunType, int nCalibLevel, int nActStream, int nCabTemp, double dCabPres) {
  std::lock_guard<std::mutex> lock(gWriterMutex);
  // Clearing the whole record also removes the previous run's error number.
  gRun = RunRecord{};
  LocalTimeFields now;
  if (readLocalClock(now)) {
    gRun.injTime[0] = static_cast<std::uint8_t>(now.hrs);
    gRun.injTime[1] = static_cast<std::uint8_t>(now.min);
    gRun.injTime[2] = static_cast<std::uint8_t>(now.sec);
    gRun.injDate[0] = static_cast<std::uint8_t>(now.day);
    gRun.injDate[1] = static_cast<std::uint8_t>(now.mon);
    gRun.injDate[2] = shortYear(now.yr);
  }
  // The file has one byte for each of these three values, so only the low 8 bits are kept.
  gRun.runType = static_cast<std::uint8_t>(nRunType);
  gRun.calibLevel = static_cast<std::uint8_t>(nCalibLevel);
  gRun.streamerPos = static_cast<std::uint8_t>(nActStream);
  gRun.ambientTemperature = nCabTemp;
  gRun.ambientPressure = static_cast<float>(dCabPres);
}

// Call it after the start of the run, which clears the number, and before WriteDSData, which
// copies it into the header.
void CollectChromDataInfoEndRun(int lGCError) {
  std::lock_guard<std::mutex> lock(gWriterMutex);
  gRun.errorNumber = lGCError;
}

unsigned long WriteDSData(void* pvoidData, long numReadings, long* numChanReadings, long* sampleRate) {
  std::printf("StoreChromOnFlash\n");
  // An empty run counts as success and leaves the existing file in place.
  if (pvoidData == nullptr || numReadings <= 0) return 0;
  const std::string file = chromdata::dataFilePath();
  const char* path = file.c_str();
  if (numChanReadings == nullptr || sampleRate == nullptr) {
    OSX_LOG_ERROR((LM_ERROR, "%t %s not written: no sample counts or rates given\n", path));
    return COMMIF_ERR_FILE_OPERATION;
  }
  // Never more samples than the buffer holds or the file allows.
  const long available = std::min(numReadings, CHROM_MAX_SAMPLES);
  long counts[CHROM_CHANNELS];
  // With 5000 readings, counts of 6000, 4000, -1 and 5000 become 5000, 4000, 0 and 5000. This
  // keeps writeChannel inside the buffer and the header within the limits openInputfile checks.
  for (int c = 0; c < CHROM_CHANNELS; ++c) counts[c] = std::max(0L, std::min(numChanReadings[c], available));

  std::uint8_t header[CHROM_HEADER_SIZE];
  {
    // The lock covers only the building of the header, so the Collect functions do not wait for
    // the file to be written.
    std::lock_guard<std::mutex> lock(gWriterMutex);
    fillHeader(header, counts, sampleRate, gRun);
  }
  const auto* records = static_cast<const chanData_t*>(pvoidData);
  const osxfile::ReplaceResult r = osxfile::replaceFile(path, 0644, [&](int fd) {
    // The header comes first and the channels follow in order, as openInputfile reads them in
    // sequence. Returning false reports the failure to replaceFile.
    if (!writeAll(fd, header, sizeof(header))) return false;
    for (int c = 0; c < CHROM_CHANNELS; ++c) {
      if (!writeChannel(fd, records, counts[c], c)) return false;
    }
    return true;
  });
  if (r == osxfile::ReplaceResult::Ok) return 0;
  // Saved at once, because later library calls may change errno.
  const int err = errno;
  OSX_LOG_ERROR((LM_ERROR, "%t %s not written: %s (%s)\n", path,
                 r == osxfile::ReplaceResult::CreateFailed ? "cannot create the temporary file"
                 : r == osxfile::ReplaceResult::FillFailed ? "writing the samples failed"
                                                           : "flush or rename failed",
                 std::strerror(err)));
  return r == osxfile::ReplaceResult::CreateFailed ? COMMIF_ERR_FILE_OPEN : COMMIF_ERR_FILE_OPERATION;
}
