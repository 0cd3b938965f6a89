// The hardware domain's current-stream notice, recorded for the stream selector tests.
#include "HardwareServices.h"
#include "SerialDeviceFixture.h"

void HDW_BRIDGE_AcceptCurrentStream(int p_Error, int p_StreamNr) {
  sdctest::AcceptLog::instance().add({p_Error, p_StreamNr, sdctest::dataLockHeld()});
}
