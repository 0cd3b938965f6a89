// The CAN receive path: the adapter parser, the dispatch into the hardware domain (decoder, filter,
// event, receiver), and four simulated boards end to end over a pseudo-terminal.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "BenchRun.h"
#include "CanAsciiFraming.h"
#include "CanBoardSim.h"
#include "CanBoardSimFrontEnds.h"
#include "CanShell.h"
#include "HDW_CanClasses.h"
#include "HDW_Classes.h"
#include "SerialCANConnection.h"

namespace {
// Atomic because operator new below serves every thread of the process, not just the one being
// measured.
std::atomic<long long> gAllocations{0};
}  // namespace

// Replaces the global allocation function, so allocations made inside libraries through it are
// counted too. The default array form ends up here as well.
void* operator new(std::size_t size) {
  ++gAllocations;
  // malloc may return null for a size of 0, which would look like a lack of memory, so at least
  // one byte is requested.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Memory from malloc must go back through free, so both the plain and the sized form are replaced
// along with operator new.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void quiet(bool, const std::string&) {}

std::string frameText(int id, int seed) {
  CANMessage_t m;
  m.canid = id;
  // The payload depends on the seed: seed 1 gives the bytes 7 to 14. Larger sums wrap at 256, so
  // seed 37 starts at 259 - 256 = 3.
  for (int i = 0; i < 8; ++i) m.msg[i] = static_cast<std::uint8_t>(seed * 7 + i);
  const auto e = can::encodeAsciiFrame(m);
  return std::string(e.begin(), e.end());
}

void BM_AdapterParser(benchmark::State& state) {
  can::setConsoleSink(quiet);
  std::string stream;
  // The text "z\r" after each frame makes the parser also deal with input that is no data frame.
  for (int i = 0; i < 64; ++i) stream += frameText(100 + i % 4, i) + "z\r";
  can::AsciiReceiver r;
  long long frames = 0;
  for (auto _ : state) {
    // Cuts the stream into 26-byte pieces without regard to frame ends, so the receiver has to
    // keep an incomplete frame until the next piece.
    for (std::size_t at = 0; at < stream.size(); at += 26) {
      r.append(stream.data() + at, std::min<std::size_t>(26, stream.size() - at));
      CANMessage_t m;
      int failures = 0;
      while (r.next(m, failures)) ++frames;
    }
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AdapterParser);

// Looks for self events again after each dispatch, so one raised by an action runs before the next
// waiting non-self event.
void drain() {
  for (;;) {
    Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
    if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
    if (e == nullptr) return;
    Escher_DispatchAndFree(e);
  }
}

// Read, decode, filter, post, dispatch: a board's mix of heater (changing), supplies and readings.
void BM_ReceivePath(benchmark::State& state) {
  can::setConsoleSink(quiet);
  UserInitializationCalloutf();
  hdw::registerDomain();
  Escher_RuntimeInit();
  hdw::clearRecords();
  hdw::records().ioc = std::make_unique<HDW_IOC_OBJ>();
  for (int ch = 1; ch <= 4; ++ch) {
    hdw::createChannel(ch, true);
    hdw::createCanMessages(ch);
  }
  // A link that delivers no traffic: a receive call sleeps 20 ms and returns a default message.
  // The measured frames come from the direct dispatch calls below.
  class Idle : public CANConnection {
   public:
    void sendCANMessage(CANMessage_t) override {}
    CANMessage_t MsgRcv() override {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return {};
    }
  };
  cansh::initWith(std::make_unique<Idle>());
  CANSH_SystemStartedUp(true);
  std::string stream;
  for (int i = 0; i < 64; ++i) {
    const int ch = i % 4;
    // Mixes three identifier groups over four channels: i = 3 gives 140 + 3 = 143, i = 4 gives 192
    // + 0 = 192 and i = 5 gives 100 + 1 = 101.
    stream += frameText((i % 3 == 0 ? 140 : i % 3 == 1 ? 192 : 100) + ch, i);
  }
  can::AsciiReceiver r;
  long long frames = 0;
  long long allocationsBefore = 0, allocationsAfter = 0, dispatchAllocations = 0;
  for (auto _ : state) {
    // Taken anew in each pass, so the allocation figure describes the last pass and leaves out
    // first-use allocations of earlier ones.
    allocationsBefore = gAllocations;
    for (std::size_t at = 0; at < stream.size(); at += 26) {
      r.append(stream.data() + at, std::min<std::size_t>(26, stream.size() - at));
      CANMessage_t m;
      int failures = 0;
      while (r.next(m, failures)) {
        const long long before = gAllocations;
        cansh::dispatch(m);
        dispatchAllocations += gAllocations - before;
        ++frames;
      }
    }
    // Dispatching the posted events belongs to the measured time and to the allocations per frame,
    // but not to the dispatch allocations.
    drain();
    allocationsAfter = gAllocations;
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  // One pass holds 64 frames. The next counter instead averages over the frames of all passes.
  state.counters["allocs/frame"] = static_cast<double>(allocationsAfter - allocationsBefore) / 64.0;
  state.counters["dispatch allocs/frame"] = static_cast<double>(dispatchAllocations) / static_cast<double>(frames);
  cansh::destroy();
  hdw::clearCanMessages();
  hdw::clearRecords();
  GiveDataLock();
  Escher_RegisterDomain(HDW_DOMAIN_ID, nullptr);
}
BENCHMARK(BM_ReceivePath);

// Four boards in a run (readings every 10 ms each) and their status, through the adapter line, for 2 s
// (0.2 s in the smoke run).
void BM_FourBoardsEndToEnd(benchmark::State& state) {
  can::setConsoleSink(quiet);
  const double seconds = testsupport::fullOrSmoke(2.0, 0.2);
  for (auto _ : state) {
    // The clock and the adapter refer to the bus, so it is declared first and destroyed last.
    canboardsim::Bus bus({1, 2, 3, 4});
    canboardsim::Clock clock(bus);
    canboardsim::AdapterPty adapter(bus);
    SerialCANConnection c(adapter.devicePath(), nullptr, 500);
    for (int ch = 1; ch <= 4; ++ch) bus.setReadyState(ch, 3);
    // Frames sent before the measured window are subtracted below.
    const std::uint64_t sentBefore = bus.framesSent();
    const auto start = std::chrono::steady_clock::now();
    long long received = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
      if (c.MsgRcv().canid != 0) ++received;
    }
    const std::uint64_t sent = bus.framesSent() - sentBefore;
    // Whatever is still queued towards the line counts as late.
    const auto queued = static_cast<double>(bus.pendingToHost());
    state.counters["sent/s"] = static_cast<double>(sent) / seconds;
    state.counters["received/s"] = static_cast<double>(received) / seconds;
    state.counters["late"] = queued;
    // With 1000 sent, 990 received and 6 still queued, 4 count as lost.
    state.counters["lost"] = static_cast<double>(sent) - static_cast<double>(received) - queued;
  }
}
// One iteration is enough, as the body itself runs for the chosen number of seconds.
BENCHMARK(BM_FourBoardsEndToEnd)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
