#include "Answer.h"
#include "ChannelControlServices.h"

using doubles::answer;
using doubles::note;

void TZ_execute_initialization() { note(__func__); }
