// The 6120 host sessions (Inst): the controller's connection and the reader's or writer's own
// inactivity time-out, registered by the sessions when they start.
#include "Routes.h"

namespace psroutes {

Owner hostSessionOwner() {
  return Owner{"host sessions",
               {{223, 223, "connectionTimeOut", "SetConnectionTimeOut", {}, true},
                {173, 173, "INSTControllerCheck", nullptr, {}, true},
                {510, 510, "INSTControllerCheck", nullptr, {}, true},
                {511, 511, "INSTControllerIpAddressGet", nullptr, {}, true}},
               {},
               nullptr};
}

}  // namespace psroutes
