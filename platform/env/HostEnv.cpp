/*
 * Turns the fixed paths and ports into those this process uses. The working-folder switch comes
 * first: while it is on, path() goes through the mapping table and ANALYZER_ROOT is not read.
 * Otherwise path() puts that root, if set, before absolute paths. The port offset comes from its
 * own variable and does not depend on the switch.
 */
#include "HostEnv.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace hostenv {

namespace {

std::atomic<bool> gWorkingFolder{false};

// The analyser's fixed paths and where the emulator keeps them; a key ending in '/' maps a folder.
struct Mapped {
  const char* fixed;
  const char* local;
};
const Mapped kWorkingFolderTable[] = {
    {"/var/AnalyzerCore.ini", "./AnalyzerCore.ini"},
    {"/var/AnalyzerCore.tmp", "./AnalyzerCore.tmp"},
    {"/etc/rc.d/init.d/network.conf", "./sys_fs/init.d/network.conf"},
    {"/sys/bus/platform/drivers/mainboard/mainboard.20/id", "./sys_fs/mainboard/id"},
    {"/sys/bus/platform/drivers/mainboard/mainboard.20/name", "./sys_fs/mainboard/id"},
    {"/sys/bus/iio/devices/iio:device0/", "./sys_fs/mainboard/"},
    {"/var/halvex/", "./"},
};

// The first matching entry wins: "/var/halvex/a.txt" becomes "./a.txt". An absolute path without
// an entry is placed below the working folder, so "/etc/hosts" becomes "./etc/hosts"; a relative
// one is returned as it is.
std::string workingFolderPath(const std::string& fixedPath) {
  if (fixedPath.empty() || fixedPath[0] != '/') return fixedPath;
  for (const Mapped& m : kWorkingFolderTable) {
    const std::size_t n = std::strlen(m.fixed);
    if (m.fixed[n - 1] == '/') {
      if (fixedPath.compare(0, n, m.fixed) == 0) return m.local + fixedPath.substr(n);
      if (fixedPath.size() == n - 1 && fixedPath.compare(0, n - 1, m.fixed, n - 1) == 0) return ".";
    } else if (fixedPath == m.fixed) {
      return m.local;
    }
  }
  return "." + fixedPath;
}

}  // namespace

void useWorkingFolder(bool on) { gWorkingFolder = on; }
bool workingFolder() { return gWorkingFolder.load(); }

bool loopbackOnly() {
#ifdef ANALYZER_TARGET_BUILD
  return gWorkingFolder.load();
#else
  return true;
#endif
}

// An empty result means that no root applies, whether the variable is unset or empty. Trailing
// slashes are cut because path() appends a text that starts with one: "/tmp/box/" and "/var/x"
// give "/tmp/box/var/x".
std::string root() {
  if (gWorkingFolder.load()) return ".";
  const char* r = std::getenv("ANALYZER_ROOT");
  if (!r) return std::string();
  std::string s(r);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string path(const std::string& fixedPath) {
  if (gWorkingFolder.load()) return workingFolderPath(fixedPath);
  const std::string r = root();
  if (r.empty()) return fixedPath;
  if (!fixedPath.empty() && fixedPath[0] == '/') return r + fixedPath;
  return fixedPath;  // relative paths are the caller's own
}

int portOffset() {
  const char* o = std::getenv("ANALYZER_PORT_OFFSET");
  if (!o || !*o) return 0;
  char* end = nullptr;
  long v = std::strtol(o, &end, 10);
  // Text after the digits voids the whole value, so "100x" gives 0. A number too large for long
  // comes back as the largest long and fails the range check.
  if (*end != '\0' || v < 0 || v > 60000) return 0;
  return static_cast<int>(v);
}

int port(int fixedPort) { return fixedPort + portOffset(); }

bool sandboxed() { return !root().empty(); }

}  // namespace hostenv
