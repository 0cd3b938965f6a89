/*
 * Formats single cells for the export files; numbers are padded with zeros, so 7, 3, 2024 becomes
 * "07-03-2024".
 */
#include "ExportCells.h"

#include <cstdio>

namespace workbench::dataio {

std::string DayMonthYear(int day, int month, int year) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", day, month, year);
  return buf;
}

std::string HourMinuteSecond(int hour, int minute, int second, char separator) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", hour, separator, minute, separator, second);
  return buf;
}

// Each breaking character becomes one blank, so CR LF leaves two and the length stays the same.
std::string TextCell(const std::string& text) {
  std::string cell = text;
  for (char& c : cell)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return cell;
}

}  // namespace workbench::dataio
