// Files at the limit of their kind, loaded the way the workbench loads them: a Tallis text file of
// four channels of 60,000 points, a Nimbra file of 60,000 points (windows that only hold points), and
// reprocess lists of 100,000 entries (short paths, and paths of 260 characters: the largest list
// accepted). Each reports the file's size and the peak resident memory the load added (the kernel's
// peak reset before each load), in MB.
#include "ForeignFormats.h"
#include "FrameTestSupport.h"
#include "PlainChromWindows.h"
#include "ReprocessList.h"
#include "TempRoot.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stol(line.substr(key.size() + 1));
  return -1;
}

double fileMegabytes(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / (1024.0 * 1024.0) : 0;
}

// Runs `load` once per iteration; the counters give the file's size and the most resident memory a
// load added above what the process held before it.
void measureLoads(benchmark::State& state, const std::string& path, const std::function<bool()>& load) {
  long most = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again at the current size
    const long before = statusKb("VmRSS");
    state.ResumeTiming();
    if (!load()) state.SkipWithError("the file at the limit was not loaded whole");
    state.PauseTiming();
    most = std::max(most, statusKb("VmHWM") - before);
    state.ResumeTiming();
  }
  state.counters["file_MB"] = fileMegabytes(path);
  state.counters["peak_added_MB"] = static_cast<double>(most) / 1024.0;
}

struct ForeignFixture {
  testsupport::TempRoot root;
  chromdatatest::PlainWindows windows;
  frametest::RecordingMessages messages;
  workbench::dataio::ForeignFormats formats{{windows, messages, [] { return workbench::vocabulary::NumberStyle{}; }, [] { return std::string("Bench"); },
                                  [] { return std::string("17/12/2026 11:20:44"); }, nullptr, nullptr, nullptr}};
  std::string path(const char* name) const { return root.dir() + "/" + name; }
};

// Points with a sign and up to seven digits, as a detector's signal gives them.
std::int32_t pointValue(std::int32_t k) { return (k * 7919) % 9000000 - 1000000; }

void BM_TallisImportAtTheLimit(benchmark::State& state) {
  ForeignFixture f;
  const std::string file = f.path("limit.asc");
  {
    const std::int32_t n = workbench::dataio::kMaxTextChannelPoints;
    std::ostringstream out;
    out << "Version:\t3\r\nMaxchannels:\t4\r\n";
    for (int k = 3; k <= 11; ++k) out << "Header " << k << ":\tx\r\n";
    out << "Total Data Points:\t" << n << "\t" << n << "\t" << n << "\t" << n << "\tPts.\r\n";
    for (int k = 0; k < 4; ++k) out << "Axis:\tx\r\n";
    for (int c = 0; c < 4; ++c)
      for (std::int32_t k = 0; k < n; ++k) out << ' ' << pointValue(k + c) << " \r\n";
    std::ofstream(file, std::ios::binary) << out.str();
  }
  measureLoads(state, file, [&] {
    return f.formats.ImportTallisAsc(file) == 0 &&
           f.windows.window[3].points.size() == static_cast<std::size_t>(workbench::dataio::kMaxTextChannelPoints);
  });
}
BENCHMARK(BM_TallisImportAtTheLimit)->Unit(benchmark::kMillisecond);

void BM_NimbraImportAtTheLimit(benchmark::State& state) {
  ForeignFixture f;
  const std::string file = f.path("limit.txt");
  {
    std::ostringstream out;
    out.precision(15);
    out << "Time\tValue\r\n";
    for (std::int32_t k = 0; k < workbench::dataio::kMaxTextChannelPoints; ++k) out << k / 6000.0 << '\t' << pointValue(k) << "\r\n";
    std::ofstream(file, std::ios::binary) << out.str();
  }
  measureLoads(state, file, [&] {
    return f.formats.ImportNimbraAsc(file, 1, 1) == 0 &&
           f.windows.window[0].points.size() == static_cast<std::size_t>(workbench::dataio::kMaxTextChannelPoints);
  });
}
BENCHMARK(BM_NimbraImportAtTheLimit)->Unit(benchmark::kMillisecond);

// Argument: the length of each entry's path.
void BM_ReprocessListAtTheLimit(benchmark::State& state) {
  testsupport::TempRoot root;
  const std::string file = root.dir() + "/limit.klst";
  const auto length = static_cast<std::size_t>(state.range(0));
  {
    std::ofstream out(file, std::ios::binary);
    for (std::size_t k = 0; k < workbench::dataio::kMaxReprocessEntries; ++k) {
      std::string entry = "/var/halvex/Data/Run_" + std::to_string((k * 7919) % 1000003);
      entry.resize(length - 5, 'x');
      out << entry << ".kdat\r\n";
    }
  }
  frametest::RecordingMessages messages;
  measureLoads(state, file, [&] {
    workbench::dataio::ReprocessListReader reader;  // a new window: nothing indexed yet
    workbench::dataio::ReprocessEntries list;
    list.Load(file, reader, messages);
    return list.Entries().size() == workbench::dataio::kMaxReprocessEntries;
  });
}
BENCHMARK(BM_ReprocessListAtTheLimit)->Arg(40)->Arg(260)->Unit(benchmark::kMillisecond);

}  // namespace
