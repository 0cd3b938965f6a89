// The launcher's view of a busy workbench: the longest gap between two beats of the one-second
// heartbeat (each sets "<serial>_started") while a full application upload runs on the GUI thread, as
// a dispatched event runs it, with the fake client library taking 20 ms for each list. The
// launcher shows a workbench whose event stays unset for 2 s as ended.
#include "AppSettingsTestSupport.h"
#include "AppSettingsTransfer.h"
#include "BenchRun.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "HeartbeatThread.h"
#include "IInstrument.h"
#include "OffscreenQtApp.h"
#include "QtEventLoop.h"
#include "SettingsStore.h"
#include "TempRoot.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int heartbeatListCalls = 0;

// 20 ms a list; the smoke run only checks that the measurement runs.
void heartbeatListDelay(void*) {
  ++heartbeatListCalls;
  std::this_thread::sleep_for(std::chrono::milliseconds(testsupport::fullOrSmoke(20, 0)));
}

// The instrument's application filled in the fake client library (store mode: the upload reads back what
// the download sent), then every list call delayed.
struct HeartbeatSession {
  testsupport::TempRoot root;
  ComRef<IInstrument>* instrument = nullptr;
  bool ready = false;
  HeartbeatSession() {
    root.prepare("/var/halvex/trace.txt");
    root.prepare("/work/x");
    ::setenv("XDG_CONFIG_HOME", (root.dir() + "/config").c_str(), 1);
    if (::chdir(root.path("/work").c_str()) != 0) return;
    // Kept to the end of the process: its modules are per thread and go first at exit.
    instrument = new ComRef<IInstrument>(createObject<IInstrument>());
    ClientLibrary::Unbind();
    pcport::SettingsStore(pcport::SettingsStore::Scope::User).write("Link", "ClientLibrary", FAKE_CLIENT);
    void* lib = ::dlopen(FAKE_CLIENT, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return;
    auto store = reinterpret_cast<void (*)(int)>(::dlsym(lib, "FakeClient_SetStoreMode"));
    auto onEnter = reinterpret_cast<void (*)(const char*, void (*)(void*), void*)>(::dlsym(lib, "FakeClient_OnEnter"));
    if (store == nullptr || onEnter == nullptr) return;
    (*instrument)->DConfig()->InstrInfo()->MPUFirmware(5.0);
    if (GC::MakeConnection(0) != 0) return;
    store(1);
    apptest::configureFull(*(*instrument)->DConfig());
    apptest::fillDense(*(*instrument)->DAppl(), 7);
    if (AnyApp::DownloadApplication() != 0) return;
    onEnter("ReadParamList", heartbeatListDelay, nullptr);
    onEnter("WriteParamList", heartbeatListDelay, nullptr);
    ready = true;
  }
};

void BM_HeartbeatGapDuringApplicationUpload(benchmark::State& state) {
  frametest::offscreenQtApp();
  static HeartbeatSession session;
  if (!session.ready) return state.SkipWithError("fake client library not reached or download failed");
  static QtEventLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  double longestGap = 0, upload = 0;
  int lists = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    std::mutex ticksLock;
    std::vector<qint64> ticks{0};
    // The smoke run ticks faster so that it stays short. The program's beat: its own thread beside
    // the window's timer, which the upload holds.
    const int interval = testsupport::fullOrSmoke(1000, 100);
    workbench::HeartbeatThread heartbeat(
        [&] {
          std::lock_guard<std::mutex> guard(ticksLock);
          ticks.push_back(clock.elapsed());
        },
        std::chrono::milliseconds(interval));
    heartbeat.Enable(true);
    std::int32_t status = 0;
    heartbeatListCalls = 0;
    qint64 started = 0, ended = 0;
    QEventLoop run;
    QTimer::singleShot(interval * 3 / 10, [&] {
      started = clock.elapsed();
      status = AnyApp::UploadApplication();
      ended = clock.elapsed();
      // One more tick after the upload closes the gap it made.
      QTimer::singleShot(interval * 11 / 10, &run, &QEventLoop::quit);
    });
    run.exec();
    heartbeat.Enable(false);
    if (status != 0) {
      state.SkipWithError("upload failed");
      break;
    }
    qint64 gap = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) gap = std::max(gap, ticks[i] - ticks[i - 1]);
    state.SetIterationTime(static_cast<double>(gap) / 1000.0);
    longestGap = std::max(longestGap, static_cast<double>(gap));
    upload = static_cast<double>(ended - started);
    lists = heartbeatListCalls;
  }
  pcport::EventLoop::setCurrent(nullptr);
  state.counters["longest_gap_ms"] = longestGap;
  state.counters["upload_ms"] = upload;
  state.counters["lists"] = lists;
}
BENCHMARK(BM_HeartbeatGapDuringApplicationUpload)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(testsupport::fullOrSmoke(3, 1));

}  // namespace
