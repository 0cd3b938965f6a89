// AnalyzerEmulator's entry: the single-instance guard first, then the start-up.
#include "Console.h"
#include "EmulatorStartup.h"
#include "HostEnv.h"
#include "IOCSH_emulator.h"
#include "SingleInstance.h"

#include <cstdio>

void analyzercore_registerDomains();

int main(int argc, char** argv) {
  hostenv::useWorkingFolder();
  // Static because runEmulator never returns: exit() destroys static objects but not main's
  // automatic ones.
  static SingleInstance guard(emulatorLockName());
  if (!guard.acquired()) {
    std::printf("The Osprey emulator is already running.\n"
                "Please kill the process in Task Manager, and try again.\n"
                "Press any key to quit...\n");
    // Into a pipe stdout is fully buffered, so unflushed text would appear only after the key
    // wait.
    std::fflush(stdout);
    Console::waitForKey();
    return 1;
  }
  // Both registrations must precede runEmulator, as nothing after it runs.
  analyzercore_registerDomains();
  IOCSH_emulator_RegisterDomain();
  runEmulator(argc, argv);
}
