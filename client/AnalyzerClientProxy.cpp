// The proxy forwards to the library's functions with its own connection handle.
#include "AnalyzerClientProxy.h"

AnalyzerClientProxy::AnalyzerClientProxy() = default;
// The destructor itself calls neither BreakConnection nor shutdownGC, so an owner that needs them
// calls them before the proxy goes.
AnalyzerClientProxy::~AnalyzerClientProxy() = default;

// Returns -1 without calling the library while an earlier start by this proxy still stands.
// Otherwise the library's status comes back unchanged.
long AnalyzerClientProxy::startupGC(long ulConnType, long ulAddress, long ulSpeed, long ulRetries, long iFlags,
                                    const char* szCmdString) {
  mClientAddr = ulAddress;
  if (mStartupGC) return -1;
  // The leading :: selects the library function; without it the name would find this member again
  // and recurse. The same holds for the other forwarding calls whose names match.
  const long st = ::startupGC(ulConnType, ulAddress, ulSpeed, ulRetries, iFlags, const_cast<char*>(szCmdString));
  // Set on status 0 alone, so after a failed start the caller may try again and shutdownGC has
  // nothing to undo.
  if (st == 0) mStartupGC = true;
  return st;
}

// Does nothing unless this proxy's own start succeeded. Clearing the mark makes a repeated call
// harmless and lets startupGC run again.
void AnalyzerClientProxy::shutdownGC() {
  if (!mStartupGC) return;
  ::shutdownGC();
  mStartupGC = false;
}

// The library fills mConnectionHandle, which the calls below pass on, so this comes before them.
// The proxy holds one handle: break an open connection before establishing another.
unsigned long AnalyzerClientProxy::EstablishConnection(unsigned long ConnectionClass, const char* pszClientName,
                                                       const char* pszClientPassword) {
  return ::EstablishConnection(ConnectionClass, const_cast<char*>(pszClientName), const_cast<char*>(pszClientPassword),
                               &mConnectionHandle);
}

unsigned long AnalyzerClientProxy::BreakConnection() {
  const unsigned long st = ::BreakConnection(mConnectionHandle);
  // Cleared whatever the status, so later calls pass 0 instead of the old handle until a new
  // connection is established.
  mConnectionHandle = 0;
  return st;
}

unsigned long AnalyzerClientProxy::ExecuteCmd(unsigned long Channel, unsigned long CommandID) {
  return ::ExecuteCommand(mConnectionHandle, Channel, CommandID);
}

unsigned long AnalyzerClientProxy::ReadParam(unsigned long Method, unsigned long Channel, unsigned long Step,
                                             unsigned long ParmID, double* realvalue, long* intvalue) {
  return ::ReadParam(mConnectionHandle, Method, Channel, Step, ParmID, realvalue, intvalue);
}

unsigned long AnalyzerClientProxy::WriteParam(unsigned long Method, unsigned long Channel, unsigned long Step,
                                              unsigned long ParmID, double realvalue, long intvalue) {
  return ::WriteParam(mConnectionHandle, Method, Channel, Step, ParmID, realvalue, intvalue);
}

// The pointers go through in the library's own order. Seven of them are double pointers in a row,
// so the compiler would not notice if two, such as the upper and lower limits, were swapped.
unsigned long AnalyzerClientProxy::GetParamInfo(unsigned long Method, unsigned long Channel, unsigned long Step,
                                                unsigned long ParmID, unsigned long* Category, unsigned long* DataType,
                                                unsigned long* StaticLimitsAreUsed, double* StaticUpperLimit,
                                                double* StaticLowerLimit, double* CurrentUpperLimit,
                                                double* CurrentLowerLimit, double* DefaultValue,
                                                double* StaticPrecision, double* CurrentPrecision, long* Units) {
  return ::GetParamInfo(mConnectionHandle, Method, Channel, Step, ParmID, Category, DataType, StaticLimitsAreUsed,
                        StaticUpperLimit, StaticLowerLimit, CurrentUpperLimit, CurrentLowerLimit, DefaultValue,
                        StaticPrecision, CurrentPrecision, Units);
}

unsigned long AnalyzerClientProxy::PresetProgram(unsigned long Method, unsigned long Channel, unsigned long ProgID) {
  return ::PresetProgram(mConnectionHandle, Method, Channel, ProgID);
}

unsigned long AnalyzerClientProxy::ReadProgramInfo(unsigned long Method, unsigned long Channel, unsigned long ProgID,
                                                   unsigned long* TotalSteps, unsigned long* MaxSteps) {
  return ::ReadProgramInfo(mConnectionHandle, Method, Channel, ProgID, TotalSteps, MaxSteps);
}

unsigned long AnalyzerClientProxy::InsertProgramStep(unsigned long Method, unsigned long Channel, unsigned long ProgID,
                                                     unsigned long Step) {
  return ::InsertProgramStep(mConnectionHandle, Method, Channel, ProgID, Step);
}

unsigned long AnalyzerClientProxy::DeleteProgramStep(unsigned long Method, unsigned long Channel, unsigned long ProgID,
                                                     unsigned long Step) {
  return ::DeleteProgramStep(mConnectionHandle, Method, Channel, ProgID, Step);
}

// No copy is made here: the library gets the caller's own list, which must stay valid for the
// whole call.
unsigned long AnalyzerClientProxy::ReadParamList(ParamList* pL, unsigned long Items) {
  return ::ReadParamList(mConnectionHandle, pL, Items);
}

unsigned long AnalyzerClientProxy::WriteParamList(ParamList* pL, unsigned long Items) {
  return ::WriteParamList(mConnectionHandle, pL, Items);
}
