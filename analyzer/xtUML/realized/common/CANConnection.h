#pragma once
// The lowest layer of the link to the channel boards: one CAN frame out, or one frame in.
#include <cstdint>
#include <string>

struct CANMessage_t {
  std::int32_t canid = 0;  // 11-bit identifier; 0: nothing received
  std::uint8_t msg[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

enum CAN_ERROR { CAN_ERROR_BUS_ERROR = 0, CAN_ERROR_SEND_FAILED = 1, CAN_ERROR_INIT_FAILED = 2 };

class CANErrorHandler {
 public:
  virtual ~CANErrorHandler() = default;
  virtual void CANError(CAN_ERROR error) = 0;
};

class CANConnection {
 public:
  virtual ~CANConnection() = default;
  virtual void sendCANMessage(CANMessage_t m) = 0;
  // Waits for input; a frame, or canid 0 when none came (a connection may bound the wait).
  virtual CANMessage_t MsgRcv() = 0;
  // Ends a MsgRcv that waits, now or at its next call (it returns canid 0): the receive task of a
  // link being stopped sees its flag without the wait having to be bounded.
  virtual void interruptReceive() {}
  virtual void setErrorHandler(CANErrorHandler* handler) { errorHandler = handler; }
  virtual void handleError(CAN_ERROR error) {
    if (errorHandler != nullptr) errorHandler->CANError(error);
  }

 protected:
  CANErrorHandler* errorHandler = nullptr;  // not owned
};

namespace can {

// Console lines of the link: one write of the text and a newline each, to standard output or the
// error stream. Tests install a sink; null restores the streams.
using ConsoleSink = void (*)(bool toErrorStream, const std::string& line);
void setConsoleSink(ConsoleSink sink);
void consoleOut(const std::string& line);
void consoleErr(const std::string& line);

// Pause after a failed receive, so a dead link does not spin the receive task.
constexpr int kFailedReceiveBackoffMs = 100;

}  // namespace can
