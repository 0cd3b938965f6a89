// Console lines of the CAN link.
#include <unistd.h>

#include <atomic>

#include "CANConnection.h"

namespace can {
namespace {
// Atomic, so a sink can be installed while another thread writes.
std::atomic<ConsoleSink> gSink{nullptr};

void writeLine(int fd, const std::string& line) {
  // Joined first so that text and newline go out in one write.
  const std::string text = line + "\n";
  const ssize_t ignored = ::write(fd, text.data(), text.size());
  (void)ignored;
}
}  // namespace

void setConsoleSink(ConsoleSink sink) { gSink = sink; }

void consoleOut(const std::string& line) {
  // Loaded once, so the pointer tested is the one called.
  if (ConsoleSink sink = gSink.load()) return sink(false, line);
  writeLine(STDOUT_FILENO, line);
}

void consoleErr(const std::string& line) {
  if (ConsoleSink sink = gSink.load()) return sink(true, line);
  writeLine(STDERR_FILENO, line);
}

}  // namespace can
