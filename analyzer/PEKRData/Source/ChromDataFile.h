#pragma once
// The chromatogram data file CHROM.DAT in the data folder: the last run's raw detector signal of
// four channels behind a fixed 432-byte header (little-endian, no padding):
//   0 file type 0x7FFF0008, 4 version 1, 8 date of writing ("%d%d%d" day month year, 7 characters
//   and NUL), 16 info (255 spaces and NUL), 272 sample counts [4], 288 sample rates [4],
//   304 the run record (21 bytes) and zeros up to 432; then the int32 samples of channel 1, 2, 3, 4.
//
// The writer runs on the data-stream write task, the reader on the integrator task; each side keeps
// its own state. The file is replaced as a whole, so a reader always finds the old or the new one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "HostProtocolServices.h"

// Layout of the file.
constexpr std::uint32_t CHROM_FILE_TYPE = 0x7FFF0008u;
constexpr std::uint32_t CHROM_FILE_VERSION = 1;
constexpr std::size_t CHROM_HEADER_SIZE = 432;
constexpr std::size_t CHROM_RUN_RECORD_OFFSET = 304;
constexpr long CHROM_MAX_SAMPLES = 120000;  // per channel
constexpr int CHROM_CHANNELS = 4;

// ---- Writer (data-stream write task) ----------------------------------------------------------------
// Starts a run record: clears it, then takes the time and date of now (left 0 when the clock
// cannot be read), run type, level, stream, cabinet temperature and pressure (single precision).
void CollectChromDataInfoStartRun(int nRunType, int nCalibLevel, int nActStream, int nCabTemp, double dCabPres);
// Stores the instrument error number of the finished run.
void CollectChromDataInfoEndRun(int lGCError);
// Writes CHROM.DAT from the run buffer: pvoidData holds numReadings chanData_t records;
// numChanReadings and sampleRate are arrays of 4. Each channel keeps at most min(its count,
// numReadings, 120000) samples, and that is the count the header carries. 0 on success (and when
// there is nothing to write), else an error code (10101 the file cannot be created, 10108 a write
// failed); on failure the previous file is left as it was.
unsigned long WriteDSData(void* pvoidData, long numReadings, long* numChanReadings, long* sampleRate);

// ---- Reader (integrator task) -----------------------------------------------------------------------
// Opens and reads the whole file: the per-channel counts and rates and the largest count. 0, the
// open's error, or 10108 for a file that is not a chromatogram, cut short, longer than its counts
// say, or whose counts exceed 120000; a refused file leaves nothing open or allocated.
long openInputfile(long* numReadings, long* numChanReadings, long* sampleRate);
// One sample of each channel: nRecord 0 restarts at sample 0, any other value reads at the current
// position; a channel without a sample there gives 0. Always 0.
long readRecord(int nRecord, long* chan1reading, long* chan2reading, long* chan3reading, long* chan4reading);
// Closes the input and frees the samples; 0 when nothing was open.
long closefile();

namespace chromdata {

// Full path of CHROM.DAT (under the sandbox root when one is set).
std::string dataFilePath();
// Writes the file's bytes; replaced in tests to make a write fail midway. nullptr restores it.
using WriteAllFn = bool (*)(int fd, const void* data, std::size_t len);
void setWriteAll(WriteAllFn fn);

}  // namespace chromdata
