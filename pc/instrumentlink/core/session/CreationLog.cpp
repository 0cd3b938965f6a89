/*
 * Keeps one trace sink per thread and passes noted lines to it, dropping them while none is set.
 */
#include "CreationLog.h"

#include <utility>

namespace CreationLog {

namespace {
Sink& sink() {
  thread_local Sink s;
  return s;
}
}  // namespace

void SetSink(Sink s) { sink() = std::move(s); }

void Note(const std::string& line) {
  const Sink& s = sink();
  if (s) s(line);
}

}  // namespace CreationLog
