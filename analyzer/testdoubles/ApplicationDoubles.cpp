#include "Answer.h"
#include "ApplicationServices.h"

using doubles::answer;
using doubles::note;

SYS_EM_CALC_METHOD_t ANYAPP_BRIDGE_ReadEMCalcMet() { return answer<SYS_EM_CALC_METHOD_t>(__func__, 0); }
void ANYAPP_BRIDGE_AcceptAutomationStarted() { note(__func__); }
void ANYAPP_BRIDGE_PresetTimedRelays() { note(__func__); }
