// The diagnostics report with a 10 MB "errorlog.txt": the file split into entries, and the whole
// refill of the window's three lists. Expected under 1 s each.
#include "DiagReportEditor.h"
#include "DiagnosticsReport.h"

#include "OffscreenQtApp.h"
#include "TempRoot.h"

#include <QListWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

// The folder path is built from root, so root must stay declared first. The stream closes when the
// constructor ends, so the log is fully written before a benchmark reads it.
struct TenMegabyteLog {
  TenMegabyteLog() {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "errorlog.txt", std::ios::binary);
    const std::string line = "17-12 11:00:00\tChannel 2: baseline drift above limit, run 4711 flagged\r\n";
    // The size is checked before each write, so the file ends on a whole line just past the limit:
    // 72 bytes a line gives 145,636 lines.
    for (std::size_t written = 0; written < 10u * 1024 * 1024; written += line.size()) out << line;
  }
  testsupport::TempRoot root;
  std::string folder = root.dir() + "/Export/";
};

void BM_DiagnosticsRead10MB(benchmark::State& state) {
  TenMegabyteLog log;
  std::size_t entries = 0;
  for (auto _ : state) entries = workbench::results::ReadDiagnosticFile(log.folder, "errorlog.txt").size();
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_DiagnosticsRead10MB)->Unit(benchmark::kMillisecond);

void BM_DiagnosticsWindowFill10MB(benchmark::State& state) {
  frametest::offscreenQtApp();
  TenMegabyteLog log;
  // The callback refers to log, which therefore has to be declared before the window and outlive
  // it.
  workbench::results::DiagReportEditor window([&log] { return log.folder; });
  for (auto _ : state) window.SetResults();
  state.counters["entries"] = window.ErrorLog()->count();
}
BENCHMARK(BM_DiagnosticsWindowFill10MB)->Unit(benchmark::kMillisecond);

}  // namespace
