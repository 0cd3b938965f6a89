#pragma once
// The channels whose detector record the bridges' tests pretend exists.
#include <set>

namespace bridgedoubles {
std::set<int>& detectors();
}
