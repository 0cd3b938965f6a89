#include "MethodModule.h"

#include "SharedModule.h"

namespace Method {

namespace {
using State = SharedModule<CMethodIntegrationEvents, CMethodPeakTable, CMethodCalibration, CMethodEnhanced>;
State& state() {
  thread_local State s("Method");
  return s;
}
}  // namespace

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

ComRef<CMethodIntegrationEvents> GetIntegrationEvents() { return state().Get<0>(); }
ComRef<CMethodPeakTable> GetPeakTable() { return state().Get<1>(); }
ComRef<CMethodCalibration> GetCalibration() { return state().Get<2>(); }
ComRef<CMethodEnhanced> GetMethodEnhanced() { return state().Get<3>(); }

}  // namespace Method
