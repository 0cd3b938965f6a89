#include "Answer.h"
#include "HostProtocolServices.h"

using doubles::note;

void InstModBus() { note(__func__); }
// Until the run-end file writer exists.
void SetWriteFilesToFlash(bool bWriteToFlash) { note(__func__, bWriteToFlash); }
