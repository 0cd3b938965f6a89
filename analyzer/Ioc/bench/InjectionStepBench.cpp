// The spacing of an injection's steps as the simulated IO controller sees them. The run cycle
// programs a step (up to seven pulse commands, each a round trip on the link) and only then arms
// its 20 ms step timer, so the steps drift apart by the time the commands take. One iteration is
// one injection: five steps, each `pulses` pulse commands, a 20 ms timer after each.
// Counters: p50/p99 of the step-to-step spacing at the simulator (its own command clock, ms) and at
// the sender (µs), and p50/p99 of one step's programming time (µs).
#include "IocApi.h"
#include "IocSimPty.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

void SetIocError(int) {}

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSteps = 5;
constexpr auto kStepTimer = std::chrono::microseconds(20000);
constexpr std::uint8_t kPulseCommand = 144;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_InjectionStepSpacing(benchmark::State& state) {
  const int pulses = static_cast<int>(state.range(0));
  iocsim::Model model;
  iocsim::PtyFrontEnd line(model);
  iocProtoInit(line.devicePath().c_str(), 115200, nullptr);
  std::vector<double> senderSpacingUs, stepUs;
  bool failed = false;
  for (auto _ : state) {
    Clock::time_point previous{};
    for (int step = 0; step < kSteps && !failed; ++step) {
      const auto begin = Clock::now();
      if (step > 0) senderSpacingUs.push_back(us(begin - previous));
      previous = begin;
      for (int p = 0; p < pulses; ++p) {
        // Valve, pump and relay blocks of the channel boards, as the steps program them.
        if (iocDiscretePulseWrite(static_cast<std::uint8_t>(0x20 + p), 2, 0, 10000u + 40u * static_cast<unsigned>(step), 100) != 0) {
          failed = true;
          break;
        }
      }
      stepUs.push_back(us(Clock::now() - begin));
      std::this_thread::sleep_for(kStepTimer);  // the step timer, armed once the step is programmed
    }
    if (failed) {
      state.SkipWithError("a pulse command failed");
      break;
    }
  }
  // The simulator's view: the first pulse of each step, on its own clock.
  const std::vector<std::uint8_t> log = model.commandLog();
  const std::vector<long long> times = model.commandTimesMs();
  std::vector<long long> pulseTimes;
  for (std::size_t i = 0; i < log.size() && i < times.size(); ++i)
    if (log[i] == kPulseCommand) pulseTimes.push_back(times[i]);
  std::vector<double> simSpacingMs;
  const std::size_t perInjection = static_cast<std::size_t>(kSteps * pulses);
  for (std::size_t base = 0; base + perInjection <= pulseTimes.size(); base += perInjection)
    for (int step = 1; step < kSteps; ++step)
      simSpacingMs.push_back(static_cast<double>(pulseTimes[base + static_cast<std::size_t>(step * pulses)] -
                                                 pulseTimes[base + static_cast<std::size_t>((step - 1) * pulses)]));
  state.counters["sim_p50_spacing_ms"] = percentile(simSpacingMs, 0.50);
  state.counters["sim_p99_spacing_ms"] = percentile(simSpacingMs, 0.99);
  state.counters["p50_spacing_us"] = percentile(senderSpacingUs, 0.50);
  state.counters["p99_spacing_us"] = percentile(senderSpacingUs, 0.99);
  state.counters["p50_step_us"] = percentile(stepUs, 0.50);
  state.counters["p99_step_us"] = percentile(stepUs, 0.99);
  auto done = std::async(std::launch::async, iocProtoShutdown);
  const std::uint8_t wake = 140;
  while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) line.sendRaw(&wake, 1);
}
// Seven commands: the most a step sends; four: a channel's valves with backflush.
BENCHMARK(BM_InjectionStepSpacing)->Arg(7)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
