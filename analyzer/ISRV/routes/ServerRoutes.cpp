// The numbers the server answers itself: its own build, and the system's free memory (kB, -1 when the
// system does not tell).
#include "DynamicSysInfo.h"
#include "Routes.h"

namespace psroutes {
namespace {

unsigned long readSoftwareVersion(unsigned long, unsigned long, unsigned long, double* real, long*) {
  *real = GetSoftwareVersion();
  return 0;
}

unsigned long readFreeMemory(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  DynamicSysInfo* info = DynamicSysInfoSingleton::instance();
  info->refresh();
  *integer = info->getTotalMemFree();
  return 0;
}

}  // namespace

Owner serverOwner() {
  return Owner{"parameter server",
               {{500, 500, "GetSoftwareVersion", nullptr, {readSoftwareVersion, nullptr}, false},
                {59, 59, "DynamicSysInfo", nullptr, {readFreeMemory, nullptr}, false}},
               {},
               nullptr};
}

}  // namespace psroutes
