#pragma once
// The last stage of detection: candidate peaks become result peaks. Every peak is measured, related to
// its predecessor and to the dead time, rejected below the minimums of the rejection events, coded, and
// mothers lose their daughters' areas.
#include "IntegratorRecords.h"

class TInternalIntegrator;

void CreateResultPeaks(TInternalIntegrator& eng);
// Measures every candidate; the totals of absolute areas and heights of all candidates come back.
void ComputePeaksProperties(TInternalIntegrator& eng, INT_FLOAT& totArea, INT_FLOAT& totHeight);
void RejectPeaks(TInternalIntegrator& eng, INT_FLOAT totArea, INT_FLOAT totHeight);
void SetupPeaksCode(TInternalIntegrator& eng);
