#pragma once
// Module AnyApp: its shared objects, created by the first user and released by the last, per thread.
#include "ComObject.h"

#include "AnyAppStatus.h"
#include "EMResults.h"
#include "SampleResults.h"
#include "Skeleton.h"

// Placeholder until the settings container lands.
IL_SKELETON_CLASS(CAnyApp)

namespace AnyApp {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CAnyApp> GetAnyApp();
ComRef<CAnyAppSampleResults> GetSampleResults();
ComRef<CAnyAppEMResults> GetEMResults();
ComRef<CAnyAppStatus> GetAnyAppStatus();

}  // namespace AnyApp
