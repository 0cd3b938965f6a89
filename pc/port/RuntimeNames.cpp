/*
 * Builds and checks the names that processes of one user share at run time, from the runtime
 * folder, a hash of its real path and the effective user id.
 */
#include "RuntimeNames.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace pcport {

std::string runtimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && runtime[0] == '/' ? std::string(runtime) : std::string("/tmp");
}

std::string runtimeScope() {
  const std::string folder = runtimeFolder();
  char resolved[PATH_MAX];
  const std::string path = ::realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : folder;
  // FNV-1a, 64 bits: short, stable, and easy to compute again outside the program.
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : path) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string perUserName(const std::string& name) { return name + "-" + std::to_string(::geteuid()); }

bool validObjectName(const std::string& name) {
  // 200 bytes plus a dash, a 10-digit user id, a dot and 16 hash digits make 228, below the usual
  // 255-byte limit.
  return !name.empty() && name.size() <= 200 && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool ownedPrivately(int fd) {
  struct stat st {};
  // Mode 0600 passes and 0640 fails, as 0640 & 077 is 040; a failed fstat counts as not private.
  return ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace pcport
