/*
 * Logs the detector domain's initialisation and answers its gain and invert settings, 7 and 0
 * unless a test prepares others.
 */
#include "Answer.h"
#include "ChannelControlServices.h"

using doubles::answer;
using doubles::note;

void TCD_execute_initialization() { note(__func__); }
int TCD_BRIDGE_ReadGainSetting(int p_Channel) { return answer<int>(__func__, 7, p_Channel); }
int TCD_BRIDGE_ReadInvertSignal(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
