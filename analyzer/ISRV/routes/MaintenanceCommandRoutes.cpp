// Service commands without a name-table row: the IO controller's reset and its periodic data stopped
// and restarted (37-39), the periodic queue's high-water mark forgotten (1000), and the integrator's field calibration factors of every peak put back to 1.0
// with level 8 cleared (40). A failed link call fails the command.
#include "Calibration.h"
#include "HardwareServices.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr unsigned long kIocReset = 37;
constexpr unsigned long kIocPeriodicRestart = 38;
constexpr unsigned long kIocPeriodicStop = 39;
constexpr unsigned long kResetAllRwPeaks = 40;
constexpr unsigned long kResetPdrQueueMaxSize = 1000;

unsigned long runCommand(unsigned long, unsigned long, unsigned long command) {
  switch (command) {
    case kIocReset: return answer(iocReset() == 0);
    case kIocPeriodicRestart: return answer(iocPeriodicRestart() == 0);
    case kIocPeriodicStop: return answer(iocPeriodicStop() == 0);
    case kResetPdrQueueMaxSize: ResetMaxExternalEvents(); return 0;
    default: return PS_FAILURE;
  }
}

unsigned long resetAllRwPeaks(unsigned long, unsigned long) {
  ResetAllRwPeaks();
  return 0;
}

}  // namespace

Owner maintenanceCommandsOwner() {
  return Owner{"service commands: IO controller, its periodic queue and field calibration factors",
               {},
               {{kIocReset, "iocReset", false},
                {kIocPeriodicRestart, "iocPeriodicRestart", false},
                {kIocPeriodicStop, "iocPeriodicStop", false},
                {kResetPdrQueueMaxSize, "ResetPdrQueueMaxSize", false},
                {kResetAllRwPeaks, "ResetAllRwPeaks", true}},
               runCommand,
               [] { PsRegisterCommandRoute(kResetAllRwPeaks, resetAllRwPeaks); }};
}

}  // namespace psroutes
