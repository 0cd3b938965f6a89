// The error log's parameter and command on the parameter server.
#include <atomic>

#include "ErrorReport.h"
#include "ParameterServerServices.h"

namespace {

std::atomic<long> gLastGenerated{0};

unsigned long readGenerated(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  const long value = gLastGenerated;
  if (real) *real = static_cast<double>(value);
  if (integer) *integer = value;
  return 0;
}

// Parameter 93: the written number becomes an entry of the error log.
unsigned long writeGenerated(unsigned long, unsigned long, unsigned long, unsigned long, double, long integer) {
  gLastGenerated = integer;
  ERRORLogError(static_cast<int>(integer));
  return 0;
}

unsigned long clearLog(unsigned long, unsigned long) {
  ERRORRequestToClearLogFile();
  return 0;
}

}  // namespace

void ErrorReportInit() {
  PsRegisterParameterRoute(93, PsParameterRoute{readGenerated, writeGenerated});
  PsRegisterCommandRoute(36, clearLog);
}
