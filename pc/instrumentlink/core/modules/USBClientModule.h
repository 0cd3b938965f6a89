#pragma once
// Module USBClient: its shared objects, created by the first user and released by the last, per thread.
#include "ComObject.h"
#include "ExportClients.h"

namespace USBClient {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CUSBClient> GetUSBClient();

}  // namespace USBClient
