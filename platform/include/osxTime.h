#pragma once
// Local date and time, setting the system and hardware clocks, host identity (name, IPv4 address,
// hardware address) and the byte order of doubles in network messages.
// Clock changes and the hwclock command go through SystemActions, never straight to the host.
#include <ace/SString.h>

#include <ctime>

// Local time now, less *deltaTime seconds when deltaTime is given: hour 0-23, minute, second,
// day 1-31, month 1-12, four-digit year. 0, or 1 (nothing stored) when it cannot be converted.
int osxGetTime(unsigned int* hrs, unsigned int* min, unsigned int* sec, unsigned int* day, unsigned int* mon,
               unsigned int* yr, time_t* deltaTime);

// Sets the system clock to the given local time (month 1-12, four-digit year). Always 0.
// The hardware clock is not touched; callers follow with osxSyncSystemTimeToHardwareClock.
int osxSetSystemTime(unsigned int hrs, unsigned int min, unsigned int sec, unsigned int day, unsigned int mon,
                     unsigned int yr);

// Runs "hwclock -w" (system time to hardware clock). Always 0.
long osxSyncSystemTimeToHardwareClock();

// Sets the hardware clock from a record filled as osxSetHardwareTime fills it: tm_mon 1-12 and
// tm_year the four-digit year. Always 0.
long osxSetDateTimeToHardwareClock(tm* lNewtime);

// Sets the hardware clock (month 1-12, four-digit year); the system clock is not touched. Always 0.
int osxSetHardwareTime(unsigned int hrs, unsigned int min, unsigned int sec, unsigned int day, unsigned int mon,
                       unsigned int yr);

// The node name, cut to aLen bytes including the NUL. 0, or -1 for a null buffer.
long osxGetHostname(char* aHost, unsigned long aLen);
long osxGetHostname(ACE_CString& aHost);

// The first IPv4 interface address that is not 127.0.0.1, else the first one (host byte order).
// An empty list leaves aIP unchanged. 0, or -1 when the interfaces cannot be listed.
long osxGetIpAddr(unsigned long& aIP);
// The same as dotted text; aIP holds at least 16 bytes (empty text when none was found).
long osxGetIpAddr(char* aIP);
long osxGetIpAddr(ACE_CString& aIP);

// The 6 bytes of the machine's hardware address, first byte first; all zero when none is found.
void osxGetEthernetAddr(unsigned char* ethernetAddress);

// The double with its 8 bytes reversed on a little-endian machine, unchanged on a big-endian one.
double htond(double value);
double ntohd(double value);
