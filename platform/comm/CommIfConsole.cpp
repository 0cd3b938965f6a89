// Console device (standard output) and the console functions without a descriptor.
#include "CommIfBackends.h"

#include "osxLog.h"

#include <ace/OS_NS_unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// Bytes, including the terminating zero.
constexpr std::size_t kConsolePrintfSize = 1024;
}

// The console keeps no state per descriptor, so several descriptors may be open on it at once.
int commIfVgaOpen(int, commIfVgaParams_t*) { return 0; }
int commIfVgaClose(int) { return 0; }

unsigned long commIfVgaWrite(int, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  // Goes straight to the handle, past the buffer of stdio.
  ssize_t n = ACE_OS::write(ACE_STDOUT, bbuf, count);
  *retCount = static_cast<unsigned long>(n);
  return OSX_OK;
}

unsigned long commIfVgaRead(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  ACE_DEBUG((LM_DEBUG, "%t commIfVgaRead: Not implemented! fd[%d] bbuf[%@] Count[%d] retCount[%@] \n", fd,
             static_cast<void*>(bbuf), static_cast<int>(count), static_cast<void*>(retCount)));
  return COMMIF_ERR_NOT_IMPLEMENTED;
}

unsigned long commIfVgaIoctl(int fd, unsigned long cmd, void* data) {
  ACE_DEBUG((LM_DEBUG, "%t commIfVgaIoctl: Not implemented! fd[%d] cmd[%d] data[%@] \n", fd,
             static_cast<int>(cmd), data));
  return COMMIF_ERR_NOT_IMPLEMENTED;
}

int commfputs(const char* str, int) {
  if (str != nullptr) {
    // Flushed at once so that the text keeps its order with commIfVgaWrite, which does not use the
    // stdio buffer.
    std::fputs(str, stdout);
    std::fflush(stdout);
  }
  return 1;
}

int commfputc(int ich, int) {
  std::fputc(static_cast<unsigned char>(ich), stdout);
  std::fflush(stdout);
  return 1;
}

// Blocks for one byte. End of input and a failed read give 0, just as a zero byte does. Bytes from
// 0x80 up come back negative: 0xE9 gives -23, which commfputc turns into 0xE9 again.
int commfgetc(int) {
  unsigned char c = 0;
  if (ACE_OS::read(ACE_STDIN, &c, 1) != 1) return 0;
  return static_cast<signed char>(c);
}

int commfprintf(int fd, const char* format, ...) {
  char buf[kConsolePrintfSize];
  va_list args;
  va_start(args, format);
  // At most 1023 characters are kept, always terminated.
  std::vsnprintf(buf, sizeof buf, format, args);  // longer text is cut
  va_end(args);
  return commfputs(buf, fd);
}
