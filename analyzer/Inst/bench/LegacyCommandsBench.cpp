// The legacy command sets: time to a Finch "D" dump and an "L" frame against the in-process
// parameter server, and an answer queued as one message against one message per byte.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <deque>
#include <mutex>
#include <vector>

#include "DataLock.h"
#include "LegacyCommands.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"

namespace {

// Each benchmark builds its own before the timing loop, so connecting stays out of the
// measurement. The callback only adds up the answer bytes in sent. It captures this, so a Rig must
// stay where it was built, and sent is not cleared after the 'K': the length checks rely on that
// command adding nothing.
struct Rig {
  Rig() {
    InitConnectionPool();
    psstandin::reset();
    psstandin::setValue(0, 0, 0, 502, 0, 1);
    psstandin::setValue(0, 0, 0, 503, 0, 1);
    legacy::LegacyOptions o;
    o.mode = eFinch;
    o.serviceCheck = [](const std::string& s) { return s == "0000000000"; };
    legacy::DataStreamHooks h;
    h.getWrenRange = [](int) { return 1; };
    server = std::make_unique<legacy::LegacyCommandServer>(o, h, [this](const std::vector<std::uint8_t>& b) { sent += b.size(); });
    server->receive('K');  // connects and presets
  }
  ~Rig() {
    server->BreakPloverConnection();
    psstandin::reset();
  }
  std::unique_ptr<legacy::LegacyCommandServer> server;
  std::size_t sent = 0;
};

void BM_FinchD(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.server->receive('D');
  // Checked once after the loop, so the comparison costs no measured time: 1000 iterations must
  // have added exactly 54000 bytes.
  if (rig.sent != 54 * static_cast<std::size_t>(state.iterations())) state.SkipWithError("wrong answer length");
}
BENCHMARK(BM_FinchD);

void BM_FrameL(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.server->receive('L');
  if (rig.sent != 20 * static_cast<std::size_t>(state.iterations())) state.SkipWithError("wrong answer length");
}
BENCHMARK(BM_FrameL);

// The model loop: takes the data lock for 200 us every millisecond while it lives.
struct ModelLoop {
  ModelLoop()
      : t([this] {
          while (!stop) {
            {
              DataLockGuard lock;
              const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
              // Spins instead of sleeping, so the lock is held for the 200 us while a core is kept
              // busy.
              while (std::chrono::steady_clock::now() < until) {
              }
            }
            // Sleeps after the guard's scope has ended, so the lock is free meanwhile: 200 us held
            // plus at least 800 us free gives the millisecond.
            std::this_thread::sleep_for(std::chrono::microseconds(800));
          }
        }) {}
  ~ModelLoop() {
    stop = true;
    t.join();
  }
  // Declared before t, because the thread reads it as soon as it starts.
  std::atomic<bool> stop{false};
  std::thread t;
};

void BM_FinchD_WithModelLoop(benchmark::State& state) {
  Rig rig;
  // Declared after rig and so destroyed first: the loop's thread has ended before the connection
  // is broken.
  ModelLoop loop;
  for (auto _ : state) rig.server->receive('D');
  if (rig.sent != 54 * static_cast<std::size_t>(state.iterations())) state.SkipWithError("wrong answer length");
}
// Wall time, because time spent asleep waiting for a lock would not show in the thread's CPU time.
BENCHMARK(BM_FinchD_WithModelLoop)->UseRealTime();

void BM_FrameL_WithModelLoop(benchmark::State& state) {
  Rig rig;
  ModelLoop loop;
  for (auto _ : state) rig.server->receive('L');
  if (rig.sent != 20 * static_cast<std::size_t>(state.iterations())) state.SkipWithError("wrong answer length");
}
BENCHMARK(BM_FrameL_WithModelLoop)->UseRealTime();

// A bounded queue as the line's send side: messages of whole answers or of single bytes.
struct Queue {
  std::mutex m;
  std::deque<std::vector<std::uint8_t>> q;
  void push(std::vector<std::uint8_t> b) {
    std::lock_guard<std::mutex> l(m);
    q.push_back(std::move(b));
  }
  std::size_t drain() {
    std::lock_guard<std::mutex> l(m);
    std::size_t n = 0;
    for (auto& b : q) n += b.size();
    q.clear();
    return n;
  }
};

void BM_AnswerOneMessage(benchmark::State& state) {
  Queue q;
  const std::vector<std::uint8_t> answer(54, 7);
  for (auto _ : state) {
    q.push(answer);
    benchmark::DoNotOptimize(q.drain());
  }
}
BENCHMARK(BM_AnswerOneMessage);

void BM_AnswerPerByte(benchmark::State& state) {
  Queue q;
  const std::vector<std::uint8_t> answer(54, 7);
  for (auto _ : state) {
    // 54 pushes, each with its own lock and one-byte vector, against one push of 54 bytes above;
    // drain returns 54 either way.
    for (std::uint8_t b : answer) q.push({b});
    benchmark::DoNotOptimize(q.drain());
  }
}
BENCHMARK(BM_AnswerPerByte);

}  // namespace
