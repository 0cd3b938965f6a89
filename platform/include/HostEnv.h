#pragma once
// Where the program meets the host: every fixed absolute path and every fixed port goes through here,
// so tests and the emulator can run beside each other on one machine without touching the host.
#include <string>

namespace hostenv {

// Prefix from ANALYZER_ROOT (empty on the analyser) put before a fixed absolute path.
std::string root();
std::string path(const std::string& fixedPath);

// A fixed TCP/UDP port moved by ANALYZER_PORT_OFFSET (0 on the analyser).
int portOffset();
int port(int fixedPort);

// True when the program runs inside a sandbox root (tests, emulator, `make run`).
bool sandboxed();

// The emulator's policy, switched on once at its start: every fixed path lies under the working
// folder (the analyser's own files by their table, anything else below "./"), ANALYZER_ROOT is not
// used, and every TCP listener binds 127.0.0.1.
void useWorkingFolder(bool on = true);
bool workingFolder();

// Whether servers listen on 127.0.0.1 only: in every build but the analyser's own (CMake option
// ANALYZER_TARGET), and in the emulator's working-folder policy.
bool loopbackOnly();

}  // namespace hostenv
