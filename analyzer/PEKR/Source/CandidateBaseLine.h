/*
 * Keeps a baseline's sample indexes, flags and peaks while the engine still moves it, and the
 * times, levels and type worked out from them at the end.
 */
#pragma once
// The engine's candidate baseline: the line under one or more candidate peaks.
#include "IntegratorRecords.h"
#include "Recycling.h"

#include <cstdint>
#include <vector>

class TCandidatePeak;

class TCandidateBaseLine : public recycling::Recycled {
 public:
  TCandidateBaseLine() { recycling::reuseBuffer<recycling::LinePeaks>(FAssociatedPeaks); }
  TCandidateBaseLine(int32_t start, int32_t end) : FEndIndex(end), FStartIndex(start) {
    recycling::reuseBuffer<recycling::LinePeaks>(FAssociatedPeaks);
  }
  // Hands back the list buffer that the constructors obtained; the peaks themselves are not
  // deleted.
  ~TCandidateBaseLine() { recycling::keepBuffer<recycling::LinePeaks>(FAssociatedPeaks); }
  // A copy refers to the same peak objects, since only pointers are copied.
  TCandidateBaseLine(const TCandidateBaseLine&) = default;
  TCandidateBaseLine& operator=(const TCandidateBaseLine&) = default;

  std::vector<TCandidatePeak*> FAssociatedPeaks;  // ascending time, not owned
  int32_t FEndIndex = -1;
  int32_t FMeasureEndAtIndex = -1;
  int32_t FMeasureStartAtIndex = -1;
  int32_t FStartIndex = -1;
  bool FForcedEnd = false;
  bool FForcedStart = false;
  bool FisEventLine = false;
  bool FisHorizontalFromEnd = false;
  bool FisHorizontalFromStart = false;
  INT_FLOAT StartTime = 0, StartValue = 0, EndTime = 0, EndValue = 0;
  TBaseLineType type = BASELINE_STRAIGHT;
};
