// The legacy command sets' serial line: a receive task, the answer queue and its send task.
#include "LegacySerialLine.h"

#include <ace/Log_Msg.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "HserLine.h"
#include "commIf.h"

namespace {

// Bounds how long an idle task goes without looking at stop: it is the serial read timeout, the
// pause after a failed read and the send task's wait for an answer.
constexpr unsigned kReadTimeoutMs = 100;

// A queue bounded in bytes whose entries are whole messages.
class MessageQueue {
 public:
  explicit MessageQueue(std::size_t capacity) : capacity_(capacity) {}
  // Waits while the queue is full; a message larger than the queue goes alone. False once closed.
  bool post(std::vector<std::uint8_t> m, const std::atomic<bool>* abandon = nullptr) {
    // The wait runs in 100 ms slices because setting abandon notifies nobody; it is polled between
    // slices. With a capacity of 100 and 80 bytes queued, a message of 30 waits until at most 70
    // remain.
    std::unique_lock<std::mutex> lock(m_);
    while (!notFull_.wait_for(lock, std::chrono::milliseconds(100),
                              [&] { return closed_ || bytes_ == 0 || bytes_ + m.size() <= capacity_; })) {
      if (abandon != nullptr && abandon->load()) return false;
    }
    // Closing also satisfies the wait, so this test keeps a message out of a closed queue.
    if (closed_) return false;
    pushLocked(std::move(m));
    return true;
  }
  // Never waits: false (dropped) when full or closed.
  bool tryPost(std::vector<std::uint8_t> m) {
    std::lock_guard<std::mutex> lock(m_);
    // Unlike post, there is no exception for an empty queue, so a message larger than the capacity
    // is always dropped here.
    if (closed_ || bytes_ + m.size() > capacity_) return false;
    pushLocked(std::move(m));
    return true;
  }
  // False means a timeout, or a queue that is both closed and empty. Messages still queued at
  // close can be taken, and once they are gone the call returns at once instead of waiting.
  bool take(std::vector<std::uint8_t>& out, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_);
    if (!notEmpty_.wait_for(lock, timeout, [&] { return closed_ || !q_.empty(); }) || q_.empty()) return false;
    out = std::move(q_.front());
    q_.pop_front();
    // The entry's bytes now belong to out, so its size is the amount to give back.
    bytes_ -= out.size();
    // Waiting posters may need different amounts of room; waking just one could pick a message
    // that still does not fit while a smaller one sleeps on.
    notFull_.notify_all();
    return true;
  }
  // Drops what is queued and frees the room for waiting posters. The posts count and the closed
  // state stay as they are.
  void flush() {
    std::lock_guard<std::mutex> lock(m_);
    q_.clear();
    bytes_ = 0;
    notFull_.notify_all();
  }
  // Final for this queue, since nothing resets closed_; a new line brings new queues. Both
  // conditions are notified so that posters and takers stop waiting at once.
  void close() {
    std::lock_guard<std::mutex> lock(m_);
    closed_ = true;
    notFull_.notify_all();
    notEmpty_.notify_all();
  }
  // Counts accepted messages only; it falls neither on take nor on flush.
  std::uint64_t posts() {
    std::lock_guard<std::mutex> lock(m_);
    return posts_;
  }

 private:
  // The caller holds m_ and has already checked closed_ and the room. The size is added before the
  // move, which empties m.
  void pushLocked(std::vector<std::uint8_t> m) {
    bytes_ += m.size();
    q_.push_back(std::move(m));
    ++posts_;
    notEmpty_.notify_one();
  }
  const std::size_t capacity_;
  std::mutex m_;
  std::condition_variable notFull_, notEmpty_;
  std::deque<std::vector<std::uint8_t>> q_;
  // Sum of the sizes of the entries in q_; each push, take and flush must keep it so, because the
  // capacity checks look at nothing else.
  std::size_t bytes_ = 0;
  std::uint64_t posts_ = 0;
  bool closed_ = false;
};

// One open port with its tasks and queues. Answers go from the server and LegacyAnswerPost to the
// send task; letters go from the receive task to LegacyStreamLetterTake. The tasks hold a raw
// pointer to it, so both must be joined before the last shared_ptr goes.
struct LegacyLine {
  int desc = -1;
  std::atomic<bool> stop{false};
  std::thread receiveTask, sendTask;
  MessageQueue answers{kLegacyAnswerQueueBytes};
  MessageQueue letters{kLegacyLetterQueueBytes};
  std::unique_ptr<legacy::LegacyCommandServer> server;
};

std::mutex gLineLock;
// Held by the users of the queues while they use them; the line is replaced only under gLineLock.
std::shared_ptr<LegacyLine> gLine;

// Separate from gLineLock, so hooks can be registered whether or not a line is open or being
// started.
std::mutex gHooksLock;
legacy::DataStreamHooks gHooks;

// The returned copy keeps the queues alive even if the line is stopped meanwhile; the user then
// finds them closed rather than destroyed.
std::shared_ptr<LegacyLine> currentLine() {
  std::lock_guard<std::mutex> lock(gLineLock);
  return gLine;
}

// A null ready means no waiting. Stop ends the wait too, otherwise joining the receive task could
// hang on a system that never gets ready.
void waitReady(LegacyLine* line, const std::atomic<bool>* ready) {
  while (!line->stop && ready != nullptr && !ready->load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void receiveTask(LegacyLine* line, const std::atomic<bool>* ready) {
  waitReady(line, ready);
  // Lives as long as the task, so what the reader keeps between bytes survives from one read to
  // the next.
  legacy::LineReader reader;
  while (!line->stop) {
    std::uint8_t byte = 0;
    unsigned long got = 0;
    const unsigned long st = commIfRead(line->desc, &byte, 1, &got);
    if (got == 0) {
      // An error may return at once, so the pause keeps a failing port from spinning the loop; a
      // timeout has already used up its time.
      if (st != 0 && st != COMMIF_ERR_TIMEOUT) std::this_thread::sleep_for(std::chrono::milliseconds(kReadTimeoutMs));
      continue;
    }
    if (!reader.forServer(byte)) {
      // tryPost and not post: a stream that does not collect its letters must not hold up
      // reception for the command server.
      if (!line->letters.tryPost({byte})) ACE_DEBUG((LM_DEBUG, "%t Legacy line: stream letter queue full, letter dropped.\n"));
      continue;
    }
    // An exception leaving a std::thread function ends the whole process; caught here, it costs
    // only the handling of this byte.
    try {
      line->server->receive(byte);
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t InstServerPloverTask std::exception: %s\n", e.what()));
    }
  }
}

// Does not wait for ready. It tests stop before each take, so answers still queued at a stop are
// not sent.
void sendTask(LegacyLine* line) {
  std::vector<std::uint8_t> m;
  while (!line->stop) {
    if (!line->answers.take(m, std::chrono::milliseconds(kReadTimeoutMs))) continue;
    // One write per message: nothing else can come between its bytes.
    unsigned long written = 0;
    commIfWrite(line->desc, m.data(), m.size(), &written, nullptr, nullptr);
  }
}

}  // namespace

// Returns 0 when the line runs or already ran, 1 when the port cannot be opened, and the system
// error code when a task cannot be started. The receive task polls ready, so that flag must
// outlive the wait.
unsigned long InstLegacySerialStart(unsigned port, eSerialProtocol_t mode, const std::atomic<bool>* ready,
                                    std::function<bool(const std::string&)> serviceCheck) {
  // Held to the end, so two starts at the same time cannot both open the port.
  std::lock_guard<std::mutex> lock(gLineLock);
  if (gLine) return 0;  // a second start changes nothing
  auto line = std::make_shared<LegacyLine>();
  commIfDevParams_t dev{};
  dev.devType = eSERIAL;
  dev.u.serialParams = HSERPortParams(port, mode, COMMIF_WAIT_FOREVER, false);
  if (commIfOpen(&line->desc, &dev, "q_instPlover") != 0) {
    ACE_ERROR((LM_ERROR, "%t Legacy serial line: port %d cannot be opened.\n", static_cast<int>(port)));
    return 1;
  }
  // The receive task tests stop only between reads, so reads have to return regularly for a stop
  // to get through.
  commIfIoctl(line->desc, COMMIF_SERIAL_SET_TIMEOUT, reinterpret_cast<void*>(static_cast<std::uintptr_t>(kReadTimeoutMs)));
  legacy::LegacyOptions options;
  options.mode = mode;
  options.serviceCheck = std::move(serviceCheck);
  if (!options.serviceCheck) legacy::serviceCheckCredential().init();  // warns once while the default is in use
  // The stream's setters are looked up at each call: the stream may register after the line opens.
  legacy::DataStreamHooks hooks;
  // Copies the hooks under the lock and calls them after releasing it, so a slow hook does not
  // block a registration.
  auto hooked = [] {
    std::lock_guard<std::mutex> l(gHooksLock);
    return gHooks;
  };
  hooks.setMethodChanged = [hooked](int v) { if (auto h = hooked().setMethodChanged) h(v); };
  hooks.setWrenRange = [hooked](int c, int r) { if (auto h = hooked().setWrenRange) h(c, r); };
  // With no hook registered the range reads as 1; the setters then do nothing.
  hooks.getWrenRange = [hooked](int c) { auto h = hooked().getWrenRange; return h ? h(c) : 1; };
  hooks.setWrenDataProtocol = [hooked](int v) { if (auto h = hooked().setWrenDataProtocol) h(v); };
  hooks.setRunTime = [hooked](int c, int t) { if (auto h = hooked().setRunTime) h(c, t); };
  // The server's callback gets a raw pointer because the line owns the server; a shared_ptr there
  // would form a cycle and the line would never be freed.
  LegacyLine* l = line.get();
  // Must exist before the receive task starts, which calls it without a check. The callback's post
  // runs without an abandon flag, so a full answer queue holds the receive task until there is
  // room or the queue is closed.
  line->server = std::make_unique<legacy::LegacyCommandServer>(
      options, hooks, [l](const std::vector<std::uint8_t>& b) { l->answers.post(b); });
  const char* names[] = {"", "task_InstServerPloverTask_Wren", "task_InstServerPloverTask_Finch",
                         "task_InstServerPloverTask_Heron"};
  ACE_DEBUG((LM_DEBUG, "%t Starting %s\n", mode >= eWren && mode <= eHeron ? names[mode] : "legacy line"));
  try {
    line->sendTask = std::thread(sendTask, l);
    line->receiveTask = std::thread(receiveTask, l, ready);
  } catch (const std::system_error& e) {
    // The send task may already be running, and destroying a joinable std::thread terminates the
    // process, so it is stopped and joined first. The receive task starts last and cannot be
    // running here.
    line->stop = true;
    line->answers.close();
    if (line->sendTask.joinable()) line->sendTask.join();
    commIfClose(line->desc);
    return static_cast<unsigned long>(e.code().value());
  }
  // Published only once both tasks run, so a failed start leaves gLine empty and can be tried
  // again.
  gLine = std::move(line);
  return 0;
}

void InstLegacySerialStop() {
  std::shared_ptr<LegacyLine> line;
  {
    std::lock_guard<std::mutex> lock(gLineLock);
    // Takes the line out under the lock but joins outside it; other callers see no line at once
    // and do not wait for the tasks to end.
    line.swap(gLine);
  }
  if (!line) return;
  line->stop = true;
  // Closing must come before the joins: the receive task may be waiting in post for room that the
  // stopping send task no longer makes.
  line->answers.close();
  line->letters.close();
  if (line->receiveTask.joinable()) line->receiveTask.join();
  if (line->sendTask.joinable()) line->sendTask.join();
  // Both tasks have ended by now, so nothing else is using the server or the descriptor when they
  // are shut down.
  line->server->BreakPloverConnection();
  commIfClose(line->desc);
}

bool LegacyStreamLetterTake(std::uint8_t& letter, std::chrono::milliseconds timeout) {
  const std::shared_ptr<LegacyLine> line = currentLine();
  if (!line) {
    // Without a line the timeout is still spent, so a caller that polls in a loop does not spin.
    std::this_thread::sleep_for(timeout);
    return false;
  }
  std::vector<std::uint8_t> m;
  if (!line->letters.take(m, timeout) || m.size() != 1) return false;
  letter = m[0];
  return true;
}

// Waits for room like the server's own answers. False means no line, a closed queue, or abandon
// set while waiting.
bool LegacyAnswerPost(const std::vector<std::uint8_t>& message, const std::atomic<bool>* abandon) {
  const std::shared_ptr<LegacyLine> line = currentLine();
  return line && line->answers.post(message, abandon);
}

void HserQueueFlush() {
  const std::shared_ptr<LegacyLine> line = currentLine();
  if (!line) return;
  line->answers.flush();
  line->letters.flush();
}

// Counted per line: it starts again from 0 with a new line and reads 0 while there is none.
std::uint64_t LegacyAnswerPosts() {
  const std::shared_ptr<LegacyLine> line = currentLine();
  return line ? line->answers.posts() : 0;
}

void InstLegacySetDataStreamHooks(const legacy::DataStreamHooks& hooks) {
  std::lock_guard<std::mutex> lock(gHooksLock);
  gHooks = hooks;
}
