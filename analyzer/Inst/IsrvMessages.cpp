// Wire layout of the parameter-and-command requests and responses.
#include "IsrvMessages.h"

#include <cstring>

#include "HrpcWire.h"

using hrpcwire::getBE32;
using hrpcwire::getBEDouble;
using hrpcwire::getLE32;
using hrpcwire::putBE32;
using hrpcwire::putBEDouble;
using hrpcwire::putLE32;

namespace {

// Fixed body bytes the server reads of each service (lists: handle and Items; unknown: nothing).
std::size_t fixedBodySize(std::uint32_t serviceId) {
  // Asking for the size with 0 items leaves out the list records, whose number is checked
  // separately.
  return serviceId == ISRV_UNKNOWN_SERVICE ? 0 : IsrvRequestBodySize(serviceId, 0);
}

}  // namespace

// Decodes a frame into out and returns 0, or the status to refuse it with. The header is filled in
// before the body length is checked, so a refusal can repeat the sequence number. For lists, out
// points into payload, which must stay unchanged while the records are read.
std::uint32_t ntohIsrvRequest(const unsigned char* payload, std::size_t size, IsrvRequest& out) {
  std::memset(&out, 0, sizeof out);
  if (payload == nullptr || size < ISRV_HEADER_SIZE) return ISRV_BYTES_TO_FOLLOW_INVALID;
  out.hdr = ISRV_Header{getBE32(payload), getBE32(payload + 4), getBE32(payload + 8), getBE32(payload + 12),
                        getBE32(payload + 16)};
  const unsigned char* b = payload + ISRV_HEADER_SIZE;
  const std::size_t arrived = size - ISRV_HEADER_SIZE;
  const std::uint32_t id = out.hdr.ServiceID;
  if (arrived < fixedBodySize(id)) return ISRV_BYTES_TO_FOLLOW_INVALID;
  // The object service sends its body in little-endian order, unlike the others: handle 5 arrives
  // as 05 00 00 00 there and as 00 00 00 05 elsewhere.
  if (arrived >= 4) out.ConnectionHandle = id == ISRV_READ_OBJECT ? getLE32(b) : getBE32(b);
  switch (id) {
    case ISRV_ESTABLISH_CONNECTION:
      out.ConnectionClass = getBE32(b + 4);
      // The bytes are taken as they came; the texts are not yet terminated.
      std::memcpy(&out.Login, b + 8, LOGIN_INFO_WIRE_SIZE);
      break;
    case ISRV_READ_PARAM:
    case ISRV_GET_PARAM_INFO:
    case ISRV_WRITE_PARAM:
      out.Method = getBE32(b + 4);
      out.Channel = getBE32(b + 8);
      out.Step = getBE32(b + 12);
      out.ParmID = getBE32(b + 16);
      if (id == ISRV_WRITE_PARAM) {
        out.realvalue = getBEDouble(b + 20);
        out.intvalue = static_cast<std::int32_t>(getBE32(b + 28));
      }
      break;
    case ISRV_PRESET_PROGRAM:
    case ISRV_READ_PROGRAM_INFO:
    case ISRV_INSERT_PROGRAM_STEP:
    case ISRV_DELETE_PROGRAM_STEP:
      out.Method = getBE32(b + 4);
      out.Channel = getBE32(b + 8);
      out.ProgID = getBE32(b + 12);
      // Only a fixed body of 20 bytes has Step at offset 16. For the shorter ones the length check
      // does not cover these bytes, and Step stays 0.
      if (fixedBodySize(id) == 20) out.Step = getBE32(b + 16);
      break;
    case ISRV_READ_OBJECT:
      out.ParmID = getLE32(b + 4);
      break;
    case ISRV_EXECUTE_COMMAND:
      out.Channel = getBE32(b + 4);
      out.CommandID = getBE32(b + 8);
      break;
    case ISRV_READ_PARAM_LIST:
    case ISRV_WRITE_PARAM_LIST:
      out.Items = getBE32(b + 4);
      out.list = b + 8;
      // The subtraction cannot wrap, as the check above guarantees handle and Items. Items itself
      // is still the client's claim until IsrvListComplete has confirmed it.
      out.listBytes = arrived - 8;
      break;
    default:
      break;
  }
  return 0;
}

// True when the bytes that arrived hold all the records announced; surplus bytes are accepted.
// Limiting Items first also keeps the product small.
bool IsrvListComplete(const IsrvRequest& r) {
  const std::size_t record =
      r.hdr.ServiceID == ISRV_WRITE_PARAM_LIST ? WRITE_REQUEST_WIRE_SIZE : READ_REQUEST_WIRE_SIZE;
  return r.list != nullptr && r.Items <= ISRV_MAX_LIST_ITEMS && r.listBytes >= record * r.Items;
}

// No bounds are checked: i must be below Items, and IsrvListComplete must have returned true.
ReadRequest IsrvReadRecord(const IsrvRequest& r, std::uint32_t i) {
  const unsigned char* p = r.list + READ_REQUEST_WIRE_SIZE * i;
  return ReadRequest{getBE32(p), getBE32(p + 4), getBE32(p + 8), getBE32(p + 12)};
}

// Needs the same preconditions as IsrvReadRecord. The double lies at 16 to 23 of the record and
// the integer at 24 to 27.
WriteRequest IsrvWriteRecord(const IsrvRequest& r, std::uint32_t i) {
  const unsigned char* p = r.list + WRITE_REQUEST_WIRE_SIZE * i;
  return WriteRequest{getBE32(p),          getBE32(p + 4),
                      getBE32(p + 8),      getBE32(p + 12),
                      getBEDouble(p + 16), static_cast<std::int32_t>(getBE32(p + 24))};
}

// Writes the five header words and the status right behind them, at body offset 0. The body size
// is set to 4 for now and corrected by finish.
IsrvResponseWriter::IsrvResponseWriter(unsigned char* out, std::uint32_t serviceId, std::uint32_t sequence,
                                       std::uint32_t status)
    : out_(out) {
  putBE32(out_, 0);
  putBE32(out_ + 4, 0);
  putBE32(out_ + 8, serviceId);
  putBE32(out_ + 12, sequence);
  putBE32(out_ + 16, 4);
  putBE32(out_ + 20, status);
}

// Offsets count from the body, so fields after the status start at 4, and writing at 0 replaces
// the status. The buffer's size is not known here; callers must stay within it.
void IsrvResponseWriter::u32(std::size_t off, std::uint32_t v) { putBE32(out_ + ISRV_HEADER_SIZE + off, v); }
void IsrvResponseWriter::le32(std::size_t off, std::uint32_t v) { putLE32(out_ + ISRV_HEADER_SIZE + off, v); }
void IsrvResponseWriter::real(std::size_t off, double v) { putBEDouble(out_ + ISRV_HEADER_SIZE + off, v); }
void IsrvResponseWriter::bytes(std::size_t off, const void* data, std::size_t n) {
  // An empty response passes null pointers, which memcpy may not be given even for zero bytes.
  if (n > 0) std::memcpy(out_ + ISRV_HEADER_SIZE + off, data, n);
}

// Returns the length to send, header included: a body of 16 gives 36. Bytes the caller did not
// write go out as the buffer held them.
std::size_t IsrvResponseWriter::finish(std::size_t bodySize) {
  putBE32(out_ + 16, static_cast<std::uint32_t>(bodySize));
  return ISRV_HEADER_SIZE + bodySize;
}

std::size_t IsrvRefusal(unsigned char* out, std::uint32_t sequence, std::uint32_t status) {
  return IsrvResponseWriter(out, 0, sequence, status).finish(4);
}

// Header and status are big-endian, the two lengths little-endian. With a 5-character name and a
// 100-byte stream, the name starts at 12 and the stream at 17, and the body is 117 bytes. The
// caller checks beforehand that the total fits.
std::size_t IsrvObjectResponse(unsigned char* out, std::uint32_t sequence, std::uint32_t status, const char* typeName,
                               std::size_t nameLength, const unsigned char* stream, std::size_t streamLength) {
  IsrvResponseWriter w(out, ISRV_READ_OBJECT, sequence, status);
  w.le32(4, static_cast<std::uint32_t>(nameLength));
  w.le32(8, static_cast<std::uint32_t>(streamLength));
  w.bytes(12, typeName, nameLength);
  w.bytes(12 + nameLength, stream, streamLength);
  return w.finish(12 + nameLength + streamLength);
}
