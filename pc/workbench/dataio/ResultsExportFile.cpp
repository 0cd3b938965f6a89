/*
 * Forms the path of the export file and appends one finished line to it. The append remembers the
 * file's size before writing, so that a write that stops halfway can be cut back to that size.
 * System errors are turned into run-time error numbers and returned.
 */
#include "ResultsExportFile.h"

#include "Cp1252.h"
#include "ExportFolder.h"
#include "Generic.h"
#include "RuntimeError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workbench::dataio {

namespace {

std::string trimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int errorNumber(int error) { return RuntimeError::fromErrno(error, std::string()).number(); }

}  // namespace

// With the folder "/data/out", the name " C:\old\run.txt " is trimmed, cut to "run.txt" and gives
// "/data/out/run.txt".
std::string ResultsExportPath(const std::string& exportFolder, const std::string& exportFile) {
  const std::string name = trimBlanks(Generic::StripNulls(exportFile));
  const std::string leaf = FileNamePart(name);
  if (leaf.empty() || leaf == "." || leaf == "..") return "";
  std::string folder = exportFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + leaf;
}

bool IsPlainFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int AppendResultsExportLine(const std::string& path, const ExportLine& line, bool encode) {
  std::string text;
  text.reserve(line.header.size() + line.data.size() + 4);
  if (!line.header.empty()) text.append(line.header).append("\r\n");
  text.append(line.data).append("\r\n");
  if (encode) text = Cp1252::fromUtf8(text);

  // Non-blocking open: a pipe or device under the name must not hold the window up.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return errorNumber(errno);
  struct stat before {};
  // The type is checked on the open descriptor, since a device can open without an error;
  // before.st_size is also the length restored after a failed write.
  const int statFailure = ::fstat(fd, &before) != 0 ? errorNumber(errno) : !S_ISREG(before.st_mode) ? RuntimeError::PathFileAccessError : 0;
  if (statFailure != 0) {
    ::close(fd);
    return statFailure;
  }
  std::size_t done = 0;
  int failure = 0;
  // A write may take only part of the text, so the loop goes on from `done`; an interrupted call
  // is repeated.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno and would loop forever, so it counts as a full disk.
      failure = errorNumber(n < 0 ? errno : ENOSPC);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // A cut line would have the next run's line appended to it: take back what was written.
  if (failure != 0 && done > 0 && ::ftruncate(fd, before.st_size) != 0) failure = errorNumber(errno);
  if (::close(fd) != 0 && failure == 0) failure = errorNumber(errno);
  return failure;
}

}  // namespace workbench::dataio
