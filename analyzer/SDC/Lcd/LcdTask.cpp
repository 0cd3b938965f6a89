// The LCD task: every refresh time, and at once when asked, it fills the four lines under the data
// lock and then, with the lock given back, writes the lines that changed and any pending contrast or
// back-light command to the panel. A panel that stalls the line stalls only this task.
#include <ace/Log_Msg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "DataLock.h"
#include "HrpcDevice.h"
#include "IpParams.h"
#include "LUI_Bridge.h"
#include "LcdState.h"
#include "ModelTimers.h"

namespace lcd {

namespace {

// Drives the panel from one thread. LCDInit loads the labels, opens the session and starts run,
// which sends pending commands and calls refreshPass when a refresh is requested or due. Other
// threads leave their requests in state() under its mutex and then notify. Where both locks are
// needed, the data lock is taken before that mutex. LCDStop joins the thread before it destroys
// the session.
constexpr std::uint64_t kMinIntervalMs = 1000;  // a shorter refresh time runs at this pace
constexpr auto kClockPoll = std::chrono::milliseconds(20);

// `thread` and `session` have no lock, so LCDInit and LCDStop must not run at the same time.
struct Task {
  std::thread thread;
  HRPC session = nullptr;
  std::atomic<bool> running{false};
};
// Never destroyed: the task may still run while the program exits.
Task& task() {
  static Task* t = new Task;
  return *t;
}

void blank(std::array<char, lcdwire::kLineWidth + 1>& line) {
  std::memset(line.data(), ' ', lcdwire::kLineWidth);
  line[lcdwire::kLineWidth] = '\0';
}

void send(HRPC session, const std::string& message) {
  const unsigned long status = HRPCWriteLCDLine(session, message.data(), message.size());
  if (status != 0) ACE_ERROR((LM_ERROR, "%t HRPCWriteLCDLine failed. error 0x%x.\n", static_cast<unsigned>(status)));
}

// Settings read under the data lock.
std::uint64_t intervalMs() {
  DataLockGuard lock;
  const long long seconds = LUI_BRIDGE_ReadRefreshTime();
  // A refresh time of 5 gives 5000 ms; 0 or a negative one gives the 1000 ms minimum.
  return std::max<std::uint64_t>(kMinIntervalMs, static_cast<std::uint64_t>(std::max(0LL, seconds)) * 1000);
}

void run(HRPC session) {
  State& s = state();
  LineScheme scheme;
  Lines shown{};
  Lines sent{};
  bool first = true;
  {
    DataLockGuard lock;
    SetLCDContrast(LUI_BRIDGE_ReadContrast());
    SetLCDbackLight(LUI_BRIDGE_ReadBacklight());
  }
  std::uint64_t due = TIM_current_clock();
  for (;;) {
    int contrast = -1;
    int backLight = -1;
    bool refresh = false;
    {
      std::unique_lock<std::mutex> lock(s.mutex);
      // The model clock may be a test's; it is polled, a request wakes the task at once.
      s.wake.wait_for(lock, kClockPoll, [&] {
        return s.stop || s.refreshRequested || s.pendingContrast >= 0 || s.pendingBackLight >= 0;
      });
      if (s.stop) return;
      // Swapping with -1 takes the command and clears it in one step; contrast 40 followed by 60
      // before the task wakes sends only 60.
      std::swap(contrast, s.pendingContrast);
      std::swap(backLight, s.pendingBackLight);
      refresh = s.refreshRequested || TIM_current_clock() >= due;
      // Cleared before the pass, so a request that arrives during it brings another pass.
      s.refreshRequested = false;
    }
    if (contrast >= 0) send(session, lcdwire::encodeCommand(lcdwire::kCodeContrast, contrast));
    if (backLight >= 0) send(session, lcdwire::encodeCommand(lcdwire::kCodeBackLight, backLight));
    if (!refresh) continue;
    refreshPass(scheme, shown);
    // Counted from the end of the pass, so a requested refresh also restarts the interval: a pass
    // ending at 10000 with 5 s set makes the next due at 15000.
    due = TIM_current_clock() + intervalMs();
    for (std::size_t k = 0; k < lcdwire::kLines; ++k) {
      // `sent` says nothing about the panel before the first pass, so that pass writes all four
      // lines.
      if (!first && std::strcmp(shown[k].data(), sent[k].data()) == 0) continue;
      send(session, lcdwire::encodeLine(k, shown[k].data()));
      sent[k] = shown[k];
    }
    first = false;
  }
}

}  // namespace

void refreshPass(LineScheme& scheme, Lines& out) {
  // Held to the end, so the rows and their values are read under a single hold of the lock.
  DataLockGuard lock;
  std::array<Row, kRows> rows;
  for (int r = 1; r <= kRows; ++r) {
    Row& row = rows[static_cast<std::size_t>(r - 1)];
    row.paramID = LUI_BRIDGE_ReadParamID(r);
    row.channel = LUI_BRIDGE_ReadChannelNr(r);
    row.peakNr = LUI_BRIDGE_ReadPeakNr(r);
    row.line = LUI_BRIDGE_ReadItemLineParam(r);
    row.valueType = LUI_BRIDGE_ReadValueType(r);
  }
  const auto chosen = scheme.step(rows, LUI_BRIDGE_ReadTotalRecords());
  for (std::size_t k = 0; k < lcdwire::kLines; ++k) {
    if (chosen[k] == 0) {
      std::lock_guard<std::mutex> guard(state().mutex);
      blank(state().lines[k]);
      continue;
    }
    const Row& row = rows[static_cast<std::size_t>(chosen[k] - 1)];
    const double value = LUI_BRIDGE_GetParamVal(row.channel, row.paramID, row.peakNr);
    // LoadLCDBuffer locks the state mutex itself, so it must not be held here. A value type other
    // than 0 or 1 is refused and the line keeps its earlier text.
    LoadLCDBuffer(static_cast<unsigned long>(row.channel), value, static_cast<unsigned long>(row.paramID),
                  static_cast<unsigned long>(row.peakNr), static_cast<unsigned long>(row.valueType), k);
  }
  std::lock_guard<std::mutex> guard(state().mutex);
  out = state().lines;
}

void LCDStop() {
  Task& t = task();
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().stop = true;
  }
  state().wake.notify_all();
  // The task checks `stop` only after its wait, so the join lasts until a pass or write in
  // progress ends. The caller must not hold the data lock, which the task may be waiting for.
  if (t.thread.joinable()) t.thread.join();
  if (t.session != nullptr) HRPCDestruct(t.session);
  t.session = nullptr;
  t.running = false;
  std::lock_guard<std::mutex> lock(state().mutex);
  state().stop = false;
  state().refreshRequested = false;
}

bool LCDRunning() { return task().running.load(); }

}  // namespace lcd

void LCDInit() {
  using namespace lcd;
  Task& t = task();
  const unsigned port = IpParamsLCDComPortGet();
  if (port == 0 || t.running) return;
  Labels labels;
  if (!labels.load(labelFilePath())) {
    ACE_DEBUG((LM_INFO, "%t LCDInit: no label file %s, numbers shown\n", labelFilePath().c_str()));
  }
  // Done before the thread starts, so the first pass has the labels; after a failed load the empty
  // set makes LoadLCDBuffer show parameter numbers.
  useLabels(labels);
  t.session = HRPCSerialConstruct(HRPC_CONN_LCD, port, kBaud, 5, false, COMMIF_WAIT_FOREVER, false, 100, 100);
  if (t.session == nullptr) {
    ACE_ERROR((LM_ERROR, "%t LCDInit: LCD port %d cannot be opened\n", static_cast<int>(port)));
    return;
  }
  t.running = true;
  t.thread = std::thread(run, t.session);
}

void TriggerRefreshDisplay() {
  using namespace lcd;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Several requests made before the task wakes merge into one pass.
    state().refreshRequested = true;
  }
  state().wake.notify_all();
}
