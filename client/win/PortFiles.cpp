// File and directory operations and the console text helpers of the port layer.
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ClientPort.h"
#include "ReplaceFile.h"

namespace clientport {

namespace {

constexpr std::size_t kEntrySize = COMMIF_NAME_SIZE;

// A directory search held in memory. commIfDirOpen fills it in one go and hands it out as the
// opaque handle; later changes in the directory do not show, and commIfDirClose frees it.
struct Listing {
  std::vector<std::string> names;
  std::size_t next = 0;
};

// The name followed by a line feed, cut to fit the caller's 256 bytes with its terminator.
void putEntry(char* entry, const std::string& name) {
  if (entry == nullptr) return;
  // Leaves two bytes for the line feed and the terminator, so at most 254 characters of a name
  // survive.
  const std::size_t n = std::min(name.size(), kEntrySize - 2);
  std::memcpy(entry, name.data(), n);
  entry[n] = '\n';
  entry[n + 1] = '\0';
}

}  // namespace

unsigned long commIfFileRename(const char* oldName, const char* newName) {
  if (oldName == nullptr || newName == nullptr) return fileErrorCode(EINVAL);
  // POSIX rename replaces an existing newName without asking. Failures come back as the mapped
  // file codes, whereas delete and copy below return plain errno values.
  return std::rename(oldName, newName) == 0 ? 0 : fileErrorCode(errno);
}

unsigned long commIfFileDelete(const char* name) {
  if (name == nullptr) return EINVAL;
  return ::unlink(name) == 0 ? 0 : static_cast<unsigned long>(errno);
}

unsigned long commIfFileCopy(const char* existing, const char* copy) {
  if (existing == nullptr || copy == nullptr) return EINVAL;
  const int in = ::open(existing, O_RDONLY | O_CLOEXEC);
  if (in < 0) return static_cast<unsigned long>(errno);
  int failure = 0;
  // Written beside the destination and renamed over it: a failed copy leaves the old file whole.
  const osxfile::ReplaceResult done = osxfile::replaceFile(copy, 0644, [&](int out) {
    char buf[8192];
    for (;;) {
      const ssize_t n = ::read(in, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // Kept here because the clean-up after the callback may change errno before the copy
        // returns.
        failure = errno;
        return false;
      }
      if (n == 0) return true;
      if (!osxfile::writeAll(out, buf, static_cast<std::size_t>(n))) {
        failure = errno != 0 ? errno : EIO;
        return false;
      }
    }
  });
  // Saved before close, which can overwrite it. It serves only when the callback recorded no
  // failure of its own.
  const int openErr = errno;
  ::close(in);
  if (done == osxfile::ReplaceResult::Ok) return 0;
  if (failure != 0) return static_cast<unsigned long>(failure);
  return static_cast<unsigned long>(openErr != 0 ? openErr : EIO);
}

// converted needs room for the whole name and its terminator; it may be the same buffer as name.
// The cast matters because toupper is undefined for negative char values.
void commIfFilenameToUpper(const char* name, char* converted) {
  if (name == nullptr || converted == nullptr) return;
  std::size_t i = 0;
  for (; name[i] != '\0'; ++i) converted[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  converted[i] = '\0';
}

unsigned long commIfDirDefaultSet(const char* path) {
  // The working directory belongs to the whole process, so relative names used later, the default
  // log path included, resolve from the new place.
  return ::chdir(path != nullptr ? path : "/") == 0 ? 0 : static_cast<unsigned long>(errno);
}

unsigned long commIfDirOpen(const char* pattern, char* entry, void** handle) {
  if (handle == nullptr) return COMMIF_ERR_SEEK_ORIGIN;
  *handle = nullptr;
  std::string p = pattern != nullptr ? pattern : "/*.*";
  // "*.*" names every entry, with or without a dot.
  if (p.size() >= 3 && p.compare(p.size() - 3, 3, "*.*") == 0) p.resize(p.size() - 2);
  glob_t g{};
  // Entries come in no particular order, as sorting is switched off.
  const int rc = ::glob(p.c_str(), GLOB_NOSORT, nullptr, &g);
  Listing* l = new (std::nothrow) Listing;
  if (l == nullptr) {
    ::globfree(&g);
    return OSX_ERR_NO_MEMORY;
  }
  if (rc == 0) {
    for (std::size_t i = 0; i < g.gl_pathc; ++i) {
      const char* path = g.gl_pathv[i];
      const char* slash = std::strrchr(path, '/');
      l->names.emplace_back(slash != nullptr ? slash + 1 : path);
    }
  }
  ::globfree(&g);
  // No match and a failed glob look alike to the caller: COMMIF_ERR_DIRECTORY and a null handle,
  // with nothing to close.
  if (l->names.empty()) {
    delete l;
    return COMMIF_ERR_DIRECTORY;
  }
  // Opening already delivers the first name, so commIfDirEntryGet continues with the second. With
  // two matches, its first call succeeds and its next returns COMMIF_ERR_DIRECTORY.
  putEntry(entry, l->names[l->next++]);
  *handle = l;
  return 0;
}

unsigned long commIfDirEntryGet(void* handle, char* entry) {
  Listing* l = static_cast<Listing*>(handle);
  if (l == nullptr) return COMMIF_ERR_SEEK_ORIGIN;
  if (l->next >= l->names.size()) return COMMIF_ERR_DIRECTORY;
  putEntry(entry, l->names[l->next++]);
  return 0;
}

// A null handle is fine, but each handle may be closed only once.
void commIfDirClose(void* handle) { delete static_cast<Listing*>(handle); }

// The second argument is ignored: this and the helpers below use the process's standard streams,
// not the descriptor table. Null text only flushes.
int commfputs(const char* text, int) {
  if (text != nullptr) std::fputs(text, stdout);
  std::fflush(stdout);
  return 1;
}

int commfputc(int ch, int) {
  std::fputc(ch, stdout);
  std::fflush(stdout);
  return 1;
}

int commfgetc(int) { return std::fgetc(stdin); }

int commfprintf(int, const char* format, ...) {
  // Output longer than 299 characters is cut.
  char text[300];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return commfputs(text, 0);
}

}  // namespace clientport
