#pragma once
// Set-up of the headered archive files (ANALYSIS.DAT and the average files): the header check, the
// conversion of the two older formats and what is done with a file that is neither.
#include <cstdint>
#include <functional>

#include "FrxFile.h"

namespace frx {

// Maps one old headerless record onto a zeroed current record (CRC added by the caller).
using OldRecordMap = std::function<void(const std::uint8_t* old, std::uint8_t* fresh)>;

struct OldFormats {
  std::uint32_t headerlessLength;  // record length of the headerless format
  OldRecordMap headerless;
};

// Opens the file and checks its header. A file of an older format is converted into a new file that
// replaces it in one rename (the old file stays whole until then); an empty file becomes a header
// only; a file that is neither current nor plainly old is renamed to "<name>.bad-<n>" and a new one
// started. The file is closed on return; 0 when a current file is in place, else the first failing
// code (the old file then stays as it was).
std::uint32_t setUpHeaderedFile(xBufferFile& bf, const OldFormats& formats);

// Gives an empty file its header, so that a file emptied while running is a current file at the
// next start. The file must be open.
std::uint32_t writeHeaderWhenEmpty(xBufferFile& bf);

// Renames a file to "<name>.bad-<n>" with the first n not taken; 0 or a platform code.
std::uint32_t setAside(const char* path);

}  // namespace frx
