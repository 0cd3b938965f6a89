/*
 * Keeps one SharedModule per thread for the site information, so InitModule and TerminateModule
 * calls must pair up on the same thread.
 */
#include "SiteInfoModule.h"

#include "SharedModule.h"

namespace SiteInfo {

namespace {
using State = SharedModule<CSiteInfo>;
State& state() {
  thread_local State s("SiteInfo");
  return s;
}
}  // namespace

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

ComRef<CSiteInfo> GetSiteInfo() { return state().Get<0>(); }

}  // namespace SiteInfo
