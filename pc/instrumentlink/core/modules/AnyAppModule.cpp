/*
 * Forwards the module calls to one SharedModule per thread, made on that thread's first call; the
 * index in each getter must match the order of the types in State.
 */
#include "AnyAppModule.h"

#include "SharedModule.h"

namespace AnyApp {

namespace {
using State = SharedModule<CAnyApp, CAnyAppSampleResults, CAnyAppEMResults, CAnyAppStatus>;
State& state() {
  thread_local State s("AnyApp");
  return s;
}
}  // namespace

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

ComRef<CAnyApp> GetAnyApp() { return state().Get<0>(); }
ComRef<CAnyAppSampleResults> GetSampleResults() { return state().Get<1>(); }
ComRef<CAnyAppEMResults> GetEMResults() { return state().Get<2>(); }
ComRef<CAnyAppStatus> GetAnyAppStatus() { return state().Get<3>(); }

}  // namespace AnyApp
