/*
 * Reads and writes a per-user or machine-wide settings file that several processes may change at
 * once. Reads go through refresh, which parses the file again when its stamp differs from the
 * cached one and otherwise answers from file_. Changes go through rewrite, which takes an flock on
 * a side file, then mutex_, rereads, applies the change and replaces the file. Even const methods
 * update file_, cached_ and stamp_, so refresh expects its caller to hold mutex_.
 */
#include "SettingsStore.h"

#include "HostEnv.h"
#include "PortLog.h"
#include "ReplaceFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pcport {
namespace {

// A settings file larger than this is not one of ours; it is neither read nor rewritten.
constexpr off_t kMaxFile = 64 * 1024 * 1024;

// Relative values are ignored. With XDG_CONFIG_HOME unset and HOME=/home/u the result is
// /home/u/.config; with neither usable it is /tmp/.config.
std::string userConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && home[0] == '/' ? home : "/tmp") + "/.config";
}

// /a yields the empty string, which ends the recursion of makeFolders at the root. The path needs
// a slash, as without one it comes back whole.
std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// Creates the folder and its missing parents with `mode`.
bool makeFolders(const std::string& folder, mode_t mode) {
  if (folder.empty()) return true;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
  if (!makeFolders(folderOf(folder), mode)) return false;
  // Another process may create the folder between stat and mkdir, so EEXIST is no failure.
  if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return false;
  return true;
}

bool readWhole(int fd, std::string& text) {
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

// Size and mtime alone can repeat after an edit; inode and ctime also tell apart a replaced file
// and one whose mtime was set back.
SettingsStore::Stamp SettingsStore::stampOf(const struct stat& st) {
  Stamp stamp;
  stamp.dev = st.st_dev;
  stamp.ino = st.st_ino;
  stamp.size = st.st_size;
  stamp.mtime = st.st_mtim.tv_sec;
  stamp.mtimeNs = st.st_mtim.tv_nsec;
  stamp.ctime = st.st_ctim.tv_sec;
  stamp.ctimeNs = st.st_ctim.tv_nsec;
  return stamp;
}

std::string SettingsStore::pathFor(Scope scope) {
  return scope == Scope::Machine ? hostenv::path("/etc/lumbrel/settings.ini")
                                 : userConfigFolder() + "/lumbrel/settings.ini";
}

SettingsStore::SettingsStore(Scope scope) : scope_(scope), path_(pathFor(scope)) {}

bool SettingsStore::refresh(std::string* error) const {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && error != nullptr) *error = "cannot read " + path_ + ": " + std::strerror(errno);
    cached_ = false;
    file_.parse("");
    return errno == ENOENT;
  }
  struct stat st {};
  ::fstat(fd, &st);
  // Taken before reading: if the file changes during the read, the cache holds the older stamp and
  // the next refresh reads again.
  const Stamp now = stampOf(st);
  if (cached_ && now == stamp_) {
    ::close(fd);
    return true;
  }
  std::string text;
  const bool tooLarge = st.st_size > kMaxFile;
  const bool ok = !tooLarge && readWhole(fd, text);
  // close may overwrite errno, so the reason is saved first.
  const int why = tooLarge ? EFBIG : errno;
  ::close(fd);
  if (!ok) {
    if (error != nullptr)
      *error = "cannot read " + path_ + ": " + (tooLarge ? std::string("larger than 64 MiB") : std::strerror(why));
    cached_ = false;
    file_.parse("");
    return false;
  }
  std::vector<SettingsFile::Problem> problems;
  file_.parse(text, &problems);
  for (const auto& problem : problems)
    portlog::warning("settings file " + path_ + " line " + std::to_string(problem.line) + ": " + problem.why +
                     ", skipped");
  cached_ = true;
  stamp_ = now;
  return true;
}

std::optional<std::string> SettingsStore::read(const std::string& key, const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string error;
  if (!refresh(&error)) {
    portlog::warning(error);
    return std::nullopt;
  }
  return file_.get(key, name);
}

// Lets a caller tell a missing value from an unreadable file, since read returns nullopt for both.
std::optional<std::string> SettingsStore::unreadable() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string error;
  if (refresh(&error)) return std::nullopt;
  return error;
}

bool SettingsStore::write(const std::string& key, const std::string& name, const std::string& value,
                          std::string* error) {
  std::string ignored;
  std::string& why = error != nullptr ? *error : ignored;
  if (value.find('\0') != std::string::npos || key.find('\0') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    why = "settings text with a NUL byte refused";
    return false;
  }
  return rewrite([&](SettingsFile& file) { return file.set(key, name, value, &why); }, why);
}

bool SettingsStore::remove(const std::string& key, const std::string& name, std::string* error) {
  std::string ignored;
  std::string& why = error != nullptr ? *error : ignored;
  {
    // The block ends before rewrite, which locks mutex_ itself. If there is nothing to remove, no
    // folder, lock file or root right is needed.
    std::lock_guard<std::mutex> lock(mutex_);
    std::string unread;
    if (refresh(&unread) && !file_.get(key, name)) return true;
  }
  // The comma discards the result of remove: a value that another process removed meanwhile still
  // counts as success.
  return rewrite([&](SettingsFile& file) { return file.remove(key, name), true; }, why);
}

template <class Change>
bool SettingsStore::rewrite(Change change, std::string& why) {
  const bool machine = scope_ == Scope::Machine;
  if (machine && ::geteuid() != 0) {
    why = "machine settings " + path_ + " are writable by root only";
    return false;
  }
  const mode_t fileMode = machine ? 0644 : 0600;
  const std::string folder = folderOf(path_);
  if (!makeFolders(folder, machine ? 0755 : 0700)) {
    why = "cannot create folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  // The lock has a file of its own, since a lock on path_ would stay with the old inode once the
  // file is replaced. Waiting for it comes before mutex_, so other threads can go on reading
  // meanwhile.
  const std::string lockPath = path_ + ".lock";
  const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, fileMode);
  if (lockFd < 0) {
    why = "cannot open lock file " + lockPath + ": " + std::strerror(errno);
    return false;
  }
  int locked;
  do {
    locked = ::flock(lockFd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);

  std::lock_guard<std::mutex> guard(mutex_);
  bool ok = false;
  // Under the lock the file is read again, so a value another process set meanwhile is kept.
  if (refresh(&why) && change(file_)) {
    const std::string text = file_.text();
    const auto result = osxfile::replaceFile(
        path_.c_str(), fileMode, [&](int fd) { return osxfile::writeAll(fd, text.data(), text.size()); },
        flush_ ? osxfile::Flush::Yes : osxfile::Flush::No);
    if (result == osxfile::ReplaceResult::Ok) {
      ok = true;
      // The cache keeps the written content, so the lines it skipped are not reported again.
      struct stat st {};
      cached_ = ::stat(path_.c_str(), &st) == 0;
      stamp_ = stampOf(st);
    } else {
      why = "cannot write " + path_ + ": " + std::strerror(errno);
    }
  }
  // The cache took the change before the file did: read the file again next time.
  if (!ok) cached_ = false;
  ::close(lockFd);
  return ok;
}

}  // namespace pcport
