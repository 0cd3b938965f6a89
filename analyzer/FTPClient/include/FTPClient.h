#pragma once
// The FTP export: the chromatogram, the sample-results report and the error log to the server of
// the settings, under unique names. Triggers, state and result as in ResultsArchiveServices.h.
#include <cstdint>

#include "ResultsArchiveServices.h"

constexpr unsigned long kFtpTransferFailed = 598017;

// Whether file type n (1-3) takes part in the next transfer.
bool FTPFileToServer(long ulFileNumber);
// One transfer on the calling thread (the task runs it; tests call it directly).
void FTPHandleTriggerAction();
// Connect time-out and stall limit in seconds (30 and 60; tests shorten them).
void FTPClientSetLimits(long connectSeconds, long stallSeconds);
// Whether a transfer is pending (the trigger).
bool FTPClientTriggerSet();
// Stops the task and forgets trigger, selection, state, result and the sequence (tests, shutdown).
void FTPClientReset();
