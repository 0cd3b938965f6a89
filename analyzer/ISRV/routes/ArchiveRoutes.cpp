// The results archive (FerrimontAPI): its task switches, the running averages and the analysis
// history by item, and the resets of its logs, registered by the archive when it starts.
#include "Routes.h"

namespace psroutes {

Owner archiveOwner() {
  return Owner{"results archive",
               {{12013, 12013, "GetDisableTaskPowerOnOffEvents", "SetDisableTaskPowerOnOffEvents", {}, true},
                {12014, 12014, "GetDisableTaskParameterChanges", "SetDisableTaskParameterChanges", {}, true},
                {12001, 12012, "GetLastAMMData", nullptr, {}, true},
                {12015, 12015, "GetAnalysisHistoryDataItem", nullptr, {}, true}},
               {{12001, "ResetPowerOnOffEvents", true},
                {12002, "ResetParameterChanges", true},
                {12003, "ResetArchive", true}},
               nullptr};
}

}  // namespace psroutes
