/*
 * Lists an instrument's folders from its path settings and creates them one by one, parents first,
 * since mkdir makes a single level at a time.
 */
#include "InstrumentFolders.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace workbench {

std::vector<std::string> InstrumentFolders(const CKeldaDFilePaths& paths) {
  const std::string* const folders[] = {
      &paths.ConfigPath(),      &paths.WorkspacePath(), &paths.InstSerialPath(),  &paths.MethodPath(),
      &paths.ApplicationPath(), &paths.SequencePath(),  &paths.ModbusTablePath(), &paths.FTPServicePath(),
      &paths.USBServicePath(),  &paths.DataPath(),      &paths.ReprocessPath(),   &paths.ExportFilePath(),
      &paths.SiteInfoPath()};
  std::vector<std::string> names;
  for (const std::string* folder : folders) {
    // "/a/b//" becomes "/a/b". The size check keeps a lone "/" from becoming empty; it is then
    // left out.
    std::string name = *folder;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    if (!name.empty() && name != "/") names.push_back(name);
  }
  return names;
}

bool MakeInstrumentFolders(const CKeldaDFilePaths& paths, std::string& failure) {
  for (const std::string& folder : InstrumentFolders(paths)) {
    if (::mkdir(folder.c_str(), 0777) == 0) continue;
    // Saved at once, because the stat call below may overwrite errno.
    const int err = errno;
    struct stat st {};
    if (err == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    // EEXIST gets here when the name is taken by something other than a folder, so ENOTDIR tells
    // the user more.
    failure = folder + ": " + std::strerror(err == EEXIST ? ENOTDIR : err);
    return false;
  }
  return true;
}

}  // namespace workbench
