// The instrument domain's initialisation and its database check, apart from the other doubles so that
// AnalyzerCore's instrument domain, linked before the doubles, takes their place.
#include "Answer.h"
#include "InstrumentServices.h"

using doubles::answer;
using doubles::note;

void GC_execute_initialization() { note(__func__); }
bool GC_BRIDGE_ReadPDBOkay() { return answer<bool>(__func__, 0); }
bool GC_BRIDGE_ReadStartupSucceeded() { return answer<bool>(__func__, 1); }
