// The numbers the server answers itself from its own build.
#include "Routes.h"

namespace psroutes {
namespace {

unsigned long readSoftwareVersion(unsigned long, unsigned long, unsigned long, double* real, long*) {
  *real = GetSoftwareVersion();
  return 0;
}

}  // namespace

Owner serverOwner() {
  return Owner{"parameter server", {{500, 500, "GetSoftwareVersion", nullptr, {readSoftwareVersion, nullptr}, false}},
               {}, nullptr};
}

}  // namespace psroutes
