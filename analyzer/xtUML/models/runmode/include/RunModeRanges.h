#pragma once
// The values a client may write into the method, one row per write operation of the provided
// interface. Run control stores what it is given; the parameter server refuses a value outside its
// row before it calls. The two block valve positions reach up to the stream selector's MaxPosition at
// the time of the write (ReadMaximumStream), marked by `upToMaximumStream`.
namespace runmode {

struct AcceptedRange {
  const char* operation;  // RUNMODE_BRIDGE_ operation that takes the value
  double min;
  double max;
  bool upToMaximumStream;
};

inline constexpr AcceptedRange kAcceptedRanges[] = {
    {"WriteSequenceValvePosition", 1, 64, false},
    {"WriteSequenceRunType", 0, 3, false},
    {"WriteSequenceNumberOfRuns", 1, 100, false},
    {"WriteSequenceLevel", 0, 10, false},
    {"WriteSequenceStreamEquilTime", 0, 7200, false},
    {"WriteSequenceSolutionSlot", 0, 9, false},
    {"WriteCalBlockValvePosition", 1, 0, true},
    {"WriteCalBlockNumberOfCalibrations", 1, 100, false},
    {"WriteCalBlockLevel", 1, 10, false},
    {"WriteCalBlockStreamEquilTime", 0, 7200, false},
    {"WriteCalBlockRFCalcType", 0, 2, false},
    {"WriteCalBlockSolutionSlot", 0, 9, false},
    {"WriteVfyBlockValvePosition", 1, 0, true},
    {"WriteVfyBlockNumberOfRuns", 1, 100, false},
    {"WriteVfyBlockLevel", 1, 10, false},
    {"WriteVfyBlockStreamEquilTime", 0, 7200, false},
    {"WriteVfyBlockSolutionSlot", 0, 9, false},
    {"WriteTimeBetweenRuns", 0, 1440, false},
    {"WriteRunContinuouslyYN", 0, 1, false},
    {"WriteNumberOfTimesThrough", 1, 1000, false},
    {"WriteRunCalibBeforeRunningTableYN", 0, 1, false},
    {"WriteCalibBlockUseCriteria", 0, 3, false},
    {"WriteNumberOfRunsBetweenCalibBlocks", 1, 1000, false},
    {"WriteRunVfyBeforeRunningTableYN", 0, 1, false},
    {"WriteVfyBlockUseCriteria", 0, 3, false},
    {"WriteNumberOfRunsBetweenVfyBlocks", 1, 1000, false},
    {"WriteCalibAfterVfyYN", 0, 1, false},
    {"WriteStreamAheadYN", 0, 1, false},
    {"WriteScheduleCalibVerfRuns", 0, 1, false},
    {"WriteMinutesBetweenCalBlocks", 6, 10800, false},
    {"WriteCalibrationHour", 0, 23, false},
    {"WriteCalibrationMinute", 0, 59, false},
    {"WriteDaysBetweenCalibrations", 1, 365, false},
    {"WriteMinutesBetweenVfyBlocks", 6, 10800, false},
    {"WriteVerificationHour", 0, 23, false},
    {"WriteVerificationMinute", 0, 59, false},
    {"WriteDaysBetweenVerifications", 1, 365, false},
};

// The row of an operation, or null.
inline const AcceptedRange* acceptedRange(const char* operation) {
  for (const AcceptedRange& r : kAcceptedRanges) {
    const char* a = r.operation;
    const char* b = operation;
    while (*a != '\0' && *a == *b) ++a, ++b;
    if (*a == *b) return &r;
  }
  return nullptr;
}

}  // namespace runmode
