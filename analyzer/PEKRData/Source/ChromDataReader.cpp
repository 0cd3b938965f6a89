// Reading CHROM.DAT back for re-integration. Every count in the header is checked against the limit
// and the file's size before anything is allocated; a file cut short ends the open with an error.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "ChromDataFile.h"
#include "LittleEndian.h"
#include "PlatformStatus.h"
#include "commIf.h"
#include "osxLog.h"

using osxbytes::getLe32;

namespace {

constexpr unsigned kReadFlags = 0x8000 | COMMIF_O_RDONLY;  // binary, read only
// The three parts are read one after another into a single buffer, so their sizes must add up to
// CHROM_HEADER_SIZE: 8 + 264 + 160 = 432.
constexpr std::size_t kFileHeaderSize = 8;
constexpr std::size_t kInfoSize = 264;
constexpr std::size_t kChromHeaderSize = 160;
constexpr std::size_t kBlockBytes = 16384;

// The samples are held decoded in memory, so readRecord works without the descriptor. An fd of -1
// means nothing is open, and the vectors are then empty.
struct Input {
  int fd = -1;
  std::vector<std::int32_t> samples[CHROM_CHANNELS];
  // One position serves all four channels, so they advance together even when their lengths
  // differ.
  long readpointer = 0;
};

// Guards gInput. closeLocked and refuse expect the caller to hold it and must not lock it
// themselves, since std::mutex is not recursive.
std::mutex gReaderMutex;
Input gInput;

// Resets the state even when commIfClose reports an error, so the same descriptor is never closed
// twice. With nothing open it returns 0.
long closeLocked() {
  long result = 0;
  if (gInput.fd >= 0) result = commIfClose(gInput.fd);
  gInput.fd = -1;
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  for (auto& s : gInput.samples) std::vector<std::int32_t>().swap(s);
  gInput.readpointer = 0;
  return result;
}

long refuse(const std::string& path, const char* reason) {
  OSX_LOG_ERROR((LM_ERROR, "%t %s refused: %s\n", path.c_str(), reason));
  closeLocked();
  return COMMIF_ERR_FILE_OPERATION;
}

// Reads exactly n bytes in requests of at most 16384; false when the file ends first.
bool readExactly(int fd, std::uint8_t* out, std::size_t n, unsigned long* status) {
  // A read may deliver less than asked, so the loop goes on from what has arrived. With full
  // reads, 40000 bytes take requests of 16384, 16384 and 7232; n = 0 succeeds without a read.
  std::size_t done = 0;
  *status = 0;
  while (done < n) {
    const unsigned long want = static_cast<unsigned long>(std::min(kBlockBytes, n - done));
    unsigned long got = 0;
    *status = commIfRead(fd, out + done, want, &got);
    // An end of file leaves status at 0, which is how a caller tells it from a read error.
    if (*status != 0 || got == 0) return false;
    done += got;
  }
  return true;
}

}  // namespace

// The caller's counts and rates are written only after every check and read has succeeded, so a
// refused file leaves them untouched.
long openInputfile(long* numReadings, long* numChanReadings, long* sampleRate) {
  std::lock_guard<std::mutex> lock(gReaderMutex);
  if (gInput.fd >= 0 && closeLocked() != 0) return COMMIF_ERR_FILE_OPERATION;
  closeLocked();
  const std::string path = chromdata::dataFilePath();
  if (numReadings == nullptr || numChanReadings == nullptr || sampleRate == nullptr) {
    return refuse(path, "no place for the counts and rates");
  }
  // An equal length is refused too, because the copy below also takes the terminating NUL.
  if (path.size() >= COMMIF_PATH_SIZE) return refuse(path, "path too long");

  commIfDevParams_t params;
  std::memset(&params, 0, sizeof(params));
  params.devType = eFILE;
  std::memcpy(params.u.fileParams.fname, path.c_str(), path.size() + 1);
  params.u.fileParams.openFlags = kReadFlags;
  int fd = -1;
  const int opened = commIfOpen(&fd, &params, "pekr_input");
  if (opened != 0 || fd < 0) {
    std::printf("openInputfile: cannot open %s (%d)\n", path.c_str(), opened);
    gInput.fd = -1;
    return opened != 0 ? static_cast<long>(opened) : static_cast<long>(COMMIF_ERR_FILE_OPERATION);
  }
  // Stored before the first read so that refuse can close it from here on.
  gInput.fd = fd;

  unsigned long status = 0;
  std::uint8_t header[CHROM_HEADER_SIZE];
  // The type is checked after 8 bytes, so a short file of another kind is reported as the wrong
  // type, not as a cut header.
  if (!readExactly(fd, header, kFileHeaderSize, &status)) return refuse(path, "file header cut short");
  if (getLe32(header) != CHROM_FILE_TYPE) return refuse(path, "not a chromatogram file (wrong file type)");
  if (!readExactly(fd, header + kFileHeaderSize, kInfoSize + kChromHeaderSize, &status)) {
    return refuse(path, "header cut short");
  }

  long counts[CHROM_CHANNELS];
  long rates[CHROM_CHANNELS];
  // Counts of 1000, 1000, 500 and 0 give 432 + 4 * 2500 = 10432 bytes.
  unsigned long long expected = CHROM_HEADER_SIZE;
  for (int c = 0; c < CHROM_CHANNELS; ++c) {
    counts[c] = static_cast<std::int32_t>(getLe32(header + 272 + 4 * c));
    rates[c] = static_cast<std::int32_t>(getLe32(header + 288 + 4 * c));
    if (counts[c] < 0 || counts[c] > CHROM_MAX_SAMPLES) return refuse(path, "sample count out of range");
    expected += 4ULL * static_cast<unsigned long long>(counts[c]);
  }
  unsigned long size = 0;
  if (commIfIoctl(fd, COMMIF_FILE_SIZE, &size) != 0) return refuse(path, "size unknown");
  // Requiring equality catches both missing and surplus bytes before any sample memory is
  // requested.
  if (size != expected) return refuse(path, "sample counts do not match the file size");

  try {
    for (int c = 0; c < CHROM_CHANNELS; ++c) gInput.samples[c].resize(static_cast<std::size_t>(counts[c]));
  } catch (const std::bad_alloc&) {
    return refuse(path, "no memory for the samples");
  }
  for (int c = 0; c < CHROM_CHANNELS; ++c) {
    std::vector<std::int32_t>& s = gInput.samples[c];
    std::vector<std::uint8_t> raw(s.size() * 4);
    if (!readExactly(fd, raw.data(), raw.size(), &status)) {
      if (status != 0) {
        std::printf("Error: we did not read succesfully, so bail\n");
        // The caller gets the read's own error; refuse is called here for its log line and
        // clean-up.
        const long err = static_cast<long>(status);
        refuse(path, "read error");
        return err;
      }
      return refuse(path, "samples cut short");
    }
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int32_t>(getLe32(raw.data() + 4 * i));
  }

  // The largest count is the number of readRecord calls that reaches every sample: 1000, 800, 0
  // and 1000 give 1000.
  long largest = 0;
  for (int c = 0; c < CHROM_CHANNELS; ++c) {
    numChanReadings[c] = counts[c];
    sampleRate[c] = rates[c];
    largest = std::max(largest, counts[c]);
  }
  *numReadings = largest;
  gInput.readpointer = 0;
  return 0;
}

long readRecord(int nRecord, long* chan1reading, long* chan2reading, long* chan3reading, long* chan4reading) {
  std::lock_guard<std::mutex> lock(gReaderMutex);
  // Other values of nRecord are not used as an index: calls with 0, 5 and 9 return samples 0, 1
  // and 2.
  if (nRecord == 0) gInput.readpointer = 0;
  long* out[CHROM_CHANNELS] = {chan1reading, chan2reading, chan3reading, chan4reading};
  const long pos = gInput.readpointer;
  for (int c = 0; c < CHROM_CHANNELS; ++c) {
    // A null pointer skips that channel's output, but the shared position still moves on.
    if (out[c] == nullptr) continue;
    const auto& s = gInput.samples[c];
    *out[c] = pos < static_cast<long>(s.size()) ? s[static_cast<std::size_t>(pos)] : 0;
  }
  // Past every channel's end the position stays put, so endless reading cannot overflow it.
  if (gInput.readpointer <= CHROM_MAX_SAMPLES) ++gInput.readpointer;
  return 0;
}

long closefile() {
  std::lock_guard<std::mutex> lock(gReaderMutex);
  return closeLocked();
}
