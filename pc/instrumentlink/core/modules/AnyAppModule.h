#pragma once
// Module AnyApp: its shared objects, created by the first user and released by the last, per thread.
#include "ComObject.h"

#include "Skeleton.h"

// Placeholders until their records land.
IL_SKELETON_CLASS(CAnyApp)
IL_SKELETON_CLASS(CAnyAppSampleResults)
IL_SKELETON_CLASS(CAnyAppEMResults)
IL_SKELETON_CLASS(CAnyAppStatus)

namespace AnyApp {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CAnyApp> GetAnyApp();
ComRef<CAnyAppSampleResults> GetSampleResults();
ComRef<CAnyAppEMResults> GetEMResults();
ComRef<CAnyAppStatus> GetAnyAppStatus();

}  // namespace AnyApp
