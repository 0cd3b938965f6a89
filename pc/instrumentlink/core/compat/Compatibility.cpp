#include "Compatibility.h"

#include "SharedModule.h"

namespace Compatibility {

namespace {
using State = SharedModule<CCompatibility>;
State& state() {
  thread_local State s("Compatibility");
  return s;
}
}  // namespace

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

ComRef<CCompatibility> GetCompatibility() { return state().Get<0>(); }

}  // namespace Compatibility
