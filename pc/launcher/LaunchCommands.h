#pragma once
// The argument lists of the three programs the launcher starts for an instrument: the workbench
// (KeldaInst), the configurator (KeldaConfig) and the emulator (AnalyzerEmulator). Argument lists,
// never command texts: a folder with blanks stays one argument, and no shell reads them. The role
// hand-over ("/T<token>") is appended by the caller (LauncherModule).
#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

// Serial numbers up to this one are virtual instruments (configured by hand, no analyser behind).
constexpr std::int32_t kManualConfiguredInstrument = 1;
inline bool IsVirtualInstrument(std::int32_t serial) { return serial <= kManualConfiguredInstrument; }

enum class WorkbenchStart { Open, OpenReadOnly, OpenOffline, OpenEmulation };

constexpr const char* kWorkbenchProgram = "KeldaInst";
constexpr const char* kConfiguratorProgram = "KeldaConfig";
constexpr const char* kEmulatorProgram = "AnalyzerEmulator";

// The mode switches of the workbench ("/Mcontrol", and "/Emu" for emulation) by command, role
// (1 read-only to 4 research) and instrument. A role outside 1-4 runs read-only.
std::vector<std::string> WorkbenchModes(WorkbenchStart command, std::int16_t role, bool virtualInstrument);

// appFolder and emulatorFolder end with "/"; configFolder too.
std::vector<std::string> WorkbenchArguments(const std::string& appFolder, std::int32_t serial, WorkbenchStart command,
                                            std::int16_t role);
// "/I<serial>/M<mode>" in one argument, as the configurator reads it; no exception for virtual ones.
std::vector<std::string> ConfiguratorArguments(const std::string& appFolder, std::int32_t serial, std::int16_t role);
std::vector<std::string> EmulatorArguments(const std::string& emulatorFolder, const std::string& configFolder,
                                           std::int32_t serial);

// The event the configurator sets when its main window closes: "KeldaConfig" and the serial.
std::string ConfigDoneEventName(std::int32_t serial);

}  // namespace launcher
