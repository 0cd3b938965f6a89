// The report files (AnyAppReport): the alarm status word, registered by the report when it starts.
#include "Routes.h"

namespace psroutes {

Owner reportFilesOwner() {
  return Owner{"report files", {{2297, 2297, "ReadAlarmStatus", nullptr, {}, true}}, {}, nullptr};
}

}  // namespace psroutes
