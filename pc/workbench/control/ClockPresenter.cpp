/*
 * Keeps the date and time as six texts and turns them into numbers only when a download asks for
 * them. The texts come from typing, from an upload through `SetLUI` or from the PC clock, and
 * whichever wrote last counts. `GetLUI` is the way out: it rereads the clock if that is ticked,
 * parses the boxes, checks the ranges and hands over either a complete set of fields or none.
 */
#include "ClockPresenter.h"

#include "GenericNumber.h"

#include <cstdio>

namespace workbench::control {

namespace {

// Pads to at least two digits, so 7 becomes "07"; longer numbers are not cut.
std::string twoDigits(std::int32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", static_cast<int>(v));
  return text;
}

// By the Gregorian rule 2000 is a leap year, while 1900 is not.
bool leapYear(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table directly.
std::int32_t daysInMonth(std::int32_t year, std::int32_t month) {
  static const std::int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

}  // namespace

ClockPresenter::ClockPresenter(const DateTimeClock& clock, MessagePort& messages, std::string instrumentName)
    : clock_(clock), messages_(messages), instrument_(std::move(instrumentName)) {}

void ClockPresenter::TakePCTime(bool ticked) {
  takePCTime_ = ticked;
  setPCTime();
}

// One reading for all six boxes, so a fill at midnight cannot mix two days.
void ClockPresenter::setPCTime() {
  const LocalDateTime now = clock_.Now();
  boxes_[kDay] = twoDigits(now.day);
  boxes_[kMonth] = twoDigits(now.month);
  boxes_[kYear] = std::to_string(now.year);
  boxes_[kHour] = twoDigits(now.hour);
  boxes_[kMinute] = twoDigits(now.minute);
  boxes_[kSecond] = twoDigits(now.second);
}

void ClockPresenter::SetLUI(const ClockFields& f) {
  boxes_[kYear] = std::to_string(f.year);
  boxes_[kMonth] = std::to_string(f.month);
  boxes_[kDay] = std::to_string(f.day);
  boxes_[kHour] = std::to_string(f.hour);
  boxes_[kMinute] = std::to_string(f.minute);
  boxes_[kSecond] = std::to_string(f.second);
}

std::int32_t ClockPresenter::GetLUI(ClockFields& fields) {
  if (takePCTime_) setPCTime();
  const auto value = [this](ClockBox b) { return WorkbenchGeneric::ToPositiveInteger(boxes_[b]); };
  ClockFields f;
  f.year = value(kYear);
  f.month = value(kMonth);
  f.day = value(kDay);
  f.hour = value(kHour);
  f.minute = value(kMinute);
  f.second = value(kSecond);
  const char* badField = nullptr;
  // The month is tested before the day because `daysInMonth` needs a valid one. The chain stops at
  // the first bad field, so 31 in month 13 is reported as a bad month.
  if (f.month < 1 || f.month > 12)
    badField = "Month";
  else if (f.day < 1 || f.day > daysInMonth(f.year, f.month))
    badField = "Day";
  else if (f.hour > 23)
    badField = "Hour";
  else if (f.minute > 59)
    badField = "Minutes";
  else if (f.second > 59)
    badField = "Seconds";
  if (badField) {
    messages_.show(std::string("The clock is not set: ") + badField + " is not valid.", MsgButtons::OK,
                   MsgIcon::Exclamation, "");
    return 1;
  }
  fields = f;
  return 0;
}

}  // namespace workbench::control
