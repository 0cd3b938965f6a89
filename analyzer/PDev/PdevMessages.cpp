// The peripheral-device message codec shared by the server and the client library.
#include "PdevMessages.h"

#include <cstring>

#include "HrpcWire.h"

using hrpcwire::getBE32;
using hrpcwire::getLE32;
using hrpcwire::putBE32;
using hrpcwire::putLE32;

// Converts peripheral-device requests and responses between structs and bytes: a header of five
// big-endian words, then a body whose size depends on the service. The two size functions are the
// common table: encoders clear that many bytes and announce them in BytesToFollow, and decoders
// demand them before reading a field. Size 0 stands for an unknown service. An encoder's buffer
// must hold the header and the body, as no size is passed in. A changed layout has to be changed
// in the size, the encoder and the decoder together.
std::size_t PdevRequestBodySize(std::uint32_t service) {
  switch (service) {
    case PDEV_ESTABLISH_CONNECTION: return 8 + PDEV_LOGIN_SIZE;
    case PDEV_BREAK_CONNECTION: return 4;
    case PDEV_CONFIGURE_PORT: return 16;
    case PDEV_WRITE_LINE: return 28;
    case PDEV_READ_LINE:
    case PDEV_CLOSE: return 8;
    default: return 0;
  }
}

std::size_t PdevResponseBodySize(std::uint32_t service) {
  switch (service) {
    case PDEV_ESTABLISH_CONNECTION: return 28;
    case PDEV_BREAK_CONNECTION:
    case PDEV_CONFIGURE_PORT:
    case PDEV_CLOSE: return 4;
    case PDEV_WRITE_LINE: return 8;
    // Status at 0, the line from 4 and the count at 20, which makes 24.
    case PDEV_READ_LINE: return 24;
    default: return 0;
  }
}

void PdevHeaderPut(unsigned char* out, const PdevHeader& h) {
  putBE32(out, h.MagicNumber);
  putBE32(out + 4, h.ClientID);
  putBE32(out + 8, h.ServiceID);
  putBE32(out + 12, h.SequenceNumber);
  putBE32(out + 16, h.BytesToFollow);
}

// Reads 20 bytes without a check of its own; both decoders compare the size with the header's
// before they call it.
PdevHeader PdevHeaderGet(const unsigned char* in) {
  PdevHeader h;
  h.MagicNumber = getBE32(in);
  h.ClientID = getBE32(in + 4);
  h.ServiceID = getBE32(in + 8);
  h.SequenceNumber = getBE32(in + 12);
  h.BytesToFollow = getBE32(in + 16);
  return h;
}

// On false, `r` is either fully reset (null or shorter than a header) or has only its header
// filled in (unknown service or short body), so the service and sequence number can still be read.
bool PdevRequestDecode(const unsigned char* msg, std::size_t size, PdevRequest& r) {
  r = PdevRequest{};
  if (msg == nullptr || size < PDEV_HEADER_SIZE) return false;
  r.hdr = PdevHeaderGet(msg);
  const std::size_t body = PdevRequestBodySize(r.hdr.ServiceID);
  // The size check above keeps this subtraction from wrapping. A close request needs 8 bytes after
  // the header: 7 are refused, and extra ones are ignored.
  if (body == 0 || size - PDEV_HEADER_SIZE < body) return false;
  const unsigned char* b = msg + PDEV_HEADER_SIZE;
  r.ConnectionHandle = getBE32(b);
  switch (r.hdr.ServiceID) {
    case PDEV_ESTABLISH_CONNECTION:
      r.ConnectionClass = getBE32(b + 4);
      // Points into `msg` and is not a copy, so it is valid only as long as the message buffer is.
      r.Login = b + 8;
      break;
    case PDEV_CONFIGURE_PORT:
      // Port and baud rate are little-endian in this request alone: port 5 is 05 00 00 00 here but
      // 00 00 00 05 in a write, read or close. The encoder does the same.
      r.PortID = getLE32(b + 4);
      r.BaudRate = getLE32(b + 8);
      r.LineTerminationCharacter = b[12];
      break;
    case PDEV_WRITE_LINE:
      r.PortID = getBE32(b + 4);
      std::memcpy(r.line, b + 8, PDEV_LINE_SIZE);
      r.ActualNumberCharsToWrite = getBE32(b + 24);
      break;
    case PDEV_READ_LINE:
    case PDEV_CLOSE:
      r.PortID = getBE32(b + 4);
      break;
    default:
      break;
  }
  return true;
}

std::size_t PdevRequestEncode(const PdevRequest& r, const unsigned char* login, unsigned char* out) {
  const std::size_t body = PdevRequestBodySize(r.hdr.ServiceID);
  if (body == 0) return 0;
  // Clears what no field fills: the three bytes after the termination character, or the login when
  // `login` is null.
  std::memset(out, 0, PDEV_HEADER_SIZE + body);
  PdevHeader h = r.hdr;
  // The length comes from the table, whatever the caller left in the header.
  h.BytesToFollow = static_cast<std::uint32_t>(body);
  PdevHeaderPut(out, h);
  unsigned char* b = out + PDEV_HEADER_SIZE;
  putBE32(b, r.ConnectionHandle);
  switch (r.hdr.ServiceID) {
    case PDEV_ESTABLISH_CONNECTION:
      putBE32(b + 4, r.ConnectionClass);
      if (login != nullptr) std::memcpy(b + 8, login, PDEV_LOGIN_SIZE);
      break;
    case PDEV_CONFIGURE_PORT:
      putLE32(b + 4, r.PortID);
      putLE32(b + 8, r.BaudRate);
      b[12] = r.LineTerminationCharacter;
      break;
    case PDEV_WRITE_LINE:
      putBE32(b + 4, r.PortID);
      std::memcpy(b + 8, r.line, PDEV_LINE_SIZE);
      putBE32(b + 24, r.ActualNumberCharsToWrite);
      break;
    case PDEV_READ_LINE:
    case PDEV_CLOSE:
      putBE32(b + 4, r.PortID);
      break;
    default:
      break;
  }
  return PDEV_HEADER_SIZE + body;
}

std::size_t PdevResponseEncode(const PdevResponse& r, unsigned char* out) {
  const std::size_t body = PdevResponseBodySize(r.hdr.ServiceID);
  if (body == 0) return 0;
  std::memset(out, 0, PDEV_HEADER_SIZE + body);
  PdevHeader h = r.hdr;
  h.BytesToFollow = static_cast<std::uint32_t>(body);
  PdevHeaderPut(out, h);
  unsigned char* b = out + PDEV_HEADER_SIZE;
  putBE32(b, r.ServiceStatus);
  switch (r.hdr.ServiceID) {
    case PDEV_ESTABLISH_CONNECTION:
      putBE32(b + 4, r.ConnectionHandle);
      std::memcpy(b + 8, r.EthernetAddress, PDEV_ETHERNET_SIZE);
      break;
    case PDEV_WRITE_LINE:
      putBE32(b + 4, r.actualNumberChars);
      break;
    case PDEV_READ_LINE:
      std::memcpy(b + 4, r.line, PDEV_LINE_SIZE);
      putBE32(b + 20, r.actualNumberChars);
      break;
    // Break, configure and close answer with the status alone, already written above.
    default:
      break;
  }
  return PDEV_HEADER_SIZE + body;
}

// Header and status are enough for an unknown service, whose body size is 0: it returns true with
// just those two. For a known service with a short body it returns false, but the status is
// already in `r`.
bool PdevResponseDecode(const unsigned char* msg, std::size_t size, PdevResponse& r) {
  r = PdevResponse{};
  if (msg == nullptr || size < PDEV_HEADER_SIZE + 4) return false;
  r.hdr = PdevHeaderGet(msg);
  const unsigned char* b = msg + PDEV_HEADER_SIZE;
  r.ServiceStatus = getBE32(b);
  const std::size_t body = PdevResponseBodySize(r.hdr.ServiceID);
  if (size - PDEV_HEADER_SIZE < body) return false;
  switch (r.hdr.ServiceID) {
    case PDEV_ESTABLISH_CONNECTION:
      r.ConnectionHandle = getBE32(b + 4);
      std::memcpy(r.EthernetAddress, b + 8, PDEV_ETHERNET_SIZE);
      break;
    case PDEV_WRITE_LINE:
      r.actualNumberChars = getBE32(b + 4);
      break;
    case PDEV_READ_LINE:
      std::memcpy(r.line, b + 4, PDEV_LINE_SIZE);
      r.actualNumberChars = getBE32(b + 20);
      break;
    default:
      break;
  }
  return true;
}
