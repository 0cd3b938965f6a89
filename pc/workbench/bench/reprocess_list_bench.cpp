// A reprocess list of 10,000 entries loaded into the window's list, entry by entry through the
// reader's interface: the reader that indexes the file once against the one that rereads it from
// its start for every entry (quadratic).
#include "FrameTestSupport.h"
#include "ReprocessList.h"
#include "TempRoot.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

constexpr int kEntries = 10000;

struct ListFile {
  ListFile() {
    std::ofstream out(path, std::ios::binary);
    for (int k = 0; k < kEntries; ++k) out << "/var/halvex/instrument/Data/Run_" << (k * 7919) % kEntries << ".kdat\r\n";
  }
  testsupport::TempRoot root;
  std::string path = root.dir() + "/long.klst";
};

void BM_ReprocessListLoadIndexed(benchmark::State& state) {
  ListFile file;
  frametest::RecordingMessages messages;
  for (auto _ : state) {
    workbench::dataio::ReprocessListReader reader;  // a new window: nothing indexed yet
    workbench::dataio::ReprocessEntries list;
    list.Load(file.path, reader, messages);
    if (list.Entries().size() != static_cast<std::size_t>(kEntries)) state.SkipWithError("entries lost");
  }
}
BENCHMARK(BM_ReprocessListLoadIndexed)->Unit(benchmark::kMillisecond);

void BM_ReprocessListLoadRereading(benchmark::State& state) {
  ListFile file;
  frametest::RecordingMessages messages;
  for (auto _ : state) {
    workbench::dataio::ReprocessEntries list;
    list.Load([&](std::int32_t index, std::string& line) {
      return workbench::dataio::OpenReprocessListRereading(file.path, index, line, messages);
    });
    if (list.Entries().size() != static_cast<std::size_t>(kEntries)) state.SkipWithError("entries lost");
  }
}
BENCHMARK(BM_ReprocessListLoadRereading)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
