#pragma once
// Module PEKR: its shared objects, created by the first user and released by the last, per thread.
#include "ComObject.h"

#include "PEKRResults.h"

namespace PEKR {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CPEKRResults> GetPEKRResults();

}  // namespace PEKR
