#pragma once
// The archive's files: names, record layout sizes and ring sizes, in one table that the ring layer,
// frxdump and the tests share.
#include <cstdint>
#include <string>
#include <vector>

namespace frx {

enum class HeaderKind {
  None,     // records from byte 0
  Checked,  // the 1024-byte archive header with version, record length and checksum
  Blank,    // 1024 bytes kept unused
};

struct FileKind {
  const char* base;        // "ANALYSIS" for ANALYSIS.DAT; numbered names add the number
  int firstNumber;         // 0 for a name without a number
  int lastNumber;
  HeaderKind header;
  std::uint32_t recordLength;  // 0 for a chromatogram copy (a whole CHROM.DAT)
  std::uint32_t nrOfRecords;
  bool dated;              // records begin with an xDateTime
  bool crc;                // records end with their CRC
};

const std::vector<FileKind>& archiveFiles();
// The kind of a bare file name ("HOURST3.DAT"), or null when it is none of the archive's.
const FileKind* findFileKind(const std::string& bareName);
// Every archive file name in the order ApiDeleteAllFiles deletes them.
std::vector<std::string> deletionOrder();

constexpr std::uint32_t kChromHeaderLength = 432;
constexpr std::uint32_t kChromFileType = 0x7FFF0008;

}  // namespace frx
