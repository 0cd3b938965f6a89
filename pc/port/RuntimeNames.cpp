#include "RuntimeNames.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace pcport {

std::string runtimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && runtime[0] == '/' ? std::string(runtime) : std::string("/tmp");
}

std::string perUserName(const std::string& name) { return name + "-" + std::to_string(::geteuid()); }

bool validObjectName(const std::string& name) {
  return !name.empty() && name.size() <= 200 && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool ownedPrivately(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace pcport
