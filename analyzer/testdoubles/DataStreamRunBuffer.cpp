// The storage behind the data-stream double; part of every double set so doubles::reset() can empty it
// even where the real data stream is linked.
#include <cstring>

#include "DataStreamDouble.h"

namespace {
chanData_t gRunBuffer[DATASTREAM_RUN_RECORDS];
int gRunTime[4];
}  // namespace

namespace doubles {
chanData_t* dataStreamRunBuffer() { return gRunBuffer; }
int* dataStreamRunTimes() { return gRunTime; }
void resetDataStreamRun() {
  std::memset(gRunBuffer, 0, sizeof gRunBuffer);
  std::memset(gRunTime, 0, sizeof gRunTime);
}
}  // namespace doubles
