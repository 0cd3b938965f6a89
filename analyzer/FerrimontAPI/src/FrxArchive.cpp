// The data folder, deleting the archive and the chromatogram copies.
#include <atomic>
#include <algorithm>
#include <cstdio>

#include "FerrimontAPI.h"
#include "FrxFileTable.h"
#include "HostEnv.h"
#include "commIf.h"

namespace {
std::atomic<bool> copySwitch{true};
}

void SetEnabledWritingFilesToFlash(bool enabled) { copySwitch.store(enabled); }
bool GetEnabledWritingFilesToFlash() { return copySwitch.load(); }

std::uint32_t ApiCopyFile(const char* source, const char* target) {
  if (source == nullptr || target == nullptr) return FRX_ERR_ARGUMENT;
  if (!copySwitch.load()) return 0;
  // The platform's copy replaces the target in one rename after a flush: a crash or a full disk
  // leaves the old copy, never a cut one.
  return static_cast<std::uint32_t>(commIfFileCopy(source, target));
}

std::uint32_t ApiDeleteAllFiles() {
  for (const auto& name : frx::deletionOrder()) ApiDeleteFile(frx::dataPath(name.c_str()).c_str());
  return 0;
}

std::uint32_t CopyCurrentChromatogram(int kind, int number) {
  const char* base = nullptr;
  int last = 0;
  switch (kind) {
    case FRX_COPY_ANALYSIS: base = "CHROMST"; last = 4; break;
    case FRX_COPY_CALIBRATION: base = "CHROMCL"; last = 2; break;
    default: return FRX_ERR_COPY_KIND;
  }
  if (number < 1 || number > last) return FRX_ERR_STREAM;
  const std::string target = frx::numberedPath(base, number);
  // The old copy is replaced, not deleted first; with copying switched off it is only deleted.
  if (!GetEnabledWritingFilesToFlash()) return ApiDeleteFile(target.c_str());
  return ApiCopyFile(frx::chromatogramPath().c_str(), target.c_str());
}

namespace frx {

std::string dataFolder() { return hostenv::path("/var/halvex/"); }
std::string dataPath(const char* name) { return dataFolder() + name; }

std::string numberedPath(const char* base, long number) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%ld.%s", base, number, "DAT");
  return dataPath(name);
}

std::string chromatogramPath() { return dataPath("CHROM.DAT"); }

bool archivePathsFit() {
  std::size_t longest = 0;
  for (const auto& name : deletionOrder()) longest = std::max(longest, name.size());
  for (const char* name : {"TempAnalysisFile.DAT", "TempAMMFile.DAT", "CHROM.DAT"})
    longest = std::max(longest, std::string(name).size());
  // The descriptor's name field and the platform's path field both hold 255 characters and a NUL.
  return dataFolder().size() + longest < kFrxFileNameSize && dataFolder().size() + longest < COMMIF_PATH_SIZE;
}

}  // namespace frx
