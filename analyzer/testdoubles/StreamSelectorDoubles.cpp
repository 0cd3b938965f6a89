#include "Answer.h"
#include "HardwareServices.h"
#include "RunControlServices.h"
#include "SerialDeviceBridge.h"

using doubles::answer;
using doubles::note;

void RUNMODE_BRIDGE_StreamPositioned() { note(__func__); }
void RUNMODE_BRIDGE_PositioningError() { note(__func__); }
bool RUNMODE_BRIDGE_WriteMaximumStream(int p_MaximumStream) { return answer<bool>(__func__, 1, p_MaximumStream); }

__attribute__((weak)) bool SDCSH_BRIDGE_InitStreamer(int MaxPositions) { return answer<bool>(__func__, 1, MaxPositions); }
__attribute__((weak)) void SDCSH_BRIDGE_SwitchStream(int StreamPosition) {
  note(__func__, StreamPosition);
  // A busy or closed selector refuses inside the call, on the caller's thread and lock.
  if (doubles::hasResult(__func__)) {
    HDW_BRIDGE_AcceptCurrentStream(static_cast<int>(doubles::result(__func__, 0)), 0);
  }
}
