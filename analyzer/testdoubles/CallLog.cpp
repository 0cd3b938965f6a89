/*
 * Keeps one process-wide log of the calls made to the doubles, together with the answers and
 * exceptions that tests prepare for them by name. A test prepares with setResult, queueResults or
 * throwFrom; the doubles' side uses record, maybeThrow and result; the test then reads the log
 * back through calls, callsTo, lastCall or count. One mutex guards all of it, so doubles may be
 * called from several threads. Call reset between tests, or answers and log lines carry over.
 */
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>

#include "DataStreamDouble.h"
#include "NeighbourDoubles.h"

namespace doubles {

// The report records' double, when the test links it.
__attribute__((weak)) void resetStoredRecords();

namespace {

struct State {
  std::mutex mutex;
  std::vector<std::string> calls;
  std::map<std::string, double> results;
  std::map<std::string, std::deque<double>> queued;
  std::map<std::string, std::string> throws;
};

// Built on first use, so a double called while other files' globals are still being constructed
// finds it ready.
State& state() {
  static State s;
  return s;
}

// Cuts "Name(1,3)" down to "Name"; a line without a parenthesis is kept whole, as find then
// returns npos.
std::string nameOf(const std::string& line) { return line.substr(0, line.find('(')); }

}  // namespace

void reset() {
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
    s.results.clear();
    s.queued.clear();
    s.throws.clear();
  }
  // The weak function's address is null when no linked file defines it. The lock is already
  // released here, so the function may use the log itself.
  if (resetStoredRecords != nullptr) resetStoredRecords();
  resetDataStreamRun();
}

std::vector<std::string> calls() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.calls;
}

std::vector<std::string> callsTo(const std::string& name) {
  std::vector<std::string> out;
  for (const auto& c : calls()) {
    if (nameOf(c) == name) out.push_back(c);
  }
  return out;
}

std::string lastCall() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.calls.empty() ? std::string() : s.calls.back();
}

std::size_t count(const std::string& name) { return callsTo(name).size(); }

void setResult(const std::string& name, double value) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.results[name] = value;
}

void queueResults(const std::string& name, const std::vector<double>& values) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto& q = s.queued[name];
  q.insert(q.end(), values.begin(), values.end());
}

void throwFrom(const std::string& name, const std::string& what) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.throws[name] = what;
}

void maybeThrow(const std::string& name) {
  std::string what;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto t = s.throws.find(name);
    if (t == s.throws.end()) return;
    what = t->second;
  }
  // Thrown after the lock is released. The entry stays, so later calls of the same name throw too
  // until reset().
  throw std::runtime_error(what);
}

void record(const std::string& line) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.calls.push_back(line);
}

// Queued values go first, each used once, then the fixed result, then the fallback: queue 1, 2
// with result 5 gives 1, 2, 5, 5.
double result(const std::string& name, double fallback) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto q = s.queued.find(name);
  if (q != s.queued.end() && !q->second.empty()) {
    const double v = q->second.front();
    q->second.pop_front();
    return v;
  }
  auto r = s.results.find(name);
  return r == s.results.end() ? fallback : r->second;
}

bool hasResult(const std::string& name) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto q = s.queued.find(name);
  // A used-up queue stays in the map, so finding the name is not enough; it must also hold a
  // value.
  return (q != s.queued.end() && !q->second.empty()) || s.results.count(name) != 0;
}

std::string arg(int v) { return std::to_string(v); }
std::string arg(unsigned v) { return std::to_string(v); }
std::string arg(long v) { return std::to_string(v); }
std::string arg(unsigned long v) { return std::to_string(v); }
std::string arg(bool v) { return v ? "1" : "0"; }
std::string arg(double v) {
  char b[40];
  // 17 significant digits keep different doubles distinct in the log: 0.1 becomes
  // 0.10000000000000001, while 2.0 becomes 2.
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}
std::string arg(const char* v) { return v ? v : "(null)"; }

}  // namespace doubles
