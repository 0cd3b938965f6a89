#pragma once
// Model domain 8 of the emulator, IOCSH_emulator: the simulated IO-controller hardware. Heated zones,
// carrier pressures, detector signals and digital inputs, changed by the emulated ioc* functions,
// and one periodic record per 10 ms model tick into the analyser's periodic-data queue.
//
// Class 0, PeriodicSim (one; instance state machine): states 1 Initializing, 2 Running; event 0 tick.
//                 tick
//   Initializing  2 (Running, record)
//   Running       2 (Running, record)
// Classes 1-6 have no state machine.
#include <array>
#include <cstdint>
#include <string>

#include "Escher.h"
#include "SimGas.h"

constexpr Escher_DomainNumber_t IOCSH_emulator_DOMAIN_ID = 8;
enum : Escher_ClassNumber_t {
  IOCSH_emulator_PeriodicSim_CLASS = 0,
  IOCSH_emulator_MainboardSim_CLASS = 1,
  IOCSH_emulator_ChannelSignalSim_CLASS = 2,
  IOCSH_emulator_PressureSim_CLASS = 3,
  IOCSH_emulator_TemperatureSim_CLASS = 4,
  IOCSH_emulator_TCDSim_CLASS = 5,
  IOCSH_emulator_ChannelPresenceSim_CLASS = 6,
  IOCSH_emulator_CLASS_COUNT = 7,
};
enum : Escher_StateNumber_t { IOCSH_emulator_PeriodicSim_Initializing = 1, IOCSH_emulator_PeriodicSim_Running = 2 };
enum : Escher_EventNumber_t { IOCSH_emulator_PeriodicSim_Tick = 0 };

// Zones of TemperatureSim (the SYS_TZONE values).
enum : i_t { IOCSH_emulator_ZONE_INLET = 0, IOCSH_emulator_ZONE_COLUMN = 2, IOCSH_emulator_ZONE_INJECTOR = 3 };

constexpr int IOCSH_emulator_CHANNELS = 4;
constexpr int IOCSH_emulator_MAINBOARD_IDS = 128;  // mainboard identifiers 0-15 and 112-127
constexpr int IOCSH_emulator_CHANNEL_IDS = 16;     // channel identifiers 16n + k
constexpr i_t IOCSH_emulator_NO_IDENTIFIER = 125;  // what a record carries when the slot names none

struct IOCSH_emulator_ChannelSignalSim;
struct IOCSH_emulator_TemperatureSim;
struct IOCSH_emulator_PressureSim;
struct IOCSH_emulator_TCDSim;
struct IOCSH_emulator_MainboardSim;

struct IOCSH_emulator_PeriodicSim : Escher_InstanceBase_t {
  i_t RecordCount;  // 0-999
  Escher_Timer_t* Timer;
  bool ExtendedDigital;
  i_t PhaseCount;  // 0-3
  bool StartRunPending;
};

struct IOCSH_emulator_MainboardSim {
  bool ContactorOn;
  std::array<i_t, IOCSH_emulator_MAINBOARD_IDS> Adc;  // by identifier
  IOCSH_emulator_TemperatureSim* TemperatureSim_R3;   // the inlet
};

struct IOCSH_emulator_ChannelSignalSim {
  i_t Channel;  // 1-4
  i_t DetectorSample;
  std::array<i_t, IOCSH_emulator_CHANNEL_IDS> Adc;  // by identifier - 16 * Channel
  i_t DetectorRange;
  IOCSH_emulator_PressureSim* PressureSim_R1;
  IOCSH_emulator_TemperatureSim* ColumnSim_R2;
  IOCSH_emulator_TemperatureSim* InjectorSim_R2;
  IOCSH_emulator_TCDSim* TCDSim_R4;
};

struct IOCSH_emulator_PressureSim {
  i_t Value;
  i_t Rate;
  i_t Channel;
  IOCSH_emulator_ChannelSignalSim* ChannelSignalSim_R1;
};

struct IOCSH_emulator_TemperatureSim {
  i_t Value;
  i_t DutyCycle;  // 0-100
  i_t Zone;
  i_t Channel;  // 0 for the inlet
  IOCSH_emulator_ChannelSignalSim* ChannelSignalSim_R2;
  IOCSH_emulator_MainboardSim* MainboardSim_R3;
};

// Shape, Amplitude (peak heights), Position, SampleCount and PeakIndex of the generator.
struct IOCSH_emulator_TCDSim : simgas::PeakTrain {
  IOCSH_emulator_ChannelSignalSim* ChannelSignalSim_R4;
};

struct IOCSH_emulator_ChannelPresenceSim {
  std::array<bool, IOCSH_emulator_CHANNELS> Installed;
};

extern const Escher_xtUMLEventConstant_t IOCSH_emulator_PeriodicSimevent0c;

// Registers the domain (its initialisation does nothing: iocProtoInit populates it).
void IOCSH_emulator_RegisterDomain();
void IOCSH_emulator_UnregisterDomain();

// Links (both directions); an empty handle is reported through the error call-out.
void IOCSH_emulator_PressureSim_R1_Link_simulation_for(IOCSH_emulator_ChannelSignalSim* part,
                                                       IOCSH_emulator_PressureSim* form);
void IOCSH_emulator_TemperatureSim_R2_Link(IOCSH_emulator_ChannelSignalSim* part, IOCSH_emulator_TemperatureSim* form);
void IOCSH_emulator_TemperatureSim_R3_Link(IOCSH_emulator_MainboardSim* part, IOCSH_emulator_TemperatureSim* form);
void IOCSH_emulator_TCDSim_R4_Link_simulation_for(IOCSH_emulator_ChannelSignalSim* part, IOCSH_emulator_TCDSim* form);

// Instances (null when missing).
IOCSH_emulator_PeriodicSim* IOCSH_emulator_periodic();
IOCSH_emulator_MainboardSim* IOCSH_emulator_mainboard();
IOCSH_emulator_ChannelSignalSim* IOCSH_emulator_channel(i_t channel);
IOCSH_emulator_ChannelPresenceSim* IOCSH_emulator_presence();

// Operations of the emulated IO controller.
// Population, once (later calls change nothing): every instance, its links and initial values; the detectors from the gas
// profile when one is set and valid (a bad one is logged and the fixed pattern runs).
void IOCSH_emulator_Populate();
// Creates ChannelPresenceSim when missing and sets its flags from bits 0-3.
void IOCSH_emulator_SetInstalledChannels(std::uint32_t mask);
void IOCSH_emulator_SetContactor(bool on);
void IOCSH_emulator_SetExtendedDigital();
void IOCSH_emulator_SetPressureRate(i_t channel, i_t rate);
// Zone IOCSH_emulator_ZONE_*; channel 0 with the inlet zone.
void IOCSH_emulator_SetDutyCycle(i_t channel, i_t zone, i_t duty);
// The inject valve's programmed pulse of a channel: its start, in ms from the next start run.
void IOCSH_emulator_SetInjectionDelay(i_t channel, i_t ms);
// Start run: the flag for the next record, every detector back to sample 0 (and a new gas run), its
// cycle beginning at the channel's injection.
void IOCSH_emulator_StartRun();
// The simulation's ADC value of an identifier (0 when it has none).
i_t IOCSH_emulator_AdcValue(i_t id);
// Cancels any running tick timer, then (after the 100 ms pause the controller takes) starts the
// recurring 10 ms tick. Nothing before population.
void IOCSH_emulator_RestartTimer(int pauseMs = 100);
void IOCSH_emulator_StopTimer();
// Deletes every instance (tests, and the end of the program).
void IOCSH_emulator_Depopulate();

// Step functions, exposed for the tests.
void IOCSH_emulator_ZoneStep(IOCSH_emulator_TemperatureSim* zone);
void IOCSH_emulator_PressureRefresh(IOCSH_emulator_PressureSim* pressure);
// The identifier of record c (IOCSH_emulator_NO_IDENTIFIER when none), without refreshing anything.
i_t IOCSH_emulator_ScheduledIdentifier(i_t recordCount);
// One periodic record (the act of Running).
void IOCSH_emulator_ProduceRecord(IOCSH_emulator_PeriodicSim* self);

// Where the gas profile is read from at population ("./SimGas.txt"); empty: the fixed pattern.
void IOCSH_emulator_SetGasProfilePath(const std::string& path);
// The simulated gas while a profile runs (null with the fixed pattern).
const simgas::Gas* IOCSH_emulator_gas();
