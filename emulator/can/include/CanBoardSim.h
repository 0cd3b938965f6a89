#pragma once
// Simulated CAN channel boards 1-4: each answers the mainboard's requests and sends its status and
// readings; the bus carries frames between the boards and one front end (an adapter on a pty, or an
// in-process connection). Written from the message set alone; it shares no code with the shell.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "SimGas.h"

namespace canboardsim {

struct Frame {
  int id = 0;
  std::array<std::uint8_t, 8> data{};
};

// Faults a test can switch on per board.
struct Faults {
  bool silent = false;              // sends and answers nothing
  int dropRequests = 0;             // the next n requests go unanswered
  bool wrongSetting = false;        // a reply names another setting first
  bool wrongZone = false;           // a reply names another zone first
  bool wrongChannel = false;        // a reply comes from the neighbouring channel's identifier first
  bool duplicateReplies = false;    // every reply twice
  int lateReplyMs = 0;              // replies held back this long
  bool refuseWrites = false;        // setting, data-sheet and method writes acknowledged as failed
  bool badDataSheetChecksum = false;  // the data sheet's stored checksum does not match
};

struct Board {
  int channel = 1;
  int readyState = 0;               // SYS_CHANNEL_STATUS_t
  int pendingState = -1;            // reached after pendingAtMs
  std::int64_t pendingAtMs = 0;
  std::map<std::pair<int, int>, std::int32_t> settings;    // (setting, zone) -> value
  std::map<std::pair<int, int>, std::int32_t> dataSheet;   // (type, setting) -> value
  Faults faults;
  std::vector<Frame> fromHost;      // every request addressed to this board, in arrival order
  int methodRampTime = 0;           // calculated pressure-ramp times of the method reply
  int methodFinalTime = 0;
  // Periodic schedule.
  std::int64_t nextSupplies = 0, nextState = 0, nextHeaters = 0, nextReading = 0;
  int lastSentState = -1;
  std::uint32_t readings = 0;
  std::uint32_t tick = 0;
  simgas::PeakTrain detector;       // the detector reading's signal
};

// The boards serve consistent generated data sheets; this is the setting the checksum fault spoils
// (the channel controller's configuration checksum).
constexpr int kDataSheetChecksumType = 0;
constexpr int kDataSheetChecksumSetting = 6;

class Bus {
 public:
  static constexpr int kSuppliesPeriodMs = 250;
  static constexpr int kStatePeriodMs = 1000;
  static constexpr int kHeaterPeriodMs = 500;
  static constexpr int kReadingPeriodMs = 10;
  static constexpr int kPrepareMs = 300;  // prepare-for-run wait before run-ready
  static constexpr int kRunMs = 2000;     // injection to the end of the run

  // Boards on the given channels, with the consistent fixture.
  // `longestSleepMs`: the clock's longest sleep (see waitUntilDue).
  explicit Bus(const std::set<int>& channels, int longestSleepMs = kLongestSleepMs);

  // A frame from the mainboard; the boards' answers are queued.
  void fromHost(const Frame& frame, std::int64_t nowMs);
  // Periodic frames due at nowMs, and replies whose delay has passed.
  void tick(std::int64_t nowMs);
  // Sleeps until the next frame is due, a frame or test control reaches the bus, `wake()` is called,
  // or at most the longest sleep (faults() changes a board without the lock, so nothing wakes for it).
  void waitUntilDue();
  void wake();
  static constexpr int kLongestSleepMs = 50;
  // The next frame for the mainboard; false when none came within timeoutMs, or once `stop` is set and
  // wake() called.
  bool toHost(Frame& out, int timeoutMs, const std::atomic<bool>* stop = nullptr);
  std::size_t pendingToHost();

  // Test controls.
  void withBoard(int channel, void (*change)(Board&, void*), void* arg);
  Faults& faults(int channel);  // call with care: not locked
  void setReadyState(int channel, int state);
  void sendMessage(int channel, int messageId, int zone, std::int32_t value);
  int readyState(int channel);
  // The requests a board has seen (its own and those to all boards), oldest first.
  std::vector<Frame> framesFromHost(int channel);
  void clearFramesFromHost();
  std::uint64_t framesSent() const { return sent_; }
  // The frames the mainboard sent, oldest first (the last few thousand).
  std::vector<Frame> framesFromHost();

 private:
  void answer(Board& b, const Frame& f, std::int64_t now);
  void statusRequest(Board& b, int request, std::int64_t now);
  void queue(const Frame& f, std::int64_t dueMs);
  void queueReply(Board& b, Frame f, std::int64_t now, int kind);
  void periodic(Board& b, std::int64_t now);
  std::int64_t nextDue(std::int64_t now) const;
  void poke();

  std::mutex lock_;
  std::condition_variable ready_;
  std::condition_variable changed_;
  bool poked_ = false;
  int longestSleepMs_;
  std::map<int, Board> boards_;
  std::deque<Frame> out_;
  std::multimap<std::int64_t, Frame> delayed_;
  std::uint64_t sent_ = 0;
  static constexpr std::size_t kHostLogSize = 4096;
  std::vector<Frame> fromHost_;
};

// Monotonic milliseconds.
std::int64_t nowMs();

// Field helpers over the two little-endian words of a payload.
std::uint32_t field(const Frame& f, int word, int lo, int width);
void setField(Frame& f, int word, int lo, int width, std::uint32_t value);

}  // namespace canboardsim
