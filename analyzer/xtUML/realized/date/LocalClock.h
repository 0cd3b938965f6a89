#pragma once
// The one place where the model's date code reads the local calendar clock.
// Tests replace the reader to freeze time or to make the clock unreadable.

struct LocalTimeFields {
  unsigned hrs = 0;  // 0-23
  unsigned min = 0;  // 0-59
  unsigned sec = 0;  // 0-59
  unsigned day = 0;  // 1-31
  unsigned mon = 0;  // 1-12
  unsigned yr = 0;   // four-digit year
};

// Fills the local date and time; false when the clock cannot be read.
using LocalClockReader = bool (*)(LocalTimeFields& out);

bool readLocalClock(LocalTimeFields& out);
// Installs a reader; nullptr restores the platform clock.
void setLocalClockReader(LocalClockReader reader);
