#pragma once
// The integrator's process-wide debug output with a verbosity level.
#include <ostream>
#include <string>

// The stream set by setDbgStream, or standard output.
std::ostream& dbgstream();
// Makes `stream` the debug stream; null goes back to standard output.
void setDbgStream(std::ostream* stream);
// When no debug stream is set, opens (truncates) the file and makes it the debug stream.
void DbgOutputInFile(const std::string& fileName);
// Clears the debug stream and closes the debug file.
void DbgCloseFile();
// Writes "priority  message" when priority is at most the verbosity level (1 at start).
void OptionalDebug(const std::string& message, int priority);
void SetVerboseLevel(int priority);
