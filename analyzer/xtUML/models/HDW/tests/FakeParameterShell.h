#pragma once
// The parameter database shell's integer and streamer-type items in a map, by channel and index.
#include <map>
#include <utility>

namespace hdwtest {
std::map<std::pair<int, int>, int>& storedItems();
}  // namespace hdwtest
