/*
 * Appends time-stamped lines to a text file beside the user's settings file. Append flattens the
 * text to one line, makes sure the folder exists, then opens, writes and closes the file, so
 * nothing stays open between calls.
 */
#include "EventLogFile.h"

#include "Cp1252.h"
#include "OleDate.h"
#include "RuntimeError.h"
#include "SettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace EventLogFile {
namespace {

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Creates the folder and its missing parents (0700); the open that follows reports what failed.
void makeFolders(const std::string& folder) {
  if (folder.empty()) return;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return;
  // Parents come first because mkdir makes only the last folder. For "/a/b" the recursion handles
  // "/a", then stops at the empty text.
  makeFolders(folderOf(folder));
  ::mkdir(folder.c_str(), 0700);
}

std::string timeOfDay() {
  std::tm local{};
  char text[16] = "00:00:00";
  // When the conversion fails, the preset "00:00:00" stands.
  if (OleDate::ToLocal(OleDate::Now(), local))
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace

std::string Path() {
  return folderOf(pcport::SettingsStore::pathFor(pcport::SettingsStore::Scope::User)) + "/Event.txt";
}

void Append(const std::string& text) {
  std::string oneLine = text;
  for (char& c : oneLine)
    if (c == '\r' || c == '\n') c = ' ';
  const std::string line = timeOfDay() + "_" + Cp1252::fromUtf8(oneLine) + "\r\n";

  const std::string path = Path();
  makeFolders(folderOf(path));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw RuntimeError::fromErrno(errno, path);
  // One write per line, so lines of two programs never interleave.
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is saved before close can overwrite it. A write of zero bytes sets no errno, so EIO
      // is used and the loop still ends.
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      throw RuntimeError::fromErrno(err, path);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && errno != EINTR) throw RuntimeError::fromErrno(errno, path);
}

}  // namespace EventLogFile
