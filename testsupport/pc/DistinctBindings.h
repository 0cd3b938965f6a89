#pragma once
// Checks an adapter over InstrumentLink's objects member by member. Every number gets a value of
// its own before anything is read, so a binding that reads its neighbour's member reads a wrong
// value; two-valued members (flags) are checked one at a time, the one under test set and every
// other one clear.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace frametest {

struct Binding {
  enum Kind { kNumber, kFlag };
  std::string name;
  Kind kind;
  std::function<void(double)> store;  // puts the value where the adapter takes it from
  std::function<double()> read;       // what arrives on the other side
};

// Rows that store `object->Member(value)` and read the expression after it (what the adapter gives
// back); both lambdas copy what they use.
#define BIND_NUMBER(object, Member, ...)                                                              \
  ::frametest::Binding {                                                                              \
    #object "." #Member, ::frametest::Binding::kNumber,                                               \
        [=](double v) { object->Member(static_cast<decltype(object->Member())>(v)); },               \
        [=] { return static_cast<double>(__VA_ARGS__); }                                              \
  }
#define BIND_FLAG(object, Member, ...)                                                                \
  ::frametest::Binding {                                                                              \
    #object "." #Member, ::frametest::Binding::kFlag, [=](double v) { object->Member(v != 0); },     \
        [=] { return (__VA_ARGS__) ? 1.0 : 0.0; }                                                     \
  }

// The value that number row `i` carries: odd whole numbers from 3 (never 0 or 1), exact in every
// member type and in range for an 8-bit member up to row 126.
inline double DistinctValue(std::size_t i) { return 3 + 2 * static_cast<double>(i); }

// `reset` (may be empty) runs before each pass.
inline void ExpectDistinctBindings(const std::vector<Binding>& rows, const std::function<void()>& reset = nullptr) {
  auto value = [&rows](std::size_t i) { return DistinctValue(i); };
  std::vector<std::size_t> flags;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].kind == Binding::kFlag) flags.push_back(i);
  // One pass with no flag set, then one per flag.
  for (std::size_t pass = 0; pass <= flags.size(); ++pass) {
    const std::size_t on = pass == 0 ? rows.size() : flags[pass - 1];
    if (reset) reset();
    for (std::size_t i = 0; i < rows.size(); ++i)
      rows[i].store(rows[i].kind == Binding::kFlag ? (i == on ? 1.0 : 0.0) : value(i));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const double expected = rows[i].kind == Binding::kFlag ? (i == on ? 1.0 : 0.0) : value(i);
      const double got = rows[i].read();
      if (rows[i].kind == Binding::kNumber && pass > 0) continue;  // numbers were checked in the first pass
      EXPECT_EQ(got, expected) << rows[i].name << (on < rows.size() ? " with " + rows[on].name + " set" : "");
    }
  }
}

}  // namespace frametest
