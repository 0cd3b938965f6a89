#pragma once
// The link's module state and the transaction every command function goes through.
#include "IocApi.h"
#include "IocFrames.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// Provided by the program frame: records the IO-controller error and ends the model loop.
void SetIocError(int iocErrorNr);

namespace ioclink {

// Replies from the receive thread to the commanding thread. Bounded: when nobody takes them the
// oldest go, so stray bytes on the line never block the receive thread.
class ReplyMailbox {
 public:
  static constexpr std::size_t kCapacity = 10;
  void post(const std::uint8_t* bytes, std::size_t size);
  // Waits up to `timeout` (monotonic) for the oldest reply; copies at most `capacity` bytes.
  // 0, or OSX_ERR_QUEUE_RECEIVE when none came.
  unsigned long wait(std::uint8_t* out, std::size_t capacity, std::size_t* got, std::chrono::milliseconds timeout);
  // Drops every waiting reply; returns how many there were.
  std::size_t drain();

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::vector<std::uint8_t>> replies_;
};

// When the receive thread may leave the line alone for a while: after a periodic frame, with nothing
// read ahead, no command waiting for its reply, and a gathering time set by the program.
class ReceivePace {
 public:
  // 0 ends a pause under way.
  void setGather(unsigned ms);
  // Waits up to the gathering time; a command, a gathering time of 0 or stop() ends the wait at once.
  void pause();
  // Around a command that waits for its reply: no pause begins meanwhile, and one under way ends.
  void commandStarts();
  void commandEnds();
  // While the receive thread pauses, a command may take the line and read its reply itself, so that
  // the receive thread sleeps on: true when it may (the pause then lasts until giveBack()).
  bool lend();
  void giveBack();
  // The link closes: no pause until start().
  void stop();
  void start();

 private:
  bool mustRead() const { return gatherMs_ == 0 || awaiting_ > 0 || stopped_; }
  std::mutex mutex_;
  std::condition_variable wake_;
  unsigned gatherMs_ = 0;
  int awaiting_ = 0;
  bool stopped_ = false;
  bool pausing_ = false;
  bool lent_ = false;
  bool waitingForLine_ = false;
};

ReceivePace& pace();

// Times of the receive thread's last five faults.
class FaultHistory {
 public:
  // Adds a fault time (whole seconds); true when five faults now lie within 120 s. *span gets the
  // seconds from the oldest to the newest.
  bool add(long long seconds, long long* span);
  void clear() { count_ = 0; }

 private:
  long long times_[5] = {};
  int count_ = 0;
};

constexpr std::chrono::milliseconds kReplyWait{500};
constexpr unsigned long kReadTimeoutMs = 2000;

ReplyMailbox& replies();

// With the line lent (ReceivePace::lend): reads the line until a reply comes or `timeout` passes,
// handing the periodic frames on the way to the program as the receive thread does. 0, or
// OSX_ERR_QUEUE_RECEIVE when no reply came. A line fault is left to the receive thread's recovery.
unsigned long readOwnReply(std::uint8_t* out, std::size_t capacity, std::size_t* got,
                           std::chrono::milliseconds timeout);
// With the line lent: takes what the line holds now without waiting, handing the periodic frames on
// and dropping the replies, which came after their command gave up (logged with `name`).
void dropStaleReplies(const char* name);

// Writes one whole frame; frames of different threads never interleave. 0 or the write status.
unsigned long writeFrame(const std::uint8_t* frame, std::size_t size);

// One command: waits its turn, discards stale replies, writes the frame and waits up to 500 ms for
// the reply. Returns 0, the write status or the wait status (each logged with `name`).
unsigned long transact(const char* name, const std::uint8_t* frame, std::size_t size, std::uint8_t* reply,
                       std::size_t* got);

// Judges a data reply: 1 for a one-byte (error) reply, countError for a wrong length or another
// command's reply, crcError for a checksum mismatch, else 0.
unsigned long judgeData(const char* name, const std::uint8_t* reply, std::size_t got, std::uint8_t command,
                        unsigned long countError, unsigned long crcError);
// Judges a one-byte reply: 0 for the command's own echo, the error code 160-167, else 2.
unsigned long judgeEcho(const char* name, const std::uint8_t* reply, std::size_t got, std::uint8_t command,
                        bool logControllerError);

// True while the watchdog finds the contactor off.
bool contactorOff();

}  // namespace ioclink
