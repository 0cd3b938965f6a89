// The error log (ErrorReport): a written number becomes an entry of the log, and the command that
// clears it, registered by the error log when it starts.
#include "Routes.h"

namespace psroutes {

Owner errorLogOwner() {
  return Owner{"error log", {{93, 93, "ErrorLog", "ErrorLog", {}, true}}, {{36, "ClearErrorLog", true}}, nullptr};
}

}  // namespace psroutes
