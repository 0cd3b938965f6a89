// Fallbacks for programs linked without the log redirect service: no back-end, no port.
#include "LogRedirect.h"

__attribute__((weak)) int LogRedirectStart(long, bool) { return 0; }
__attribute__((weak)) void LogRedirectStop() {}
