#pragma once
// The analyser side of the export windows' tests.
#include "ExportServices.h"

#include <cstdint>
#include <deque>

namespace exporttest {

// The analyser's side of a test: the states and results it reports, each read once in turn (the
// last one repeats); a code instead of a value is a failed read.
struct ScriptedAnalyser {
  struct Reading {
    std::int32_t value = 0;
    std::int32_t code = 0;
  };
  std::deque<Reading> states, results;
  int triggers = 0, stateReads = 0;
  std::int32_t triggerCode = 0;

  static std::int32_t next(std::deque<Reading>& q, std::int32_t& out) {
    const Reading r = q.empty() ? Reading{} : q.front();
    if (q.size() > 1) q.pop_front();
    if (r.code == 0) out = r.value;
    return r.code;
  }
  workbench::automation::ExportLink link() {
    return {[this] { ++triggers; return triggerCode; },
            [this](std::int32_t& v) { ++stateReads; return next(states, v); },
            [this](std::int32_t& v) { return next(results, v); }};
  }
};

}  // namespace exporttest
