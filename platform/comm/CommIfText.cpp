// Text output on descriptors.
#include "commIf.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// Includes the terminator, so at most 299 characters of formatted text are sent.
constexpr std::size_t kPrintfSize = 300;
}

// Gives 1 when the whole text was written and -1 otherwise, a partial write included. An empty
// string succeeds without touching the descriptor.
int commIffputs(const char* str, int desc) {
  if (str == nullptr) return -1;
  const std::size_t len = std::strlen(str);
  if (len == 0) return 1;
  unsigned long written = 0;
  unsigned long rc = commIfWrite(desc, reinterpret_cast<unsigned char*>(const_cast<char*>(str)), len, &written);
  return (rc == 0 && written == len) ? 1 : -1;
}

int commIffputc(int ich, int desc) {
  // Keeps the low eight bits: 0x141 is sent as 0x41.
  unsigned char c = static_cast<unsigned char>(ich);
  unsigned long written = 0;
  unsigned long rc = commIfWrite(desc, &c, 1, &written);
  return (rc == 0 && written == 1) ? 1 : -1;
}

int commIffprintf(int desc, const char* format, ...) {
  char buf[kPrintfSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);  // longer text is cut, never overruns
  va_end(args);
  commIffputs(buf, desc);
  return 1;
}
