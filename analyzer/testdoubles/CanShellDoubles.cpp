// The CAN shell's two start-up switches: an object of their own, so that a test linking the real
// shell does not also pull these.
#include "Answer.h"
#include "HardwareServices.h"

void UseCanSerialDevice(const char* device) { doubles::note(__func__, device); }
void CANSH_SystemStartedUp(bool started) { doubles::note(__func__, started); }
