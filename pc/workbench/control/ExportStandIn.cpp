/*
 * Appends one stamped line per message to the error list, asking for the export folder anew at
 * each call so that a changed folder takes effect at once.
 */
#include "ExportStandIn.h"

#include "InstrumentFileTransfer.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

namespace workbench {

std::string ErrorListLine(const LocalDateTime& at, const std::string& text) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d %02d:%02d:%02d\t", static_cast<int>(at.day), static_cast<int>(at.month),
                static_cast<int>(at.hour), static_cast<int>(at.minute), static_cast<int>(at.second));
  std::string line = stamp;
  for (const char c : text) line += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  return line;
}

void ExportStandIn::AddToErrorList(const std::string& text, bool deleteFirst) {
  const std::string folder = exportFolder_ ? exportFolder_() : std::string();
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  const std::string file = WithSeparator(folder) + kErrorList;
  if (deleteFirst) std::remove(file.c_str());
  // Binary mode keeps the "\r\n" below as written; a text stream on Windows would turn it into
  // "\r\r\n".
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << ErrorListLine(clock_.Now(), text) << "\r\n";
}

}  // namespace workbench
