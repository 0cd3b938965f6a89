// File device: a descriptor over an open file. Open flags arrive in the Windows runtime's values.
#include "CommIfBackends.h"
#include "FileFlags.h"

#include "osxLog.h"

#include <ace/FILE_Addr.h>
#include <ace/FILE_Connector.h>
#include <ace/FILE_IO.h>
#include <ace/OS_NS_sys_stat.h>
#include <ace/OS_NS_unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A reference into the table entry, so assignments through it change the descriptor's stored
// state.
commIfFileParams_t& file(int fd) { return commIfDesc[fd].info.u.fileInfo.params; }
// Null unless commIfFileOpen succeeded and the file has not been closed since; the functions below
// test for that.
ACE_FILE_IO* fileObject(int fd) { return static_cast<ACE_FILE_IO*>(file(fd).mHandle); }

}  // namespace

// Translates bit by bit because the flag numbers differ between the platforms. For example, 1 with
// COMMIF_O_CREAT and COMMIF_O_TRUNC becomes O_WRONLY | O_CREAT | O_TRUNC. Bits not listed here are
// dropped.
int commIfFileTranslateFlags(unsigned int openFlags) {
  int flags = static_cast<int>(openFlags & 0x3u);  // access mode: same numbers on both sides
  if (openFlags & COMMIF_O_APPEND) flags |= O_APPEND;
  if (openFlags & COMMIF_O_CREAT) flags |= O_CREAT;
  if (openFlags & COMMIF_O_TRUNC) flags |= O_TRUNC;
  if (openFlags & COMMIF_O_EXCL) flags |= O_EXCL;
  return flags;
}

// On failure size is left as it was, so the result must be tested before size is used.
bool commIfFileSize(ACE_HANDLE handle, unsigned long& size) {
  ACE_stat st;
  if (ACE_OS::fstat(handle, &st) != 0) {
    ACE_DEBUG((LM_DEBUG, "%t getFileSize: Unable to retrieve info from the file\n"));
    return false;
  }
  size = static_cast<unsigned long>(st.st_size);
  return true;
}

int commIfFileOpen(int fd, commIfFileParams_t* params) {
  // Works on a copy in the table, so the caller's structure stays unchanged.
  file(fd) = *params;
  // A name that fills the whole array may lack a terminator, and the calls below read it as a C
  // string.
  file(fd).fname[COMMIF_PATH_SIZE - 1] = '\0';
  // Clears whatever handle value came in with the caller's copy; after a failed connect the entry
  // then holds no stale pointer.
  file(fd).mHandle = nullptr;
  auto* io = new ACE_FILE_IO;
  ACE_FILE_Connector connector;
  if (connector.connect(*io, ACE_FILE_Addr(file(fd).fname), nullptr, ACE_Addr::sap_any, 0,
                        commIfFileTranslateFlags(params->openFlags), kCommIfFileMode) == -1) {
    // The entry does not own the object yet, so it has to be freed here.
    delete io;
    ACE_DEBUG((LM_DEBUG, "%t commIfFileOpen: Unable to open file [%s]!  desc[%d]  \n", file(fd).fname, fd));
    return COMMIF_ERR_FILE_OPEN;
  }
  file(fd).mHandle = io;
  return OSX_OK;
}

int commIfFileClose(int fd) {
  ACE_FILE_IO* io = fileObject(fd);
  if (io == nullptr) {
    ACE_DEBUG((LM_DEBUG, "%t commIfFileClose: lFile == 0 desc[%d]  \n", fd));
    return COMMIF_ERR_DEVICE_FAILURE;
  }
  io->close();
  delete io;
  // Keeps a later use of this entry from reaching the deleted object.
  file(fd).mHandle = nullptr;
  return OSX_OK;
}

// Makes a single write call and does not retry the rest. A partial write is reported as an error,
// with retCount telling how much was written.
unsigned long commIfFileWrite(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  ACE_FILE_IO* io = fileObject(fd);
  if (io == nullptr) {
    ACE_DEBUG((LM_DEBUG, "%t commIfFileWrite: lFile == 0 fd[%d]  \n", fd));
    return COMMIF_ERR_DEVICE_FAILURE;
  }
  ssize_t n = ACE_OS::write(io->get_handle(), bbuf, count);
  *retCount = n < 0 ? 0 : static_cast<unsigned long>(n);  // a failed call wrote nothing
  if (n < 0 || static_cast<unsigned long>(n) != count) {
    ACE_DEBUG((LM_DEBUG, "%t commIfFileWrite: retCount != Count fd[%d] Count[%d] retCount[%d] \n", fd,
               static_cast<int>(count), static_cast<int>(n)));
    return COMMIF_ERR_FILE_OPERATION;
  }
  return OSX_OK;
}

// Fewer bytes than asked for count as an error, but they are still valid. With 40 bytes left and a
// count of 100, retCount is 40 and the result is COMMIF_ERR_SHORT_READ, so a caller reading to the
// end of the file must look at retCount as well.
unsigned long commIfFileRead(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  ACE_FILE_IO* io = fileObject(fd);
  if (io == nullptr) {
    ACE_DEBUG((LM_DEBUG, "%t commIfFileRead: lFile == 0 fd[%d]  \n", fd));
    return COMMIF_ERR_DEVICE_FAILURE;
  }
  ssize_t n = ACE_OS::read(io->get_handle(), bbuf, count);
  *retCount = n < 0 ? 0 : static_cast<unsigned long>(n);  // callers take this as the bytes that came
  if (n < 0 || static_cast<unsigned long>(n) != count) {
    ACE_DEBUG((LM_DEBUG, "%t commIfFileRead: retCount != Count fd[%d] Count[%d] retCount[%d]\n", fd,
               static_cast<int>(count), static_cast<int>(n)));
    return COMMIF_ERR_SHORT_READ;
  }
  return OSX_OK;
}

// The type behind data depends on cmd: a commIfFileIoctlSeek_t for seek, an unsigned long to fill
// for size, and nothing for flush.
unsigned long commIfFileIoctl(int fd, unsigned long cmd, void* data) {
  ACE_FILE_IO* io = fileObject(fd);
  if (io == nullptr) {
    ACE_DEBUG((LM_DEBUG, "%t commIfFileIoctl: lFile == 0 fd[%d]  \n", fd));
    return COMMIF_ERR_DEVICE_FAILURE;
  }
  const ACE_HANDLE h = io->get_handle();
  switch (cmd) {
    case COMMIF_FILE_SEEK: {
      if (data == nullptr) return COMMIF_ERR_FILE_OPERATION;
      const auto* seek = static_cast<const commIfFileIoctlSeek_t*>(data);
      int whence;
      // Origins are 0 for the start, 1 for the current position and 2 for the end. At position
      // 100, origin 1 with offset 20 leads to 120.
      switch (seek->origin) {
        case 0: whence = SEEK_SET; break;
        case 1: whence = SEEK_CUR; break;
        case 2: whence = SEEK_END; break;
        default: return COMMIF_ERR_SEEK_ORIGIN;
      }
      if (::lseek(h, static_cast<off_t>(seek->offSet), whence) == static_cast<off_t>(-1)) {
        return COMMIF_ERR_FILE_OPERATION;  // a negative resulting position among others
      }
      return OSX_OK;
    }
    case COMMIF_FILE_FLUSH:
      // Waits until the system has passed the file's data to the storage device, so it can take a
      // while.
      return ACE_OS::fsync(h) == 0 ? OSX_OK : COMMIF_ERR_FILE_OPERATION;
    case COMMIF_FILE_SIZE: {
      unsigned long size = 0;
      // The null test comes first, and the caller's variable is written only once the size is
      // known.
      if (data == nullptr || !commIfFileSize(h, size)) return COMMIF_ERR_FILE_OPERATION;
      *static_cast<unsigned long*>(data) = size;
      return OSX_OK;
    }
    default:
      return COMMIF_ERR_UNKNOWN_CONTROL;
  }
}
