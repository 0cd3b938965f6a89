#pragma once
// The parser behind frxdump: one archive file's bytes as "name value" lines, with each record's
// CRC verdict. A file it cannot decode gives one reason and no lines.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace frx {

// bareName picks the file's kind ("ANALYSIS.DAT", "HOURST2.DAT", ...). True when decoded; otherwise
// `reason` says why and nothing was written.
bool dumpFile(const std::string& bareName, const std::vector<std::uint8_t>& bytes, std::ostream& out,
              std::string& reason);

}  // namespace frx
