#pragma once
// The debugger's output: a sink that gets a copy of each log line the program writes. Off unless
// ANALYZER_DEBUG_OUTPUT=stderr, which sends the copies to standard error.
#include <cstddef>

namespace DebugOutput {

using Sink = void (*)(const char* text, std::size_t length);

// The sink in use, or none: read from the environment at the first call.
bool enabled();
// Hands one line to the sink; nothing when there is none.
void write(const char* text, std::size_t length);
// Puts another sink in place (nullptr: none), for a program or a test that takes the copies itself.
void setSink(Sink sink);

}  // namespace DebugOutput
