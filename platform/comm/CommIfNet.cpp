// Socket device: a descriptor over a connection handle that already exists (the socket stays the
// caller's). Writes may turn each newline into CR LF.
#include "CommIfBackends.h"

#include "osxLog.h"
#include "osxNet.h"

#include <ace/Time_Value.h>

#include <string>

namespace {

constexpr long kReadTimeoutSeconds = 3;

commIfNetInfo_t& net(int fd) { return commIfDesc[fd].info.u.netInfo; }

// Maps the outcome of osxSocketSend to the descriptor status (10011 part sent, 10005 failed).
unsigned long writeStatus(long sendResult, unsigned long callerBytesSent, unsigned long* retCount) {
  if (sendResult == 0) return OSX_OK;
  if (sendResult == -2) {
    *retCount = callerBytesSent;
    return COMMIF_ERR_TIMEOUT;
  }
  *retCount = 0;
  return COMMIF_ERR_NOT_OPEN;
}

}  // namespace

int commIfNetOpen(int fd, commIfNetParams_t* params) {
  net(fd).params = *params;
  if (params->connType != eEXISTING) return COMMIF_ERR_NOT_IMPLEMENTED;
  net(fd).hSocket = params->hSocket;
  return OSX_OK;
}

int commIfNetClose(int fd) {
  // The socket belongs to the caller and stays open.
  return net(fd).params.connType == eEXISTING ? OSX_OK : COMMIF_ERR_NOT_IMPLEMENTED;
}

unsigned long commIfNetWrite(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount,
                             const ACE_Time_Value* ltimeout, std::size_t* bytes_transferred) {
  osxHANDLE sock = net(fd).hSocket;
  if (count == 0) {
    *retCount = 0;
    return OSX_OK;
  }
  if (net(fd).params.TxTranslateMode != eNLtoCRLF) {
    long rc = osxSocketSend(sock, bbuf, count, ltimeout, bytes_transferred);
    if (rc == 0) *retCount = count;
    return writeStatus(rc, bytes_transferred ? static_cast<unsigned long>(*bytes_transferred) : 0, retCount);
  }

  // One buffer with every newline turned into CR LF, sent at once: a failure anywhere is reported,
  // and the count of caller bytes that reached the wire is known.
  std::string wire;
  wire.reserve(count + count / 8 + 2);
  for (unsigned long i = 0; i < count; ++i) {
    if (bbuf[i] == '\n') {
      wire += "\r\n";
    } else {
      wire += static_cast<char>(bbuf[i]);
    }
  }
  std::size_t sentWire = 0;
  long rc = osxSocketSend(sock, wire.data(), wire.size(), ltimeout, &sentWire);
  if (bytes_transferred) *bytes_transferred = sentWire;
  if (rc == 0) {
    *retCount = count;
    return OSX_OK;
  }
  // Caller bytes whose wire form went out completely.
  unsigned long callerSent = 0;
  std::size_t w = 0;
  for (unsigned long i = 0; i < count; ++i) {
    w += (bbuf[i] == '\n') ? 2 : 1;
    if (w > sentWire) break;
    ++callerSent;
  }
  // As for an untranslated write, a part sent counts as timed out only for callers that count bytes.
  if (rc == -2 && bytes_transferred == nullptr) rc = -1;
  return writeStatus(rc, callerSent, retCount);
}

unsigned long commIfNetRead(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  ACE_Time_Value timeout(kReadTimeoutSeconds, 0);
  unsigned long got = 0;
  long rc = osxSocketRecv(net(fd).hSocket, bbuf, count, got, &timeout);
  if (rc == 0) {
    *retCount = count;
    return OSX_OK;
  }
  *retCount = 0;
  return COMMIF_ERR_DEVICE_FAILURE;
}

int commifNetfgets(char* str, unsigned long size, int desc) {
  if (str == nullptr || size == 0) return -1;
  str[0] = '\0';
  if (!commIfIsOpen(desc, eNET)) return -1;
  osxHANDLE sock = net(desc).hSocket;
  unsigned long n = 0;
  while (n + 1 < size) {
    unsigned char c = 0;
    unsigned long got = 0;
    if (osxSocketRecv(sock, &c, 1, got) != 0) {
      str[n] = '\0';
      return -1;
    }
    if (osxSocketSend(sock, &c, 1) != 0) {
      str[n] = '\0';
      return -1;
    }
    if (c == '\n') {
      osxSocketSend(sock, "\r", 1);
      break;
    }
    if (c == '\0') break;
    str[n++] = static_cast<char>(c);
  }
  str[n] = '\0';
  return 1;
}
