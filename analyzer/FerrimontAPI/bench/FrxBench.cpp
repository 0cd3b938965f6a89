// Ring-file appends and reads as the archive does them (open and close per record), the last-record
// search of a full analysis file, and a chromatogram copy.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "DataLock.h"
#include "FrxAlarm.h"
#include "FrxConfigData.h"
#include "FrxStaticData.h"
#include "FrxTestFiles.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace {

struct Sandbox {
  Sandbox() { root.prepare("/var/halvex/x"); }
  testsupport::TempRoot root;
};

xBufferFile ringOf(std::uint32_t length, std::uint32_t n, std::uint32_t header) {
  xBufferFile bf{};
  frx::initDescriptor(bf, frx::dataPath("BENCH.DAT").c_str(), header, length, n);
  return bf;
}

void BM_AppendRecord(benchmark::State& state) {
  Sandbox box;
  const auto length = static_cast<std::uint32_t>(state.range(0));
  xBufferFile bf = ringOf(length, 1000, 0);
  auto r = frxtest::record(length, frxtest::dateAt(0), 1);
  for (auto _ : state) {
    if (frx::appendRecord(bf, r.data()) != 0) state.SkipWithError("append failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendRecord)->Arg(26)->Arg(478)->Arg(917);

void BM_ReadRecord(benchmark::State& state) {
  Sandbox box;
  const auto length = static_cast<std::uint32_t>(state.range(0));
  xBufferFile bf = ringOf(length, 1000, 0);
  auto r = frxtest::record(length, frxtest::dateAt(0), 1);
  for (int i = 0; i < 1000; ++i) frx::appendRecord(bf, r.data());
  std::vector<std::uint8_t> buf(length);
  std::uint32_t slot = 0;
  for (auto _ : state) {
    slot = slot % 1000 + 1;
    ApiOpenFile(&bf);
    if (ApiReadFileRecord(&bf, slot, buf.data()) != 0) state.SkipWithError("read failed");
    ApiCloseFile(&bf);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadRecord)->Arg(26)->Arg(478)->Arg(917);

void BM_LastRecordSearchFullAnalysisFile(benchmark::State& state) {
  Sandbox box;
  xBufferFile bf = frxtest::descriptor("ANALYSIS");
  std::vector<std::uint8_t> bytes = frxtest::header(4003, 478);
  bytes.reserve(1024 + 478u * 16800u);
  const std::uint32_t last = 9876;  // wrapped: slots after it are older
  for (std::uint32_t slot = 1; slot <= 16800; ++slot) {
    const std::uint32_t age = slot <= last ? 16800 + slot : slot;
    auto r = frxtest::record(478, frxtest::dateAt(age * 60), 0);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  frxtest::writeBytes(bf.szFileName, bytes);
  for (auto _ : state) {
    ApiOpenFile(&bf);
    if (ApiFileGetLastWrittenRec(&bf, 0) != 0 || bf.ulLastWrittenRec != last) state.SkipWithError("wrong slot");
    ApiCloseFile(&bf);
  }
}
BENCHMARK(BM_LastRecordSearchFullAnalysisFile)->Unit(benchmark::kMicrosecond);

void BM_CopyCurrentChromatogram(benchmark::State& state) {
  Sandbox box;
  frxtest::writeBytes(frx::chromatogramPath(), frxtest::chromatogram({120000, 120000, 120000, 120000}, 5));
  for (auto _ : state) {
    if (CopyCurrentChromatogram(1, 1) != 0) state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(state.iterations() * (432 + 4 * 480000));
}
BENCHMARK(BM_CopyCurrentChromatogram)->Unit(benchmark::kMillisecond);

// The alarm check as both tasks run it: 38 alarm entries and 19 components read under the data lock.
struct AlarmSandbox : Sandbox {
  AlarmSandbox() {
    InitDataLock();
    answers();
    InitializeAlarmData();
  }
  static void answers() {
    doubles::reset();
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", 1);
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmTotalParams", 38);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormTotalComponents", 19);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormPEKRPkTableNr", 3);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormChannel", 1);
  }
  ~AlarmSandbox() { doubles::reset(); }
};

void BM_AlarmCheckWithoutChange(benchmark::State& state) {
  AlarmSandbox box;
  HandleAlarmData(nullptr);
  for (auto _ : state) {
    if (HandleAlarmData(nullptr) != 0) state.SkipWithError("check failed");
    AlarmSandbox::answers();  // the doubles' call log would grow without end
  }
}
BENCHMARK(BM_AlarmCheckWithoutChange)->Unit(benchmark::kMicrosecond);

// Each check a change: one ALARMLST.DAT record and a 1.92 MB CHROMAL copy.
void BM_AlarmCheckWithChange(benchmark::State& state) {
  AlarmSandbox box;
  frxtest::writeBytes(frx::chromatogramPath(), frxtest::chromatogram({120000, 120000, 120000, 120000}, 5));
  int k = 0;
  for (auto _ : state) {
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmIndex", ++k % 2);
    if (HandleAlarmData(nullptr) != 0) state.SkipWithError("check failed");
  }
}
BENCHMARK(BM_AlarmCheckWithChange)->Unit(benchmark::kMillisecond);

// A disable-flag change: DISTASKS.DAT replaced with fsync.
void BM_DisableFlagChange(benchmark::State& state) {
  Sandbox box;
  InitializeStaticData();
  bool on = false;
  for (auto _ : state) {
    if (SetDisableTaskPowerOnOffEvents(on = !on) != 0) state.SkipWithError("write failed");
  }
  SetDisableTaskPowerOnOffEvents(false);
}
BENCHMARK(BM_DisableFlagChange)->Unit(benchmark::kMicrosecond);

// The configuration refresh: seven blocks from the getters (19 method components, 38 alarm labels).
struct ConfigSandbox : Sandbox {
  ConfigSandbox() {
    InitDataLock();
    answers(0);
    InitializeStaticData();
  }
  static void answers(int stabilization) {
    doubles::reset();
    doubles::setResult("ANYAPP_BRIDGE_ReadNormTotalComponents", 19);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormPeakName", 'C');
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmParamType", 3);
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmCompID", 7);
    doubles::setResult("HDW_BRIDGE_ReadChannelDetect", 1);
    doubles::setResult("GC_BRIDGE_ReadStabilizationTime", stabilization);
  }
  ~ConfigSandbox() {
    doubles::reset();
    frx::resetConfigurationData();
  }
};

void BM_UpdateConfigurationDataWithoutChange(benchmark::State& state) {
  ConfigSandbox box;
  for (auto _ : state) {
    if (UpdateConfigurationData() != 0) state.SkipWithError("refresh failed");
    ConfigSandbox::answers(0);  // the doubles' call log would grow without end
  }
}
BENCHMARK(BM_UpdateConfigurationDataWithoutChange)->Unit(benchmark::kMicrosecond);

// Each refresh a change: CONFDATA.DAT compared and replaced with fsync.
void BM_UpdateConfigurationDataWithChange(benchmark::State& state) {
  ConfigSandbox box;
  int k = 0;
  for (auto _ : state) {
    ConfigSandbox::answers(++k % 2);
    if (UpdateConfigurationData() != 0) state.SkipWithError("refresh failed");
  }
}
BENCHMARK(BM_UpdateConfigurationDataWithChange)->Unit(benchmark::kMicrosecond);

}  // namespace
