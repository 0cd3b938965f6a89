#pragma once
// The sockets layer's start count, one per process as on the PC's own system: a library opens no
// socket while the layer is not started, and a stop pairs with each start. The state lives in a
// shared library of its own (libPcSocketLayer.so), so every helper library in a process sees the
// same count however it was loaded.
#include <cstdint>

namespace pcport {

class SocketLayer {
 public:
  // Error codes of the sockets layer, as its callers test them.
  static constexpr int kBlockingCallInProgress = 10036;
  static constexpr int kNetworkDown = 10050;
  static constexpr int kVersionNotSupported = 10092;
  static constexpr int kNotInitialised = 10093;
  static constexpr int kInvalidArgument = 10022;
  static constexpr int kSocketError = -1;

  // Starts the layer (counted). `requested` is major | minor << 8; the version granted is the one
  // asked for, at most 2.2. A requested major version of 0 is refused with kVersionNotSupported.
  static int startup(std::uint16_t requested, std::uint16_t* granted);
  // Undoes one start: 0, or kSocketError with lastError() set (kNotInitialised without a start,
  // kBlockingCallInProgress while this thread is inside a blocking call).
  static int cleanup();
  static int lastError();
  static bool started();
  static int startCount();

  // Cancels the blocking call of this thread: 0, or kSocketError with lastError() kInvalidArgument
  // when the thread is in none.
  static int cancelBlockingCall();

  // Opens a socket as ::socket does; -1 with lastError() kNotInitialised (errno ENETDOWN) while the
  // layer is not started.
  static int openSocket(int domain, int type, int protocol);

  // Marks a blocking call of this thread for its life; the call ends early once cancelled() is true.
  class BlockingCall {
   public:
    BlockingCall();
    ~BlockingCall();
    BlockingCall(const BlockingCall&) = delete;
    BlockingCall& operator=(const BlockingCall&) = delete;
    bool cancelled() const;

   private:
    BlockingCall* outer_;
    bool cancelled_ = false;
    friend class SocketLayer;
  };
};

}  // namespace pcport
