#pragma once
// Module Osprey: its shared objects, created by the first user and released by the last, per thread.
#include "ComObject.h"
#include "ConfigRecords.h"
#include "MethodRecords.h"
#include "StatusRecords.h"
#include "IOsprey.h"

#include <memory>

namespace Osprey {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CConfig> GetConfig();
ComRef<CStatus> GetStatus();
ComRef<CMethod> GetMethod();

// The method services that IOsprey forwards to (pressures, defaults, names, validation). Until the
// method helpers land, each fails with run-time error 445.
std::shared_ptr<OspreyMethodServices> MethodServices();

}  // namespace Osprey
