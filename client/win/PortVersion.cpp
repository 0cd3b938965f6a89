// The library's version number, read from the stamp in the file the library was loaded from.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include "ClientPort.h"

namespace clientport {

namespace {

std::mutex gCacheLock;
double gCached = 1.40008;

// Finds "<marker>a.b.c.d" in the file's bytes; false when there is none.
bool findStamp(const std::string& bytes, unsigned v[4]) {
  // Built at run time so that this text itself is not taken for a stamp.
  const std::string marker = std::string("@(#)AnalyzerClientDll") + "-FileVersion=";
  for (std::size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + 1)) {
    const std::string tail = bytes.substr(at + marker.size(), 64);
    int used = 0;
    if (std::sscanf(tail.c_str(), "%u.%u.%u.%u%n", &v[0], &v[1], &v[2], &v[3], &used) == 4 && used > 0) return true;
  }
  return false;
}

}  // namespace

double versionNumber(unsigned a, unsigned b, unsigned c, unsigned d) {
  return a + b * 0.1 + c * 0.01 + d * 0.00001;
}

double versionOfFile(const char* path) {
  if (path == nullptr) return -1.0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1.0;
  std::string bytes;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return -1.0;
  unsigned v[4];
  std::lock_guard<std::mutex> lock(gCacheLock);
  if (!findStamp(bytes, v)) return gCached;
  gCached = versionNumber(v[0], v[1], v[2], v[3]);
  return gCached;
}

double DllType() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&DllType), &info) == 0 || info.dli_fname == nullptr) return -1.0;
  return versionOfFile(info.dli_fname);
}

}  // namespace clientport
