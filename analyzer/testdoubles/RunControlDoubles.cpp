#include "Answer.h"
#include "RunControlServices.h"

using doubles::answer;

bool RUNMODE_BRIDGE_StartAutomation() { return answer<bool>(__func__, 1); }
bool RUNMODE_BRIDGE_StopAutomation() { return answer<bool>(__func__, 1); }
