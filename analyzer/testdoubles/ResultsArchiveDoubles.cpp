// The error log, the exports and the customer archive, recorded (AnalyzerCore links them until those
// subsystems are built).
#include "Answer.h"
#include "ResultsArchiveServices.h"

using doubles::answer;
using doubles::note;

int ERRORLogError(int errornr) { return answer<int>(__func__, 0, errornr); }
std::atomic<bool> gbTriggerErrorReportWrite{false};
std::atomic<bool> gbRequestToRemoveErrorLogFile{false};
void ERRORReportWriteFile() { note(__func__); }
void ERRORClearLogFile() { note(__func__); }
void ActivateFTPClientTrigger() { note(__func__); }
void ActivateUSBDiskTrigger() { note(__func__); }
void FTPClientInit() { note(__func__); }
void USBDiskInit() { note(__func__); }
void ActivateFTPClientTriggerForced(long types) { note(__func__, types); }
void ActivateUSBDiskTriggerForced(long types) { note(__func__, types); }
unsigned long GetFTPClientState() { return answer<unsigned long>(__func__, 0); }
unsigned long GetFTPClientResult() { return answer<unsigned long>(__func__, 0); }
void AddNewGenParamChangeRecToBuffer(unsigned long method, unsigned long channel, unsigned long step,
                                     unsigned long parameter, double oldReal, long oldInteger, double newReal,
                                     long newInteger) {
  note(__func__, method, channel, step, parameter, oldReal, oldInteger, newReal, newInteger);
}

