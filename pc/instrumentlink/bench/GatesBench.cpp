// One firmware check against the shared configuration, and one lookup in a built I/O position table.
#include "Compatibility.h"
#include "IInstrument.h"
#include "IOPositions.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_FirmwareCheck(benchmark::State& state) {
  auto root = createObject<IInstrument>();
  root->DConfig()->InstrInfo()->MPUFirmware(4.03 + 31200 / 1e7);
  auto front = root->ICompatibility();
  for (auto _ : state) benchmark::DoNotOptimize(front->CheckVersionISO2016_Support(etTrueIfValid));
}
BENCHMARK(BM_FirmwareCheck);

// The example layout: one BASIC board, 3 streams, 2 alarms, 2 timed relays, 2 digital and 2 analog
// inputs; the lookup names the second alarm relay.
void BM_GetIOPosition(benchmark::State& state) {
  auto root = createObject<IInstrument>();
  auto config = root->DConfig();
  config->TotalDetectedExtBoards(1);
  config->TypeBoard(0, 1);
  config->BoardAddress(0, 3);
  config->AutoSamplerIndex(1);
  config->SamplerMaxStreams(3);
  config->MaxRelayAlarms(2);
  config->MaxTXEvents(2);
  config->MaxDigitalInputs(2);
  config->MaxAnalogInputs(2);
  std::int16_t number = 0;
  std::string text;
  if (DIOposition::GetIOPosition(1, 2, number, text) != 4) {
    state.SkipWithError("unexpected layout");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(DIOposition::GetIOPosition(1, 2, number, text));
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_GetIOPosition);

}  // namespace
