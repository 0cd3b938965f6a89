// The integrator task's operations; they stay doubles in AnalyzerCore until the task is built.
#include "Answer.h"
#include "IntegratorServices.h"

using doubles::answer;
using doubles::note;

void MC_PEKR_StartTASKPEKR() { note(__func__); }
bool PEKRSH_BRIDGE_WriteChromReadFromFlashOnce() { return answer<bool>(__func__, 1); }
