// The results archive (FerrimontAPI): its task switches, registered by the archive when it starts.
#include "Routes.h"

namespace psroutes {

Owner archiveOwner() {
  return Owner{"results archive",
               {{12013, 12013, "GetDisableTaskPowerOnOffEvents", "SetDisableTaskPowerOnOffEvents", {}, true},
                {12014, 12014, "GetDisableTaskParameterChanges", "SetDisableTaskParameterChanges", {}, true}},
               {},
               nullptr};
}

}  // namespace psroutes
