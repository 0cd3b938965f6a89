// Run control's notification that an analysis is complete, which the result calculations send. Apart
// from the other run-control doubles because AnalyzerCore still takes it from here (its run control
// does not take the notification yet).
#include "Answer.h"
#include "RunControlServices.h"

void RUNMODE_BRIDGE_AnalysisCompleted(bool p_VerificationOK) { doubles::note(__func__, p_VerificationOK); }
