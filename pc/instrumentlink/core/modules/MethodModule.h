#pragma once
// Module Method: its shared objects, created by the first user and released by the last, per thread.
#include "ComObject.h"
#include "IntegrationEvents.h"
#include "MethodRecords.h"

#include "Skeleton.h"

// Placeholders until their records land.
IL_SKELETON_CLASS(CMethodPeakTable)
IL_SKELETON_CLASS(CMethodCalibration)

namespace Method {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CMethodIntegrationEvents> GetIntegrationEvents();
ComRef<CMethodPeakTable> GetPeakTable();
ComRef<CMethodCalibration> GetCalibration();
ComRef<CMethodEnhanced> GetMethodEnhanced();

}  // namespace Method
