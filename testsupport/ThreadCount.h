#pragma once
// The threads of this process now, as /proc lists them: a test sees tasks started or joined.
#include <dirent.h>

namespace testsupport {

inline int threadCount() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] != '.') ++n;
    }
    ::closedir(d);
  }
  return n;
}

}  // namespace testsupport
