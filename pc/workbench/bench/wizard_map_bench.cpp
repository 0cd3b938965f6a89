// The Modbus setup wizard's generator for the largest configuration: four channels of 29 peaks,
// 100 components in 10 groups, 16 digital and 6 analog inputs, every group; the map is cut at row
// 1000. Rows go to a sink that keeps them, as the table would.
#include "WizardMap.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct KeepRows : workbench::modbus::MapRowSink {
  std::vector<workbench::modbus::MapRow> rows = std::vector<workbench::modbus::MapRow>(workbench::modbus::kWizardTableRows + 1);
  void Settings(std::int16_t, std::int16_t) override {}
  void Write(std::int32_t row, const workbench::modbus::MapRow& values) override { rows[row] = values; }
};

void BM_WizardLargestMap(benchmark::State& state) {
  workbench::modbus::WizardSource s;
  for (auto& c : s.channels) c = {true, false, true, 29};
  s.heatedSampleInlet = true;
  s.digitalInputs = 16;
  s.analogInputs = 6;
  for (int n = 1; n <= 100; ++n) s.componentGroups.push_back(1 + n % 10);
  s.energyMethod = 2;
  workbench::modbus::ModbusWizardOptions o;
  o.UseHoldingRegisters = o.UseCoilStatus = true;
  o.IncludeInstStatus = o.IncludeConfig = o.IncludeESTD = o.IncludeNorm = o.IncludeChromatogram = true;
  o.IncludeRemoteControl = o.IncludeRemoteMethod = true;
  KeepRows sink;
  for (auto _ : state) {
    const workbench::modbus::MapResult r = workbench::modbus::CreateModbusTable(o, s, sink);
    benchmark::DoNotOptimize(r.rowsCut);
  }
}
BENCHMARK(BM_WizardLargestMap)->Unit(benchmark::kMicrosecond);

}  // namespace
