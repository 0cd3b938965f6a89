// The one-action sections: a list write and/or one command, and the result document.
#include "SecCommands.h"

#include <cstdio>

namespace {

// Returns null for a null map as well as for an unbound name, so a setter can simply skip the
// update. The map keeps ownership of the entry.
Parameter* bound(ParameterMap* map, const char* name) {
  Parameter* p = nullptr;
  return map != nullptr && map->find(ACE_CString(name), p) == 0 ? p : nullptr;
}

// The trace goes to standard error, which keeps standard output free for the JSON result.
unsigned long writeAndReport(ParameterMap& map, unsigned long handle) {
  const unsigned long status = writeParams(map, handle);
  std::fprintf(stderr, "writeParam. return %lu.\n", status);
  return status;
}

}  // namespace

void SecStream::init(ParameterMap* aMap, unsigned long aHandle) {
  mMap = aMap;
  mHandle = aHandle;
  // The parameter starts with the stored stream, so a number set before init is not lost.
  bindParameter(*mMap, "mStreamNr", new Parameter(0, 39, stream, 0.0, 0, 0));
}

// Keeps the number for a later init and also updates the entry if it is already bound, so either
// order of calls works.
void SecStream::setArgument(int n) {
  stream = n;
  if (Parameter* p = bound(mMap, "mStreamNr")) p->setIntValue(n);
}

int SecStream::writeGC() { return static_cast<int>(writeAndReport(*mMap, mHandle)); }

void SecSingleRun::init(ParameterMap* aMap, unsigned long aHandle) {
  mMap = aMap;
  mHandle = aHandle;
  bindParameter(*mMap, "mRunType", new Parameter(0, 60, 0, 0.0, 0, 0));
  bindParameter(*mMap, "mLevel", new Parameter(0, 61, 0, 0.0, 0, 0));
  bindParameter(*mMap, "mStream", new Parameter(0, 62, stream, 0.0, 0, 0));
}

// The number is taken only when mStream is bound, so init has to come first.
void SecSingleRun::setArgument(int n) {
  if (Parameter* p = bound(mMap, "mStream")) {
    stream = n;
    p->setIntValue(n);
  }
}

// The run starts only after the write succeeded; otherwise it would start with settings the
// controller did not take. The document shows the status of the step that failed, or 0.
int SecSingleRun::writeGC() {
  unsigned long status = writeAndReport(*mMap, mHandle);
  if (status == 0) status = ExecuteCommand(mHandle, 0, CMD_START_RUN);
  printCommandResult(status);
  return static_cast<int>(status);
}

// Only the bound values differ from a single run: writeGC and setArgument are inherited, so
// "mStream" must keep its name.
void SecCalibRun::init(ParameterMap* aMap, unsigned long aHandle) {
  mMap = aMap;
  mHandle = aHandle;
  bindParameter(*mMap, "mRunType", new Parameter(0, 60, 1, 0.0, 0, 0));
  bindParameter(*mMap, "mLevel", new Parameter(0, 61, 1, 0.0, 0, 0));
  bindParameter(*mMap, "mStream", new Parameter(0, 62, stream, 0.0, 0, 0));
  bindParameter(*mMap, "mRFCalibType", new Parameter(0, 75, 1, 0.0, 0, 0));  // replace the response factors
  bindParameter(*mMap, "mReplicate", new Parameter(0, 73, 2, 0.0, 0, 0));
  bindParameter(*mMap, "mCurrentReplicate", new Parameter(0, 74, 1, 0.0, 0, 0));
}

void SecAutoRun::init(ParameterMap* aMap, unsigned long aHandle) {
  mMap = aMap;
  mHandle = aHandle;
}

int SecAutoRun::writeGC() {
  const unsigned long status = ExecuteCommand(mHandle, 0, CMD_START_AUTOMATION);
  printCommandResult(status);
  return static_cast<int>(status);
}

void SecAbortRun::init(ParameterMap* aMap, unsigned long aHandle) {
  mMap = aMap;
  mHandle = aHandle;
}

// In mode 0 a failed run stop ends the sequence, and automation is not stopped. Any other mode
// begins with status 0 and goes straight to the automation command.
int SecAbortRun::writeGC() {
  unsigned long status = mode == 0 ? ExecuteCommand(mHandle, 0, CMD_STOP_RUN) : 0;
  if (status == 0) status = ExecuteCommand(mHandle, 0, CMD_STOP_AUTOMATION);
  printCommandResult(status);
  return static_cast<int>(status);
}

void SecSolutionLoad::init(ParameterMap* aMap, unsigned long aHandle) {
  mMap = aMap;
  mHandle = aHandle;
  // The slot travels as the step of the parameter, not as its value, which stays 0. Slot 3 writes
  // step 3, and setArgument changes the step accordingly.
  bindParameter(*mMap, "mSlotNr", new Parameter(0, 1003, 0, 0.0, static_cast<unsigned long>(slot), 0));
}

void SecSolutionLoad::setArgument(int n) {
  slot = n;
  if (Parameter* p = bound(mMap, "mSlotNr")) p->setStep(static_cast<unsigned long>(n));
}

int SecSolutionLoad::writeGC() {
  const unsigned long status = writeAndReport(*mMap, mHandle);
  printCommandResult(status);
  return static_cast<int>(status);
}
