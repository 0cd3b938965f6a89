/*
 * Settles whether and where an export may be written, by asking the file system for the folder
 * each time.
 */
#include "ExportFolder.h"

#include "Generic.h"
#include "IInstrument.h"

#include <sys/stat.h>

namespace workbench::dataio {

std::string ExistingExportFolder(IInstrument& instrument) {
  const ComRef<::IKeldaData> data = instrument.IKeldaData();
  const ComRef<CKeldaDFilePaths> paths = data ? data->DKeldaDFilePaths() : nullptr;
  if (!paths) return "";
  std::string folder = paths->ExportFilePath();
  struct stat st {};
  // An unset path, a failed stat and a path to something other than a folder all end in "", which
  // callers take as "do not write".
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string FileNamePart(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool ExportFileDirExists(const std::string& methodExportFile, const std::string& exportFolder) {
  std::string name = Generic::StripNulls(methodExportFile);
  const std::size_t first = name.find_first_not_of(' ');
  // Nothing but blanks, or nothing at all.
  if (first == std::string::npos) return false;
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  // Any folder in the method's name is dropped: "C:\data\x.txt" with export folder "/exp" becomes
  // "/exp/x.txt", and "/exp/" is what gets tested.
  const std::string file = FileNamePart(name);
  if (file == "." || file == "..") return false;
  std::string candidate = exportFolder;
  if (!candidate.empty() && candidate.back() != '/') candidate += '/';
  candidate += file;
  const std::size_t cut = candidate.find_last_of('/');
  const std::string folder = cut == std::string::npos ? candidate : candidate.substr(0, cut + 1);
  struct stat st {};
  return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace workbench::dataio
