// The CAN shell's two start-up switches, weak: AnalyzerCore and the tests that link the real shell
// take its definitions.
#include "Answer.h"
#include "HardwareServices.h"

__attribute__((weak)) void UseCanSerialDevice(const char* device) { doubles::note(__func__, device); }
__attribute__((weak)) void CANSH_SystemStartedUp(bool started) { doubles::note(__func__, started); }
