/*
 * Gathers bytes into a line until CR, logs the line, then answers it as a move, a position query
 * or an error. An injected fault bends the answer or the position while faultCount_ lasts.
 */
#include "SimStreamSelector.h"

#include <cstdlib>

#include "StreamSelectorCommands.h"

namespace sdcsim {

void SimStreamSelector::inject(Fault fault, unsigned count) {
  std::lock_guard<std::mutex> lock(mutex_);
  fault_ = fault;
  faultCount_ = count;
}

unsigned SimStreamSelector::position() {
  std::lock_guard<std::mutex> lock(mutex_);
  return position_;
}

std::vector<std::string> SimStreamSelector::commands() {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

void SimStreamSelector::onByte(std::uint8_t byte) {
  std::string line;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (byte != '\r') {
      // A line longer than any command is noise: start again.
      if (line_.size() >= strsel::kCommandMax) line_.clear();
      line_ += static_cast<char>(byte);
      return;
    }
    line.swap(line_);
    commands_.push_back(line);
  }
  // Called with the lock released, because handle() takes the same non-recursive mutex.
  handle(line);
}

void SimStreamSelector::handle(const std::string& line) {
  const std::string move = strsel::prefixOf(strsel::Command::Move);
  const std::string query = strsel::prefixOf(strsel::Command::Position);
  std::string answer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const Fault fault = faultCount_ > 0 ? fault_ : Fault::None;
    if (fault == Fault::Silent) {
      // Queries stay unanswered too, but only a move uses up the count.
      if (line.rfind(move, 0) == 0) --faultCount_;
      return;
    }
    if (line.rfind(move, 0) == 0 && line.size() > move.size()) {
      // Text without digits converts to 0 and so gets ERR.
      const unsigned asked = static_cast<unsigned>(std::strtoul(line.c_str() + move.size(), nullptr, 10));
      if (asked < 1 || asked > positions_) {
        answer = "ERR\r";
      } else {
        // With 8 positions a move to 3 ends at 4, while a move to 8 stays at 8.
        position_ = fault == Fault::WrongPosition && asked < positions_ ? asked + 1 : asked;
        answer = std::string(strsel::kMoveAccepted) + "\r";
      }
    } else if (line == query) {
      if (fault == Fault::Garbage) {
        answer = "#?x\r";
      } else if (fault == Fault::LongLine) {
        answer = std::string(strsel::kAnswerMax, '9');
      } else {
        answer = std::to_string(position_) + "\r";
      }
      // These faults are used up by queries alone: with a count of 1, WrongPosition bends every
      // move until the next position query.
      if (fault != Fault::None) --faultCount_;
    } else {
      answer = "ERR\r";
    }
  }
  reply(answer);
}

}  // namespace sdcsim
