#pragma once
// The routes from the parameter server to the numbers' owners: one file per owner, each naming the
// dictionary keys it serves. A route either calls the owner here, or is registered by the owner itself
// when it starts (`ownRegistration`); the routes test holds these tables against the dictionary.
#include <cstdint>
#include <vector>

#include "ParameterServer.h"
#include "ParameterServerServices.h"

namespace psroutes {

// Numbers first..last: the dictionary's read and write keys (null: this entry does not take that side).
struct ParameterRoute {
  std::uint32_t first;
  std::uint32_t last;
  const char* readKey;
  const char* writeKey;
  PsParameterRoute route;
  bool ownRegistration;  // the owner registers the route when it starts
};

struct CommandRoute {
  std::uint32_t command;
  const char* key;
  bool ownRegistration;
};

struct Owner {
  const char* name;
  std::vector<ParameterRoute> parameters;
  std::vector<CommandRoute> commands;
  PsCommandOwner run;  // runs the owner's commands by key (null: none, or registered by the owner)
  void (*alsoRegister)() = nullptr;  // the owner's other hooks into the server (state, limits)
};

// Writes every domain's persistent data, commits the database and answers once the write task has
// the blocks in both files (the data lock given back meanwhile): a reply is a promise that a power
// cut or a kill after it loses nothing. 0, or PS_FAILURE (and a log line) past a bounded wait.
// Under the data lock (InstrumentCommandRoutes.cpp).
unsigned long writePersistentDataStored(const char* what);

// One per file.
Owner serverOwner();
Owner runControlOwner();
Owner integratorOwner();
Owner applicationOwner();
Owner archiveOwner();
Owner dataStreamOwner();
Owner hostSessionOwner();
Owner reportFilesOwner();
Owner clockOwner();
Owner solutionOwner();
Owner errorLogOwner();
Owner modbusOwner();
Owner hostNameOwner();
Owner serialLinkOwner();
Owner energyMeteringOwner();
Owner streamResultsOwner();
Owner exportSettingsOwner();
Owner streamSelectOwner();
Owner instrumentCommandsOwner();
Owner localInterfaceOwner();
Owner serialDevicesOwner();
Owner restartOwner();
Owner instrumentOwner();
Owner dataSheetOwner();
Owner detectorOwner();
Owner pressureOwner();
Owner maintenanceCommandsOwner();
Owner ftpExportOwner();
Owner usbExportOwner();
Owner hardwareOwner();
Owner siteSettingsOwner();
Owner networkAddressOwner();
Owner serialSettingsOwner();
Owner temperatureZonesOwner();

// After a solution was loaded: the pressure programmes the server gives back for reads become the
// loaded ones (the pressure domain takes them without giving them back).
void keepLoadedPressurePrograms();

// Software service mode or the service switch: what service-mode rows and the data sheets need.
bool serviceModeActive();

const std::vector<Owner>& owners();

// Registers every route this build calls with the server; the owners register the rest themselves.
void registerAll();

}  // namespace psroutes
