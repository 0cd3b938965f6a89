// The sequence watchdogs' bridge as run control calls it, recorded.
#include "Answer.h"
#include "Watchdog.h"

using doubles::answer;

void WATCHDOG_SetThreshold(int seconds) { answer<int>(__func__, 0, seconds); }
void WATCHDOG_Feed() { answer<int>(__func__, 0); }
void WATCHDOG_W2SetThreshold(int seconds) { answer<int>(__func__, 0, seconds); }
void WATCHDOG_W2TurnOn() { answer<int>(__func__, 0); }
void WATCHDOG_W2TurnOff() { answer<int>(__func__, 0); }
