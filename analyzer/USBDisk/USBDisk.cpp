// The USB export module: its task, triggers and parameters, and one copy to the stick.
#include <ace/Log_Msg.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "FileExport.h"
#include "HostEnv.h"
#include "IpParams.h"
#include "USBDisk.h"
#include "osxLog.h"

using namespace fileexport;

namespace {

// The module's one ExportTask, built on the first call. The triggers, the transfer and the getters
// below all work on its fields, so they share one state.
ExportTask& task() {
  static ExportTask t("task_USBDisk", "USBDiskTask", "***** Starting the USB Storage Client Task...", true,
                      USBHandleTriggerAction);
  return t;
}

// Returns nothing, so that transfer can log, record the reason and leave in one return statement.
void fail(unsigned long code, const std::string& reason) {
  ACE_ERROR((LM_ERROR, "%t USB export: %s\n", reason.c_str()));
  writeErrorFile("usb.error", reason);
  task().result = code;
}

// Creates the folder segment by segment beneath the mount point, never through a link.
bool makeFolder(const std::string& mount, const std::vector<std::string>& segments, std::string& dir,
                std::string& reason) {
  // fd is the folder reached so far, and each segment is made and opened relative to it instead of
  // by its full path.
  int fd = ::open(mount.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    reason = mount + ": " + std::strerror(errno);
    return false;
  }
  dir = mount;
  for (const std::string& segment : segments) {
    dir += "/" + segment;
    // The umask cuts mkdirat's mode, so a new folder gets its 0755 set again. An existing one
    // keeps its mode, and the open below decides whether it is a folder at all.
    if (::mkdirat(fd, segment.c_str(), 0755) == 0) {
      ::fchmodat(fd, segment.c_str(), 0755, 0);
    } else if (errno != EEXIST) {
      reason = dir + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    // With O_NOFOLLOW and O_DIRECTORY, a link or a plain file in the segment's place fails here.
    const int next = ::openat(fd, segment.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    if (next < 0) {
      reason = dir + ": " + std::strerror(errno);
      return false;
    }
    fd = next;
  }
  ::close(fd);
  return true;
}

void transfer() {
  ExportTask& t = task();
  t.result = 0;
  const std::string folder = IpParamsUSBCServerDirGet();
  const std::uint32_t mask = IpParamsUSBCClientOnGet();
  const std::string unique = uniquePart(static_cast<std::int32_t>(IpParamsUSBCMaxSeqNrGet()), t.iLastUsedFileSeqNr);
  // Takes the selection and clears it in one step: one forced during the copy stays for the next
  // transfer, and a failure below does not bring this one back.
  const long selection = t.lForcedFiles.exchange(0);
  const std::vector<ExportFile> files = fileList(unique, selection, mask);

  std::printf("check-usb-file-system");
  std::fflush(stdout);
  const std::string mount = hostenv::path(kUsbMountPoint);
  DIR* stick = ::opendir(mount.c_str());
  if (stick == nullptr) return fail(kUsbNoStick, mount + ": " + std::strerror(errno));
  ::closedir(stick);

  std::vector<std::string> segments;
  if (!usbFolderSegments(folder, segments)) return fail(kUsbFolderFailed, "the setting USBC_SERVERDIR is refused");
  std::string dir, reason;
  if (!makeFolder(mount, segments, dir, reason)) return fail(kUsbFolderFailed, reason);

  Uploader uploader(Protocol::File);
  bool leftOut = false;
  for (const ExportFile& file : files) {
    // Only an unforced transfer asks whether the run wrote the file; a forced selection copies
    // what is there.
    if (selection == 0 && !DataStreamRunFileWritten(file.type)) {
      ACE_ERROR((LM_ERROR, "%t USB export: %s of this run was not written, left out\n", file.target.c_str()));
      leftOut = true;
      continue;
    }
    const std::string target = dir + "/" + file.target;
    OSX_LOG_DEBUG(3, (LM_DEBUG, "%T USB copy %s to %s\n", file.source.c_str(), target.c_str()));
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. A target that does not exist yet
    // passes.
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return fail(kUsbCopyFailed, target + ": a link");
    // The first failed copy ends the transfer; files copied before it stay on the stick.
    if (!uploader.upload(fileUrl(target), file.source, reason)) return fail(kUsbCopyFailed, reason);
    writeErrorFile("usb.error", "");
  }
  // Set only after the loop, so a left-out file does not keep the others from being copied.
  if (leftOut) t.result = kUsbCopyFailed;
}

}  // namespace

void USBDiskInit() {
  registerRoutes<task, ActivateUSBDiskTrigger>(9101);
  const unsigned long st = task().start();
  if (st != 0) ACE_ERROR((LM_ERROR, "Unable to start USB storage client task, error=%d\n", static_cast<int>(st)));
}

void ActivateUSBDiskTrigger() {
  const std::uint32_t mask = IpParamsUSBCClientOnGet();
  // Bit 0 is the switch and a higher bit must be set too: 0x5 raises the trigger, 0x1 and 0x4 do
  // not.
  if ((mask & 1u) != 0 && mask > 1) task().raise();
}

void ActivateUSBDiskTriggerForced(long types) { task().raiseForced(types); }
bool USBDiskTriggerSet() { return task().bTriggerSet; }
unsigned long GetUSBDiskState() { return task().state; }
unsigned long GetUSBDiskResult() { return task().result; }

// Reads the pending selection without clearing it, unlike the transfer.
bool CheckFileToUSB(long ulFileNumber) {
  return takesPart(ulFileNumber, task().lForcedFiles, IpParamsUSBCClientOnGet());
}

void USBDiskReset() { task().reset(); }

void USBHandleTriggerAction() {
  transfer();
  OSX_LOG_DEBUG(3, (LM_DEBUG, "Trigger saving to USB result = %d\n", static_cast<int>(task().result)));
}
