// Channel boards over the serial CAN adapter on a pty: the start-up fetch of every setting and data
// sheet with one and with four boards, the frames of one method download after an edit burst, and
// the cached reads of both data sheets of a board.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "BenchRun.h"
#include "CanBoardSim.h"
#include "CanBoardSimFrontEnds.h"
#include "CanShell.h"
#include "HDW_BoardClasses.h"
#include "HDW_CanClasses.h"
#include "HDW_Classes.h"
#include "HDW_EdsProxies.h"
#include "HDW_ProxyOperations.h"
#include "HardwareServices.h"
#include "ModelClock.h"
#include "SerialCANConnection.h"

namespace {

// Puts the model on a fake clock and connects it to simulated boards through the pty. The domain
// is registered before the runtime is initialised, and the channel records are made only after the
// old ones are cleared.
struct Boards {
  explicit Boards(int count) : bus(channels(count)), clock(bus), adapter(bus) {
    testsupport::fakeClockMs() = 0;
    TIM_SetMonotonicClock(testsupport::fakeClock);
    UserInitializationCalloutf();
    hdw::registerDomain();
    Escher_RuntimeInit();
    hdw::clearRecords();
    hdw::records().ioc = std::make_unique<HDW_IOC_OBJ>();
    cansh::initWith(std::make_unique<SerialCANConnection>(adapter.devicePath(), nullptr, 500));
    for (int ch = 1; ch <= count; ++ch) {
      hdw::createChannel(ch, true);
      hdw::createCanMessages(ch);
    }
  }
  // The connection is destroyed first, while the pty and the bus still exist, since members go
  // only after this body. The null registrations then remove the domain and the fake clock for the
  // next benchmark.
  ~Boards() {
    cansh::destroy();
    testsupport::drainModelQueues();
    hdw::clearCanMessages();
    hdw::clearRecords();
    GiveDataLock();
    Escher_RegisterDomain(HDW_DOMAIN_ID, nullptr);
    TIM_SetMonotonicClock(nullptr);
  }
  // Static because it runs in the initialiser list before any member exists. A count of 4 gives
  // channels 1 to 4.
  static std::set<int> channels(int count) {
    std::set<int> s;
    for (int ch = 1; ch <= count; ++ch) s.insert(ch);
    return s;
  }
  // Declared first because the clock and the adapter are built from it; it is also destroyed last.
  canboardsim::Bus bus;
  canboardsim::Clock clock;
  canboardsim::AdapterPty adapter;
};

void BM_StartupSettingsFetch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Boards boards(count);
  for (auto _ : state) HDW_GetSetting_op_FetchAllBoards();
  // Each board counts as 201 fetches per iteration, so four boards count as 804. If an iteration
  // takes 2 s, the counter shows 402 per second.
  state.counters["fetches/s"] =
      benchmark::Counter((57.0 + 144.0) * count, benchmark::Counter::kIsIterationInvariantRate);
}
// Real time is measured because the fetch waits for answers over the pty, which CPU time would
// miss.
BENCHMARK(BM_StartupSettingsFetch)
    ->Arg(1)
    ->Arg(4)
    ->Iterations(testsupport::fullOrSmoke(2, 1))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Forty parameter writes 10 ms apart on the model clock, then the download they make.
void BM_MethodEditBurst(benchmark::State& state) {
  const int ramps = static_cast<int>(state.range(0));
  Boards boards(1);
  std::array<SYS_sdt_RAMP_PROGRAM_ELEMENT, kHdwProgramElements> program{};
  program[0] = {0.0, 60, 1.0};
  // Element 0 is the start, so 41 ramps fill all 42 elements, the most the array holds.
  for (int i = 1; i <= ramps; ++i) program[static_cast<std::size_t>(i)] = {5.0, 60 + i, 1.0};
  double frames = 0, downloads = 0;
  for (auto _ : state) {
    boards.bus.clearFramesFromHost();
    for (int i = 0; i < 40; ++i) {
      // The run time differs on each pass, from 100 to 139, so each edit writes a new value.
      HDW_PROXY_PM_WriteRunTime(1, 100 + i);
      HDW_PROXY_TZ_SetTemperatureProgram(1, program.data(), SYS_TZONE_COLUMN_e);
      HDW_PROXY_PM_ChangeControlMode(1, SYS_PCTL_MODE_PROGRAM_e);
      testsupport::advanceModelClock(10, 10);
    }
    // One millisecond more than the 500 ms method debounce, so the download falls due. The burst
    // itself spans only 400 ms.
    testsupport::advanceModelClock(501, 501);
    // Four fixed frames, plus one per program element including element 0 when there are ramps: 4
    // without ramps, 46 with 41.
    const std::size_t expected = 4 + (ramps > 0 ? ramps + 1 : 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Frames cross the pty in real time although the model clock is faked, so this wait uses the
    // steady clock. After 2 s it gives up and counts what has arrived.
    while (boards.bus.framesFromHost(1).size() < expected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Leaves time for frames beyond the expected number, so that an extra download would show in
    // the counters.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    testsupport::drainModelQueues();
    for (const auto& f : boards.bus.framesFromHost(1)) {
      if (f.id >= 10 && f.id <= 14) ++frames;
      // Frame 10 is taken as the mark of one download, so a burst merged into a single download
      // gives downloads/burst 1.
      if (f.id == 10) ++downloads;
    }
  }
  state.counters["frames/download"] = frames / downloads;
  state.counters["downloads/burst"] = downloads / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MethodEditBurst)
    ->Arg(0)
    ->Arg(41)
    ->Iterations(testsupport::fullOrSmoke(3, 1))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Every field of the controller and the module sheet of one CAN channel, from the cache.
#define BENCH_READ_PLAIN(KIND, FAM, NAME) benchmark::DoNotOptimize(HDW_EDS_##FAM##_PROXY_CH_Read##NAME(2));
// A date is read through three functions, so one date entry in the field list costs three reads.
#define BENCH_READ_DATE(KIND, FAM, NAME)                               \
  benchmark::DoNotOptimize(HDW_EDS_##FAM##_PROXY_CH_Read##NAME##Day(2));   \
  benchmark::DoNotOptimize(HDW_EDS_##FAM##_PROXY_CH_Read##NAME##Month(2)); \
  benchmark::DoNotOptimize(HDW_EDS_##FAM##_PROXY_CH_Read##NAME##Year(2));
// The kind from EdsFields.def is pasted onto BENCH_READ_, so each kind used there needs a name
// here, even when it reads like a plain field.
#define BENCH_READ_U8 BENCH_READ_PLAIN
#define BENCH_READ_U16 BENCH_READ_PLAIN
#define BENCH_READ_S32 BENCH_READ_PLAIN
#define BENCH_READ_CKSM BENCH_READ_PLAIN
#define BENCH_READ_RAWFLAG BENCH_READ_PLAIN
#define BENCH_READ_FLAGANY BENCH_READ_PLAIN
#define BENCH_READ_FLAGONE BENCH_READ_PLAIN
#define BENCH_READ_COEF6 BENCH_READ_PLAIN
#define BENCH_READ_COEF9 BENCH_READ_PLAIN
#define BENCH_READ_MAX16 BENCH_READ_PLAIN
#define BENCH_READ_INJ BENCH_READ_PLAIN
#define BENCH_READ_DET BENCH_READ_PLAIN

// Needs no Boards: the reads come from the cache of a bare channel record, whose entries start at
// 0, so no serial traffic is timed.
void BM_CachedDataSheetRead(benchmark::State& state) {
  hdw::clearRecords();
  hdw::createChannel(2, true);
  for (auto _ : state) {
// The field list expands inside the loop into one read per entry, so a field added to the list is
// measured without a change here.
#define EDS_CHAN(kind, name, offset, section, setting) BENCH_READ_##kind(kind, CCB, name)
#define EDS_AMI(kind, name, offset, section, setting, fallback) BENCH_READ_##kind(kind, AMI, name)
#include "EdsFields.def"
#undef EDS_CHAN
#undef EDS_AMI
    // The column description is read one character at a time, by index.
    for (int i = 0; i < eds::kColumnDescription; ++i) benchmark::DoNotOptimize(HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(2, i));
  }
  hdw::clearRecords();
}
BENCHMARK(BM_CachedDataSheetRead)->Unit(benchmark::kMicrosecond);

}  // namespace
