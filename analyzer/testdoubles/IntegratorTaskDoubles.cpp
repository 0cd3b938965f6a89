// The integrator task's operations, for the tests of the subsystems that call them.
#include "Answer.h"
#include "IntegratorServices.h"

using doubles::answer;
using doubles::note;

void MC_PEKR_StartTASKPEKR() { note(__func__); }
bool PEKRSH_BRIDGE_WriteChromReadFromFlashOnce() { return answer<bool>(__func__, 1); }
