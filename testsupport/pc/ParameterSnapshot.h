#pragma once
// The analyser's parameters read through the client library, before and after a round trip, and
// their comparison: every parameter as it was, named with its address where it is not.
#include "ClientLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

namespace emusession {

// A parameter as the client library addresses it.
using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;  // number, method, channel, step
struct Value {
  std::int32_t status = 0, integer = 0;
  double real = 0;
  bool operator==(const Value& o) const { return status == o.status && integer == o.integer && real == o.real; }
};

inline Value read(const Key& k) {
  Value v;
  v.status = ClientLibrary::ReadParam(ClientLibrary::ConnectionHandle(), std::get<1>(k), std::get<2>(k),
                                      std::get<3>(k), std::get<0>(k), v.real, v.integer);
  return v;
}

inline std::string describe(const Key& k, const Value& v) {
  std::ostringstream o;
  o << "parameter " << std::get<0>(k) << " (method " << std::get<1>(k) << ", channel " << std::get<2>(k) << ", step "
    << std::get<3>(k) << "): status " << v.status << ", " << v.integer << " / " << v.real;
  return o.str();
}

inline void expectEqual(const std::map<Key, Value>& before, const std::map<Key, Value>& after) {
  for (const auto& [k, v] : before) {
    const auto now = after.find(k);
    if (now == after.end()) {
      ADD_FAILURE() << "not read again: " << describe(k, v);
      continue;
    }
    EXPECT_TRUE(v == now->second) << "before: " << describe(k, v) << "\nafter:  " << describe(k, now->second);
  }
}

}  // namespace emusession
