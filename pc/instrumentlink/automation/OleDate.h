#pragma once
// Dates as the PC files hold them: OLE dates, days since 1899-12-30 00:00 local time, the fraction
// being the time of day. The clock behind Now() can be replaced, so tests pin the present.
#include <ctime>
#include <functional>

namespace OleDate {

// The OLE date of a local wall-clock time (no zone involved: the file keeps wall-clock time).
double FromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// The OLE date of a moment, as the process's time zone (TZ) shows it at that moment.
double FromTime(std::time_t moment);
// The wall-clock time of an OLE date (whole seconds, rounded); false for a date outside
// years 100-9999.
bool ToLocal(double date, std::tm& out);
// The present, as the clock gives it.
double Now();
// Replaces the clock (an empty function restores the system's).
void SetClock(std::function<std::time_t()> clock);

}  // namespace OleDate
