/*
 * Keeps one SharedModule per thread for the PEKR results, so users on one thread do not affect
 * another's object.
 */
#include "PEKRModule.h"

#include "SharedModule.h"

namespace PEKR {

namespace {
using State = SharedModule<CPEKRResults>;
State& state() {
  thread_local State s("PEKR");
  return s;
}
}  // namespace

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

ComRef<CPEKRResults> GetPEKRResults() { return state().Get<0>(); }

}  // namespace PEKR
