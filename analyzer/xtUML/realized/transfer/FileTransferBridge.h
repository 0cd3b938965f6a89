#pragma once
// FTSH bridge: the application domain triggers the export of result files to the FTP server and
// the USB disk.

// Requests the regular transfer to the FTP server, then to the USB disk.
void FTSH_BRIDGE_TransferFiles();
// Forces one transfer to both: 1 chromatogram, 2 sample report, 3 error log, -1 all, 0 as configured.
void FTSH_BRIDGE_ForceTransferFilesOnce(int ForcedFileTypes);
// 1 while an FTP transfer runs, else 0.
int FTSH_BRIDGE_GetFTPState();
// Result of the last FTP transfer, 0 for success.
int FTSH_BRIDGE_GetFTPResult();
