// The run-end exports' state, result and triggers (FTP 9001-9006, USB 9101-9106): each export
// registers them itself when it starts, on the same numbers in both groups; listed here so the
// routes test holds them against the dictionary.
#include "Routes.h"

namespace psroutes {
namespace {

Owner exportTask(const char* name, std::uint32_t base, const char* stateKey, const char* resultKey,
                 const char* triggerKey) {
  Owner o{name,
          {{base, base, stateKey, nullptr, {nullptr, nullptr}, true},
           {base + 1, base + 1, resultKey, nullptr, {nullptr, nullptr}, true}},
          {},
          nullptr};
  // The plain trigger, forced by the switch mask, all files, file types 1 to 3.
  for (std::uint32_t c = base; c <= base + 5; ++c) o.commands.push_back(CommandRoute{c, triggerKey, true});
  return o;
}

}  // namespace

Owner ftpExportOwner() { return exportTask("run-end export: FTP", 9001, "FtpState", "FtpResult", "FtpTrigger"); }
Owner usbExportOwner() { return exportTask("run-end export: USB", 9101, "UsbState", "UsbResult", "UsbTrigger"); }

}  // namespace psroutes
