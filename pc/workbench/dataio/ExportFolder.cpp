#include "ExportFolder.h"

#include "IInstrument.h"

#include <sys/stat.h>

namespace dataio {

std::string ExistingExportFolder(IInstrument& instrument) {
  const ComRef<::IKeldaData> data = instrument.IKeldaData();
  const ComRef<CKeldaDFilePaths> paths = data ? data->DKeldaDFilePaths() : nullptr;
  if (!paths) return "";
  std::string folder = paths->ExportFilePath();
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string FileNamePart(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace dataio
