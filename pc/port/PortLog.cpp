#include "PortLog.h"

#include <atomic>
#include <unistd.h>

namespace pcport {
namespace portlog {
namespace {

std::atomic<Sink>& current() {
  static std::atomic<Sink> sink{nullptr};
  return sink;
}

}  // namespace

void warning(const std::string& line) {
  if (Sink sink = current().load()) {
    sink(line);
    return;
  }
  const std::string text = line + "\n";
  // One write, so lines of several processes do not interleave.
  const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
}

void setSink(Sink sink) { current().store(sink); }

}  // namespace portlog
}  // namespace pcport
