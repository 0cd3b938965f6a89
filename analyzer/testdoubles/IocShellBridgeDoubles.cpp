// The IO-controller shell's operations as a recording double, for tests of the hardware domain
// without a link. Reads answer per call line ("IOCSH_BRIDGE_AnalogRead(0,12,0)") or per operation.
#include "Answer.h"
#include "IocShell.h"

using doubles::answer;
using doubles::answerPerCall;
using doubles::note;

// Asks result directly instead of answer, with no arguments and no note call.
int IOCSH_BRIDGE_GetCmdResponse() { return static_cast<int>(doubles::result(__func__, 0)); }
// The key lists gain, id and polarity in that order, so the same id read at another gain can have
// a different answer.
int IOCSH_BRIDGE_AnalogRead(int s_gain, int s_id, int s_polarity) {
  return answerPerCall<int>(__func__, 0, s_gain, s_id, s_polarity);
}
// Data comes first and the id second: writing 100 to id 3 is noted as 100, 3.
void IOCSH_BRIDGE_AnalogWrite(int s_data, int s_id) { note(__func__, s_data, s_id); }
int IOCSH_BRIDGE_DiscreteRead(int s_blockId, int s_chanMask) {
  return answerPerCall<int>(__func__, 0, s_blockId, s_chanMask);
}
// Not fed back into IOCSH_BRIDGE_DiscreteRead, whose answers a test sets separately.
void IOCSH_BRIDGE_DiscreteWrite(int s_blockId, int s_chanMask, int s_discreteData) {
  note(__func__, s_blockId, s_chanMask, s_discreteData);
}
void IOCSH_BRIDGE_DiscretePulseWrite(int blockId, int blockMask, int polarity, int time1, int time2) {
  note(__func__, blockId, blockMask, polarity, time1, time2);
}
// Has no polarity, so the times follow the mask directly, one place earlier than in the pulse
// write.
void IOCSH_BRIDGE_DiscretePulseToggle(int blockId, int blockMask, int time1, int time2) {
  note(__func__, blockId, blockMask, time1, time2);
}
void IOCSH_BRIDGE_SetptWrite(int p_BlockId, int p_Setpt, int p_Ramp) { note(__func__, p_BlockId, p_Setpt, p_Ramp); }
int IOCSH_BRIDGE_MemReadByte(int s_Address, int s_Bank) { return answerPerCall<int>(__func__, 0, s_Address, s_Bank); }
// A written byte is not kept; IOCSH_BRIDGE_MemReadByte still returns its own answer.
int IOCSH_BRIDGE_MemWriteByte(int s_Address, int s_Bank, int s_Data) {
  return answer<int>(__func__, 0, s_Address, s_Bank, s_Data);
}
int IOCSH_BRIDGE_IDRead(int mcuId) { return answerPerCall<int>(__func__, 0, mcuId); }
void IOCSH_BRIDGE_PeriodicRestart() { note(__func__); }
void IOCSH_BRIDGE_PeriodicStop() { note(__func__); }
void IOCSH_BRIDGE_ResetIOC() { note(__func__); }
void IOCSH_BRIDGE_StartRun() { note(__func__); }
void IOCSH_BRIDGE_ProtoInit() { note(__func__); }
// The default is the data passed in, so an unset read echoes it: device 4 with data 7 returns 7,
// not 0.
int IOCSH_BRIDGE_ReadExtensionBus(int sDeviceAddress, int sData) {
  return answerPerCall<int>(__func__, sData, sDeviceAddress, sData);
}
void IOCSH_BRIDGE_WriteExtensionBus(int sDeviceAddress, int sData) { note(__func__, sDeviceAddress, sData); }
