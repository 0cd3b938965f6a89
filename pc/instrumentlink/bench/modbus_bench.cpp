// The Modbus table: QuickSortMCT of 1000 lines in random order and in orders that strain a quicksort
// (sorted, reversed, all keys equal, organ pipe); the .kmbs file opened and saved (on the memory file
// system, where the flush has nothing to do, and on disk); and a 1000-line download, 4000 single
// requests, against the scripted fake client library (CPU) and against AnalyzerCore on loopback (lines
// per second), each with the longest gap between two passes of the message pump.
#include "BenchRun.h"
#include "BenchSession.h"
#include "ChildProcess.h"
#include "ClientLibrary.h"
#include "EventLoop.h"
#include "GC.h"
#include "IInstrument.h"
#include "ModbusTableModule.h"
#include "PortRange.h"
#include "SettingsStore.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The benchmark's session, set up for its transfers.
struct Session : linkbench::Session {
  Session() {
    (*instrument)->DConfig()->InstrInfo()->MPUFirmware(4.03);
    // Settings the analyser takes: slave 1, time-out 60 s.
    (*instrument)->DMBSettings()->SlaveAddress(1);
    (*instrument)->DMBSettings()->DCSTimeOut(60);
  }
  ComRef<CModbusTable> table() const { return (*instrument)->DMBTable(); }
};

Session& session() {
  static Session s;
  return s;
}

// The key orders of the sort benchmarks.
enum Order { Random, Sorted, Reversed, AllEqual, OrganPipe };

std::vector<std::vector<std::uint8_t>> lineImages(Order order) {
  std::mt19937 rng(7);
  auto line = createObject<CModbusRegister>();
  std::vector<std::vector<std::uint8_t>> images;
  for (std::int32_t p = 0; p < 1000; ++p) {
    std::int32_t key = p;
    switch (order) {
      case Random: key = static_cast<std::int32_t>(rng() % 50000); break;
      case Sorted: key = p; break;
      case Reversed: key = 1000 - p; break;
      case AllEqual: key = 40001; break;
      case OrganPipe: key = p < 500 ? p : 1000 - p; break;
    }
    line->Enabled(true);
    line->RegType(key >= 40000 ? mrtMODBUS_REGTYPE_HOLDING_REGISTER : mrtMODBUS_REGTYPE_COIL_STATUS);
    line->ModbusReg(key >= 40000 ? key - 40000 : key);
    line->ParamID(p);
    images.push_back(line->GetRecordBytes());
  }
  return images;
}

void load(const ComRef<CModbusTable>& table, const std::vector<std::vector<std::uint8_t>>& images) {
  for (std::int32_t p = 0; p < 1000; ++p) {
    const auto& b = images[static_cast<std::size_t>(p)];
    table->Reg(p + 1)->Enabled(VariantBool::FromRaw(static_cast<std::int16_t>(b[0] | b[1] << 8)));
    std::int32_t reg;
    std::memcpy(&reg, b.data() + 2, 4);
    table->Reg(p + 1)->ModbusReg(reg);
    table->Reg(p + 1)->RegType(b[6]);
    std::int32_t param;
    std::memcpy(&param, b.data() + 8, 4);
    table->Reg(p + 1)->ParamID(param);
  }
}

void BM_QuickSort1000(benchmark::State& state) {
  const auto images = lineImages(static_cast<Order>(state.range(0)));
  const auto table = createObject<CModbusTable>();
  for (auto _ : state) {
    state.PauseTiming();
    load(table, images);
    state.ResumeTiming();
    table->QuickSortMCT(0, 999);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_QuickSort1000)->Arg(Random)->Arg(Sorted)->Arg(Reversed)->Arg(AllEqual)->Arg(OrganPipe)
    ->ArgName("order")->Unit(benchmark::kMicrosecond);

// Open and save of a .kmbs file; the save replaces the file with a flushed one.
void fileBench(benchmark::State& state, const fs::path& base) {
  session();
  const fs::path dir = base / ("modbus-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "t.kmbs").string();
  ModbusTable::SaveModbusTable(file);
  std::string message;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      if (ModbusTable::OpenModbusTable(file, message) != 0) state.SkipWithError(message.c_str());
    } else {
      ModbusTable::SaveModbusTable(file);
    }
  }
  fs::remove_all(dir);
}
void BM_KmbsOnMemoryFileSystem(benchmark::State& state) { fileBench(state, "/dev/shm"); }
void BM_KmbsOnDisk(benchmark::State& state) { fileBench(state, fs::temp_directory_path()); }
BENCHMARK(BM_KmbsOnMemoryFileSystem)->Arg(0)->Arg(1)->ArgName("save")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KmbsOnDisk)->Arg(1)->ArgName("save")->Unit(benchmark::kMicrosecond);

// The message pump of the benchmark: records the longest time between two of its passes.
class GapLoop : public pcport::ManualEventLoop {
 public:
  void processPendingEvents() override {
    const auto now = Clock::now();
    if (last_ != Clock::time_point{}) longest_ = std::max(longest_, now - last_);
    last_ = now;
    ManualEventLoop::processPendingEvents();
  }
  void restart() { last_ = Clock::time_point{}; }
  double longestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }

 private:
  Clock::time_point last_{};
  Clock::duration longest_{};
};

// `lines` holding registers in use, in random table order.
void fillTable(std::int32_t lines) {
  const auto table = session().table();
  table->SetUnused(0);
  std::vector<std::int32_t> regs(static_cast<std::size_t>(lines));
  for (std::int32_t i = 0; i < lines; ++i) regs[static_cast<std::size_t>(i)] = i;
  std::shuffle(regs.begin(), regs.end(), std::mt19937(3));
  for (std::int32_t n = 1; n <= lines; ++n) {
    const auto r = table->Reg(n);
    r->Enabled(true);
    r->RegType(mrtMODBUS_REGTYPE_HOLDING_REGISTER);
    r->ModbusReg(regs[static_cast<std::size_t>(n - 1)]);
    r->MODBUSDataType(mdtMODBUS_DATATYPE_INT16);
    r->ParamID(204);
    r->ParamChan(1);
  }
}

void download(benchmark::State& state, std::int32_t lines) {
  GapLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  for (auto _ : state) {
    state.PauseTiming();
    fillTable(lines);
    loop.restart();
    state.ResumeTiming();
    const std::int32_t status = ModbusTable::DownloadModbusTable();
    if (status != 0) state.SkipWithError(("download failed: " + std::to_string(status)).c_str());
  }
  pcport::EventLoop::setCurrent(nullptr);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations() * lines), benchmark::Counter::kIsRate);
  state.counters["longest_pump_gap_ms"] = loop.longestMs();
}

#ifdef FAKE_CLIENT
void BM_Download1000LinesOnTheFake(benchmark::State& state) {
  session().use(FAKE_CLIENT);
  if (GC::MakeConnection(0) != 0) state.SkipWithError("no connection");
  download(state, 1000);
  ClientLibrary::Unbind();
}
BENCHMARK(BM_Download1000LinesOnTheFake)->Unit(benchmark::kMillisecond)->Apply(testsupport::onePassWhenSmoke);
#endif

struct Core : linkbench::Core {
  bool ready = false;
  Core() { ready = connect(session()); }
};

void BM_DownloadOnAnalyzerCore(benchmark::State& state) {
  static Core core;
  if (!core.ready) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  download(state, static_cast<std::int32_t>(state.range(0)));
}
BENCHMARK(BM_DownloadOnAnalyzerCore)->Arg(testsupport::fullOrSmoke(1000, 50))->ArgName("lines")
    ->UseRealTime()->Unit(benchmark::kMillisecond)->Apply(testsupport::onePassWhenSmoke);

}  // namespace
