/*
 * Gives the parameter-and-command calls a form without a handle argument: the object holds one
 * connection handle, so it stands for one connection at a time. Calls follow the order of the free
 * functions: startupGC, EstablishConnection, the service calls, BreakConnection, shutdownGC. Most
 * methods share a free function's name and hide it inside the class, where the library's own
 * function needs the :: prefix.
 */
#pragma once
// A facade over the parameter-and-command functions that keeps the connection handle. Abstract:
// a program derives from it and supplies the executer's operations.
#include "AnalyzerClient.h"
#include "Executer.h"
#include "osxTask.h"

class AnalyzerClientProxy : public Executer {
 public:
  AnalyzerClientProxy();
  ~AnalyzerClientProxy() override;

  long startupGC(long ulConnType, long ulAddress, long ulSpeed, long ulRetries, long iFlags, const char* szCmdString);
  void shutdownGC();
  // Unlike the free function this has no handle argument to fill: the result is the status, and
  // the handle is read through connectionHandle().
  unsigned long EstablishConnection(unsigned long ConnectionClass, const char* pszClientName,
                                    const char* pszClientPassword);
  unsigned long BreakConnection();
  unsigned long ExecuteCmd(unsigned long Channel, unsigned long CommandID);
  // Method comes before Channel, the reverse of the field order in ParamList; both are unsigned
  // long, so the compiler accepts a swapped pair.
  unsigned long ReadParam(unsigned long Method, unsigned long Channel, unsigned long Step, unsigned long ParmID,
                          double* realvalue, long* intvalue);
  unsigned long WriteParam(unsigned long Method, unsigned long Channel, unsigned long Step, unsigned long ParmID,
                           double realvalue, long intvalue);
  unsigned long GetParamInfo(unsigned long Method, unsigned long Channel, unsigned long Step, unsigned long ParmID,
                             unsigned long* Category, unsigned long* DataType, unsigned long* StaticLimitsAreUsed,
                             double* StaticUpperLimit, double* StaticLowerLimit, double* CurrentUpperLimit,
                             double* CurrentLowerLimit, double* DefaultValue, double* StaticPrecision,
                             double* CurrentPrecision, long* Units);
  unsigned long PresetProgram(unsigned long Method, unsigned long Channel, unsigned long ProgID);
  unsigned long ReadProgramInfo(unsigned long Method, unsigned long Channel, unsigned long ProgID,
                                unsigned long* TotalSteps, unsigned long* MaxSteps);
  unsigned long InsertProgramStep(unsigned long Method, unsigned long Channel, unsigned long ProgID,
                                  unsigned long Step);
  unsigned long DeleteProgramStep(unsigned long Method, unsigned long Channel, unsigned long ProgID,
                                  unsigned long Step);
  // pL must point to at least Items records. Status 28 means an item failed; the ServiceStatus of
  // each record tells which.
  unsigned long ReadParamList(ParamList* pL, unsigned long Items);
  unsigned long WriteParamList(ParamList* pL, unsigned long Items);

  unsigned long connectionHandle() const { return mConnectionHandle; }
  long clientAddress() const { return mClientAddr; }
  bool started() const { return mStartupGC; }

 protected:
  unsigned long mConnectionHandle = 0;
  osxHANDLE mHandle = nullptr;
  long mClientAddr = 0;
  bool mStartupGC = false;
};
