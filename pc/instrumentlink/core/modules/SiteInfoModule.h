#pragma once
// Module SiteInfo: its one CSiteInfo, created by the first user and released by the last, per thread;
// the transfers and file operations on it are in SiteInfo.h.
#include "ComObject.h"
#include "SiteInfo.h"

namespace SiteInfo {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CSiteInfo> GetSiteInfo();

}  // namespace SiteInfo
