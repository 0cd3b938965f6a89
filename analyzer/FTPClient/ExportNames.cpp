// The export table, the unique part of the target names and the file list.
#include <cstdio>

#include "FileExport.h"
#include "HostEnv.h"
#include "osxTime.h"

namespace fileexport {

// Turns a selection of file types into source paths and target names. A caller gets one text from
// uniquePart and hands it to fileList, which filters the types through takesPart and reads row
// type - 1 of this table, so the row order is the type numbering.
const SourceTargetFile xSTFiles[3] = {
    {"/var/halvex/CHROM.DAT", "Chrom", "dat", true},
    {"/var/halvex/SAMPRSLT.TXT", "SampRslt", "txt", true},
    {"/var/halvex/ERRORLOG.TXT", "ErrorLog", "txt", false},
};

namespace {
std::atomic<Clock> gClock{nullptr};
}

void setClock(Clock clock) { gClock = clock; }

std::string uniquePart(std::int32_t maxSeq, std::int32_t& lastUsed) {
  char text[32];
  if (maxSeq <= 0) {
    unsigned h = 0, mi = 0, s = 0, d = 0, mo = 0, y = 0;
    const Clock clock = gClock.load();
    const int st = clock != nullptr ? clock(&h, &mi, &s, &d, &mo, &y, nullptr) : osxGetTime(&h, &mi, &s, &d, &mo, &y, nullptr);
    if (st != 0) return "UnknownDateTime";
    // The remainders bound each field, so the text is always 15 characters long.
    std::snprintf(text, sizeof text, "%04u%02u%02u_%02u%02u%02u", y % 10000, mo % 100, d % 100, h % 100, mi % 100,
                  s % 100);
    return text;
  }
  // With maxSeq 3 the numbers run 1, 2, 3, 1. A counter outside the range, as after maxSeq was
  // lowered, also restarts at 1.
  lastUsed = lastUsed < maxSeq && lastUsed >= 0 ? lastUsed + 1 : 1;
  std::snprintf(text, sizeof text, "%04d", static_cast<int>(lastUsed));
  return text;
}

bool takesPart(long type, long forced, std::uint32_t mask) {
  if (type <= 0) return false;
  // The type is the bit number, so mask 6 selects types 1 and 2; the limit of 32 keeps the shift
  // defined.
  if (forced == 0) return type < 32 && (mask & (1u << type)) != 0;
  if (forced == -1) return true;
  return type == forced;
}

std::vector<ExportFile> fileList(const std::string& unique, long forced, std::uint32_t mask) {
  std::vector<ExportFile> files;
  for (int type = 1; type <= 3; ++type) {
    if (!takesPart(type, forced, mask)) continue;
    const SourceTargetFile& row = xSTFiles[type - 1];
    std::string target = row.pcTargetFileName;
    if (row.bUseTimstampOrSeq) target += "_" + unique;
    target += std::string(".") + row.pcTargetFileExt;
    files.push_back(ExportFile{type, hostenv::path(row.pcSourceFile), target});
  }
  return files;
}

}  // namespace fileexport
