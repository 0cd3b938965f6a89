#pragma once
// Module SiteInfo: its shared objects, created by the first user and released by the last, per thread.
#include "ComObject.h"

#include "Skeleton.h"

// Placeholders until their records land.
IL_SKELETON_CLASS(CSiteInfo)

namespace SiteInfo {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CSiteInfo> GetSiteInfo();

}  // namespace SiteInfo
