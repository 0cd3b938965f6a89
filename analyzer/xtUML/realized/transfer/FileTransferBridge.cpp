/*
 * Passes export requests to the FTP trigger and then the USB trigger, and returns the FTP client's
 * state and result as plain ints.
 */
#include "FileTransferBridge.h"

#include "ResultsArchiveServices.h"

void FTSH_BRIDGE_TransferFiles() {
  SetFTPTriggerRequest();
  SetUSBTriggerRequest();
}

void FTSH_BRIDGE_ForceTransferFilesOnce(int ForcedFileTypes) {
  ActivateFTPClientTriggerForced(ForcedFileTypes);
  ActivateUSBDiskTriggerForced(ForcedFileTypes);
}

int FTSH_BRIDGE_GetFTPState() { return static_cast<int>(GetFTPClientState()); }
int FTSH_BRIDGE_GetFTPResult() { return static_cast<int>(GetFTPClientResult()); }
