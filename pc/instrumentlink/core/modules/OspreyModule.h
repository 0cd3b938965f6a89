#pragma once
// Module Osprey: its shared objects, created by the first user and released by the last, per thread.
#include "ComObject.h"
#include "ConfigRecords.h"
#include "MethodRecords.h"
#include "StatusRecords.h"
#include "IOsprey.h"

#include <cstdint>
#include <memory>

namespace Osprey {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CConfig> GetConfig();
ComRef<CStatus> GetStatus();
ComRef<CMethod> GetMethod();

// The method services that IOsprey forwards to (pressures, defaults, names, validation).
std::shared_ptr<OspreyMethodServices> MethodServices();

// Single-value transfers on the client library: one pass of the thread's message pump first (so
// the event queue's timer and the user interface run between transfers), then the library's call
// with the arguments unchanged; its status comes back unchanged, with no retry and no message.
std::int32_t ReadParam(std::int32_t hC, std::int32_t Method, std::int32_t Channel, std::int32_t Step,
                       std::int32_t ParmID, double& realvalue, std::int32_t& intvalue);
std::int32_t WriteParam(std::int32_t hC, std::int32_t Method, std::int32_t Channel, std::int32_t Step,
                        std::int32_t ParmID, double realvalue, std::int32_t intvalue);

}  // namespace Osprey
