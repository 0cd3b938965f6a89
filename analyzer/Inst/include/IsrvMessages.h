#pragma once
// Parameter-and-command messages: a 20-byte big-endian header, then a body by service. Requests are
// parsed out of the received payload into host order here, and never read past what arrived.
#include <cstddef>
#include <cstdint>

#include "hrpc.h"

constexpr std::uint32_t ISRV_REQUEST_MAGIC = 0x30F830F8u;
constexpr std::size_t ISRV_HEADER_SIZE = 20;
constexpr std::size_t ISRV_MAX_REQUEST = 5628;   // header + a 200-entry WriteParamList body
constexpr std::size_t ISRV_MAX_RESPONSE = 3228;  // header + a 200-entry ReadParamList body
constexpr std::uint32_t ISRV_MAX_LIST_ITEMS = 199;

enum IsrvServiceId : std::uint32_t {
  ISRV_UNKNOWN_SERVICE = 0,
  ISRV_ESTABLISH_CONNECTION = 1,
  ISRV_BREAK_CONNECTION = 10,
  ISRV_INSTALL_COMPONENT = 100,
  ISRV_REMOVE_COMPONENT = 105,
  ISRV_CHECK_FOR_COMPONENT = 110,
  ISRV_DETERMINE_COMPONENT_TYPE = 115,
  ISRV_READ_PARAM = 200,
  ISRV_WRITE_PARAM = 205,
  ISRV_GET_PARAM_INFO = 210,
  ISRV_PRESET_PROGRAM = 220,
  ISRV_READ_PROGRAM_INFO = 225,
  ISRV_INSERT_PROGRAM_STEP = 230,
  ISRV_DELETE_PROGRAM_STEP = 235,
  ISRV_READ_OBJECT = 250,
  ISRV_UNANSWERED = 251,
  ISRV_EXECUTE_COMMAND = 300,
  ISRV_READ_PARAM_LIST = 400,
  ISRV_WRITE_PARAM_LIST = 500,
};

// Statuses the server itself places in ServiceStatus (the parameter server's own are passed through).
constexpr std::uint32_t ISRV_SUCCESS = 0;
constexpr std::uint32_t ISRV_FAILURE = 1;
constexpr std::uint32_t ISRV_LIST_TOO_LONG_STATUS = 27;
constexpr std::uint32_t ISRV_FAILURE_LIST_ITEM = 28;
constexpr std::uint32_t ISRV_BYTES_TO_FOLLOW_INVALID = 1002;
constexpr std::uint32_t ISRV_CONNECTION_HANDLE_INVALID = 1003;
constexpr std::uint32_t ISRV_SERVICE_ID_INVALID = 1004;

struct ISRV_Header {
  std::uint32_t MagicNumber;
  std::uint32_t ClientID;
  std::uint32_t ServiceID;
  std::uint32_t SequenceNumber;
  std::uint32_t BytesToFollow;
};

struct ReadRequest {
  std::uint32_t Method, Channel, Step, ParmID;
};
struct WriteRequest {
  std::uint32_t Method, Channel, Step, ParmID;
  double realvalue;
  std::int32_t intvalue;
};
constexpr std::size_t READ_REQUEST_WIRE_SIZE = 16;
constexpr std::size_t WRITE_REQUEST_WIRE_SIZE = 28;

// Body bytes of a request of the service with `items` list records (services no client sends: 0).
inline std::size_t IsrvRequestBodySize(std::uint32_t serviceId, std::uint32_t items) {
  switch (serviceId) {
    case ISRV_UNKNOWN_SERVICE: return 12;
    case ISRV_ESTABLISH_CONNECTION: return 8 + LOGIN_INFO_WIRE_SIZE;
    case ISRV_BREAK_CONNECTION: return 4;
    case ISRV_READ_PARAM:
    case ISRV_GET_PARAM_INFO: return 20;
    case ISRV_WRITE_PARAM: return 32;
    case ISRV_PRESET_PROGRAM:
    case ISRV_READ_PROGRAM_INFO: return 16;
    case ISRV_INSERT_PROGRAM_STEP:
    case ISRV_DELETE_PROGRAM_STEP: return 20;
    case ISRV_READ_OBJECT: return 8;
    case ISRV_EXECUTE_COMMAND: return 12;
    case ISRV_READ_PARAM_LIST: return 8 + READ_REQUEST_WIRE_SIZE * items;
    case ISRV_WRITE_PARAM_LIST: return 8 + WRITE_REQUEST_WIRE_SIZE * items;
    default: return 0;
  }
}

// A request in host order. Fields the service does not carry stay 0.
struct IsrvRequest {
  ISRV_Header hdr;
  std::uint32_t ConnectionHandle;
  std::uint32_t ConnectionClass;
  LoginInfo Login;
  std::uint32_t Method, Channel, Step, ParmID, ProgID, CommandID;
  std::uint32_t ComponentCategory, ComponentType;
  double realvalue;
  std::int32_t intvalue;
  std::uint32_t Items;
  const unsigned char* list;  // the list records, still in wire order
  std::size_t listBytes;      // bytes of records that arrived
};

// Parses the header, the connection handle and the service's fixed body fields (lists: handle and
// Items only). 0, or ISRV_BYTES_TO_FOLLOW_INVALID when the payload is shorter than that.
// Unknown services parse as far as the header and a handle that arrived.
std::uint32_t ntohIsrvRequest(const unsigned char* payload, std::size_t size, IsrvRequest& out);
// True when all `Items` records of a list request arrived.
bool IsrvListComplete(const IsrvRequest& request);
ReadRequest IsrvReadRecord(const IsrvRequest& request, std::uint32_t index);
WriteRequest IsrvWriteRecord(const IsrvRequest& request, std::uint32_t index);

// Builds a response in `out` (at least ISRV_MAX_RESPONSE bytes) in wire order; each returns its length.
class IsrvResponseWriter {
 public:
  IsrvResponseWriter(unsigned char* out, std::uint32_t serviceId, std::uint32_t sequence, std::uint32_t status);
  void u32(std::size_t bodyOffset, std::uint32_t value);
  void i32(std::size_t bodyOffset, std::int32_t value) { u32(bodyOffset, static_cast<std::uint32_t>(value)); }
  void le32(std::size_t bodyOffset, std::uint32_t value);
  void real(std::size_t bodyOffset, double value);
  void bytes(std::size_t bodyOffset, const void* data, std::size_t n);
  // Sets BytesToFollow; returns the message length.
  std::size_t finish(std::size_t bodySize);

 private:
  unsigned char* out_;
};
// ReadObject response: status, then the two lengths least significant byte first, the type name and the
// serialized stream. The caller keeps the total within ISRV_MAX_RESPONSE.
std::size_t IsrvObjectResponse(unsigned char* out, std::uint32_t sequence, std::uint32_t status, const char* typeName,
                               std::size_t nameLength, const unsigned char* stream, std::size_t streamLength);
// The 24-byte refusal: ServiceID 0, the request's sequence, status only.
std::size_t IsrvRefusal(unsigned char* out, std::uint32_t sequence, std::uint32_t status);
