#pragma once
// Module AnyApp: its shared objects, created by the first user and released by the last, per thread.
#include "ComObject.h"

#include "AnyApp.h"
#include "AnyAppStatus.h"
#include "EMResults.h"
#include "SampleResults.h"

namespace AnyApp {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CAnyApp> GetAnyApp();
ComRef<CAnyAppSampleResults> GetSampleResults();
ComRef<CAnyAppEMResults> GetEMResults();
ComRef<CAnyAppStatus> GetAnyAppStatus();

}  // namespace AnyApp
