#pragma once
// Module Compatibility: the shared CCompatibility (the firmware feature gates) and the root
// objects' front ICompatibility. Both are placeholders here; the gates fill them.
#include "ComObject.h"
#include "Skeleton.h"

IL_SKELETON_CLASS(CCompatibility)
IL_SKELETON_CLASS(ICompatibility)

namespace Compatibility {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CCompatibility> GetCompatibility();

}  // namespace Compatibility
