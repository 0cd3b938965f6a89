#pragma once
// Module FTPClient: its shared objects, created by the first user and released by the last, per thread.
#include "ComObject.h"
#include "ExportClients.h"

namespace FTPClient {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CFTPClient> GetFTPClient();

}  // namespace FTPClient
