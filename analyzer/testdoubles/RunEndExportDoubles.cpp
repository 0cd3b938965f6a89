// The error log and the FTP and USB exports, recorded (tests link them in place of ErrorReport,
// FTPClient and USBDisk).
#include "Answer.h"
#include "ResultsArchiveServices.h"

using doubles::answer;
using doubles::note;

int ERRORLogError(int errornr) { return answer<int>(__func__, 0, errornr); }
std::atomic<bool> gbTriggerErrorReportWrite{false};
std::atomic<bool> gbRequestToRemoveErrorLogFile{false};
unsigned long ERRORReportWriteFile() { return answer<unsigned long>(__func__, 0); }
void ERRORClearLogFile() { note(__func__); }
void ActivateFTPClientTrigger() { note(__func__); }
void ActivateUSBDiskTrigger() { note(__func__); }
void FTPClientInit() { note(__func__); }
void USBDiskInit() { note(__func__); }
void ActivateFTPClientTriggerForced(long types) { note(__func__, types); }
void ActivateUSBDiskTriggerForced(long types) { note(__func__, types); }
unsigned long GetFTPClientState() { return answer<unsigned long>(__func__, 0); }
unsigned long GetFTPClientResult() { return answer<unsigned long>(__func__, 0); }
