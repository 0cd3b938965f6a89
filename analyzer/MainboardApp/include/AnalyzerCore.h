#pragma once
// AnalyzerCore's frame: start-up, the services' start order, the IO controller's fatal error and
// the closing path, with the few program-wide flags the other subsystems read.
#include <ace/Date_Time.h>

#include <atomic>
#include <cstdint>

#include "IpParams.h"
#include "SYS_Enums.h"

// Program-wide flags, set on the main thread before other threads start.
extern bool gWatchDogEnabled;        // -NoWatchDog clears it
extern bool gWatchDogRebootEnabled;  // -NoWatchDogReboot clears it
extern bool gDisableSerialProtocol;  // -NoSerialProtocol sets it
extern eSerialProtocol_t eSerialProtocol;
// Set as the last step of postOoaInit; the serial and data-stream servers wait for it.
extern std::atomic<bool> gbGCInitialised;

// The start-up sequence; never returns (the program ends in analyzercore_close).
[[noreturn]] void analyzercore(int argc, char** argv);
// Starts the services in their fixed order; on the main thread with the data lock held.
void postOoaInit();
// Its first part: the error-log entry, the transport with the serial protocol, the servers and
// devices, and the IO controller's outputs and periodic data; not the reactor task or the watchdog.
void postOoaInitServices();
// Restarts the instrument when rebooting is enabled, closes the log and the trace, ends the process.
[[noreturn]] void analyzercore_close();
// The closing path's steps before the exit.
void analyzercore_closingSteps();

// Pieces of the start-up that the emulator shares: the waits for pending database commits before
// an end or a restart; the version, build and mainboard log lines; the reactor task's start with
// its log line; the model main with its hooks and the periodic records, exceptions logged.
void analyzercore_installShutdownWaits();
void analyzercore_logStartLines();
void analyzercore_startReactorTask();
void analyzercore_runModel(int argc, char** argv, void (*postInit)(), void (*watchdogKick)());
// Lets the model's idle wait collect the IO controller's records once per hold between runs
// (without it every record wakes the model thread): reads the run mode with the data lock held.
void analyzercore_setRunModeReader(SYS_RUNMODE_STATE_t (*readRunMode)());
// Logs the line, then calls the service.
void callLogged(const char* line, void (*service)());
// Starts the resource-location server when the settings file switches it on, else logs that it is off.
void startRlpServerWhenSwitchedOn();

// A fatal IO-controller error (called by its receive thread): logged, entered in the error log, and
// the dispatch loop is ended so that the closing path runs.
void SetIocError(int iocErrorNr);

// Starts the task that flushes the file systems once.
void osSyncFileSystem();
// Milliseconds of the monotonic clock; 0 when it cannot be read.
std::uint64_t gettime_monotonic();
// Body of the reactor task.
void TASK_Reactor(void* unused);
// All LEDs off, then the heater contactor on.
void LEDSOff_ContactorOn();

// The build stamp: getBuildNumber(), getDateTime().
#include "BuildStamp.h"
