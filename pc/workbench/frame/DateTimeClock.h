#pragma once
// The local date and time as the workbench reads them (file names with the date, the clock window,
// the start of a run): the program reads the system clock, tests give a fake one they set.
#include <cstdint>

namespace workbench {

struct LocalDateTime {
  std::int32_t year = 0;
  std::int32_t month = 0;  // 1-12
  std::int32_t day = 0;    // 1-31
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
};

class DateTimeClock {
 public:
  virtual ~DateTimeClock() = default;
  virtual LocalDateTime Now() const = 0;
};

class SystemDateTimeClock : public DateTimeClock {
 public:
  LocalDateTime Now() const override;
};

}  // namespace workbench
