// One run's line of the results export, taken from the library's objects, built and appended to the
// file: 100 components with seven per-peak categories, the GPA energy block with all 58 columns,
// ambient and status of four channels. Expected under 200 us a line.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "ResultsExport.h"
#include "ResultsExportJson.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The benchmarks load a run into an instrument object from JSON text through PutRun, then time
// exporters that read that object and write files. Each works in its own mkdtemp folder and
// prepares its input before the timed loop. The results line and the batch export share the run
// built by heavyRun, while the spreadsheet run file builds a smaller one of its own. The last two
// are compiled only when their macros are defined. The error port here aborts, so a results line
// that reports an error ends the program and never yields a time.
struct NoErrors : workbench::dataio::ErrorListPort {
  void AddToErrorList(const std::string&, bool) override { std::abort(); }
};

// Joins the repeated parts as JSON text first, then sets them into the outer object. Every part
// after the first brings its own leading comma, so the arrays have no trailing one.
std::string heavyRun() {
  std::string comps, peaks;
  for (int i = 1; i <= 100; ++i) {
    comps += std::string(i > 1 ? "," : "") + R"({"enabled": true, "name": "Component)" + std::to_string(i) +
             R"(", "index": )" + std::to_string(i) + "}";
    // normIndex i points to the component with index i, so each of the 100 peaks has a named
    // component.
    peaks += std::string(i > 1 ? "," : "") + R"({"normIndex": )" + std::to_string(i) +
             R"(, "ret": 12.3456, "area": 123456.789, "height": 9876.5, "unnorm": 1.2345678, "norm": 1.2345,
                 "newRF": 0.000123456, "currentRF": 0.000123457, "field": 1.0012})";
  }
  std::string channels;
  for (int c = 1; c <= 4; ++c)
    channels += std::string(c > 1 ? "," : "") +
                R"({"installed": true, "ambient": 35, "columnTemp": 80.5, "injectorTemp": 90.25, "columnPressure": 150.125})";
  return R"({"categories": [0, 1, 2, 3, 4, 5, 6, 7, 8],
             "sample": {"day": 5, "month": 3, "year": 2024, "counter": 4711, "groupESTD": [1, 2, 3], "groupNorm": [1, 2, 3]},
             "components": [)" + comps + R"(], "appPeaks": [)" + peaks + R"(],
             "energy": {"method": 2, "unitsGpa": 7, "firmware": 4.003024, "values": {"Wobbe": 1363.25, "BTU.Hv_act": 1020.5}},
             "status": {"pressure": 101.325, "temperature": 30, "sampleLine": 60.5},
             "channels": [)" + channels + "]}";
}

void BM_ResultsExportLine(benchmark::State& state) {
  char folder[] = "/tmp/results-export-bench-XXXXXX";
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
  // characters.
  if (::mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "/results.txt";
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  std::string error;
  if (!dataiotest::PutRun(*root, heavyRun(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  NoErrors errors;
  frametest::FakeDateTimeClock clock;
  workbench::dataio::ResultsExport exporter(*root, errors, clock, [] { return workbench::vocabulary::NumberStyle{}; });
  int lines = 0;
  for (auto _ : state) {
    exporter.ExportResultsToFile(path);
    if (++lines == 1000) {  // keep the file small; the append costs the same at any size
      state.PauseTiming();
      ::unlink(path.c_str());
      lines = 0;
      state.ResumeTiming();
    }
  }
  ::unlink(path.c_str());
  ::rmdir(folder);
}
BENCHMARK(BM_ResultsExportLine)->Unit(benchmark::kMicrosecond);

}  // namespace

#ifdef PARAMSTORE_RECORDER
#include "ParamStoreBridge.h"
#include "ParamStoreLibrary.h"
#include "QuillsheetRunFile.h"

namespace {

// The spreadsheet run file of a run with 29 peaks on each of four channels (integration layout),
// saved, and its seven records stored through the recording parameter-store library. Expected
// under 5 ms.
void BM_QuillsheetRunFile(benchmark::State& state) {
  char folder[] = "/tmp/run-file-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  std::string channels;
  // Four channels of 29 peaks give 116 peaks, written with the same leading-comma scheme as in
  // heavyRun.
  for (int c = 1; c <= 4; ++c) {
    std::string peaks;
    for (int p = 1; p <= 29; ++p)
      peaks += std::string(p > 1 ? "," : "") +
               R"({"identified": false, "ret": 12.3456, "area": 123456.789, "height": 987.5, "estd": 1.2345678})";
    channels += std::string(c > 1 ? "," : "") + R"({"installed": true, "peaks": [)" + peaks + "]}";
  }
  std::string error;
  if (!dataiotest::PutRun(*root, R"({"integrationOnly": true, "channels": [)" + channels + "]}", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Sends the run file into the temporary folder, where the cleanup after the loop looks for
  // inst1.txt. The path is given with its closing slash.
  root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(std::string(folder) + "/");
  ParamStoreLibrary recorder(PARAMSTORE_RECORDER);
  // The store takes the recorder and the run file takes the store, so they are declared in this
  // order and destroyed in reverse.
  IParamStore store(root->DConfig(), root->DStatus(), {}, recorder);
  frametest::FakeDateTimeClock clock;
  workbench::dataio::QuillsheetRunFile runFile(*root, store, clock, [] { return workbench::vocabulary::NumberStyle{}; }, {"Lumbrel", 1});
  for (auto _ : state) runFile.ExportRunToQuillsheet();
  ::unlink((std::string(folder) + "/inst1.txt").c_str());
  ::rmdir(folder);
}
BENCHMARK(BM_QuillsheetRunFile)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif

#ifdef BATCH_EXPORT_WINDOW
#include "BatchExportResultsView.h"
#include "OffscreenQtApp.h"

#include "TempRoot.h"

#include <QApplication>
#include <QLabel>
#include <fstream>

namespace {

// Answers every message with OK at once, since nobody is there to close a dialog and a waiting one
// would stop the batch.
struct QuietMessages : workbench::MessagePort {
  workbench::MsgAnswer show(const std::string&, workbench::MsgButtons, workbench::MsgIcon, const std::string&) override {
    return workbench::MsgAnswer::OK;
  }
};
// Drops the errors, unlike NoErrors above, so the batch carries on past an entry that reports one.
struct QuietErrors : workbench::dataio::ErrorListPort {
  void AddToErrorList(const std::string&, bool) override {}
};

// A batch of 1000 files through the batch export with its window shown offscreen and its events
// processed after every entry: stored results files (range 0) or FTP results text files (range 1).
// Expected under 3 s and under 1 s.
void BM_BatchExport(benchmark::State& state) {
  const bool ftp = state.range(0) == 1;
  // The Qt application has to exist before the view, a widget, is built further down.
  frametest::offscreenQtApp();
  char folder[] = "/tmp/batch-export-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string base = folder;
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  std::string error;
  if (!dataiotest::PutRun(*root, heavyRun(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(base + "/");
  std::vector<std::string> entries;
  // The loaded run is exported once as a pattern, and its bytes are copied to every stored results
  // file, which spares 999 further exports.
  const std::string first = base + "/r0.krslt";
  root->DPEKRrslt()->ExportSampleResultsReport(first);
  // Read into memory before the loop, because the loop opens r0.krslt again for writing when the
  // stored kind is measured, and that empties the file first.
  const std::string stored = testsupport::readFile(first);
  for (int i = 0; i < 1000; ++i) {
    const std::string path = base + "/r" + std::to_string(i) + (ftp ? ".txt" : ".krslt");
    // For i = 7 the FTP kind writes r7.txt beginning with "Run 7", while the stored kind writes
    // r7.krslt with the pattern's bytes. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << (ftp ? "Run " + std::to_string(i) + "\r\nMethane   93.1\tmol%\r\n" : stored);
    entries.push_back(path);
  }
  QuietMessages messages;
  QuietErrors errors;
  frametest::FakeDateTimeClock clock;
  workbench::dataio::ResultsExport exporter(*root, errors, clock, [] { return workbench::vocabulary::NumberStyle{}; });
  workbench::dataio::BatchExport batch(*root, exporter, errors, messages);
  // Declared after batch, which it is given, so the view is gone before the batch is destroyed.
  workbench::dataio::BatchExportResultsView view({batch, [] { return std::string("Lumbrel"); }, [base] { return base; }, {}});
  view.show();
  workbench::dataio::BatchExportRunPort progress;
  // Called with a note for the entry. Processing the events here lets the window repaint during
  // the batch, and that work is part of the measured time.
  progress.entryDone = [&view](const std::string& note) {
    view.note()->setText(QString::fromStdString(note));
    QApplication::processEvents();
  };
  for (auto _ : state)
    batch.Start({ftp ? workbench::dataio::BatchKind::FtpResults : workbench::dataio::BatchKind::ResultsFiles, "Batch", "Methane", true},
                entries, progress);
  state.counters["per file us"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // rmdir removes only an empty folder, so the files go first.
  for (const std::string& e : entries) ::unlink(e.c_str());
  ::unlink((base + "/Batch.txt").c_str());
  ::unlink((base + "/Batch.csv").c_str());
  ::rmdir(folder);
}
// One iteration is a whole batch of 1000 files, so each kind is timed over a single pass.
BENCHMARK(BM_BatchExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
#endif
