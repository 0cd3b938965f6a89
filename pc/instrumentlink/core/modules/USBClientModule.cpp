/*
 * Keeps one SharedModule per thread for the USB client, so a thread that never called InitModule
 * has no users of its own.
 */
#include "USBClientModule.h"

#include "SharedModule.h"

namespace USBClient {

namespace {
using State = SharedModule<CUSBClient>;
State& state() {
  thread_local State s("USBClient");
  return s;
}
}  // namespace

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

ComRef<CUSBClient> GetUSBClient() { return state().Get<0>(); }

}  // namespace USBClient
