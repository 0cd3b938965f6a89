// The FTP export module: its task, triggers and parameters, and one transfer.
#include <ace/Log_Msg.h>

#include <cstdio>
#include <string>

#include "FTPClient.h"
#include "FileExport.h"
#include "IpParams.h"

using namespace fileexport;

namespace {

// Runs the FTP export from trigger to result. FTPClientInit registers the routes and starts the
// task; a trigger wakes it, and it calls FTPHandleTriggerAction, which reads the settings afresh,
// lists the files and sends them through one Uploader. The limits here are atomic because they can
// be set while the task runs.
std::atomic<long> gConnectSeconds{30};
std::atomic<long> gStallSeconds{60};

// Built at first use, so a trigger or query that comes before FTPClientInit already finds a valid
// object.
ExportTask& task() {
  static ExportTask t("task_FTPClient", "FTPClientTask", "***** Starting the FTP-Client Task...", false,
                      FTPHandleTriggerAction);
  return t;
}

// The transfer then returns normally, so the task clears the trigger and does not retry a setting
// that would be refused again.
void refused(const char* setting) {
  ACE_ERROR((LM_ERROR, "%t FTP export: the setting %s is refused, nothing sent\n", setting));
  writeErrorFile("ftp.error", std::string("refused setting ") + setting);
  task().result = kFtpTransferFailed;
}

}  // namespace

void FTPClientInit() {
  registerRoutes<task, ActivateFTPClientTrigger>(9001);
  const unsigned long st = task().start();
  if (st != 0) std::printf("Unable to start FTP-Client task, error=%d\n", static_cast<int>(st));
}

void ActivateFTPClientTrigger() {
  const std::uint32_t mask = IpParamsFTPCClientOnGet();
  // Bit 0 is the main switch and a higher bit must select something: mask 1 does nothing, while 7
  // raises the trigger for types 1 and 2.
  if ((mask & 1u) != 0 && mask > 1) task().raise();
}

void ActivateFTPClientTriggerForced(long types) { task().raiseForced(types); }
bool FTPClientTriggerSet() { return task().bTriggerSet; }
unsigned long GetFTPClientState() { return task().state; }
unsigned long GetFTPClientResult() { return task().result; }

bool FTPFileToServer(long ulFileNumber) {
  return takesPart(ulFileNumber, task().lForcedFiles, IpParamsFTPCClientOnGet());
}

void FTPClientSetLimits(long connectSeconds, long stallSeconds) {
  gConnectSeconds = connectSeconds;
  gStallSeconds = stallSeconds;
}

void FTPClientReset() {
  task().reset();
  gConnectSeconds = 30;
  gStallSeconds = 60;
}

void FTPHandleTriggerAction() {
  ExportTask& t = task();
  t.result = 0;
  const std::string server = IpParamsFTPCServerGet();
  const std::string login = IpParamsFTPCLoginGet();
  const std::string folder = IpParamsFTPCServerDirGet();
  const unsigned port = IpParamsFTPCTCPortNrGet();
  const std::uint32_t mask = IpParamsFTPCClientOnGet();
  // Called once per transfer, so its files share the same number or time stamp.
  const std::string unique = uniquePart(static_cast<std::int32_t>(IpParamsFTPCMaxSeqNrGet()), t.iLastUsedFileSeqNr);
  // Taken and cleared in one step: a forced selection holds for one transfer, and the next follows
  // the mask again.
  const long selection = t.lForcedFiles.exchange(0);
  const std::vector<ExportFile> files = fileList(unique, selection, mask);
  if (files.empty()) return;
  if (!validServer(server)) return refused("FTPC_SERVER");
  if (!printableText(folder)) return refused("FTPC_SERVERDIR");
  if (!printableText(login)) return refused("FTPC_LOGIN");
  if (port == 0 || port > 65535) return refused("FTPC_PORTNR");

  Uploader uploader(Protocol::Ftp);
  uploader.setLogin(login, IpParamsFTPCPasswordGet());
  uploader.setLimits(gConnectSeconds, gStallSeconds);
  bool leftOut = false;
  for (const ExportFile& file : files) {
    // A forced selection skips this check and sends the file as it lies on the disk.
    if (selection == 0 && !DataStreamRunFileWritten(file.type)) {
      ACE_ERROR((LM_ERROR, "%t FTP export: %s of this run was not written, left out\n", file.target.c_str()));
      leftOut = true;
      continue;
    }
    std::string reason;
    if (uploader.upload(ftpUrl(server, port, folder, file.target), file.source, reason)) {
      writeErrorFile("ftp.error", "");
    } else {
      ACE_ERROR((LM_ERROR, "%t FTP export of %s to %s failed: %s\n", file.target.c_str(), server.c_str(), reason.c_str()));
      writeErrorFile("ftp.error", reason);
      // One failure does not stop the remaining files, and a later success does not clear the
      // result.
      t.result = kFtpTransferFailed;
    }
  }
  if (leftOut) t.result = kFtpTransferFailed;
}
