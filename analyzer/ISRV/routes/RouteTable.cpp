// Every owner's routes, registered with the server by the dictionary's keys and numbers.
#include "Routes.h"

namespace psroutes {

// The table is built on the first call, when each listed function runs once, and later calls
// return the same vector; its order is the order in which registerAll goes through the owners.
const std::vector<Owner>& owners() {
  static const std::vector<Owner> all{serverOwner(),      runControlOwner(), integratorOwner(),
                                      applicationOwner(), archiveOwner(),    dataStreamOwner(),
                                      hostSessionOwner(), reportFilesOwner(), clockOwner(),
                                      solutionOwner(),    errorLogOwner(),
                                      modbusOwner(),      hostNameOwner(),
                                      serialLinkOwner(),
                                      energyMeteringOwner(), streamResultsOwner(), exportSettingsOwner(),
                                      streamSelectOwner(), instrumentCommandsOwner(), localInterfaceOwner(),
                                      serialDevicesOwner(), restartOwner(), instrumentOwner(), dataSheetOwner(), detectorOwner(), pressureOwner(),
                                      maintenanceCommandsOwner(), ftpExportOwner(), usbExportOwner(),
                                      hardwareOwner(),
                                      siteSettingsOwner(), networkAddressOwner(), serialSettingsOwner(),
                                      temperatureZonesOwner()};
  return all;
}

void registerAll() {
  for (const Owner& owner : owners()) {
    for (const ParameterRoute& p : owner.parameters) {
      // Such entries can carry an empty route, as Modbus number 8004 does, so registering them
      // here would pass the server a route with no functions.
      if (p.ownRegistration) continue;
      for (std::uint32_t n = p.first; n <= p.last; ++n) PsRegisterParameterRoute(n, p.route);
    }
    // Must stay ahead of the null check on run: the restart owner has no run, and its hook is what
    // registers commands 2 and 13001.
    if (owner.alsoRegister != nullptr) owner.alsoRegister();
    if (owner.run == nullptr) continue;
    for (const CommandRoute& c : owner.commands) {
      // Registration goes by key, not number: run control's twelve commands pass the same
      // "RunMode" and function twelve times, and runCommand then switches on the number.
      if (!c.ownRegistration) PsRegisterCommandOwner(c.key, owner.run);
    }
  }
}

}  // namespace psroutes
