// The integrator (PekrTask, PEKR, its shell): its calibration commands, the store-files-on-flash
// switch, which the results archive follows too, and the rows of its peak and calibration tables
// (channel 1-4, step: the peak's entry).
#include "Calibration.h"
#include "FerrimontAPI.h"
#include <utility>

#include "IntegratorTask.h"
#include "PekrBridge.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "PekrTask";
constexpr std::uint32_t kStoreFilesOnFlash = 94;
constexpr int kChannels = 4;

unsigned long writeStoreOnFlash(unsigned long, unsigned long, unsigned long, unsigned long, double, long integer) {
  const bool on = integer != 0;
  PEKRSH_BRIDGE_WriteStoreOnFlashMode(on);
  SetEnabledWritingFilesToFlash(on);
  return 0;
}
// The switch as the archive follows it: on from start until a client turns it off.
unsigned long readStoreOnFlash(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  *integer = GetEnabledWritingFilesToFlash() ? 1 : 0;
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

constexpr std::uint32_t kPeakNameFirst = 1176;  // character 1 of the name; 20 characters
constexpr std::uint32_t kLevelFirst = 1230;     // calibration level 1; 6 levels

// Character Pos (1-20) of the name of peak `step`.
template <int Pos>
unsigned long readNameChar(unsigned long, unsigned long channel, unsigned long step, double*, long* integer) {
  *integer = PEKRSH_BRIDGE_GetPeakName(static_cast<int>(channel), Pos, static_cast<int>(step));
  return 0;
}
template <int Pos>
unsigned long writeNameChar(unsigned long, unsigned long, unsigned long channel, unsigned long step, double,
                            long integer) {
  return answer(PEKRSH_BRIDGE_SetPeakName(static_cast<int>(channel), Pos, static_cast<int>(integer),
                                          static_cast<int>(step)));
}

// The amount of calibration level Level (1-6) of peak `step`.
template <int Level>
unsigned long readLevel(unsigned long, unsigned long channel, unsigned long step, double* real, long*) {
  *real = PEKRSH_BRIDGE_GetLevelQuantity(static_cast<int>(channel), static_cast<int>(step), Level);
  return 0;
}
template <int Level>
unsigned long writeLevel(unsigned long, unsigned long, unsigned long channel, unsigned long step, double real, long) {
  return answer(PEKRSH_BRIDGE_SetLevelQuantity(static_cast<int>(channel), static_cast<int>(step), Level, real));
}

template <std::size_t... I>
void addNameChars(std::vector<ParameterRoute>& out, std::index_sequence<I...>) {
  (out.push_back(ParameterRoute{kPeakNameFirst + I, kPeakNameFirst + I, kKey, kKey,
                                {readNameChar<I + 1>, writeNameChar<I + 1>}, false}),
   ...);
}
template <std::size_t... I>
void addLevels(std::vector<ParameterRoute>& out, std::index_sequence<I...>) {
  (out.push_back(
       ParameterRoute{kLevelFirst + I, kLevelFirst + I, kKey, kKey, {readLevel<I + 1>, writeLevel<I + 1>}, false}),
   ...);
}

}  // namespace

Owner integratorOwner() {
  Owner o{"integrator",
          {{kStoreFilesOnFlash, kStoreFilesOnFlash, kKey, kKey, {readStoreOnFlash, writeStoreOnFlash}, false},
           {1196, 1196, kKey, kKey,
            {readRow<double, PEKRSH_BRIDGE_GetPeakRetentionTime>, writeRow<double, PEKRSH_BRIDGE_SetPeakRetentionTime>},
            false},
           {1242, 1242, kKey, nullptr, {readRow<double, PEKRSH_BRIDGE_GetLinearCoef>, nullptr}, false}},
          {{26, kKey, false}, {27, kKey, false}},
          runCommand};
  addNameChars(o.parameters, std::make_index_sequence<20>{});
  addLevels(o.parameters, std::make_index_sequence<6>{});
  return o;
}

}  // namespace psroutes
