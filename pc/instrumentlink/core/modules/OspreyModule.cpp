/*
 * Holds the thread's shared configuration, status and method objects, and passes single-value
 * transfers to the client library. Each transfer first lets the thread's event loop run its
 * pending work.
 */
#include "OspreyModule.h"

#include "SharedModule.h"
#include "ClientLibrary.h"
#include "EventLoop.h"
#include "MethodHelpers.h"

namespace Osprey {

namespace {
using State = SharedModule<CConfig, CStatus, CMethod>;
State& state() {
  thread_local State s("Osprey");
  return s;
}

}  // namespace

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

ComRef<CConfig> GetConfig() { return state().Get<0>(); }
ComRef<CStatus> GetStatus() { return state().Get<1>(); }
ComRef<CMethod> GetMethod() { return state().Get<2>(); }

std::shared_ptr<OspreyMethodServices> MethodServices() {
  // Built on the thread's first call and kept until the thread ends, independent of InitModule and
  // TerminateModule.
  thread_local const auto services = std::make_shared<MethodHelpers>();
  return services;
}

namespace {
// One pass of the thread's message pump: posted work and due timers run before the call.
void pumpPass() {
  // A thread without an event loop skips the pass and goes straight to the library call.
  if (pcport::EventLoop* loop = pcport::EventLoop::current()) loop->processPendingEvents();
}
}  // namespace

std::int32_t ReadParam(std::int32_t hC, std::int32_t Method, std::int32_t Channel, std::int32_t Step,
                       std::int32_t ParmID, double& realvalue, std::int32_t& intvalue) {
  // Handlers run here before the transfer, so a caller should not assume shared state is the same
  // after the call.
  pumpPass();
  return ClientLibrary::ReadParam(hC, Method, Channel, Step, ParmID, realvalue, intvalue);
}

std::int32_t WriteParam(std::int32_t hC, std::int32_t Method, std::int32_t Channel, std::int32_t Step,
                        std::int32_t ParmID, double realvalue, std::int32_t intvalue) {
  pumpPass();
  return ClientLibrary::WriteParam(hC, Method, Channel, Step, ParmID, realvalue, intvalue);
}

}  // namespace Osprey
