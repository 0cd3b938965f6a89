// The watchdog's contactor-off flag, read for the inlet-heater toggle trace.
#include "IocLink.h"

#include "Watchdog.h"

bool ioclink::contactorOff() { return Watchdog::GetInstance().IsContactorOff(); }
