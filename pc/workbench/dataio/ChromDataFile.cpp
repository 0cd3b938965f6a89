/*
 * Converts between the byte image of a chromatogram file and its run record and points, without
 * touching the disk. Parsing checks the header, the length and all four point counts before it
 * copies a single point; building writes the same layout in the same order. Both go through one
 * pair of little-endian helpers, which the record's own integer fields use too.
 */
#include "ChromDataFile.h"

#include "FileHeader.h"

#include <cstring>

namespace workbench::dataio {

namespace {

std::int32_t readInt32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift, since a high byte shifted by 24 in a signed
  // int could overflow. Reading bytewise also allows the record's unaligned offsets such as 41 and
  // 45. The bytes 10 27 00 00 give 0x2710, which is 10000.
  const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(u);
}

void writeInt32(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<std::uint8_t>(u);
  p[1] = static_cast<std::uint8_t>(u >> 8);
  p[2] = static_cast<std::uint8_t>(u >> 16);
  p[3] = static_cast<std::uint8_t>(u >> 24);
}

}  // namespace

std::int32_t ChromRunRecord::int32At(std::size_t at) const { return readInt32(bytes_.data() + at); }
void ChromRunRecord::setInt32(std::size_t at, std::int32_t v) { writeInt32(bytes_.data() + at, v); }

float ChromRunRecord::AmbientPressure() const {
  const auto u = static_cast<std::uint32_t>(int32At(49));
  float f;
  // Copies the bit pattern, not the number; a pointer cast would break the aliasing rules.
  std::memcpy(&f, &u, sizeof f);
  return f;
}

void ChromRunRecord::AmbientPressure(float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  setInt32(49, static_cast<std::int32_t>(u));
}

void ChromRunRecord::InjectionTime(std::uint8_t hour, std::uint8_t minute, std::uint8_t second) {
  bytes_[32] = hour;
  bytes_[33] = minute;
  bytes_[34] = second;
}

void ChromRunRecord::InjectionDate(std::uint8_t day, std::uint8_t month, std::uint8_t year) {
  bytes_[35] = day;
  bytes_[36] = month;
  bytes_[37] = year;
}

void ChromRunRecord::ClearRunInfo() {
  InjectionTime(0, 0, 0);
  InjectionDate(0, 0, 0);
  RunType(0);
  CalibLevel(0);
  StreamerPos(0);
  ErrorNumber(0);
  AmbientTemperature(0);
  AmbientPressure(0.0f);
}

std::uint8_t YearToByte(std::int16_t year) {
  // The remainder of a negative year is negative; the byte keeps its low eight bits as before.
  return static_cast<std::uint8_t>(year % 100);
}

// The byte holds no century, so each year is placed from 2000 on: 26 gives 2026 and 99 gives 2099.
std::int16_t ByteToYear(std::uint8_t b) { return static_cast<std::int16_t>(2000 + b); }

ChromFileContents ParseChromFile(const std::uint8_t* data, std::size_t size) {
  ChromFileContents out;
  CKeldaDFileHeader header;
  // Type 0 differs from kChromFileType, so an image too short to supply its type bytes fails the
  // check below.
  header.FileType(0);
  if (size > CKeldaDFileHeader::kTypeLen)
    header.PutTypeDataAsBytes(std::vector<std::uint8_t>(data, data + CKeldaDFileHeader::kTypeLen));
  if (!header.ValidateFileOK(kChromFileType, kChromFileVersion, out.message)) {
    out.outcome = ChromFileContents::Outcome::Invalid;
    return out;
  }
  // Drops anything the header check may have left, so a later outcome carries only its own text.
  out.message.clear();
  if (size < kChromPointsOffset) {
    out.outcome = ChromFileContents::Outcome::PastEnd;
    return out;
  }
  out.record.Bytes(data + kChromFileHeaderSize);
  std::size_t left = size - kChromPointsOffset;
  for (int c = 1; c <= 4; ++c) {
    const std::int64_t n = out.record.DataPoints(c);
    if (n > kMaxChannelPoints) {
      out.outcome = ChromFileContents::Outcome::TooManyPoints;
      out.message = "channel " + std::to_string(c) + " claims " + std::to_string(n) + " points, more than the " +
                    std::to_string(kMaxChannelPoints) + " a channel holds in the instrument's longest run.";
      return out;
    }
    // The negative test must precede the cast to unsigned. An image of 832 bytes has 400 left for
    // points: a first count of 60 takes 240 and leaves 160, so a second count of 50, needing 200,
    // is refused.
    if (n < 0 || static_cast<std::uint64_t>(n) * 4 > left) {
      out.outcome = ChromFileContents::Outcome::CountsDontFit;
      return out;
    }
    left -= static_cast<std::size_t>(n) * 4;
  }
  // This second pass needs no bounds test because the loop above has accounted for every byte it
  // reads.
  const std::uint8_t* p = data + kChromPointsOffset;
  for (int c = 1; c <= 4; ++c) {
    std::vector<std::int32_t>& points = out.points[static_cast<std::size_t>(c - 1)];
    points.resize(static_cast<std::size_t>(out.record.DataPoints(c)));
    for (std::int32_t& v : points) {
      v = readInt32(p);
      p += 4;
    }
  }
  out.outcome = ChromFileContents::Outcome::Read;
  return out;
}

std::vector<std::uint8_t> BuildChromFile(double oleDate, const ChromRunRecord& record,
                                         const std::array<std::vector<std::int32_t>, 4>& points) {
  CKeldaDFileHeader header;
  header.Initialize(kChromFileType, kChromFileVersion, oleDate, "");
  std::vector<std::uint8_t> image;
  header.GetDataAsBytes(image);
  std::size_t total = 0;
  for (const auto& channel : points) total += channel.size();
  image.reserve(kChromPointsOffset + 4 * total);
  // The counts are set on a copy to match the points actually written, since ParseChromFile finds
  // each channel's start from them.
  ChromRunRecord written = record;
  for (int c = 1; c <= 4; ++c)
    written.DataPoints(c, static_cast<std::int32_t>(points[static_cast<std::size_t>(c - 1)].size()));
  image.insert(image.end(), written.Bytes().begin(), written.Bytes().end());
  for (const auto& channel : points) {
    const std::size_t at = image.size();
    // The pointer is taken after the resize, which may move the storage; the offset `at` stays
    // valid.
    image.resize(at + 4 * channel.size());
    std::uint8_t* p = image.data() + at;
    for (std::int32_t v : channel) {
      writeInt32(p, v);
      p += 4;
    }
  }
  return image;
}

}  // namespace workbench::dataio
