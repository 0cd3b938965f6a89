#pragma once
// Recording doubles of the neighbouring subsystems' services. Tests use them, and AnalyzerCore links
// a double in place of each neighbour subsystem that is not built yet. Every double appends one line "Name(arg,arg,...)" to a shared call log and answers with
// a result the test may set beforehand; unset results are the service's "nothing there" answer.
// Integers print in decimal, bools as 0/1, reals with %.17g, texts as they are.
#include <cstdint>
#include <string>
#include <vector>

namespace doubles {

// Clears the call log, every set result and the doubles' stored records.
void reset();

// The calls in the order they came; callsTo() only those of one operation.
std::vector<std::string> calls();
std::vector<std::string> callsTo(const std::string& name);
std::string lastCall();
// Calls of this operation so far.
std::size_t count(const std::string& name);

// Makes every later call of `name` answer `value` (converted to the operation's result type).
void setResult(const std::string& name, double value);
// Answers for successive calls; after the last one the set result (or the default) holds.
void queueResults(const std::string& name, const std::vector<double>& values);

// Makes the next calls of `name` throw std::runtime_error(what) after logging the call.
void throwFrom(const std::string& name, const std::string& what);

// Used by the doubles themselves.
void record(const std::string& line);
// Throws when throwFrom() asked for it.
void maybeThrow(const std::string& name);
double result(const std::string& name, double fallback);
// A result (set or queued) waits for this name.
bool hasResult(const std::string& name);

// Formats one call line from its arguments.
std::string arg(int v);
std::string arg(unsigned v);
std::string arg(long v);
std::string arg(unsigned long v);
std::string arg(bool v);
std::string arg(double v);
std::string arg(const char* v);

template <typename... Args>
std::string line(const std::string& name, Args... args) {
  std::string out = name + "(";
  bool first = true;
  ((out += (first ? "" : ","), out += arg(args), first = false), ...);
  return out + ")";
}

template <typename... Args>
void note(const std::string& name, Args... args) {
  record(line(name, args...));
}

}  // namespace doubles
