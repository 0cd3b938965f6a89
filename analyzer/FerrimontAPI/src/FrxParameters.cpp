// The archive's parameters that the parameter server forwards here.
#include "FerrimontAPI.h"
#include "FrxArchiveValues.h"
#include "FrxStaticData.h"
#include "ParameterServerServices.h"

namespace {

// The getter is a template argument, so each flag gets a plain function that fits a route. The
// flag is given as both integer and real, and the three address arguments are ignored.
template <bool (*Get)()>
unsigned long readFlag(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  const bool on = Get();
  *integer = on ? 1 : 0;
  *real = on ? 1.0 : 0.0;
  return 0;
}

// The archive's return code becomes the parameter's status.
template <std::uint32_t (*Set)(bool)>
unsigned long writeFlag(unsigned long, unsigned long, unsigned long, unsigned long, double, long integer) {
  // Only the integer decides: a write of integer 0 clears the flag whatever the real value is.
  return Set(integer != 0);
}

}  // namespace

namespace frx {

void registerParameterRoutes() {
  // The getter and setter of a route must belong to the same flag.
  PsRegisterParameterRoute(12013, PsParameterRoute{readFlag<GetDisableTaskPowerOnOffEvents>,
                                                   writeFlag<SetDisableTaskPowerOnOffEvents>});
  PsRegisterParameterRoute(12014, PsParameterRoute{readFlag<GetDisableTaskParameterChanges>,
                                                   writeFlag<SetDisableTaskParameterChanges>});
  registerArchiveValueRoutes();
}

}  // namespace frx
