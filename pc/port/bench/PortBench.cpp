// The port layer's costs: a named event's set to the wake-up of another process, settings reads and
// writes, a shared-memory record lock.
#include "NamedEvent.h"
#include "SettingsStore.h"
#include "SharedMemory.h"

#include "BenchRun.h"
#include "PcTestEnv.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const std::string kKey = "SOFTWARE\\Halvex, Inc.\\Lumbrel";

// Ping-pong between two processes over two events: each round trip is two set-to-wake-ups.
void NamedEventSetToWakeUp(benchmark::State& state) {
  testsupport::PcTestEnv env;
  const std::string base = "bench" + std::to_string(::getpid());
  pcport::NamedEvent ping(base + "_ping"), pong(base + "_pong"), stop(base + "_stop");
  const pid_t peer = ::fork();
  if (peer == 0) {
    pcport::NamedEvent p(base + "_ping"), q(base + "_pong"), s(base + "_stop");
    while (!s.isSet()) {
      if (!p.wait(100ms)) continue;
      p.reset();
      q.set();
    }
    ::_exit(0);
  }
  for (auto _ : state) {
    ping.set();
    if (!pong.wait(1s)) state.SkipWithError("no answer from the other process");
    pong.reset();
  }
  stop.set();
  ::waitpid(peer, nullptr, 0);
  state.SetLabel("time per iteration = two set-to-wake-ups");
}
BENCHMARK(NamedEventSetToWakeUp)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A settings file of 500 values, written at once (500 single writes would cost the set-up seconds).
void fill500() {
  const std::string path = pcport::SettingsStore::pathFor(pcport::SettingsStore::Scope::User);
  testsupport::makeDirs(path.substr(0, path.rfind('/')));
  std::ofstream out(path);
  out << "[" << kKey << "]\n";
  for (int i = 0; i < 500; ++i) out << "value" << i << "=" << i * 3 << "\n";
}

void SettingsReadAmong500(benchmark::State& state) {
  testsupport::PcTestEnv env;
  fill500();
  pcport::SettingsStore reader(pcport::SettingsStore::Scope::User);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(reader.read(kKey, "value" + std::to_string(i)));
    i = (i + 37) % 500;
  }
}
BENCHMARK(SettingsReadAmong500)->Unit(benchmark::kMicrosecond);

// A write into a file of 500 values, flushed to the medium or not; the file on the disk's file
// system (/tmp) or in memory (/dev/shm, which shows the layer's own share).
void SettingsWrite(benchmark::State& state) {
  testsupport::PcTestEnv env;
  const std::string memoryFolder = "/dev/shm/settings-bench-" + std::to_string(::getpid());
  if (state.range(1) != 0) ::setenv("XDG_CONFIG_HOME", memoryFolder.c_str(), 1);
  fill500();
  pcport::SettingsStore store(pcport::SettingsStore::Scope::User);
  store.setFlush(state.range(0) != 0);
  int i = 0;
  for (auto _ : state) {
    if (!store.write(kKey, "value" + std::to_string(i), std::to_string(i))) state.SkipWithError("write failed");
    i = (i + 37) % 500;
  }
  state.SetLabel(std::string(state.range(0) != 0 ? "with fsync" : "without fsync") +
                 (state.range(1) != 0 ? ", tmpfs" : ", ext4 /tmp"));
  std::error_code ignored;
  std::filesystem::remove_all(memoryFolder, ignored);
}
BENCHMARK(SettingsWrite)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

void SharedMemoryRecordLockUnlock(benchmark::State& state) {
  testsupport::PcTestEnv env;
  pcport::SharedMemory memory("bench.shm." + std::to_string(::getpid()), 320000, 8000);
  if (!memory.isOpen()) state.SkipWithError(memory.error().c_str());
  std::size_t record = 0;
  for (auto _ : state) {
    memory.lock(record);
    memory.unlock(record);
    record = (record + 1) % 8000;
  }
}
BENCHMARK(SharedMemoryRecordLockUnlock);

}  // namespace
