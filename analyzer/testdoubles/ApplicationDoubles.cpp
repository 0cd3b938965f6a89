/*
 * Each operation here only writes its own name to the doubles' call log, where a test can look up
 * which of them were called.
 */
#include "Answer.h"
#include "ApplicationServices.h"

using doubles::answer;
using doubles::note;

void ANYAPP_BRIDGE_AcceptAutomationStarted() { note(__func__); }
void ANYAPP_BRIDGE_PresetTimedRelays() { note(__func__); }
void ANYAPP_BRIDGE_AcceptInjectionStarted() { note(__func__); }
void ANYAPP_BRIDGE_AcceptReadDIRequest() { note(__func__); }
void ANYAPP_BRIDGE_AcceptSamplingStarted() { note(__func__); }
void ANYAPP_BRIDGE_AcceptStreamSelected() { note(__func__); }
void ANYAPP_BRIDGE_AcceptStreamChanged() { note(__func__); }
