#pragma once
// The simulated serial stream selector: answers the commands of StreamSelectorCommands.h, with faults
// to inject.
#include <string>
#include <vector>

#include "SimSerialDevice.h"

namespace sdcsim {

class SimStreamSelector : public SimSerialDevice {
 public:
  enum class Fault {
    None,
    Silent,        // answers nothing
    WrongPosition, // moves one position further than asked
    Garbage,       // answers the position query with text that is no number
    LongLine,      // answers the position query with 21 bytes and no CR
  };
  explicit SimStreamSelector(unsigned positions) : positions_(positions) {}
  ~SimStreamSelector() override { stop(); }

  // The fault applies to the next `count` requests (moves), then the selector behaves again.
  void inject(Fault fault, unsigned count = 1000);
  unsigned position();
  std::vector<std::string> commands();  // every command line received, without its CR

 protected:
  void onByte(std::uint8_t byte) override;

 private:
  void handle(const std::string& line);
  unsigned positions_;
  unsigned position_ = 1;
  Fault fault_ = Fault::None;
  unsigned faultCount_ = 0;
  std::string line_;
  std::vector<std::string> commands_;
};

}  // namespace sdcsim
