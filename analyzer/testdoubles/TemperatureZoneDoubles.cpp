// The temperature-zone domain, for the tests of what calls it (AnalyzerCore links the real domain).
#include "Answer.h"
#include "ChannelControlServices.h"

using doubles::note;

void TZ_execute_initialization() { note(__func__); }
