// The integrator (PekrTask, PEKR, its shell): the rows of its parameter map (method settings, timed
// events, peak and calibration tables, calibration points, the last run's results), its three
// program tables, its calibration commands, the two maintenance rows of the calibration, and the
// store-files-on-flash switch, which the results archive follows too.
//
// Every number of the shell's map reaches its accessor through pekr::findParameter, so the map stays
// the one place that says which accessor serves a number. Values travel in the real field: the
// server hands an integer row's value over as a whole real and turns a read back into its integer.
#include <utility>

#include "Calibration.h"
#include "FerrimontAPI.h"
#include "IntegratorTask.h"
#include "PekrBridge.h"
#include "PekrParameterMap.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "PekrTask";
constexpr std::uint32_t kStoreFilesOnFlash = 94;
constexpr std::uint32_t kOverallAlarm = 153;
constexpr std::uint32_t kMapFirst = 1100;
constexpr std::uint32_t kMapLast = 1474;
constexpr std::uint32_t kClearOneLevel = 1374;
constexpr std::uint32_t kRemoveSample = 1470;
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

// The request as the map's accessors take it: a calibration point travels in Method.
pekr::ParamRequest request(unsigned long method, unsigned long channel, unsigned long step, double value) {
  return pekr::ParamRequest{static_cast<int>(channel), static_cast<int>(step), static_cast<int>(method), value};
}

template <std::uint32_t N>
unsigned long readMapped(unsigned long method, unsigned long channel, unsigned long step, double* real, long*) {
  const pekr::ParamAccess* p = pekr::findParameter(static_cast<int>(N));
  if (p == nullptr || p->read == nullptr) return PS_FAILURE;
  *real = p->read(request(method, channel, step, 0.0), static_cast<int>(N) - p->first);
  return 0;
}
template <std::uint32_t N>
unsigned long writeMapped(unsigned long, unsigned long method, unsigned long channel, unsigned long step, double real,
                          long) {
  const pekr::ParamAccess* p = pekr::findParameter(static_cast<int>(N));
  if (p == nullptr || p->write == nullptr) return PS_FAILURE;
  return answer(p->write(request(method, channel, step, real), static_cast<int>(N) - p->first));
}

// A route for every number of the map, in the direction the map serves it.
void addMapped(std::vector<ParameterRoute>& out, std::uint32_t number, PsParameterRoute route) {
  const pekr::ParamAccess* p = pekr::findParameter(static_cast<int>(number));
  if (p == nullptr) return;
  const bool reads = p->read != nullptr, writes = p->write != nullptr;
  out.push_back(ParameterRoute{number, number, reads ? kKey : nullptr, writes ? kKey : nullptr,
                               {reads ? route.read : nullptr, writes ? route.write : nullptr}, false});
}
template <std::size_t... I>
void addMap(std::vector<ParameterRoute>& out, std::index_sequence<I...>) {
  (addMapped(out, kMapFirst + I, PsParameterRoute{readMapped<kMapFirst + I>, writeMapped<kMapFirst + I>}), ...);
}

// The level's points are cleared on every channel; a channel without peak-table entries has none.
unsigned long writeClearOneLevel(unsigned long, unsigned long, unsigned long, unsigned long, double, long level) {
  for (int channel = 1; channel <= kChannels; ++channel) clearCalibrationLevel(static_cast<int>(level), channel);
  return 0;
}
// A sample number above the entry's count removes nothing and is refused.
unsigned long writeRemoveSample(unsigned long, unsigned long, unsigned long channel, unsigned long step, double,
                                long sample) {
  return answer(DeleteSample(static_cast<int>(channel), static_cast<int>(step), static_cast<int>(sample)));
}

// Programs 0 timed events, 1 peak table, 2 calibration table (preset also 3: with the point counts).
unsigned long presetProgram(unsigned long, unsigned long channel, unsigned long program) {
  if (channel < 1 || channel > kChannels) return PS_INVALID_CHANNEL;
  return answer(pekr::tablePreset(static_cast<int>(channel), static_cast<int>(program)));
}
unsigned long programInfo(unsigned long, unsigned long channel, unsigned long program, unsigned long* used,
                          unsigned long* maximum) {
  if (channel < 1 || channel > kChannels) return PS_INVALID_CHANNEL;
  int count = 0, most = 0;
  if (!pekr::tableInfo(static_cast<int>(channel), static_cast<int>(program), &count, &most)) return PS_FAILURE;
  *used = static_cast<unsigned long>(count);
  *maximum = static_cast<unsigned long>(most);
  return 0;
}
unsigned long insertProgramStep(unsigned long method, unsigned long channel, unsigned long program, unsigned long) {
  unsigned long used = 0, maximum = 0;
  if (const unsigned long st = programInfo(method, channel, program, &used, &maximum)) return st;
  if (used >= maximum) return PS_PROGRAM_FULL;
  return answer(pekr::tableInsert(static_cast<int>(channel), static_cast<int>(program)));
}

void registerPrograms() { PsRegisterProgramOwner(PsProgramOwner{presetProgram, programInfo, insertProgramStep}); }

}  // namespace

Owner integratorOwner() {
  Owner o{"integrator",
          {{kStoreFilesOnFlash, kStoreFilesOnFlash, kKey, kKey, {readStoreOnFlash, writeStoreOnFlash}, false},
           {kOverallAlarm, kOverallAlarm, kKey, nullptr, {readMapped<kOverallAlarm>, nullptr}, false},
           {kClearOneLevel, kClearOneLevel, nullptr, kKey, {nullptr, writeClearOneLevel}, false},
           {kRemoveSample, kRemoveSample, nullptr, kKey, {nullptr, writeRemoveSample}, false}},
          {{26, kKey, false}, {27, kKey, false}},
          runCommand,
          registerPrograms};
  addMap(o.parameters, std::make_index_sequence<kMapLast - kMapFirst + 1>{});
  return o;
}

}  // namespace psroutes
