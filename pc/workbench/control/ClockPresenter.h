#pragma once
// The instrument clock window's contents without a display: six boxes (day, month, year, hour,
// minute, second) that an upload fills and a download reads, typed or taken from the PC clock at
// the moment of the download.
#include "DateTimeClock.h"
#include "MessagePort.h"

#include <array>
#include <cstdint>
#include <string>

namespace workbench::control {

// CAutomationStatus's clock fields.
struct ClockFields {
  std::int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

enum ClockBox { kDay, kMonth, kYear, kHour, kMinute, kSecond, kClockBoxes };

class ClockPresenter {
 public:
  ClockPresenter(const DateTimeClock& clock, MessagePort& messages, std::string instrumentName);

  // "<instrument> Clock" and "Use PC Time when setting <instrument> clock".
  std::string FrameCaption() const { return instrument_ + " Clock"; }
  std::string CheckCaption() const { return "Use PC Time when setting " + instrument_ + " clock"; }

  const std::string& Box(ClockBox box) const { return boxes_[box]; }
  void Box(ClockBox box, const std::string& text) { boxes_[box] = text; }
  bool BoxesEnabled() const { return !takePCTime_; }
  bool TakePCTime() const { return takePCTime_; }
  // The check box clicked: boxes disabled while ticked, filled from the PC clock either way.
  void TakePCTime(bool ticked);

  // An upload: the boxes show the fields, also while the PC time is ticked.
  void SetLUI(const ClockFields& fields);
  // Before a download: the boxes (the PC time first when ticked) into `fields`; 0 when the date
  // and time are possible, else 1 after a message naming the bad field (`fields` untouched).
  std::int32_t GetLUI(ClockFields& fields);

 private:
  void setPCTime();

  const DateTimeClock& clock_;
  MessagePort& messages_;
  std::string instrument_;
  std::array<std::string, kClockBoxes> boxes_{"1", "1", "1", "1", "1", "1"};
  bool takePCTime_ = false;
};

}  // namespace workbench::control
