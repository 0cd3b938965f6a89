#pragma once
// The serial CAN adapter (ASCII command protocol, 115200 baud) as a CAN connection.
#include <mutex>
#include <string>

#include "CANConnection.h"
#include "CanAsciiFraming.h"

class SerialCANConnection : public CANConnection {
 public:
  // How long a set-up command waits for the adapter's first reply byte.
  static constexpr int kReplyWaitMs = 1000;

  explicit SerialCANConnection(const std::string& device, CANErrorHandler* handler = nullptr,
                               int replyWaitMs = kReplyWaitMs);
  ~SerialCANConnection() override;
  SerialCANConnection(const SerialCANConnection&) = delete;
  SerialCANConnection& operator=(const SerialCANConnection&) = delete;

  void sendCANMessage(CANMessage_t m) override;
  // Waits until input or interruptReceive: the receive task sleeps while the bus is quiet.
  CANMessage_t MsgRcv() override;
  void interruptReceive() override;
  bool isOpen() const { return fd >= 0; }

 private:
  int set_interface_attribs(int speedCode);
  void setUp();
  // Writes the command and its CR, and reads the reply (empty when none came in time).
  std::string command(const char* letters);
  bool writeAll(const char* data, std::size_t size);

  int fd = -1;
  int wakeFd = -1;  // eventfd: interruptReceive ends the wait of MsgRcv
  int speed = 0;
  int replyWait = kReplyWaitMs;
  can::AsciiReceiver receiver;  // holds `leftover`
  std::mutex writeLock;        // set-up, close and the send task write whole commands
};
