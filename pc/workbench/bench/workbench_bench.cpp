// The workbench frame: the main window built and loaded up to its first paint (offscreen), and the
// per-instrument settings file read and written on a memory file system (its fsync without a medium).
#include "BenchRun.h"
#include "ChildWindows.h"
#include "FrameTestSupport.h"
#include "InstParamFile.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "OffscreenQtApp.h"
#include "StubWindows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Prefers the memory-backed /dev/shm and falls back to the temporary folder where that is absent.
// The process id keeps parallel runs apart, but both benchmarks of one process get the same path,
// so each removes the folder when it is done.
fs::path memoryFolder() {
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path folder = base / ("workbench-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder / "Config");
  return folder;
}

// Remembers that a paint event came by. It returns false so that the event still reaches the
// window and the painting really happens.
struct PaintSeen : QObject {
  bool painted = false;
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

void BM_MainWindowToFirstPaint(benchmark::State& state) {
  frametest::offscreenQtApp();
  const fs::path folder = memoryFolder();
  frametest::FakeInstrument instrument;
  instrument.appPath = folder.string() + "/";
  instrument.modes.runMode = 3;
  instrument.channels[0] = {true, "Natural gas"};
  frametest::FakeCommands commands;
  frametest::RecordingMessages messages;
  {
    // Saved once before the timing, under the instrument's own path and serial, so the settings
    // file is already there on every pass.
    CFormProperties f;
    f.Height(7875);
    f.Width(12330);
    CKeldaDFiles d;
    CInstSettings s;
    InstParamFile::Save(instrument.appPath, instrument.serial, {f, d, s}, messages);
  }
  for (auto _ : state) {
    // Everything is built anew in each pass, so the time covers construction and, at the end of
    // the scope, destruction as well as loading and painting.
    CAppStatusGUI gui;
    workbench::ChildWindows windows(gui, [](FormKind k) { return std::make_shared<workbench::StubWindow>(k, nullptr); });
    CFormProperties mainForm;
    CKeldaDFiles files;
    CInstSettings settings;
    workbench::MainWindow window(commands);
    workbench::MainFrame frame({instrument, window, commands, messages, gui, windows, mainForm, files, settings});
    // The frame takes the window in its constructor, so the window has to exist first and gets its
    // pointer back to the frame only here.
    window.setFrame(&frame);
    PaintSeen seen;
    // Installed before show(), so the first paint can't slip past unseen.
    window.installEventFilter(&seen);
    frame.Load();
    window.show();
    QElapsedTimer waited;
    // The wait ends at the first paint or after 5000 ms. Events are handled in slices of about 10
    // ms, so the limit is checked regularly even when no paint comes.
    waited.start();
    while (!seen.painted && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!seen.painted) state.SkipWithError("no paint within 5 s");
    window.removeEventFilter(&seen);
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_MainWindowToFirstPaint)->Unit(benchmark::kMillisecond)->Apply(testsupport::onePassWhenSmoke);

void BM_SettingsFileOpenAndSave(benchmark::State& state) {
  const fs::path folder = memoryFolder();
  const std::string app = folder.string() + "/";
  CFormProperties form;
  form.WindowState(2);
  CKeldaDFiles files;
  files.Workspace(app + "last.kwsp");
  CInstSettings settings;
  settings.StartRun().ExportFile("export.txt");
  frametest::RecordingMessages messages;
  // Gives the first Open in the loop a file to read; later passes read what the pass before saved.
  InstParamFile::Save(app, 12345, {form, files, settings}, messages);
  for (auto _ : state) {
    if (!InstParamFile::Open(app, 12345, {form, files, settings}, messages)) state.SkipWithError("not read");
    InstParamFile::Save(app, 12345, {form, files, settings}, messages);
  }
  // A message raised by any Save or Open, the one before the loop included, marks the benchmark as
  // failed and supplies the error text.
  if (!messages.shown.empty()) state.SkipWithError(messages.shown.front().text.c_str());
  fs::remove_all(folder);
}
BENCHMARK(BM_SettingsFileOpenAndSave)->Unit(benchmark::kMicrosecond);

}  // namespace
