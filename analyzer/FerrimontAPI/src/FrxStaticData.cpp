// DISTASKS.DAT and the single-record file reads and writes.
#include "FrxStaticData.h"

#include <ace/Log_Msg.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "FerrimontAPI.h"
#include "FrxConfigData.h"
#include "ReplaceFile.h"
#include "commIf.h"

namespace {

// Atomic so that the getters can read without the lock; writers still go through flagWriteLock.
std::atomic<bool> disablePowerOnOffEvents{false};
std::atomic<bool> disableParameterChanges{false};
// Serialises flag writers so the file always holds the pair last set.
std::mutex flagWriteLock;
xBufferFile disableTasksFile{};

void setUpDescriptor() {
  frx::initDescriptor(disableTasksFile, frx::dataPath("DISTASKS.DAT").c_str(), 0, kDisableTasksSize, 1);
}

std::uint32_t setFlag(std::atomic<bool>& flag, bool value) {
  std::lock_guard<std::mutex> lock(flagWriteLock);
  // Setting the value a flag already has does not touch the file.
  if (flag.load() == value) return 0;
  flag.store(value);
  // Called with flagWriteLock held. WriteDisableTasks does not take that lock itself, as doing so
  // would deadlock here.
  return WriteDisableTasks();
}

}  // namespace

std::uint32_t ReadDataPartFromFlash(xBufferFile* pBF, void* data) {
  if (pBF == nullptr || data == nullptr) return FRX_ERR_ARGUMENT;
  struct stat st{};
  // A file that does not exist is no error: data is left as it was, so the caller must fill in its
  // defaults before the call.
  if (::stat(pBF->szFileName, &st) != 0) return errno == ENOENT ? 0u : static_cast<std::uint32_t>(COMMIF_ERR_FILE_OPERATION);
  std::uint32_t status = ApiOpenFile(pBF);
  if (status != 0) return status;
  std::uint32_t size = 0;
  if (ApiFileGetSize(pBF, &size) == 0) {
    // Only a file of exactly one record is read. With any other length, data keeps the caller's
    // defaults and a warning is logged.
    if (size == pBF->ulRecordLength) {
      ApiReadFileRecord(pBF, 1, data);
    } else {
      ACE_ERROR((LM_WARNING, "%t FRX %s: %u bytes instead of %u; not read\n", pBF->szFileName, size,
                 pBF->ulRecordLength));
    }
  }
  return ApiCloseFile(pBF);
}

std::uint32_t WriteDataPartToFlash(xBufferFile* pBF, const void* data) {
  if (pBF == nullptr || data == nullptr) return FRX_ERR_ARGUMENT;
  const std::uint32_t length = pBF->ulRecordLength;
  // The file consists of this one record, so it is replaced as a whole and not written through the
  // open, seek and close path.
  const auto result = osxfile::replaceFile(pBF->szFileName, 0644,
                                           [&](int fd) { return osxfile::writeAll(fd, data, length); });
  if (result == osxfile::ReplaceResult::Ok) return 0;
  ACE_ERROR((LM_ERROR, "%t FRX %s: not written, errno=%d\n", pBF->szFileName, errno));
  return COMMIF_ERR_FILE_OPERATION;
}

std::uint32_t WriteDisableTasks() {
  if (disableTasksFile.szFileName[0] == 0) setUpDescriptor();
  // Byte 0 is the power-on flag and byte 1 the parameter-change flag, the order
  // InitializeStaticData reads them in. Disabling only the first gives the bytes 1, 0.
  const std::uint8_t record[kDisableTasksSize] = {static_cast<std::uint8_t>(disablePowerOnOffEvents.load()),
                                                  static_cast<std::uint8_t>(disableParameterChanges.load())};
  return WriteDataPartToFlash(&disableTasksFile, record);
}

std::uint32_t InitializeStaticData() {
  std::uint32_t status = 0;
  {
    std::lock_guard<std::mutex> lock(flagWriteLock);
    setUpDescriptor();
    // The zeros are the defaults: without a DISTASKS.DAT both flags come out false and both tasks
    // stay enabled.
    std::uint8_t record[kDisableTasksSize] = {};
    status = ReadDataPartFromFlash(&disableTasksFile, record);
    disablePowerOnOffEvents.store(record[0] != 0);
    disableParameterChanges.store(record[1] != 0);
  }
  // Checked after the lock is released. An error here or in the configuration data ends the
  // start-up, so UpdateConfigurationData runs only when both were set up.
  if (status != 0) {
    ACE_ERROR((LM_ERROR, "%t FRX InitializeStaticData: DISTASKS.DAT error=%u\n", status));
    return status;
  }
  if (const std::uint32_t config = frx::initializeConfigurationData()) {
    ACE_ERROR((LM_ERROR, "%t FRX InitializeStaticData: CONFDATA.DAT error=%u\n", config));
    return config;
  }
  return UpdateConfigurationData();
}

std::uint32_t SetDisableTaskPowerOnOffEvents(bool disable) { return setFlag(disablePowerOnOffEvents, disable); }
std::uint32_t SetDisableTaskParameterChanges(bool disable) { return setFlag(disableParameterChanges, disable); }
bool GetDisableTaskPowerOnOffEvents() { return disablePowerOnOffEvents.load(); }
bool GetDisableTaskParameterChanges() { return disableParameterChanges.load(); }
