#pragma once
// The integrator's plain entry points (unmangled names). Records come from and go back to this library:
// release them only with the matching Free_ function.
#include "IntegratorRecords.h"

extern "C" {

// New result record owned by the caller; throws std::bad_alloc when memory runs out.
INT_RESULTS* Integrate(INT_SIGNAL signal, int signalsize, INT_PARAMETERS* params);

// Wavelet smoothing of `size` samples into `smoothed`; the noise estimate is discarded.
void Smooth(INT_SIGNAL signal, int size, INT_SIGNAL smoothed, INT_FLOAT factor);

// True when `value` is allowed for the event kind; otherwise the reason goes to `error` (256 characters).
bool CheckLimits(int EventCode, INT_FLOAT value, char* error);

INT_RESULTS* Alloc_Results(int NbLines, int NbPeaks, int NbAutoThreshold);
void Free_Results(INT_RESULTS* res);
INT_PARAMETERS* Alloc_Parameters(int NbEvents);
void Free_Parameters(INT_PARAMETERS* params);
char* Alloc_String(int NbChar);
void Free_String(char* astr);

void Integration_Event_List(INT_EVENT_INFO*& evtlist, int& nbevts);
void Free_Event_List(INT_EVENT_INFO* evtlist, int nbevts);

}  // extern "C"
