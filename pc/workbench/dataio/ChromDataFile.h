#pragma once
// The chromatogram data file (".kdat", and the instrument's CHROM.DAT of the same layout): the
// 272-byte common header, the 160-byte run record, then the int32 little-endian points of channels
// 1 to 4. The record is held as its bytes, so fields the workbench never sets (the spare byte and the
// reserved text) go back to a file as they were read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::dataio {

constexpr std::int32_t kChromFileType = 0x7FFF0008;
constexpr std::int32_t kChromFileVersion = 1;
constexpr std::size_t kChromRecordSize = 160;
constexpr std::size_t kChromFileHeaderSize = 272;
constexpr std::size_t kChromPointsOffset = kChromFileHeaderSize + kChromRecordSize;  // 432
// The most points one channel of any chromatogram file may hold: the instrument's longest run
// (600 s) at 100 points per second. A file that claims more is refused, not loaded.
inline constexpr std::int32_t kMaxChannelPoints = 60000;

// Chrom_Header: the run record shared by the data file, the information dialog and the printout.
class ChromRunRecord {
 public:
  static constexpr std::size_t kSize = kChromRecordSize;

  std::int32_t DataPoints(int channel) const { return int32At(4 * (channel - 1)); }
  void DataPoints(int channel, std::int32_t n) { setInt32(4 * (channel - 1), n); }
  std::int32_t Freq(int channel) const { return int32At(16 + 4 * (channel - 1)); }
  void Freq(int channel, std::int32_t f) { setInt32(16 + 4 * (channel - 1), f); }
  // ucInjTime: hour, minute, second; ucInjDate: day, month, year within the century.
  std::uint8_t Hour() const { return bytes_[32]; }
  std::uint8_t Minute() const { return bytes_[33]; }
  std::uint8_t Second() const { return bytes_[34]; }
  std::uint8_t Day() const { return bytes_[35]; }
  std::uint8_t Month() const { return bytes_[36]; }
  std::uint8_t Year() const { return bytes_[37]; }
  void InjectionTime(std::uint8_t hour, std::uint8_t minute, std::uint8_t second);
  void InjectionDate(std::uint8_t day, std::uint8_t month, std::uint8_t year);
  std::uint8_t RunType() const { return bytes_[38]; }
  void RunType(std::uint8_t v) { bytes_[38] = v; }
  std::uint8_t CalibLevel() const { return bytes_[39]; }
  void CalibLevel(std::uint8_t v) { bytes_[39] = v; }
  std::uint8_t StreamerPos() const { return bytes_[40]; }
  void StreamerPos(std::uint8_t v) { bytes_[40] = v; }
  std::int32_t ErrorNumber() const { return int32At(41); }
  void ErrorNumber(std::int32_t v) { setInt32(41, v); }
  std::int32_t AmbientTemperature() const { return int32At(45); }
  void AmbientTemperature(std::int32_t v) { setInt32(45, v); }
  float AmbientPressure() const;
  void AmbientPressure(float v);
  std::uint8_t CalibMethod() const { return bytes_[53]; }
  void CalibMethod(std::uint8_t v) { bytes_[53] = v; }

  // ClearRunInfo: time, date, run type, level, stream, error, temperature and pressure to 0; the
  // counts, rates, calibration method and reserved bytes stay.
  void ClearRunInfo();

  const std::array<std::uint8_t, kSize>& Bytes() const { return bytes_; }
  void Bytes(const std::uint8_t* from) { std::copy(from, from + kSize, bytes_.begin()); }

 private:
  std::int32_t int32At(std::size_t at) const;
  void setInt32(std::size_t at, std::int32_t v);
  std::array<std::uint8_t, kSize> bytes_{};
};

// The year byte: the year modulo 100 (2026 and 26 give 26, 2000 gives 0).
std::uint8_t YearToByte(std::int16_t year);
std::int16_t ByteToYear(std::uint8_t b);

// A file's contents as read.
struct ChromFileContents {
  enum class Outcome {
    Read,
    Invalid,        // the header check failed: `message` is its text
    PastEnd,        // the file ends inside the header or the record (run-time error 62)
    CountsDontFit,  // a point count is negative or more than the bytes left
    TooManyPoints,  // a count above kMaxChannelPoints: `message` names the channel and the limit
  };
  Outcome outcome = Outcome::Invalid;
  std::string message;
  ChromRunRecord record;
  std::array<std::vector<std::int32_t>, 4> points;
};

// Reads a file image. Every count is checked against the limit and the bytes left before anything
// is allocated, so a crafted image never makes this take more than its own size. Bytes after the
// last point are ignored.
ChromFileContents ParseChromFile(const std::uint8_t* data, std::size_t size);

// The image SaveChromData writes: header (this type and version, `oleDate`, blank information
// text), the record with each channel's count taken from `points`, then the points.
std::vector<std::uint8_t> BuildChromFile(double oleDate, const ChromRunRecord& record,
                                         const std::array<std::vector<std::int32_t>, 4>& points);

}  // namespace workbench::dataio
