// Message device: a descriptor over a message queue; each write is one message.
#include "CommIfBackends.h"

#include "osxMessage.h"

#include <cstdint>

namespace {
// Reaches into the shared descriptor table without a range check, so callers must pass a valid
// descriptor.
commIfMsgInfo_t& msg(int fd) { return commIfDesc[fd].info.u.msgInfo; }
}

int commIfMsgOpen(int fd, commIfMsgParams_t* params, const char* qname) {
  msg(fd).params = *params;
  // Cleared first so that no handle from an earlier use of this table slot remains while the queue
  // is created.
  msg(fd).fdesc = nullptr;
  if (osxMsgQueueInit(params->size, static_cast<long>(params->maxMsgs), &msg(fd).fdesc, qname) != 0) {
    return COMMIF_ERR_QUEUE_CREATE;
  }
  return OSX_OK;
}

int commIfMsgClose(int fd) {
  osxMsgQueueDelete(msg(fd).fdesc);
  msg(fd).fdesc = nullptr;
  return OSX_OK;
}

unsigned long commIfMsgWrite(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  osxMsgSend(msg(fd).fdesc, bbuf, count, nullptr);
  *retCount = count;
  return OSX_OK;
}

unsigned long commIfMsgRead(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  unsigned long got = 0;
  // The limit is taken from the stored parameters on each call, so a COMMIF_MSG_SET_TIMEOUT takes
  // effect with the next read.
  unsigned long rc = osxMsgRecv(msg(fd).fdesc, bbuf, count, &got, msg(fd).params.timeOut);
  *retCount = got;
  if (rc == OSX_ERR_QUEUE_RECEIVE) return COMMIF_ERR_TIMEOUT;
  if (rc != 0) return COMMIF_ERR_QUEUE_READ;
  return OSX_OK;
}

unsigned long commIfMsgIoctl(int fd, unsigned long cmd, void* data) {
  switch (cmd) {
    case COMMIF_MSG_FLUSH:
      osxMsgQueueFlush(msg(fd).fdesc);
      return OSX_OK;
    case COMMIF_MSG_SET_TIMEOUT:
      // The pointer itself carries the number and is not dereferenced: a data argument of value
      // 500 stores a timeout of 500.
      msg(fd).params.timeOut = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(data));
      return OSX_OK;
    default:
      return COMMIF_ERR_UNKNOWN_CONTROL;
  }
}
