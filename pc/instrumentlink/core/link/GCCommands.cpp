/*
 * Turns the analyser's actions into numbered commands and, for two of them, into parameter writes,
 * all over the shared control handle, so a control connection has to be open first. Plain commands
 * go through execute and return its status; the relay switch also updates the stored status, once
 * the command has succeeded. Reconditioning goes out as one list, the evaluation settings as four
 * separate writes.
 */
#include "GCCommands.h"

#include "ClientLibrary.h"
#include "GC.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

namespace GC {

namespace {

// The analyser's command numbers.
enum Command : std::int32_t {
  // The numbers go to the library as they stand and have gaps, so a new entry needs its own
  // explicit value.
  kStartRun = 0,
  kStopRun = 1,
  kReset = 2,
  kStartMonitor = 3,
  kStopMonitor = 4,
  kCalibratePressureSensor = 6,
  kCalibrateTcd = 7,
  kEnterServiceMode = 8,
  kEnergizeRelay1 = 9,
  kReleaseRelay1 = 10,
  kEnergizeRelay2 = 11,
  kReleaseRelay2 = 12,
  kFlashUpdate = 13,
  kStopStabilization = 14,
  kWritePersistentDataNow = 15,
  kStopCleaningCycle = 29,
  kClearErrorLog = 36,
  kModbusUpdateFlash = 8004,
};

constexpr std::int32_t kInstrument = 0;
constexpr std::uint32_t kChannelToClean = 95;   // per channel, 1 = recondition
constexpr std::uint32_t kCleaningCycle = 96;    // on channel 0
constexpr std::int32_t kEvaluationSetting = 222;  // per channel

std::int32_t execute(std::int32_t channel, std::int32_t command) {
  return ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), channel, command);
}

}  // namespace

std::int32_t CommandStartRun() { return execute(kInstrument, kStartRun); }
std::int32_t CommandStopRun() { return execute(kInstrument, kStopRun); }
std::int32_t CommandReset() { return execute(kInstrument, kReset); }
std::int32_t CommandStartMonitor() { return execute(kInstrument, kStartMonitor); }
std::int32_t CommandStopMonitor() { return execute(kInstrument, kStopMonitor); }
std::int32_t CommandClearErrorLog() { return execute(kInstrument, kClearErrorLog); }
std::int32_t EnterServiceMode() { return execute(kInstrument, kEnterServiceMode); }
std::int32_t UpdateIPParamsConfigFlash() { return execute(kInstrument, kFlashUpdate); }
std::int32_t UpdateMethodFlash() { return execute(kInstrument, kWritePersistentDataNow); }
std::int32_t StopColumnReconditioning() { return execute(kInstrument, kStopCleaningCycle); }
std::int32_t UpdateModbusFlash() { return execute(kInstrument, kModbusUpdateFlash); }
std::int32_t CommandCalibPSensors(std::int32_t lChannel) { return execute(lChannel, kCalibratePressureSensor); }
std::int32_t CommandCalibTCD(std::int32_t lChannel) { return execute(lChannel, kCalibrateTcd); }
std::int32_t CommandStopStabilization(std::int32_t lChannel) { return execute(lChannel, kStopStabilization); }

std::int32_t SwitchExternalRelay(std::int16_t nRelay, std::int16_t nState) {
  std::int32_t command = 0;
  switch (nRelay) {
    case 1: command = nState != 0 ? kEnergizeRelay1 : kReleaseRelay1; break;
    case 2: command = nState != 0 ? kEnergizeRelay2 : kReleaseRelay2; break;
    default: return 0;
  }
  // Fetched before the command goes out: without a status object the call throws while the relay
  // is still untouched.
  const auto status = Osprey::GetStatus();
  if (!status) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "Osprey");
  const std::int32_t result = execute(kInstrument, command);
  // The stored state is the relay's: it changes only when the analyser took the command, and to what
  // the command did (any state but 0 energises).
  if (result == 0) status->ExternalRelay(nRelay, VariantBool(nState != 0));
  return result;
}

// 0x1E05 has the mask 0x05, so channels 1 and 3 get 1 and channels 2 and 4 get 0; its duration
// 0x1E is 30, written as 1800. Mask bits 4 to 7 and bytes 2 and 3 are ignored.
std::int32_t StartColumnReconditioning(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  const std::uint32_t mask = bits & 0xFF;
  const std::int32_t duration = static_cast<std::int32_t>((bits >> 8) & 0xFF);
  WorkingList list;
  list.Begin();
  // All four flags are written, so a clear bit overwrites an earlier 1.
  for (std::uint32_t i = 0; i < 4; ++i) list.Add(kChannelToClean, i + 1).intvalue = (mask >> i) & 1;
  list.Add(kCleaningCycle, 0).intvalue = duration * 60;
  return WriteList(list, "Start Column Reconditioning");
}

std::int32_t DownloadEvaluationSettings(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::int32_t result = 0;
  // 0x01020304 is shifted by 24 for channel 1, giving 1, and by 0 for channel 4, giving 4. A
  // failed write does not stop the later ones: the statuses 0, 5, 7, 0 return 5.
  for (std::int32_t channel = 1; channel <= 4; ++channel) {
    const auto setting = static_cast<std::int32_t>((bits >> (8 * (4 - channel))) & 0xFF);
    KeepFirst(result, Osprey::WriteParam(ClientLibrary::ConnectionHandle(), 0, channel, 0, kEvaluationSetting, 0.0,
                                         setting));
  }
  return result;
}

}  // namespace GC
