// The data folder, deleting the archive and the chromatogram copies.
#include <atomic>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dirent.h>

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

int removeUnfinishedCopies() {
  // A copy, a single-record file or a converted file goes to "<target>.XXXXXX" before it is renamed over the target; a power cut or a kill in
  // between leaves that file behind. Only names of exactly that form beside a copy target go.
  std::vector<std::string> targets;
  for (const auto& name : deletionOrder())
    if (name.compare(0, 5, "CHROM") == 0 || name == "DISTASKS.DAT" || name == "ANALYSIS.DAT" ||
        name.compare(0, 6, "HOURST") == 0 || name.compare(0, 5, "DAYST") == 0 || name.compare(0, 7, "MONTHST") == 0)
      targets.push_back(name);
  DIR* dir = ::opendir(dataFolder().c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    for (const auto& target : targets) {
      if (name.size() != target.size() + 7 || name.compare(0, target.size() + 1, target + ".") != 0) continue;
      const std::string suffix = name.substr(target.size() + 1);
      if (std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        stale.push_back(target + "." + suffix);
    }
  }
  ::closedir(dir);
  for (const auto& name : stale) ApiDeleteFile(dataPath(name.c_str()).c_str());
  return static_cast<int>(stale.size());
}

bool archivePathsFit() {
  std::size_t longest = 0;
  for (const auto& name : deletionOrder()) longest = std::max(longest, name.size());
  for (const char* name : {"TempAnalysisFile.DAT", "TempAMMFile.DAT", "CHROM.DAT"})
    longest = std::max(longest, std::string(name).size());
  // The descriptor's name field and the platform's path field both hold 255 characters and a NUL.
  static_assert(kFrxFileNameSize == COMMIF_PATH_SIZE, "one path limit");
  return dataFolder().size() + longest < kFrxFileNameSize;
}

}  // namespace frx
