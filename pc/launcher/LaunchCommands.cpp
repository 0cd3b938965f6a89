/*
 * Builds the command lines from the user's role, the chosen command and the serial. RoleMode turns
 * the role into one mode switch, WorkbenchModes lets the command or a virtual instrument override
 * it, and the argument builders add the program path and the serial.
 */
#include "LaunchCommands.h"

namespace launcher {
namespace {

const char* RoleMode(std::int16_t role) {
  switch (role) {
    case 2: return "/Mservice";
    case 3: return "/Mcontrol";
    case 4: return "/Mresearch";
    // Role 1 and unknown values get the mode with the least rights.
    default: return "/Mreadonly";
  }
}

}  // namespace

std::vector<std::string> WorkbenchModes(WorkbenchStart command, std::int16_t role, bool virtualInstrument) {
  switch (command) {
    // A virtual instrument has no analyser to connect to, so the role does not matter here.
    case WorkbenchStart::Open: return {virtualInstrument ? "/Moffline" : RoleMode(role)};
    case WorkbenchStart::OpenReadOnly: return {"/Mreadonly"};
    case WorkbenchStart::OpenOffline: return {"/Moffline"};
    case WorkbenchStart::OpenEmulation: return {virtualInstrument ? "/Mcontrol" : RoleMode(role), "/Emu"};
  }
  return {"/Mreadonly"};
}

std::vector<std::string> WorkbenchArguments(const std::string& appFolder, std::int32_t serial, WorkbenchStart command,
                                            std::int16_t role) {
  std::vector<std::string> args = {appFolder + kWorkbenchProgram, "/I" + std::to_string(serial)};
  // Serial 1204 with role 3 and OpenEmulation gives "/I1204", "/Mcontrol", "/Emu" after the
  // program path; serial 1 gives the same modes for any role.
  for (std::string& mode : WorkbenchModes(command, role, IsVirtualInstrument(serial))) args.push_back(std::move(mode));
  return args;
}

std::vector<std::string> ConfiguratorArguments(const std::string& appFolder, std::int32_t serial, std::int16_t role) {
  return {appFolder + kConfiguratorProgram, "/I" + std::to_string(serial) + RoleMode(role)};
}

std::vector<std::string> EmulatorArguments(const std::string& emulatorFolder, const std::string& configFolder,
                                           std::int32_t serial) {
  return {emulatorFolder + kEmulatorProgram, "-ProConfig", configFolder + std::to_string(serial) + ".cfg"};
}

std::string ConfigDoneEventName(std::int32_t serial) { return std::string(kConfiguratorProgram) + std::to_string(serial); }

}  // namespace launcher
