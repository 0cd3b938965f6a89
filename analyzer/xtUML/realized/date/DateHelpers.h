#pragma once
// Compact calendar time: an unsigned 32-bit count of seconds since 2000-01-01 00:00:00 of the
// local clock, counted as if every day had 86400 seconds (no zone or daylight-saving offset).
// The range ends in the year 2136. Conversions go through Julian day numbers.
#include <cstdint>

// Julian day number of a date; the Gregorian calendar from 15 October 1582, the Julian before.
// Years are full years, negative for BC; there is no year 0 (it gives 0).
std::int32_t julday(int mm, int id, int iyyy);

// Calendar date of a Julian day number.
void caldat(std::int32_t julian, int* mm, int* id, int* iyyy);

// Date value of the given local date and time, modulo 2^32.
std::uint32_t create_date(int second, int minute, int hour, int day, int month, int year);

// Date value of the current local date and time; 0 when the clock cannot be read.
std::uint32_t current_date();

// Splits a date value into its calendar fields; a null output is skipped.
void convert_date(std::uint32_t date, int* second, int* minute, int* hour, int* day, int* month, int* year);
