// The integrator (PekrTask, PEKR): its calibration commands and the store-files-on-flash switch,
// which the results archive follows too.
#include "Calibration.h"
#include "FerrimontAPI.h"
#include "IntegratorTask.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "PekrTask";
constexpr std::uint32_t kStoreFilesOnFlash = 94;
constexpr int kChannels = 4;

unsigned long writeStoreOnFlash(unsigned long, unsigned long, unsigned long, unsigned long, double real,
                                long integer) {
  const bool on = integer != 0;
  PEKRSH_BRIDGE_WriteStoreOnFlashMode(on);
  SetEnabledWritingFilesToFlash(on);
  psserver::setStoredValue(0, 0, 0, kStoreFilesOnFlash, real, integer);
  return 0;
}

unsigned long runCommand(unsigned long, unsigned long, unsigned long command) {
  switch (command) {
    case 26: {
      bool all = true;
      for (int channel = 1; channel <= kChannels; ++channel) all = PEKRSH_BRIDGE_ClearAllCalibrationLevels(channel) && all;
      return all ? 0 : PS_FAILURE;
    }
    case 27: RecalcCalibrationCurve(); return 0;
    default: return PS_FAILURE;
  }
}

}  // namespace

Owner integratorOwner() {
  return Owner{"integrator",
               {{kStoreFilesOnFlash, kStoreFilesOnFlash, nullptr, kKey, {nullptr, writeStoreOnFlash}, false}},
               {{26, kKey, false}, {27, kKey, false}},
               runCommand};
}

}  // namespace psroutes
