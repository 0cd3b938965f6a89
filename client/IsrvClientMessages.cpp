// Wire layout of the parameter-and-command requests the client sends and the responses it accepts.
#include "IsrvClientMessages.h"

#include <cstring>

#include "HrpcWire.h"

using hrpcwire::getBE32;
using hrpcwire::getBEDouble;
using hrpcwire::getLE32;
using hrpcwire::putBE32;
using hrpcwire::putBEDouble;
using hrpcwire::putLE32;

namespace {

// Turns requests into wire bytes and checks received bytes before values are taken from them. A
// request passes through htonIsrvRequest, which has the header written first and then lays out the
// body by service. A reply goes through IsrvResponseHead, then ntohIsrvResponse, and for lists
// then IsrvCopyListBack; the order matters, because each step relies on the sizes the one before
// has checked.
constexpr std::size_t kReadResponseRecord = 16;
constexpr std::size_t kWriteResponseRecord = 4;

// Body bytes a successful response of the service carries (ReadObject: its fixed part).
std::size_t responseBodySize(std::uint32_t serviceId, std::uint32_t items) {
  switch (serviceId) {
    case ISRV_ESTABLISH_CONNECTION: return 28;
    case ISRV_READ_PARAM: return 16;
    case ISRV_GET_PARAM_INFO: return 76;
    case ISRV_READ_PROGRAM_INFO: return 12;
    case ISRV_READ_OBJECT: return 12;
    case ISRV_READ_PARAM_LIST: return 8 + kReadResponseRecord * items;
    case ISRV_WRITE_PARAM_LIST: return 8 + kWriteResponseRecord * items;
    default: return 4;
  }
}

}  // namespace

// Writes only the header; the returned length already counts the body the caller still has to fill
// in.
std::size_t BuildRequestHeader(unsigned char* out, std::uint32_t serviceId, std::uint32_t sequence,
                               std::size_t bodySize) {
  putBE32(out, ISRV_REQUEST_MAGIC);
  putBE32(out + 4, 0);
  putBE32(out + 8, serviceId);
  putBE32(out + 12, sequence);
  putBE32(out + 16, static_cast<std::uint32_t>(bodySize));
  return ISRV_HEADER_SIZE + bodySize;
}

std::size_t htonIsrvRequest(const IsrvClientRequest& r, std::uint32_t sequence, unsigned char* out) {
  const std::size_t bodySize = IsrvRequestBodySize(r.ServiceID, r.Items);
  const std::size_t total = BuildRequestHeader(out, r.ServiceID, sequence, bodySize);
  unsigned char* b = out + ISRV_HEADER_SIZE;
  // The buffer is reused between requests, so fields not set below, such as a null Login, go out
  // as zeros and not as old data.
  std::memset(b, 0, bodySize);
  // This service takes its body in little-endian order, the handle included, so it must leave
  // before the big-endian handle is written.
  if (r.ServiceID == ISRV_READ_OBJECT) {
    putLE32(b, r.ConnectionHandle);
    putLE32(b + 4, r.ParmID);
    return total;
  }
  putBE32(b, r.ConnectionHandle);
  switch (r.ServiceID) {
    case ISRV_ESTABLISH_CONNECTION:
      putBE32(b + 4, r.ConnectionClass);
      if (r.Login != nullptr) std::memcpy(b + 8, r.Login, LOGIN_INFO_WIRE_SIZE);
      break;
    case ISRV_READ_PARAM:
    case ISRV_GET_PARAM_INFO:
    case ISRV_WRITE_PARAM:
      putBE32(b + 4, r.Method);
      putBE32(b + 8, r.Channel);
      putBE32(b + 12, r.Step);
      putBE32(b + 16, r.ParmID);
      if (r.ServiceID == ISRV_WRITE_PARAM) {
        putBEDouble(b + 20, r.realvalue);
        putBE32(b + 28, static_cast<std::uint32_t>(r.intvalue));
      }
      break;
    case ISRV_PRESET_PROGRAM:
    case ISRV_READ_PROGRAM_INFO:
    case ISRV_INSERT_PROGRAM_STEP:
    case ISRV_DELETE_PROGRAM_STEP:
      putBE32(b + 4, r.Method);
      putBE32(b + 8, r.Channel);
      putBE32(b + 12, r.ProgID);
      // Only a 20-byte body has room for Step at offset 16; with a shorter one this would write
      // past the request.
      if (bodySize == 20) putBE32(b + 16, r.Step);
      break;
    case ISRV_EXECUTE_COMMAND:
      putBE32(b + 4, r.Channel);
      putBE32(b + 8, r.CommandID);
      break;
    case ISRV_READ_PARAM_LIST:
    case ISRV_WRITE_PARAM_LIST: {
      putBE32(b + 4, r.Items);
      const bool write = r.ServiceID == ISRV_WRITE_PARAM_LIST;
      const std::size_t record = write ? WRITE_REQUEST_WIRE_SIZE : READ_REQUEST_WIRE_SIZE;
      for (std::uint32_t i = 0; i < r.Items; ++i) {
        unsigned char* p = b + 8 + record * i;
        const ParamList& item = r.list[i];
        // Method goes first on the wire, Channel second.
        putBE32(p, item.Method);
        putBE32(p + 4, item.Channel);
        putBE32(p + 8, item.Step);
        putBE32(p + 12, item.ParmID);
        if (write) {
          putBEDouble(p + 16, item.realvalue);
          putBE32(p + 24, static_cast<std::uint32_t>(item.intvalue));
        }
      }
      break;
    }
    default:
      break;
  }
  return total;
}

// Fills `out` without copying, so it is valid only as long as the payload.
std::uint32_t IsrvResponseHead(const unsigned char* payload, std::size_t size, IsrvClientResponse& out) {
  if (payload == nullptr || size < ISRV_HEADER_SIZE + 4) return static_cast<std::uint32_t>(ISRV_RECV_BYTE_COUNT);
  out.ServiceID = getBE32(payload + 8);
  out.SequenceNumber = getBE32(payload + 12);
  out.ServiceStatus = getBE32(payload + ISRV_HEADER_SIZE);
  // The body starts at the status, so the first value of a reply is at offset 4.
  out.body = payload + ISRV_HEADER_SIZE;
  out.bodyBytes = size - ISRV_HEADER_SIZE;
  return 0;
}

// Returns 0 for a failure status as well, without checking the body; the caller must test
// ServiceStatus before reading values.
std::uint32_t ntohIsrvResponse(const IsrvClientResponse& r, std::uint32_t requestService, std::uint32_t items) {
  const bool list = requestService == ISRV_READ_PARAM_LIST || requestService == ISRV_WRITE_PARAM_LIST;
  const bool carriesValues = r.ServiceStatus == 0 || (list && r.ServiceStatus == ISRV_FAILURE_LIST_ITEM);
  if (!carriesValues) return 0;  // only the status counts
  // Values are only taken from a response to the service that was asked.
  if (r.ServiceID != requestService) return static_cast<std::uint32_t>(ISRV_RECV_BYTE_COUNT);
  if (r.bodyBytes < responseBodySize(requestService, items)) return static_cast<std::uint32_t>(ISRV_RECV_BYTE_COUNT);
  // The echoed count must equal the requested one, since records are matched to the caller's list
  // by position.
  if (list && getBE32(r.body + 4) != items) return static_cast<std::uint32_t>(ISRV_RECV_BYTE_COUNT);
  if (requestService == ISRV_READ_OBJECT) {
    // 64-bit sums cannot wrap: 0xFFFFFFFF + 2 would be 1 in 32 bits and pass. The size check above
    // guarantees 12 bytes, so the subtraction cannot go below zero.
    const std::uint64_t nameLength = getLE32(r.body + 4);
    const std::uint64_t objectLength = getLE32(r.body + 8);
    if (nameLength + objectLength > r.bodyBytes - 12) return static_cast<std::uint32_t>(ISRV_RECV_BYTE_COUNT);
  }
  return 0;
}

// Does no bounds checks of its own, so ntohIsrvResponse must have accepted the reply for the same
// service and item count.
void IsrvCopyListBack(const IsrvClientResponse& r, std::uint32_t service, ParamList* list, std::uint32_t items) {
  for (std::uint32_t i = 0; i < items; ++i) {
    if (service == ISRV_READ_PARAM_LIST) {
      const unsigned char* p = r.body + 8 + kReadResponseRecord * i;
      list[i].realvalue = getBEDouble(p);
      list[i].intvalue = static_cast<std::int32_t>(getBE32(p + 8));
      list[i].ServiceStatus = getBE32(p + 12);
    } else {
      // A write reply carries only a status per item, so the caller's values stay as they were.
      list[i].ServiceStatus = getBE32(r.body + 8 + kWriteResponseRecord * i);
    }
  }
}
