// The periodic record of each tick: four detector samples, one scheduled identifier with its value,
// and the digital data.
#include <algorithm>

#include "IOCSH_emulator.h"
#include "IocShell.h"

namespace {

// Turns the simulated state into one record per call. ProduceRecord takes a sample from each
// detector, picks an identifier from RecordCount, refreshes what that identifier shows and sends
// it all with the digital data. Temperatures and pressures therefore move when their identifier
// comes up, not on each tick. RecordCount drives both the schedule and the alternating digital
// data, so it advances last.
constexpr i_t kZoneFloor = 12228;  // code of the zones with the heaters off
constexpr i_t kAdcMax = 65535;
// 40 rounds of 25 slots. The slot patterns repeat after 1, 2, 4, 20 or 40 rounds, which all divide
// 40, so the wrap leaves no break.
constexpr i_t kRecordsPerSchedule = 1000;

constexpr i_t kSlot23[] = {0, 12, 116, 22, 23, 38, 39, 54, 55, 70, 71};
constexpr i_t kSlot24[] = {9,  10, 11, 12, 13, 14, 15, 112, 113, 114, 115, 117, 120, 26, 27, 28, 30,
                           31, 42, 43, 44, 46, 47, 58, 59,  60,  62,  63,  74,  75,  76, 78, 79};
// Slots 19-22 by t = (s - 19) + 4 (q mod 4), from t = 7.
constexpr i_t kSlots19to22[] = {80, 96, 118, 119, 24, 40, 56, 72};

IOCSH_emulator_TemperatureSim* zoneOf(IOCSH_emulator_ChannelSignalSim* sim, bool injector) {
  if (sim == nullptr) return nullptr;
  return injector ? sim->InjectorSim_R2 : sim->ColumnSim_R2;
}

// Refreshes what the record's identifier shows and gives its value.
i_t refreshAndRead(i_t id, const std::array<IOCSH_emulator_ChannelSignalSim*, IOCSH_emulator_CHANNELS>& channels) {
  // Reading has a side effect: zones and pressures advance one step here, so call it once per
  // record.
  if (id == 12) return 48000;
  if (id == 7) {
    IOCSH_emulator_MainboardSim* mainboard = IOCSH_emulator_mainboard();
    IOCSH_emulator_TemperatureSim* inlet = mainboard != nullptr ? mainboard->TemperatureSim_R3 : nullptr;
    if (inlet == nullptr) return 0;
    IOCSH_emulator_ZoneStep(inlet);
    return inlet->Value;
  }
  if (id < 16 || id >= 16 * (IOCSH_emulator_CHANNELS + 1)) return 0;
  // Identifier 37 gives index 37 / 16 - 1 = 1, which is channel 2, and input 37 % 16 = 5, its
  // pressure.
  IOCSH_emulator_ChannelSignalSim* sim = channels[static_cast<std::size_t>(id / 16 - 1)];
  switch (id % 16) {
    case 0:
    case 1: {
      IOCSH_emulator_TemperatureSim* zone = zoneOf(sim, id % 16 == 1);
      if (zone == nullptr) return 0;
      IOCSH_emulator_ZoneStep(zone);
      return zone->Value;
    }
    case 5: {
      IOCSH_emulator_PressureSim* pressure = sim->PressureSim_R1;
      if (pressure == nullptr) return 0;
      IOCSH_emulator_PressureRefresh(pressure);
      return pressure->Value;
    }
    default: return 0;
  }
}

// Even records carry the contactor in bit 4, odd ones the pattern in the low six bits, where bit 4
// is part of the pattern. Call it once per record, since it advances the phase and clears the
// start flag.
std::uint16_t digitalData(IOCSH_emulator_PeriodicSim* self) {
  const IOCSH_emulator_MainboardSim* mainboard = IOCSH_emulator_mainboard();
  std::uint16_t d = 0;
  if (self->RecordCount % 2 == 0) {
    if (mainboard != nullptr && mainboard->ContactorOn) d |= 1u << 4;
    d |= 1u << 5;
  } else {
    d |= 1u << 7;
    if (self->ExtendedDigital) {
      static constexpr std::uint16_t kPhases[] = {0x0F, 0x10, 0x24, 0x30};
      d |= kPhases[self->PhaseCount & 3];
    } else {
      d |= 0x0F;
    }
    // Advances on odd records even without ExtendedDigital, so switching that on may begin at any
    // phase.
    self->PhaseCount = (self->PhaseCount + 1) % 4;
  }
  // The start bit goes out in a single record, even or odd, whichever comes next.
  if (self->StartRunPending) {
    d |= 1u << 6;
    self->StartRunPending = false;
  }
  return d;
}

}  // namespace

// The excess over the floor loses 1/200 and gains half the duty cycle. At duty 100 a zone goes
// from 12228 to 12278, then 12327, and settles at 22029, where loss and gain are both 50.
void IOCSH_emulator_ZoneStep(IOCSH_emulator_TemperatureSim* zone) {
  // C++ integer division truncates toward zero, as the step wants.
  const std::int64_t x = static_cast<std::int64_t>(zone->Value - kZoneFloor) * 199 / 200 + zone->DutyCycle / 2;
  zone->Value = x < 0 ? kZoneFloor : static_cast<i_t>(std::min<std::int64_t>(kZoneFloor + x, kAdcMax));
}

void IOCSH_emulator_PressureRefresh(IOCSH_emulator_PressureSim* pressure) {
  // Saturates at the ADC's code range: a valve left open must not wrap the pressure negative.
  const std::int64_t v = static_cast<std::int64_t>(pressure->Value) + pressure->Rate;
  pressure->Value = static_cast<i_t>(std::clamp<std::int64_t>(v, 0, kAdcMax));
}

// Splits the count into slot s and round q. Record 130 is slot 5 of round 5: channel 2, offset 5,
// identifier 37.
i_t IOCSH_emulator_ScheduledIdentifier(i_t c) {
  const i_t s = c % 25;
  const i_t q = c / 25;
  if (s <= 11) {
    const i_t channel = s / 3 + 1;
    static constexpr i_t kOffset[] = {0, 1, 5};  // column, injector, pressure
    return 16 * channel + kOffset[s % 3];
  }
  if (s <= 16) {
    if (q % 2 != 0) return IOCSH_emulator_NO_IDENTIFIER;
    static constexpr i_t kIds[] = {7, 8, 18, 19, 20};
    return kIds[s - 12];
  }
  if (s <= 18) return IOCSH_emulator_NO_IDENTIFIER;
  if (s <= 22) {
    // t runs from 0 to 15 over four rounds. Slot 22 of round 1 gives t = 7 and identifier 80; t =
    // 15 is past the table and gives none.
    const i_t t = (s - 19) + 4 * (q % 4);
    return t >= 7 && t <= 14 ? kSlots19to22[t - 7] : IOCSH_emulator_NO_IDENTIFIER;
  }
  if (s == 23) {
    const i_t k = q % 20;
    return k <= 10 ? kSlot23[k] : IOCSH_emulator_NO_IDENTIFIER;
  }
  const i_t k = q % 40;
  return k <= 32 ? kSlot24[k] : IOCSH_emulator_NO_IDENTIFIER;
}

void IOCSH_emulator_ProduceRecord(IOCSH_emulator_PeriodicSim* self) {
  std::array<IOCSH_emulator_ChannelSignalSim*, IOCSH_emulator_CHANNELS> channels{};
  for (i_t n = 1; n <= IOCSH_emulator_CHANNELS; ++n) {
    channels[static_cast<std::size_t>(n - 1)] = IOCSH_emulator_channel(n);
    if (channels[static_cast<std::size_t>(n - 1)] == nullptr) return;  // no record without all four
  }
  std::array<std::uint32_t, IOCSH_emulator_CHANNELS> detector{};
  for (std::size_t i = 0; i < channels.size(); ++i) {
    IOCSH_emulator_TCDSim* tcd = channels[i]->TCDSim_R4;
    // Each call moves the detector on by one sample, so it must run exactly once per record.
    detector[i] = tcd != nullptr ? simgas::nextSample(*tcd) : simgas::kBaseline;
    channels[i]->DetectorSample = static_cast<i_t>(detector[i]);
  }
  const i_t id = IOCSH_emulator_ScheduledIdentifier(self->RecordCount);
  const i_t value = id == IOCSH_emulator_NO_IDENTIFIER ? 0 : refreshAndRead(id, channels);
  const std::uint16_t dig = digitalData(self);
  // An empty slot still sends a record, with identifier 125 and value 0, so the detector samples
  // keep their pace.
  IocPeriodicDataReport(id, static_cast<std::uint32_t>(value), detector[0], detector[1], detector[2], detector[3], 0,
                        dig);
  self->RecordCount = (self->RecordCount + 1) % kRecordsPerSchedule;
}
