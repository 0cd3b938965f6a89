#pragma once
// The cells of the workbench's tab-separated export files: text, dates and times, and the number
// forms (NumberForms). Texts are UTF-8 here; the writer turns the finished line into the ANSI code page.
#include "NumberForms.h"

#include <cstdint>
#include <string>

namespace workbench::dataio {

// "dd-mm-yyyy" and "hh:mm:ss" (another separator for the run file's injection time): the export
// files' dates and times.
std::string DayMonthYear(int day, int month, int year);
std::string HourMinuteSecond(int hour, int minute, int second, char separator = ':');
// A text cell: TAB, CR and LF would break the row and become blanks; nothing else changes.
std::string TextCell(const std::string& text);

}  // namespace workbench::dataio
