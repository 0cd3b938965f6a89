#pragma once
// A serial link cable with a relay in its middle: two socat pseudo-terminal pairs, one ending at the
// client's COM device and one at the analyser's, and a thread that copies the bytes between their far
// ends (or spoils them, or cuts the line). The relay's ends stay open all along, so neither program
// sees its line hang up while the other is not there yet, and the analyser's first ping, sent before
// the client's line exists, is answered here in the client's place.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "PtyLink.h"

namespace testsupport {

// Opens a pseudo-terminal end raw and non-blocking; -1 when it cannot.
int openRawTty(const std::string& path);

// Copies bytes both ways between two raw tty ends: `a` the client's side, `b` the analyser's.
// Spoil, on the way from the client: every fifth chunk gets garbage in front (bytes that are no link
// codes, and the reserved code) and every seventh has one byte flipped. SpoilSequence: the sequence
// byte of the next data frame from the client gets one bit flipped (it is outside the frame's sum),
// then the relay passes. Cut: bytes are dropped both ways.
class LinkRelay {
 public:
  enum class Mode { Pass, Spoil, SpoilSequence, Cut };
  LinkRelay(int a, int b);
  ~LinkRelay();
  LinkRelay(const LinkRelay&) = delete;
  LinkRelay& operator=(const LinkRelay&) = delete;

  void mode(Mode m) { mode_ = m; }
  int spoiled() const { return spoiled_; }
  // Pings from the client dropped while the line is cut (0xC1 is never data: data bytes of the link
  // codes are escaped).
  int pingsDropped() const { return pingsDropped_; }

 private:
  void run();
  static bool spoilSequence(unsigned char* d, std::size_t n);
  void put(int fd, const unsigned char* d, std::size_t n) const;

  int a_, b_;
  std::atomic<Mode> mode_{Mode::Pass};
  std::atomic<bool> stop_{false};
  std::atomic<int> spoiled_{0};
  std::atomic<int> pingsDropped_{0};
  int chunks_ = 0;
  std::thread task_;
};

// The whole cable. `clientDevice` and `analyserDevice` are the links the two programs open; the
// relay's ends are made as `relayEnds` + "-client" and + "-analyser".
class RelayedCable {
 public:
  RelayedCable(const std::string& clientDevice, const std::string& analyserDevice, const std::string& relayEnds);
  ~RelayedCable();
  RelayedCable(const RelayedCable&) = delete;
  RelayedCable& operator=(const RelayedCable&) = delete;

  // Both pairs exist and the relay's ends are open.
  bool ready() const { return a_ >= 0 && b_ >= 0; }
  // Once the analyser runs: answers the ping its line sent on opening (false when none came within
  // `wait`), then starts the relay.
  bool answerFirstPingThenRelay(std::chrono::milliseconds wait);
  // The running relay; null before answerFirstPingThenRelay.
  LinkRelay* relay() { return relay_.get(); }
  std::string err() const { return client_.err() + analyser_.err(); }

 private:
  PtyLink client_, analyser_;
  int a_ = -1, b_ = -1;
  std::unique_ptr<LinkRelay> relay_;
};

}  // namespace testsupport
