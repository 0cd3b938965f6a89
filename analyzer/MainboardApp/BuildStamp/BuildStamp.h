#pragma once
// The build stamp: constants fixed when the program is built. A library of its own, so that the
// software version's stand-in can combine it without linking the program's frame.
#include <ace/Date_Time.h>

int getBuildNumber();
// The date and time this stamp was compiled.
ACE_Date_Time getDateTime();
