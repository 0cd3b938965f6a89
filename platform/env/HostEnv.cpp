#include "HostEnv.h"

#include <cstdlib>

namespace hostenv {

std::string root() {
  const char* r = std::getenv("ANALYZER_ROOT");
  if (!r) return std::string();
  std::string s(r);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string path(const std::string& fixedPath) {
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
  if (*end != '\0' || v < 0 || v > 60000) return 0;
  return static_cast<int>(v);
}

int port(int fixedPort) { return fixedPort + portOffset(); }

bool sandboxed() { return !root().empty(); }

}  // namespace hostenv
