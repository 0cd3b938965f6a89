// CHROM.DAT of a full run (4 x 120000 samples, 1.92 MB): write, then open and read every record.
// Arg 0: the data folder on the local disk (the replacement's fsync reaches the medium);
// arg 1: the data folder on tmpfs, where fsync costs nothing, so the figure is the program's own work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ChromDataFile.h"

namespace {

std::string makeRoot(const char* base) {
  std::string dir = std::string(base) + "/chrom-bench-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) std::abort();
  mkdir((dir + "/var").c_str(), 0700);
  mkdir((dir + "/var/halvex").c_str(), 0700);
  return dir;
}

void removeRoot(const std::string& dir) {
  std::remove((dir + "/var/halvex/CHROM.DAT").c_str());
  rmdir((dir + "/var/halvex").c_str());
  rmdir((dir + "/var").c_str());
  rmdir(dir.c_str());
}

std::vector<chanData_t> fullRun() {
  std::vector<chanData_t> b(CHROM_MAX_SAMPLES);
  for (long i = 0; i < CHROM_MAX_SAMPLES; ++i) {
    b[i] = chanData_t{static_cast<int>(i), static_cast<int>(-i), static_cast<int>(i * 3), 7, static_cast<int>(i), 0xF};
  }
  return b;
}

void BM_WriteThenReadFullRun(benchmark::State& state) {
  const std::string root = makeRoot(state.range(0) == 0 ? "/var/tmp" : "/dev/shm");
  setenv("ANALYZER_ROOT", root.c_str(), 1);
  std::vector<chanData_t> run = fullRun();
  long counts[4] = {CHROM_MAX_SAMPLES, CHROM_MAX_SAMPLES, CHROM_MAX_SAMPLES, CHROM_MAX_SAMPLES};
  long rates[4] = {100, 100, 100, 100};
  for (auto _ : state) {
    if (WriteDSData(run.data(), CHROM_MAX_SAMPLES, counts, rates) != 0) state.SkipWithError("write failed");
    long n = 0, c[4], r[4];
    if (openInputfile(&n, c, r) != 0) state.SkipWithError("open failed");
    long v[4], sum = 0;
    for (long i = 0; i < n; ++i) {
      readRecord(static_cast<int>(i), &v[0], &v[1], &v[2], &v[3]);
      sum += v[0] + v[3];
    }
    benchmark::DoNotOptimize(sum);
    closefile();
  }
  state.SetBytesProcessed(state.iterations() * (432 + 16 * CHROM_MAX_SAMPLES));
  removeRoot(root);
  unsetenv("ANALYZER_ROOT");
}
BENCHMARK(BM_WriteThenReadFullRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
