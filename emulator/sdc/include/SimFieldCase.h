#pragma once
// The simulated field case: answers the messages of FieldCaseProtocol.h with ACK, keeps what it got,
// with faults to inject.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "SimSerialDevice.h"

namespace sdcsim {

class SimFieldCase : public SimSerialDevice {
 public:
  enum class Fault {
    None,
    Silent,       // answers nothing
    RefuseBlock,  // answers image block number `block` with NAK
    Garbage,      // answers every message with a byte that is neither ACK nor NAK
  };
  ~SimFieldCase() override { stop(); }

  void inject(Fault fault, unsigned block = 0);
  std::array<std::uint8_t, 4> leds();
  unsigned ledMessages();
  std::vector<int> chargeRequests();
  std::string image();         // the image bytes received so far
  std::uint32_t imageSize();   // the size the start message announced
  unsigned blocks();           // image blocks acknowledged

 protected:
  void onByte(std::uint8_t byte) override;

 private:
  // Bytes that follow the type byte before the message is whole; 0 for an unknown type.
  std::size_t expected() const;
  std::uint8_t handle();
  Fault fault_ = Fault::None;
  unsigned refusedBlock_ = 0;
  std::string message_;  // the message being received, from its type byte on
  bool inMessage_ = false;
  std::array<std::uint8_t, 4> leds_{};
  unsigned ledMessages_ = 0;
  std::vector<int> charges_;
  std::string image_;
  std::uint32_t imageSize_ = 0;
  unsigned blocks_ = 0;
};

}  // namespace sdcsim
