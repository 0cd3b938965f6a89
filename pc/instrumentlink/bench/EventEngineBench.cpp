// The event engine: one event through the tick on a manual loop (the dispatch's own cost, a no-op
// dispatcher; the table's marker events; instrument commands and whole runs through the table on the
// scripted library), 120000 samples drained from the scripted library through ReadDataStream into a
// counting sink, one status upload against AnalyzerCore on the simulated IO controller, and (where Qt
// is there) AddEvent to EventStarting with the engine's timer on Qt's loop.
#include <dlfcn.h>
#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchRun.h"
#include "BenchSession.h"
#include "EventControl.h"
#include "EventDispatch.h"
#include "EventHandler.h"
#include "EventLoop.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "KeldaData.h"
#include "MainServer.h"

#include <algorithm>
#include <random>
#include <vector>

#ifdef IL_QT_LOOP
#include "QtEventLoop.h"

#include <QCoreApplication>
#include <QTimer>
#endif

namespace {

using namespace std::chrono_literals;

// One session is built on first use and shared by the benchmarks in this program that call this
// function, so run mode, channel settings and bindings left by one are what the next starts from.
linkbench::Session& session() {
  static linkbench::Session s;
  return s;
}

// Writes 0 into the event's data and returns true without touching the instrument, so what is
// timed is the engine's own path to the dispatcher and back.
struct NoAction : EventDispatcher {
  bool DispatchEvent(CEvent& event, std::int32_t) override {
    event.Data(std::int32_t{0});
    return true;
  }
  std::string GetEventText(const CEvent&) const override { return "Event"; }
};

void BM_DispatchOnManualTick(benchmark::State& state) {
  auto& instrument = *session().instrument;
  pcport::ManualEventLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  // The engine reads its time from the manual loop, so time moves only by the advance calls below.
  // The lambda holds the local loop by reference, which is why the clock is cleared before
  // returning.
  EventControl::SetClock([&] { return loop.now(); });
  EventControl::SetDispatcher(std::make_shared<NoAction>());
  instrument->DAppStatus()->RunMode(armOffLine);
  const auto front = instrument->IEventControl();
  front->Startup(instrument);
  for (auto _ : state) {
    // An event is queued first and then made due: advancing by 100 ms, the length of one tick,
    // lets processPendingEvents take it in the same iteration.
    front->AddEvent(6, 2, EventData{});
    loop.advance(100ms);
    loop.processPendingEvents();
  }
  // The engine is stopped while its loop, clock and dispatcher are still in place. These are then
  // cleared because they are set globally and would otherwise point at locals of this function.
  front->Shutdown();
  EventControl::SetDispatcher(nullptr);
  EventControl::SetClock(nullptr);
  pcport::EventLoop::setCurrent(nullptr);
}
BENCHMARK(BM_DispatchOnManualTick);

// Events through the table the engine installs, one per tick on a manual loop, from `ids` in turn;
// items are events.
template <class Prepare>
void dispatchTableEvents(benchmark::State& state, const std::vector<std::int32_t>& ids, Prepare prepare) {
  auto& instrument = *session().instrument;
  pcport::ManualEventLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  EventControl::SetClock([&] { return loop.now(); });
  EventControl::SetDispatcher(std::make_shared<EventHandler::EventTable>());
  instrument->DAppStatus()->RunMode(armOffLine);
  const auto front = instrument->IEventControl();
  front->Startup(instrument);
  // Prepare runs after Startup and before the first event. When it returns false no event is
  // queued, but the teardown below still runs, so callers need not undo the engine's setup.
  if (!prepare(instrument)) {
    state.SkipWithError("the session could not be prepared");
  } else {
    std::size_t next = 0;
    for (auto _ : state) {
      front->AddEvent(ids[next], 2, std::int32_t{1});
      // Walks the ids in a ring: with five ids, next goes 0, 1, 2, 3, 4 and back to 0. The list
      // must not be empty, or the remainder would divide by zero.
      next = (next + 1) % ids.size();
      loop.advance(100ms);
      loop.processPendingEvents();
    }
    state.SetItemsProcessed(state.iterations());
  }
  front->Shutdown();
  EventControl::SetDispatcher(nullptr);
  EventControl::SetClock(nullptr);
  pcport::EventLoop::setCurrent(nullptr);
}

// The events that only raise their markers for the client.
void BM_TableMarkerEvents(benchmark::State& state) {
  // The connected flag is only set in the status here; no connection is made for these events.
  dispatchTableEvents(state, {15, 27, 37, 43, 44}, [](const ComRef<IInstrument>& instrument) {
    instrument->DAppStatus()->GCConnected(true);
    return true;
  });
}
BENCHMARK(BM_TableMarkerEvents);

// Instrument commands through the modules to the scripted library: calibrations on two used
// channels, reset, relays, error log, timed relays.
void BM_TableCommandEventsOnFake(benchmark::State& state) {
#ifdef FAKE_CLIENT
  dispatchTableEvents(state, {21, 23, 26, 69, 47}, [](const ComRef<IInstrument>& instrument) {
    // Returning false makes dispatchTableEvents skip the measurement and go straight to its
    // teardown.
    if (!linkbench::storeModeOn(session(), FAKE_CLIENT)) return false;
    const auto config = instrument->DConfig();
    for (int c = 1; c <= 4; ++c) {
      // Channels 1 and 2 become installed, 3 and 4 not. All four are written because the session
      // is shared and may hold another benchmark's layout.
      config->Channel(c)->ChanInstalled(c <= 2);
      config->Channel(c)->ChanDisabled(false);
    }
    instrument->DAppStatus()->GCConnected(true);
    return true;
  });
  // The library is let go only after the helper has shut the engine down, since dispatched events
  // call into it.
  ClientLibrary::Unbind();
#else
  state.SkipWithError("the scripted library is not built");
#endif
}
// The scripted library records every call: a bounded run.
BENCHMARK(BM_TableCommandEventsOnFake)->Iterations(testsupport::fullOrSmoke(20000, 200));

// Counts completions rather than iterations, because one run in the run cycle takes several
// events.
struct CompletedCounter : IEventControlEvents {
  std::int64_t completed = 0;
  void EventCompleted(std::int32_t, std::int32_t, const EventData&) override { ++completed; }
};

// Whole runs through the installed table on the scripted library: once connected, each iteration is
// a single run (3 with 10) of 3 s of samples on channels 1 and 2, read in turns to its stored end,
// with the status poll every second; items are the events dispatched. The run cycle's long actions
// must be linked in, else the run never ends and the benchmark says so.
void BM_TableRunCycleOnFake(benchmark::State& state) {
#ifdef FAKE_CLIENT
  using UL = unsigned long;
  session().use(FAKE_CLIENT);
  // Opening a library that is already loaded gives a handle to the same instance, so the functions
  // looked up here script the copy that the client calls reach.
  void* lib = ::dlopen(FAKE_CLIENT, RTLD_NOW | RTLD_LOCAL);
  auto reset = reinterpret_cast<void (*)()>(::dlsym(lib, "FakeClient_Reset"));
  auto setValue = reinterpret_cast<void (*)(UL, UL, UL, UL, double, long, UL)>(::dlsym(lib, "FakeClient_SetValue"));
  auto queue = reinterpret_cast<void (*)(UL, const UL*, const int*, UL)>(::dlsym(lib, "FakeClient_QueueSample"));
  auto setClock = reinterpret_cast<void (*)(UL)>(::dlsym(lib, "FakeClient_SetClock"));
  // The reset has to come before the setValue calls, which describe the instrument this benchmark
  // connects to.
  reset();
  // The serial number is used for the library's answer, the paths, the configuration and the file
  // name. The start-up command line spells it out again as /I12345, so both must change together.
  constexpr long kSerial = 12345;
  setValue(0, 0, 0, 601, 0, kSerial, 0);
  setValue(0, 0, 0, 502, 0, 1, 0);
  setValue(0, 0, 0, 503, 0, 1, 0);
  setValue(0, 1, 0, 204, 0, 3, 0);
  setValue(0, 2, 0, 204, 0, 2, 0);

  const std::string folder = session().root.path("/work/runcycle");
  ::mkdir(folder.c_str(), 0700);
  ::mkdir((folder + "/Config").c_str(), 0700);
  // Works on an instrument of its own, not the session's, because it stores a configuration and
  // then starts up from it.
  const auto instrument = createObject<IInstrument>();
  instrument->IKeldaData()->DKeldaDFilePaths()->SetAppDirNames(folder, kSerial);
  instrument->DConfig()->InstrInfo()->InstSerialNumber(kSerial);
  std::string file = std::to_string(kSerial) + ".cfg";
  // Stored before Startup, so that the command line's instrument number finds its file, 12345.cfg,
  // in the folder.
  instrument->IKeldaData()->StoreConfiguredInstrument(file);
  if (!instrument->Startup("/I12345 /Mcontrol", folder)) {
    state.SkipWithError("start-up failed");
    return;
  }
  const auto app = instrument->DAppStatus();
  app->ClientReadyToReceive(true);
  instrument->DMethEnh()->ChromPreFix("RUN");
  instrument->DMethEnh()->ChromFilesToHold(100);
  instrument->DMethEnh()->UseRealTime(false);
  // The handler's state is kept outside the instrument, so a new instrument alone would not clear
  // what earlier benchmarks left there.
  EventHandler::ResetState();
  EventHandler::ResetDataStreamState();

  pcport::ManualEventLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  EventControl::SetClock([&] { return loop.now(); });
  EventControl::SetDispatcher(std::make_shared<EventHandler::EventTable>());
  const auto front = instrument->IEventControl();
  const auto counter = std::make_shared<CompletedCounter>();
  front->Events().advise(counter);
  front->UpdateIntervalInstrStat(1);
  front->Startup(instrument);
  // Moves time in 100 ms steps, so ticks(6s) makes 60 of them. In each step the library's clock is
  // set before the events are processed, so the engine and the samples agree on the time.
  const auto ticks = [&](std::chrono::milliseconds by) {
    for (auto left = by; left > 0ms; left -= 100ms) {
      loop.advance(100ms);
      setClock(static_cast<UL>(loop.now().count()));
      loop.processPendingEvents();
    }
  };
  front->AddEvent(1, 2, std::int32_t{0});
  ticks(100ms);
  // Event 1 must have connected within the single tick above; without a connection no run is
  // tried.
  if (!app->GCConnected()) {
    state.SkipWithError("no connection (are the run cycle's long actions linked?)");
  } else {
    const int valid[4] = {1, 1, 1, 1};
    // Drops the connect event from the count, so the items cover the runs alone.
    counter->completed = 0;
    for (auto _ : state) {
      // Cleared before each run, so finding it set afterwards shows that this run, not the one
      // before, reached its stored end.
      app->RequestStoreChrom(false);
      front->AddEvent(3, 2, std::int32_t{10});
      // The first sample is due 300 ms from now and the others follow 10 ms apart. Sample 299 is
      // due at 300 + 2990 = 3290 ms, which leaves about 2.7 s of the 6 s below for ending and
      // storing the run.
      const UL from = static_cast<UL>((loop.now() + 300ms).count());
      for (UL s = 0; s < 300; ++s) {
        const UL data[4] = {s, s + 1, s + 2, s + 3};
        queue(from + s * 10, data, valid, s);
      }
      ticks(6s);
      if (!app->RequestStoreChrom()) {
        state.SkipWithError("the run did not reach its stored end");
        break;
      }
    }
    state.SetItemsProcessed(counter->completed);
  }
  front->Shutdown();
  EventControl::SetDispatcher(nullptr);
  EventControl::SetClock(nullptr);
  // The status poll was turned on for this benchmark only; these settings are static and would
  // otherwise carry over to later ones.
  EventControl::SetStatusEventsEnabled(false);
  EventControl::SetStatusInterval(0);
  pcport::EventLoop::setCurrent(nullptr);
  EventHandler::ResetState();
  ClientLibrary::Unbind();
#else
  state.SkipWithError("the scripted library is not built");
#endif
}
// At 6 s of simulated time for each run, 100 iterations step through 600 s, or 6000 ticks.
BENCHMARK(BM_TableRunCycleOnFake)->Unit(benchmark::kMillisecond)->Iterations(testsupport::fullOrSmoke(100, 2));

struct CountingSink : IEventControlEvents {
  std::int64_t points = 0;
  void AddChromDataPoint(std::int32_t, std::int32_t count, const std::array<std::int32_t, 1000>&) override {
    // A call delivers a block of points, so the sum takes its count and not the number of calls.
    points += count;
  }
};

void BM_ReadDataStream120000(benchmark::State& state) {
#ifdef FAKE_CLIENT
  auto& instrument = *session().instrument;
  session().use(FAKE_CLIENT);
  void* lib = ::dlopen(FAKE_CLIENT, RTLD_NOW | RTLD_LOCAL);
  using Queue = void (*)(unsigned long, const unsigned long*, const int*, unsigned long);
  auto queue = reinterpret_cast<Queue>(::dlsym(lib, "FakeClient_QueueSample"));
  auto reset = reinterpret_cast<void (*)()>(::dlsym(lib, "FakeClient_Reset"));
  reset();
  std::string name = "LKDLL", password;
  ClientLibrary::DataStreamHandle() = 0;
  // Connected directly because no engine is started here; the benchmark calls ReadDataStream
  // itself.
  ClientLibrary::DataStreamConnect(name, password, ClientLibrary::DataStreamHandle());
  const auto config = instrument->DConfig();
  for (int c = 1; c <= 4; ++c) {
    config->Channel(c)->ChanInstalled(true);
    config->Channel(c)->ChanDisabled(false);
    instrument->DMethod()->Channel(c)->Runtime(1200);
  }
  const auto app = instrument->DAppStatus();
  app->LongestChanRunTime(1200);
  app->MonitorRun(false);
  const auto sink = std::make_shared<CountingSink>();
  instrument->IEventControl()->Events().advise(sink);
  auto event = createObject<CEvent>();
  // This event does not come from the queue, so the front that the sink is advised on is attached
  // by hand.
  event->CallingRef(instrument->IEventControl());
  const unsigned long samples = testsupport::fullOrSmoke(120000ul, 2000ul);
  const unsigned long data[4] = {1, 2, 3, 4};
  const int valid[4] = {1, 1, 1, 1};
  std::int64_t total = 0;
  for (auto _ : state) {
    // Filling the queue is left out of the time. The stream state and both run flags are put back,
    // so each pass reads its samples as a new run.
    state.PauseTiming();
    EventHandler::ResetDataStreamState();
    app->FirstRunDataDetected(false);
    app->EndOfRunDected(false);
    // Time 0 makes all samples due at once, so the drain does not depend on the library's clock.
    for (unsigned long s = 0; s < samples; ++s) queue(0, data, valid, s);
    state.ResumeTiming();
    // Any result of 0 or less ends the drain, be it an empty queue or an error.
    while (EventHandler::ReadDataStream(*event) > 0) {
    }
    total += static_cast<std::int64_t>(samples);
  }
  state.SetItemsProcessed(total);
  // A plain total over all iterations, so it grows with their number; items, in contrast, count
  // queued samples.
  state.counters["points"] = static_cast<double>(sink->points);
  ClientLibrary::Unbind();
#else
  state.SkipWithError("the scripted library is not built");
#endif
}
BENCHMARK(BM_ReadDataStream120000)->Unit(benchmark::kMillisecond)->Apply(testsupport::onePassWhenSmoke);

void BM_StatusUploadOnAnalyzerCore(benchmark::State& state) {
  // Declared first and so destroyed last: AnalyzerCore is still there when Disconnect is called.
  linkbench::Core core;
  if (!core.launch(session(), {"--fitted", "3"})) {
    state.SkipWithError("AnalyzerCore did not start");
    return;
  }
  bool keepRunning = true;
  (*session().instrument)->DAppStatus()->RunMode(armReadOnly);
  if (EventHandler::Connect(1, keepRunning) != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  for (auto _ : state) {
    if (EventHandler::UploadStatus() != 0) {
      state.SkipWithError("upload failed");
      break;
    }
  }
  EventHandler::Disconnect();
}
// Real time is reported because the upload waits for AnalyzerCore's answers, which this thread's
// CPU time would leave out.
BENCHMARK(BM_StatusUploadOnAnalyzerCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(testsupport::onePassWhenSmoke);

#ifdef IL_QT_LOOP
// Raises EventStarting as the dispatcher does, and nothing else.
struct StartOnly : NoAction {
  bool DispatchEvent(CEvent& event, std::int32_t priority) override {
    EventHandler::RaiseEventStarting(event, GetEventText(event));
    return NoAction::DispatchEvent(event, priority);
  }
};

// Takes the time before asking the loop to quit, so leaving the loop is not measured. Exit code 0
// tells this end apart from the deadline's 1.
struct StartQuits : IEventControlEvents {
  std::chrono::steady_clock::time_point started;
  void EventStarting(std::int32_t, const std::string&) override {
    started = std::chrono::steady_clock::now();
    QCoreApplication::exit(0);
  }
};

// An idle engine on Qt's loop: each event is queued at a random point of the timer's period, as a
// user's request comes; the time to its EventStarting, with p50 and p99 over the run.
void BM_AddEventToStartOnQtLoop(benchmark::State& state) {
  // QCoreApplication keeps references to argc and argv, so they must live as long as it does. All
  // are static because the application object must be the only one and this function may be called
  // again.
  static int argc = 1;
  static char name[] = "EventEngineBench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  auto& instrument = *session().instrument;
  QtEventLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  // No clock is set here, unlike on the manual loop, since the engine's real timer is what is
  // measured.
  EventControl::SetDispatcher(std::make_shared<StartOnly>());
  instrument->DAppStatus()->RunMode(armOffLine);
  const auto front = instrument->IEventControl();
  const auto watch = std::make_shared<StartQuits>();
  front->Events().advise(watch);
  front->Startup(instrument);
  // The fixed seed gives the same sequence of delays, 0 to 99 ms, each time the function is
  // called.
  std::mt19937 random(7);
  std::vector<double> latencies;
  for (auto _ : state) {
    std::chrono::steady_clock::time_point queued;
    QTimer::singleShot(std::chrono::milliseconds(random() % 100), [&] {
      // Taken before AddEvent, so the cost of queueing is part of the latency while the random
      // delay is not.
      queued = std::chrono::steady_clock::now();
      front->AddEvent(6, 2, EventData{});
    });
    // Keeps exec from waiting forever if no event starts. It is local to the iteration, so a
    // deadline that was not needed is gone before the next exec.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    deadline.start(2s);
    if (app.exec() != 0) {
      state.SkipWithError("no EventStarting within 2 s");
      break;
    }
    const double ms = std::chrono::duration<double, std::milli>(watch->started - queued).count();
    latencies.push_back(ms);
    // SetIterationTime takes seconds, hence the division; a latency of 50 ms is passed as 0.05.
    state.SetIterationTime(ms / 1000.0);
  }
  if (!latencies.empty()) {
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    // With 200 latencies p50 is the sorted element 100 and p99 is element 198; with 2 both are
    // element 1.
    state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  }
  front->Shutdown();
  EventControl::SetDispatcher(nullptr);
  pcport::EventLoop::setCurrent(nullptr);
}
BENCHMARK(BM_AddEventToStartOnQtLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
  b->Iterations(testsupport::smokeRun() ? 2 : 200);
});
#endif

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
