// One status tick of the control tiles with four instruments shown. The worst case is four quiet
// tiles whose workbenches neither beat nor end: eight 10 ms waits that time out, which must stay
// under 90 ms so the window does not stall.
#include "ControlTiles.h"

#include "PcTestEnv.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <vector>

namespace {

// Four tiles shown, with run events of their own.
struct FourTiles {
  FourTiles() { tiles.Show(slots, [](std::int32_t) { return true; }); }
  testsupport::PcTestEnv env;
  std::ostringstream log;
  launcher::RunEventTable table{log};
  launcher::ControlSlots slots = {101, 102, 103, 104};
  launcher::ControlTiles tiles;
};

void PollFourQuietTiles(benchmark::State& state) {
  FourTiles four;
  for (auto _ : state) four.tiles.Poll(four.table);
}
BENCHMARK(PollFourQuietTiles)->Unit(benchmark::kMillisecond)->Iterations(5);

void PollFourBusyTiles(benchmark::State& state) {
  FourTiles four;
  std::vector<std::unique_ptr<pcport::NamedEvent>> beats;
  for (int serial : four.slots) beats.push_back(std::make_unique<pcport::NamedEvent>(std::to_string(serial) + "_started"));
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& beat : beats) beat->set();
    state.ResumeTiming();
    four.tiles.Poll(four.table);
  }
}
BENCHMARK(PollFourBusyTiles)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
