// Console, socket, file and message-queue devices.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "PortDevices.h"

namespace clientport {

using detail::Descriptor;

namespace {

// Fills the control entry of the console and socket tables, so the dispatch can call through it
// without a null test.
unsigned long notImplemented(Descriptor&, unsigned long, void*) { return COMMIF_ERR_NOT_IMPLEMENTED; }

// ---- console ----

unsigned long consoleOpen(Descriptor&, commIfDevParams_t&, const char*) { return 0; }
unsigned long consoleClose(Descriptor&) { return 0; }
unsigned long consoleRead(Descriptor&, unsigned char*, unsigned long, unsigned long*) {
  return COMMIF_ERR_NOT_IMPLEMENTED;
}
// A zero count skips fwrite, so buf is not touched then. The status is 0 even after a short write;
// only the count shows it.
unsigned long consoleWrite(Descriptor&, const unsigned char* buf, unsigned long count, unsigned long* written) {
  *written = count == 0 ? 0 : static_cast<unsigned long>(std::fwrite(buf, 1, count, stdout));
  std::fflush(stdout);
  return 0;
}

// ---- socket ----

int socketOf(osxHANDLE h) { return static_cast<int>(reinterpret_cast<std::intptr_t>(h)); }

unsigned long socketOpen(Descriptor& d, commIfDevParams_t& p, const char*) {
  // This layer does not connect: the caller hands in a socket that is already connected, and other
  // connection types are refused.
  if (p.u.netParams.connType != eEXISTING) return COMMIF_ERR_NOT_IMPLEMENTED;
  d.fd = socketOf(p.u.netParams.hSocket);
  d.options = p.u.netParams.ulOptionEnable;
  d.translate = p.u.netParams.TxTranslateMode;
  // Bit 0 of the options asks for keep-alive. If setting it fails the open fails, and the socket
  // remains the caller's.
  if (d.options & 1UL) {
    const int on = 1;
    if (::setsockopt(d.fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) return static_cast<unsigned long>(errno);
  }
  return 0;
}

// The socket belongs to whoever connected it.
unsigned long socketClose(Descriptor&) { return 0; }

unsigned long socketRead(Descriptor& d, unsigned char* buf, unsigned long size, unsigned long* read) {
  // A result of 0 from recv means the peer has closed. It is passed on as status 0 with no bytes
  // read, so callers must test the count as well. Errors are plain errno values, unlike the mapped
  // codes of the file device.
  const ssize_t n = ::recv(d.fd, buf, size, 0);
  if (n < 0) return static_cast<unsigned long>(errno);
  *read = static_cast<unsigned long>(n);
  return 0;
}

// send may take only part of the data, so the loop advances until all is gone, and a signal just
// repeats the call. MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE
// that would end the host program.
bool sendAll(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += sent;
    n -= static_cast<std::size_t>(sent);
  }
  return true;
}

unsigned long socketWrite(Descriptor& d, const unsigned char* buf, unsigned long count, unsigned long* written) {
  bool ok;
  // Each line feed gets a carriage return in front, even if the text already has one there. The
  // whole buffer is translated first so that it goes out through the same loop as plain data.
  if (d.translate == eNLtoCRLF) {
    std::vector<unsigned char> out;
    out.reserve(count + count / 8 + 1);
    for (unsigned long i = 0; i < count; ++i) {
      if (buf[i] == '\n') out.push_back('\r');
      out.push_back(buf[i]);
    }
    ok = sendAll(d.fd, out.data(), out.size());
  } else {
    ok = sendAll(d.fd, buf, count);
  }
  if (!ok) return static_cast<unsigned long>(errno);
  *written = count;
  return 0;
}

// ---- file ----

unsigned long fileOpen(Descriptor& d, commIfDevParams_t& p, const char*) {
  const commIfFileParams_t& f = p.u.fileParams;
  // Bounded by the array's size, so a name that fills fname without a terminator is still read
  // correctly.
  d.fileName.assign(f.fname, ::strnlen(f.fname, sizeof f.fname));
  d.openFlags = f.openFlags;
  d.createFlags = f.createFlags;
  mode_t mode = 0;
  if (f.createFlags & 0x100) mode |= S_IWUSR;
  if (f.createFlags & 0x80) mode |= S_IRUSR | S_IRGRP | S_IROTH;
  // The mode matters only when the flags create the file, and the process umask still trims it.
  const int fd = ::open(d.fileName.c_str(), fileOpenFlags(f.openFlags), mode);
  if (fd < 0) return fileErrorCode(errno);
  d.fd = fd;
  return 0;
}

unsigned long fileClose(Descriptor& d) { return ::close(d.fd) == 0 ? 0 : fileErrorCode(errno); }

// End of file is status 0 with a count of 0.
unsigned long fileRead(Descriptor& d, unsigned char* buf, unsigned long size, unsigned long* read) {
  const ssize_t n = ::read(d.fd, buf, size);
  if (n < 0) return fileErrorCode(errno);
  *read = static_cast<unsigned long>(n);
  return 0;
}

unsigned long fileWrite(Descriptor& d, const unsigned char* buf, unsigned long count, unsigned long* written) {
  const ssize_t n = ::write(d.fd, buf, count);
  if (n < 0) return fileErrorCode(errno);
  *written = static_cast<unsigned long>(n);
  // A short write is reported as a full disk, 10111, while the count still tells how much was
  // written.
  return static_cast<unsigned long>(n) == count ? 0 : fileErrorCode(ENOSPC);
}

unsigned long fileIoctl(Descriptor& d, unsigned long cmd, void* data) {
  switch (cmd) {
    case COMMIF_FILE_SEEK: {
      const auto* seek = static_cast<const commIfFileIoctlSeek_t*>(data);
      if (seek == nullptr) return COMMIF_ERR_SEEK_ORIGIN;
      static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
      // The origin indexes kWhence: 0 is the start, 1 the current position and 2 the end. The
      // range test has to come before the lookup.
      if (seek->origin < 0 || seek->origin > 2) return COMMIF_ERR_SEEK_ORIGIN;
      return ::lseek(d.fd, static_cast<off_t>(seek->offSet), kWhence[seek->origin]) < 0 ? fileErrorCode(errno) : 0;
    }
    case COMMIF_FILE_FLUSH:
      // fsync waits until the data has reached the device, so this can take far longer than a
      // write.
      return ::fsync(d.fd) == 0 ? 0 : fileErrorCode(errno);
    case COMMIF_FILE_SIZE: {
      struct stat st {};
      const bool ok = ::fstat(d.fd, &st) == 0;
      // A failed fstat shows as size 0, with the status still 0.
      if (data != nullptr) *static_cast<unsigned long*>(data) = ok ? static_cast<unsigned long>(st.st_size) : 0;
      return 0;
    }
    default:
      return COMMIF_ERR_UNKNOWN_CONTROL;
  }
}

// ---- message queue ----

unsigned long queueOpen(Descriptor& d, commIfDevParams_t& p, const char* name) {
  const commIfMsgParams_t& m = p.u.msgParams;
  // Used by reads only; queueIoctl can change it while the queue is open.
  d.timeOut = m.timeOut;
  if (osxMsgQueueInit(m.size, static_cast<long>(m.maxMsgs), &d.queue, name) != 0) return COMMIF_ERR_QUEUE_CREATE;
  return 0;
}

unsigned long queueClose(Descriptor& d) { return osxMsgQueueDelete(d.queue); }

unsigned long queueRead(Descriptor& d, unsigned char* buf, unsigned long size, unsigned long* read) {
  const unsigned long rc = osxMsgRecv(d.queue, buf, size, read, d.timeOut);
  if (rc == 0) return 0;
  // A receive that ended without a message becomes COMMIF_ERR_TIMEOUT, so callers can tell an idle
  // queue from a failing one.
  return rc == OSX_ERR_QUEUE_RECEIVE ? COMMIF_ERR_TIMEOUT : COMMIF_ERR_QUEUE_READ;
}

unsigned long queueWrite(Descriptor& d, const unsigned char* buf, unsigned long count, unsigned long* written) {
  const unsigned long rc = osxMsgSend(d.queue, buf, count);
  *written = rc == 0 ? count : 0;
  return rc;
}

unsigned long queueIoctl(Descriptor& d, unsigned long cmd, void* data) {
  switch (cmd) {
    case COMMIF_MSG_FLUSH:
      return osxMsgQueueFlush(d.queue);
    case COMMIF_MSG_SET_TIMEOUT:
      // The time-out in milliseconds travels in the pointer value itself and data is not
      // dereferenced, so a null pointer means 0.
      d.timeOut = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(data));
      return 0;
    default:
      return COMMIF_ERR_UNKNOWN_CONTROL;
  }
}

}  // namespace

// Translates the caller's open bits into POSIX flags. Read-write, 0x2, wins over write-only, 0x1,
// and neither means read-only: 0x301 becomes O_WRONLY, O_CREAT and O_TRUNC. O_CLOEXEC is added
// throughout so that programs the host starts do not inherit the file.
int fileOpenFlags(unsigned int openFlags) {
  int flags = O_RDONLY;
  if (openFlags & 0x2) {
    flags = O_RDWR;
  } else if (openFlags & 0x1) {
    flags = O_WRONLY;
  }
  if (openFlags & 0x8) flags |= O_APPEND;
  if (openFlags & 0x100) flags |= O_CREAT;
  if (openFlags & 0x200) flags |= O_TRUNC;
  if (openFlags & 0x400) flags |= O_EXCL;
  return flags | O_CLOEXEC;  // text and binary make no difference here
}

// Folds errno into the file codes callers test for; several causes share one code, and anything
// unlisted becomes 10108.
unsigned long fileErrorCode(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 10101;
    case EACCES: case EPERM: case EROFS: return 10102;
    case EEXIST: return 10103;
    case EMFILE: case ENFILE: return 10104;
    case EBADF: return 10109;
    case EINVAL: return 10110;
    case ENOSPC: return 10111;
    default: return 10108;
  }
}

namespace detail {

// The entries are positional and must keep the order of DeviceOps: open, close, read, write,
// ioctl.
const DeviceOps kConsoleOps{consoleOpen, consoleClose, consoleRead, consoleWrite, notImplemented};
const DeviceOps kSocketOps{socketOpen, socketClose, socketRead, socketWrite, notImplemented};
const DeviceOps kFileOps{fileOpen, fileClose, fileRead, fileWrite, fileIoctl};
const DeviceOps kQueueOps{queueOpen, queueClose, queueRead, queueWrite, queueIoctl};

}  // namespace detail
}  // namespace clientport
