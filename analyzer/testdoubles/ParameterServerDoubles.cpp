/*
 * Answers the version query and the internal read with whatever a test has set.
 */
#include "Answer.h"
#include "BuildStamp.h"
#include "ParameterServerServices.h"

using doubles::answer;

// Build 12 gives 4.0300012 unless a result is set.
double GetSoftwareVersion() { return answer<double>(__func__, 4.03 + getBuildNumber() / 1e7); }

// The outputs come from the results "ReadParam_i.real" and "ReadParam_i.int" (left at -1 when unset).
unsigned long ReadParam_i(unsigned long ConnectionClass, unsigned long MethodID, unsigned long Channel,
                          unsigned long StepID, unsigned long ParmID, double* realvalue, long* intvalue) {
  // The outputs are filled whatever status is returned, even a failing one.
  if (realvalue) *realvalue = doubles::result("ReadParam_i.real", -1.0);
  if (intvalue) *intvalue = static_cast<long>(doubles::result("ReadParam_i.int", -1.0));
  return answer<unsigned long>(__func__, 0, ConnectionClass, MethodID, Channel, StepID, ParmID);
}
