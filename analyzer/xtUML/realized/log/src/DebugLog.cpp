// DLOG bridge: progress lines of run mode and the application in the program log.
#include <cstdio>

#include "LogBridges.h"
#include "osxLog.h"

void DLOG_Log(const c_t* p_CString, i_t p_Channel, i_t p_IntArg, i_t p_Level) {
  if (p_Level > 2 || p_CString == nullptr) return;
  char text[128];
  std::snprintf(text, sizeof text, p_CString, p_Channel, p_IntArg);
  if (ACE::debug()) ACE_ERROR((LM_ERROR, "%s\n", text));
}
