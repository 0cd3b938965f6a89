#pragma once
// Archive test files built from the file formats: dated records with their CRC, archive headers,
// chromatogram files (CHROM.DAT) and descriptors of the archive's files.
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ApplicationServices.h"
#include "DateHelpers.h"
#include "FerrimontAPI.h"
#include "FrxFile.h"
#include "FrxFileTable.h"

namespace frxtest {

// 2026-01-01 00:00:00 plus `seconds`.
inline xDateTime dateAt(std::uint32_t seconds) {
  int s = 0, mi = 0, h = 0, d = 0, mo = 0, y = 0;
  convert_date(create_date(0, 0, 0, 1, 1, 2026) + seconds, &s, &mi, &h, &d, &mo, &y);
  xDateTime dt{};
  dt._Date = {static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo), static_cast<std::uint8_t>(d)};
  dt._Time = {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(s)};
  return dt;
}

// A record of `length` bytes: date-time at 0, the fill pattern, and the CRC in the last two bytes.
inline std::vector<std::uint8_t> record(std::uint32_t length, const xDateTime& dt, std::uint8_t fill,
                                        bool dated = true, bool crc = true) {
  std::vector<std::uint8_t> r(length);
  for (std::uint32_t i = 0; i < length; ++i) r[i] = static_cast<std::uint8_t>(fill + i * 7);
  if (dated && length >= kFrxDateTimeSize) frx::encodeDateTime(dt, r.data());
  if (crc && length >= 3) frx::sealRecord(r.data(), length);
  return r;
}

inline std::vector<std::uint8_t> header(std::uint16_t version, std::uint16_t recordLength) {
  std::uint8_t h[kFrxHeaderLength];
  frx::buildHeader(h, version, recordLength);
  return std::vector<std::uint8_t>(h, h + kFrxHeaderLength);
}

inline void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// CHROM.DAT as the integrator's writer lays it out: 432-byte header, then each channel's int32 samples.
inline std::vector<std::uint8_t> chromatogram(const std::array<std::int32_t, 4>& points, std::uint32_t seed) {
  std::size_t total = 0;
  for (auto p : points) total += static_cast<std::size_t>(p);
  std::vector<std::uint8_t> b(frx::kChromHeaderLength + 4 * total, 0);
  put32(b, 0, frx::kChromFileType);
  put32(b, 4, 1);
  std::memcpy(&b[8], "1412202", 7);
  std::memset(&b[16], ' ', 255);
  for (int c = 0; c < 4; ++c) {
    put32(b, 272 + 4 * c, static_cast<std::uint32_t>(points[c]));
    put32(b, 288 + 4 * c, 10);
  }
  const std::uint8_t run[9] = {11, 30, 5, 14, 12, 26, 0, 1, 2};
  std::memcpy(&b[304], run, sizeof run);
  put32(b, 304 + 13, 35);
  std::size_t at = frx::kChromHeaderLength;
  for (std::size_t i = 0; i < total; ++i, at += 4) put32(b, at, seed * 2654435761u + static_cast<std::uint32_t>(i));
  return b;
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The archive's descriptor of a file of the table (number for the numbered names).
inline xBufferFile descriptor(const char* base, int number = 0) {
  for (const auto& kind : frx::archiveFiles()) {
    if (std::strcmp(kind.base, base) != 0) continue;
    const std::string path = number == 0 ? frx::dataPath((std::string(base) + ".DAT").c_str())
                                         : frx::numberedPath(base, number);
    xBufferFile bf{};
    frx::initDescriptor(bf, path.c_str(), kind.header == frx::HeaderKind::None ? 0 : kFrxHeaderLength,
                        kind.recordLength, kind.nrOfRecords);
    return bf;
  }
  return xBufferFile{};
}

// Seals every block of a CONFDATA.DAT record (start, CRC offset within the block).
inline void sealConfiguration(std::uint8_t* r) {
  std::vector<std::pair<std::size_t, std::uint32_t>> blocks = {{0, 92}, {94, 8}, {104, 17}, {123, 17},
                                                               {526, 399}, {927, 1459}, {2388, 1282}, {3672, 86}};
  for (std::size_t n = 0; n < 16; ++n) blocks.push_back({142 + 24 * n, 22});
  for (const auto& b : blocks) frx::sealRecord(r + b.first, b.second + 2);
}

// Names of the application's energy result readers ("ISOHs" for ANYAPP_BRIDGE_ReadISOHs).
inline std::vector<std::string> energyReaders() {
  std::vector<std::string> names;
#define FRXTEST_NAME_OF(NAME) names.push_back(#NAME);
  ANYAPP_REPORT_ENERGY_READERS(FRXTEST_NAME_OF)
#undef FRXTEST_NAME_OF
  return names;
}

}  // namespace frxtest
