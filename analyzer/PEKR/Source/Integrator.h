#pragma once
// The integrator's plain entry points (unmangled names). Records come from and go back to this library:
// release them only with the matching Free_ function.
#include "IntegratorRecords.h"

extern "C" {

// New result record owned by the caller; throws std::bad_alloc when memory runs out.
INT_RESULTS* Integrate(INT_SIGNAL signal, int signalsize, INT_PARAMETERS* params);

// Recomputes the properties of the peaks of `res` (edited limits or baselines) in place; the counts stay.
void UpdatePeakProperties(INT_SIGNAL signal, int signalsize, INT_PARAMETERS* params, INT_RESULTS* res);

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

// The exponential skim curve y(t) = A * e^(B * t) + t0 through (start_time, start_value) and
// (end_time, end_value), its asymptote t0 a quarter below the lower end; A and B are 0 when no curve fits.
void Integr_ComputeBaselineExponentialCoefficients(INT_FLOAT start_time, INT_FLOAT end_time, INT_FLOAT start_value,
                                                   INT_FLOAT end_value, INT_FLOAT& A, INT_FLOAT& B, INT_FLOAT& t0);
INT_FLOAT Integr_ComputeBaselineExponentialValue(INT_FLOAT t, INT_FLOAT A, INT_FLOAT B, INT_FLOAT t0);

void Integration_Event_List(INT_EVENT_INFO*& evtlist, int& nbevts);
void Free_Event_List(INT_EVENT_INFO* evtlist, int nbevts);

}  // extern "C"
