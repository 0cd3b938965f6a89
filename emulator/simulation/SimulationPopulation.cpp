// Population of domain 8 and the changes the emulated IO controller makes to it.
#include <ace/Log_Msg.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>

#include "IOCSH_emulator.h"
#include "IocSimModel.h"

namespace {

// Builds the simulated hardware once and changes it on request. The instances hold most of the
// state, while the gas and the injection delays live in variables here. Populate loads the gas
// first, then creates the mainboard, channels, pressures and zones, and the periodic instance
// last. Contactor, pressure and heating settings made before that are lost, because their setters
// do nothing when the instance is missing. The stored values show up later, in the records that
// follow from the tick RestartTimer starts. A null gas means the fixed pattern throughout.
std::string gProfilePath = "./SimGas.txt";
std::unique_ptr<simgas::Gas> gGas;
// Per channel: ms from the start run to the inject valve's pulse, as the run cycle programmed it.
std::array<i_t, IOCSH_emulator_CHANNELS> gInjectionDelayMs{};

// The compiler does not tie the class number to T, so a caller must pass the number that belongs
// to T; the cast would accept a mismatch.
template <typename T>
T* create(Escher_ClassNumber_t classNumber) {
  return reinterpret_cast<T*>(Escher_CreateInstance(IOCSH_emulator_DOMAIN_ID, classNumber));
}

// The code the start-up's reading checks accept: the simulated controller's preset for the input,
// without its offset (the emulator's offset inputs read 0).
i_t checkedCode(int id) { return static_cast<i_t>(iocsim::presetCode(id) - iocsim::kPresetOffsetCode); }

constexpr int kCheckedMainboardIds[] = {0, 116, 9, 10, 11, 13, 114, 115};
// Offsets within a channel, not full identifiers: input 14 of channel 2 is identifier 16 * 2 + 14
// = 46.
constexpr int kCheckedChannelInputs[] = {3, 14, 9, 13, 11, 12};
// The periodic record gives the same 48000 for identifier 12 from its own literal, so change both
// together.
constexpr i_t kSupply12V = 48000;

void logLine(const std::string& line) { ACE_DEBUG((LM_INFO, "%s\n", line.c_str())); }

// The gas profile, when one is set and valid; a bad one is logged and the fixed pattern runs.
void loadGas() {
  // Dropping the old gas first means that each failure below leaves null, which the rest of the
  // code takes as the fixed pattern.
  gGas.reset();
  if (!gProfilePath.empty()) {
    const simgas::ParseResult read = simgas::readProfile(gProfilePath);
    if (read.ok) {
      gGas = std::make_unique<simgas::Gas>(read.profile);
      logLine(gGas->describe(gProfilePath));
      return;
    }
    // A missing file is a normal case and gets no error line. The test compares the reason's exact
    // text, so it must match what readProfile gives.
    if (read.reason != "not found")
      logLine(gProfilePath + ":" + std::to_string(read.line) + ": " + read.reason + "; the fixed pattern runs");
  }
  logLine("Simulated detector: fixed pattern");
}

void loadDetector(IOCSH_emulator_TCDSim* tcd, i_t channel) {
  if (gGas != nullptr)
    gGas->load(*tcd, channel);
  else
    simgas::setFixedPattern(*tcd);
}

// The inlet hangs on the mainboard and is reached with channel 0 alone; asking for the inlet zone
// of channels 1 to 4 gives null.
IOCSH_emulator_TemperatureSim* zoneOf(i_t channel, i_t zone) {
  if (channel == 0 && zone == IOCSH_emulator_ZONE_INLET) {
    IOCSH_emulator_MainboardSim* mainboard = IOCSH_emulator_mainboard();
    return mainboard != nullptr ? mainboard->TemperatureSim_R3 : nullptr;
  }
  IOCSH_emulator_ChannelSignalSim* sim = IOCSH_emulator_channel(channel);
  if (sim == nullptr) return nullptr;
  if (zone == IOCSH_emulator_ZONE_COLUMN) return sim->ColumnSim_R2;
  if (zone == IOCSH_emulator_ZONE_INJECTOR) return sim->InjectorSim_R2;
  return nullptr;
}

}  // namespace

// Takes effect when a population loads the gas; a simulation already running keeps the gas it has.
void IOCSH_emulator_SetGasProfilePath(const std::string& path) { gProfilePath = path; }
// The gas stays owned here, so the pointer must not be deleted or kept across a new population.
const simgas::Gas* IOCSH_emulator_gas() { return gGas.get(); }

void IOCSH_emulator_Populate() {
  if (IOCSH_emulator_periodic() != nullptr) return;  // once: a second start keeps the running simulation
  // The delays are not part of any instance, so they would otherwise carry over from an earlier
  // population.
  gInjectionDelayMs.fill(0);
  loadGas();
  auto* mainboard = create<IOCSH_emulator_MainboardSim>(IOCSH_emulator_MainboardSim_CLASS);
  mainboard->ContactorOn = false;
  mainboard->Adc.fill(0);
  for (int id : kCheckedMainboardIds) mainboard->Adc[static_cast<std::size_t>(id)] = checkedCode(id);
  mainboard->Adc[12] = kSupply12V;

  // All channels are created before the loops below, which look them up by number to attach
  // pressures and zones.
  for (i_t n = 1; n <= IOCSH_emulator_CHANNELS; ++n) {
    auto* channel = create<IOCSH_emulator_ChannelSignalSim>(IOCSH_emulator_ChannelSignalSim_CLASS);
    channel->Channel = n;
    auto* tcd = create<IOCSH_emulator_TCDSim>(IOCSH_emulator_TCDSim_CLASS);
    IOCSH_emulator_TCDSim_R4_Link_simulation_for(channel, tcd);
    loadDetector(tcd, n);
  }
  for (i_t n = 1; n <= IOCSH_emulator_CHANNELS; ++n) {
    auto* pressure = create<IOCSH_emulator_PressureSim>(IOCSH_emulator_PressureSim_CLASS);
    pressure->Value = 6000;
    pressure->Rate = 0;
    pressure->Channel = n;
    IOCSH_emulator_PressureSim_R1_Link_simulation_for(IOCSH_emulator_channel(n), pressure);
  }
  auto* inlet = create<IOCSH_emulator_TemperatureSim>(IOCSH_emulator_TemperatureSim_CLASS);
  // Lies below the zone floor, so the first ZoneStep lifts it: (3000 - 12228) * 199 / 200 is
  // -9181, and a negative result becomes 12228.
  inlet->Value = 3000;
  inlet->DutyCycle = 0;
  inlet->Zone = IOCSH_emulator_ZONE_INLET;
  inlet->Channel = 0;
  IOCSH_emulator_TemperatureSim_R3_Link(mainboard, inlet);
  for (i_t n = 1; n <= IOCSH_emulator_CHANNELS; ++n) {
    // The link call gets no zone argument although a channel has two R2 handles, so keep Zone set
    // before it.
    for (i_t zone : {IOCSH_emulator_ZONE_COLUMN, IOCSH_emulator_ZONE_INJECTOR}) {
      auto* t = create<IOCSH_emulator_TemperatureSim>(IOCSH_emulator_TemperatureSim_CLASS);
      t->Value = 3000;
      t->DutyCycle = 0;
      t->Zone = zone;
      t->Channel = n;
      IOCSH_emulator_TemperatureSim_R2_Link(IOCSH_emulator_channel(n), t);
    }
  }
  for (i_t n = 1; n <= IOCSH_emulator_CHANNELS; ++n) {
    IOCSH_emulator_ChannelSignalSim* channel = IOCSH_emulator_channel(n);
    channel->Adc.fill(0);
    for (int k : kCheckedChannelInputs) channel->Adc[static_cast<std::size_t>(k)] = checkedCode(16 * n + k);
    channel->DetectorSample = 0;
    channel->DetectorRange = 0;
  }
  // Created last because its existence is what the check at the top takes as proof of a finished
  // population.
  auto* periodic = create<IOCSH_emulator_PeriodicSim>(IOCSH_emulator_PeriodicSim_CLASS);
  periodic->ExtendedDigital = false;
  periodic->StartRunPending = false;
  periodic->RecordCount = 0;
  periodic->PhaseCount = 0;
  periodic->Timer = nullptr;
}

void IOCSH_emulator_SetInstalledChannels(std::uint32_t mask) {
  IOCSH_emulator_ChannelPresenceSim* presence = IOCSH_emulator_presence();
  if (presence == nullptr)
    presence = create<IOCSH_emulator_ChannelPresenceSim>(IOCSH_emulator_ChannelPresenceSim_CLASS);
  // Bit n sets flag n and higher bits are ignored: mask 5 sets flags 0 and 2 and clears 1 and 3.
  for (int n = 0; n < IOCSH_emulator_CHANNELS; ++n) presence->Installed[static_cast<std::size_t>(n)] = (mask >> n) & 1u;
}

void IOCSH_emulator_SetContactor(bool on) {
  if (IOCSH_emulator_MainboardSim* mainboard = IOCSH_emulator_mainboard()) mainboard->ContactorOn = on;
}

void IOCSH_emulator_SetExtendedDigital() {
  if (IOCSH_emulator_PeriodicSim* periodic = IOCSH_emulator_periodic()) periodic->ExtendedDigital = true;
}

// The rate is added once per pressure refresh, not per tick. A channel's pressure comes up every
// 25 records, so a rate of 4 adds 4 about every 250 ms.
void IOCSH_emulator_SetPressureRate(i_t channel, i_t rate) {
  IOCSH_emulator_ChannelSignalSim* sim = IOCSH_emulator_channel(channel);
  if (sim != nullptr && sim->PressureSim_R1 != nullptr) sim->PressureSim_R1->Rate = rate;
}

void IOCSH_emulator_SetDutyCycle(i_t channel, i_t zone, i_t duty) {
  if (IOCSH_emulator_TemperatureSim* t = zoneOf(channel, zone)) t->DutyCycle = duty;
}

// Stored for the next start run and kept for later ones until changed; a run already started is
// not shifted. Channels outside 1 to 4 are ignored.
void IOCSH_emulator_SetInjectionDelay(i_t channel, i_t ms) {
  if (channel >= 1 && channel <= IOCSH_emulator_CHANNELS) gInjectionDelayMs[static_cast<std::size_t>(channel - 1)] = ms;
}

// The gas moves to its next run once, before the loop, so all channels load heights of the same
// run. The hold follows the load or restart and counts samples, one per 10 ms record: a delay of
// 1250 ms gives 125.
void IOCSH_emulator_StartRun() {
  IOCSH_emulator_PeriodicSim* periodic = IOCSH_emulator_periodic();
  if (periodic != nullptr) periodic->StartRunPending = true;
  if (gGas != nullptr) logLine(gGas->nextRun());
  for (i_t n = 1; n <= IOCSH_emulator_CHANNELS; ++n) {
    IOCSH_emulator_ChannelSignalSim* sim = IOCSH_emulator_channel(n);
    if (sim == nullptr || sim->TCDSim_R4 == nullptr) continue;
    if (gGas != nullptr)
      gGas->load(*sim->TCDSim_R4, n);  // this run's heights, from sample 0
    else
      simgas::restart(*sim->TCDSim_R4);
    // The peaks come from the injection, where the run's data stream begins, not from the start
    // run, which opens the sampling and equilibration before it.
    simgas::holdFor(*sim->TCDSim_R4, gInjectionDelayMs[static_cast<std::size_t>(n - 1)] / 10);
  }
}

// Identifiers 16 to 79 belong to the channels: 46 is channel 2, input 14. The others below 128
// index the mainboard directly. This reads the stored codes and steps nothing; the moving
// temperatures and pressures live in their own instances.
i_t IOCSH_emulator_AdcValue(i_t id) {
  if (id >= 16 && id < 16 * (IOCSH_emulator_CHANNELS + 1)) {
    IOCSH_emulator_ChannelSignalSim* sim = IOCSH_emulator_channel(id / 16);
    return sim != nullptr ? sim->Adc[static_cast<std::size_t>(id % 16)] : 0;
  }
  IOCSH_emulator_MainboardSim* mainboard = IOCSH_emulator_mainboard();
  if (mainboard == nullptr || id < 0 || id >= IOCSH_emulator_MAINBOARD_IDS) return 0;
  return mainboard->Adc[static_cast<std::size_t>(id)];
}

void IOCSH_emulator_RestartTimer(int pauseMs) {
  IOCSH_emulator_PeriodicSim* periodic = IOCSH_emulator_periodic();
  if (periodic == nullptr) return;
  // Stopping before the pause keeps ticks from coming during it and avoids two timers running at
  // once. The pause blocks the calling thread.
  IOCSH_emulator_StopTimer();
  std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  Escher_xtUMLEvent_t* tick = Escher_NewxtUMLEvent(periodic, &IOCSH_emulator_PeriodicSimevent0c);
  // The interval is in microseconds: 10000 is the 10 ms tick.
  periodic->Timer = TIM_timer_start_recurring(tick, 10000);
}

void IOCSH_emulator_StopTimer() {
  IOCSH_emulator_PeriodicSim* periodic = IOCSH_emulator_periodic();
  if (periodic == nullptr || periodic->Timer == nullptr) return;
  TIM_timer_cancel(periodic->Timer);
  // Clearing the handle makes a second stop harmless and keeps a cancelled timer from being
  // cancelled again.
  periodic->Timer = nullptr;
}
