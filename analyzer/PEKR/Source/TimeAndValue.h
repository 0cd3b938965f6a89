#pragma once
// A value that changes with time as a step function: from FTime[k] on, the value is FValues[k].
#include "IntegratorRecords.h"
#include "Recycling.h"

#include <cstddef>
#include <vector>

class TTimeAndValue : public recycling::Recycled {
 public:
  explicit TTimeAndValue(INT_FLOAT V0) {
    recycling::reuseBuffer(FValues);
    recycling::reuseBuffer(FTime);
    FValues.push_back(V0);
    FTime.push_back(0.0);
  }
  ~TTimeAndValue() {
    recycling::keepBuffer(FValues);
    recycling::keepBuffer(FTime);
  }
  TTimeAndValue(const TTimeAndValue&) = default;
  TTimeAndValue& operator=(const TTimeAndValue&) = default;

  // Entries are expected in ascending time; the table keeps the order of the calls.
  void Add(INT_FLOAT t, INT_FLOAT v) {
    FTime.push_back(t);
    FValues.push_back(v);
  }

  INT_FLOAT ValueAt(INT_FLOAT t) const {
    for (std::size_t k = 0; k < FTime.size(); ++k) {
      if (FTime[k] > t) return FValues[k == 0 ? 0 : k - 1];
    }
    return FValues.back();
  }

  std::vector<INT_FLOAT> FValues;
  std::vector<INT_FLOAT> FTime;
};
