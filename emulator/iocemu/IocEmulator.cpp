// The IO-controller functions of the emulator build, on the simulation domain.
#include "IocEmulator.h"

#include <algorithm>

#include "IOCSH_emulator.h"

// Turns the caller's controller calls into calls on the simulation: block numbers and masks are
// decoded here into a channel, valve, heater or flag, and the IOCSH_emulator_* functions do the
// rest. Blocks follow 16n + offset for channel n, with offset 3 for valves, 4 for injection and 6
// for heaters. iocProtoInit builds the simulated objects, so it has to come before writes that
// should have an effect. It is also the one place that takes over SimChannelMask, so a changed
// mask waits for the next call.
std::uint32_t SimChannelMask = 15;

namespace {

// Channel n of a channel block 16n + offset, or 0 for a block outside channels 1-4.
int channelOf(std::uint8_t block, int offset) {
  // Block 35 with offset 3 gives n = 2 without remainder. Block 99 gives 6 and is refused, and a
  // block below the offset gives n = 0.
  const int n = (block - offset) / 16;
  return (block - offset) % 16 == 0 && n >= 1 && n <= IOCSH_emulator_CHANNELS ? n : 0;
}

constexpr std::uint16_t kInValve = 32, kOutValve = 16, kInjectValve = 2;
// The longest pre-injection the run cycle programs (sampling, equilibration, pressurising: an hour each).
constexpr std::uint32_t kLongestDelayMs = 3 * 3600 * 1000;

// A valve drive of block 16n + 3; false when the block or mask is another.
bool driveValve(std::uint8_t block, std::uint16_t mask, int amount) {
  const int n = channelOf(block, 3);
  if (n == 0 || (mask != kInValve && mask != kOutValve)) return false;
  // The sign carries the direction: in-valve amount 32 gives rate 64, out-valve amount 16 gives
  // -32. Amount 0 gives rate 0, which is how a write closes a valve.
  IOCSH_emulator_SetPressureRate(n, mask == kInValve ? 2 * amount : -2 * amount);
  return true;
}

}  // namespace

unsigned long iocProtoInit(const char*, std::uint32_t, iocPeriodicCallback_t) {
  IOCSH_emulator_Populate();
  IOCSH_emulator_SetInstalledChannels(SimChannelMask);
  return 0;
}

// Nothing to shut down: no device, no thread.
void iocProtoShutdown() {}
void iocPaceReceive(unsigned) {}  // no line: records are made, not read
void iocCommReset() {}

unsigned long iocIDRead(std::uint8_t mcuId, std::uint16_t* id) {
  *id = mcuId == 0 ? 0x6302 : 1;
  return 0;
}

unsigned long iocMemReadByte(std::uint16_t, std::uint8_t* value) {
  *value = 0;
  return 0;
}
unsigned long iocMemReadWord(std::uint16_t, std::uint16_t* value) {
  *value = 0;
  return 0;
}
unsigned long iocMemWriteByte(std::uint16_t, std::uint8_t) { return 0; }
unsigned long iocMemWriteWord(std::uint16_t, std::uint16_t) { return 0; }
unsigned long iocPwmWrite(std::uint8_t, std::uint16_t) { return 0; }
unsigned long iocPwmRead(std::uint8_t, std::uint16_t* dutyPermille) {
  *dutyPermille = 0;
  return 0;
}

unsigned long iocDiscreteRead(std::uint8_t blockId, std::uint16_t chanMask, std::uint16_t* value) {
  *value = 0;
  if (blockId != 11) return 0;
  const IOCSH_emulator_ChannelPresenceSim* presence = IOCSH_emulator_presence();
  for (int n = 0; n < IOCSH_emulator_CHANNELS; ++n) {
    // The mask must be exactly one channel bit: 4 asks for channel 3, while 3 matches nothing and
    // reads 0. Before population presence is null and only channel 1 reads as fitted.
    if (chanMask != (1u << n)) continue;
    *value = presence != nullptr ? presence->Installed[static_cast<std::size_t>(n)] : n == 0;
  }
  return 0;
}

unsigned long iocDiscreteWrite(std::uint8_t blockId, std::uint16_t chanMask, std::uint16_t discreteData) {
  if (blockId == 8 && chanMask == 64) {
    IOCSH_emulator_SetContactor(discreteData == 64);
  } else if (blockId == 11 && chanMask == 64 && discreteData == 64) {
    // Other data does not clear the flag: it falls through to driveValve, which refuses block 11.
    IOCSH_emulator_SetExtendedDigital();
  } else {
    driveValve(blockId, chanMask, discreteData);
  }
  return 0;
}

unsigned long iocAnalogRead(std::uint8_t id, std::uint8_t, std::uint8_t, std::uint32_t* value) {
  *value = static_cast<std::uint32_t>(IOCSH_emulator_AdcValue(id));
  return 0;
}
unsigned long iocAnalogWrite(std::uint8_t, std::uint32_t) { return 0; }
unsigned long iocSetPoint(std::uint8_t, std::uint32_t, std::uint8_t) { return 0; }

unsigned long iocPeriodicRestart() {
  IOCSH_emulator_RestartTimer();
  return 0;
}
unsigned long iocPeriodicStop() {
  IOCSH_emulator_StopTimer();
  return 0;
}
unsigned long iocStopIOC() { return 0; }
unsigned long iocStartRun() {
  IOCSH_emulator_StartRun();
  return 0;
}

// The inject valve (block 16n + 4, bit 2): where the channel's peaks begin after the start run.
unsigned long iocDiscretePulseWrite(std::uint8_t blockId, std::uint16_t blockMask, std::uint8_t, std::uint32_t startMs,
                                    std::uint32_t) {
  const int n = channelOf(blockId, 4);
  // Only the start time matters here. It is limited to 10,800,000 ms while still unsigned, before
  // the cast to i_t.
  if (n != 0 && blockMask == kInjectValve)
    IOCSH_emulator_SetInjectionDelay(n, static_cast<i_t>(std::min<std::uint32_t>(startMs, kLongestDelayMs)));
  return 0;
}

unsigned long iocDiscretePulseToggle(std::uint8_t blockId, std::uint16_t blockMask, std::uint16_t, std::uint16_t wTime2) {
  // Valves and heaters both take the second time as their amount; the first time is ignored.
  if (driveValve(blockId, blockMask, wTime2)) return 0;
  if (blockId == 9 && blockMask == 64) {
    IOCSH_emulator_SetDutyCycle(0, IOCSH_emulator_ZONE_INLET, wTime2);
    return 0;
  }
  // Block 54 is channel 3: 54 - 6 = 48 = 3 * 16.
  const int n = channelOf(blockId, 6);
  if (n != 0 && blockMask == 1) IOCSH_emulator_SetDutyCycle(n, IOCSH_emulator_ZONE_COLUMN, wTime2);
  if (n != 0 && blockMask == 2) IOCSH_emulator_SetDutyCycle(n, IOCSH_emulator_ZONE_INJECTOR, wTime2);
  return 0;
}

unsigned long iocReadExtensionBus(std::uint8_t, std::uint16_t* value) {
  *value = 0;
  return 0;
}
unsigned long iocWriteExtensionBus(std::uint8_t, std::uint16_t) { return 0; }
unsigned long iocReset() { return 0; }
unsigned long iocHoldReset() { return 0; }
