// Parameter 2297: the alarm indexes 1-16 in alarm, as a bit mask.
#include "AnyAppReport.h"
#include "ApplicationServices.h"
#include "ParameterServerServices.h"

namespace {

// The parameter server calls it with the data lock held.
unsigned long readAlarmStatusParameter(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  long status = 0;
  ReadAlarmStatus(status);
  if (real) *real = static_cast<double>(status);
  if (integer) *integer = status;
  return 0;
}

}  // namespace

unsigned long ReadAlarmStatus(long& aStatus) {
  aStatus = 0;
  if (ANYAPP_BRIDGE_ReadAlarmActivated() != 0) {
    for (int i = 1; i <= 16; ++i) {
      if (ANYAPP_BRIDGE_ReadAlarmIndex(i)) aStatus |= 1L << (i - 1);
    }
  }
  return 0;
}

void AnyAppReportInit() { PsRegisterParameterRoute(2297, PsParameterRoute{readAlarmStatusParameter, nullptr}); }
