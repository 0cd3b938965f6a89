#pragma once
// The integrator's parameters as the parameter server reaches them (numbers 153 and 1100-1474),
// kept as data: for each number or range the accessor that reads it and the one that writes it.
// The channel and the step or entry come from the request; the level, name character or point
// comes from the parameter number where a range says so (index = number - first), else from the
// request's point. Numbers 94 (store on flash) and 2301 (calibration to the analysis) belong to the
// integrator task and the application domain and are not listed here.
//
// What the values mean for a client:
// - the three peak counts differ on purpose: 1202 GetNumberPeakResults is the stored count (at most
//   99, reported as 100 when larger), 1160 GetNumberOfDetectedPeaks the stored count as it is, 1213
//   GetNumPeaksDetected the integration's full count;
// - 1249 GetNumberLines is the integration's full line count; lines above 100 read -1.0 (or -1);
// - every getter's failure value (-1, -1.0, 0, 0.0, 1 or 255, see PekrAccessors.h) means "no value".
namespace pekr {

struct ParamRequest {
  int channel;   // 1-4
  int entry;     // step, peak-table or calibration entry, result peak or line
  int point;     // calibration point 1-80 where the parameter number does not carry it
  double value;  // the value written (integers as whole numbers)
};

using ParamRead = double (*)(const ParamRequest& q, int index);
using ParamWrite = bool (*)(const ParamRequest& q, int index);

struct ParamAccess {
  int first, last;
  const char* readName;   // nullptr: not readable
  ParamRead read;
  const char* writeName;  // nullptr: not writable
  ParamWrite write;
};

extern const ParamAccess kParameterMap[];
extern const int kParameterMapSize;

// The entry covering `number`, or nullptr.
const ParamAccess* findParameter(int number);

// Table operations by kind: 0 timed events, 1 peak table, 2 calibration table. Preset also takes
// kind 3 (calibration table with its point counts; kind 2 only empties the entry count).
bool tablePreset(int channel, int kind);
// Appends a row; refused when the table already holds the 30 rows that are addressed.
bool tableInsert(int channel, int kind);
// The row count and the maximum (30); false for an unknown kind or channel.
bool tableInfo(int channel, int kind, int* count, int* maximum);

}  // namespace pekr
