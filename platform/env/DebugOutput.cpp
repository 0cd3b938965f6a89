// The debugger's output. On this system there is no debugger channel to write to; the one choice of
// the environment is standard error, so a developer sees the lines without a log file.
#include "DebugOutput.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace DebugOutput {
namespace {

void toStderr(const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

Sink fromEnvironment() {
  const char* choice = std::getenv("ANALYZER_DEBUG_OUTPUT");
  return choice != nullptr && std::strcmp(choice, "stderr") == 0 ? toStderr : nullptr;
}

std::atomic<Sink>& current() {
  static std::atomic<Sink> sink{fromEnvironment()};
  return sink;
}

}  // namespace

bool enabled() { return current().load() != nullptr; }

void write(const char* text, std::size_t length) {
  if (Sink sink = current().load()) sink(text, length);
}

void setSink(Sink sink) { current().store(sink); }

}  // namespace DebugOutput
