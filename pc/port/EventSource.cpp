/*
 * Turns a failed event sink call into one debug output line: event name, then cause.
 */
#include "EventSource.h"

#include "DebugOutput.h"

namespace eventsource {

void logSinkFailure(const char* eventName, const char* what) {
  const std::string line = std::string("event sink failed in ") + eventName + ": " + what + "\n";
  DebugOutput::write(line.data(), line.size());
}

}  // namespace eventsource
