#pragma once
// Peripheral-device messages: a 20-byte big-endian header and one body per service. Server and client
// build and read them here only. Every integer is big-endian except the configure-port request's
// port id and baud rate, which both sides send least significant byte first.
#include <cstddef>
#include <cstdint>

constexpr std::uint32_t PDEV_MAGIC = 0xFEDCFEDCu;
constexpr std::size_t PDEV_HEADER_SIZE = 20;
constexpr std::size_t PDEV_MAX_REQUEST = 765;
constexpr std::size_t PDEV_MAX_RESPONSE = 48;
constexpr std::size_t PDEV_LINE_SIZE = 16;
constexpr std::size_t PDEV_ETHERNET_SIZE = 20;
constexpr std::size_t PDEV_LOGIN_SIZE = 737;

enum PdevServiceId : std::uint32_t {
  PDEV_ESTABLISH_CONNECTION = 1,
  PDEV_BREAK_CONNECTION = 10,
  PDEV_CONFIGURE_PORT = 20,
  PDEV_WRITE_LINE = 30,
  PDEV_READ_LINE = 40,
  PDEV_CLOSE = 50,
};

constexpr std::uint32_t PDEV_STATUS_OK = 0;
constexpr std::uint32_t PDEV_STATUS_BAD_HANDLE = 1003;
constexpr std::uint32_t PDEV_STATUS_ACTIVE_ELSEWHERE = 1024;
constexpr std::uint32_t ERR_PDEV_LINE_LENGTH = 0xA0010;
constexpr std::uint32_t ERR_PDEV_INVALID_PORT_ID = 0xA0011;
constexpr std::uint32_t ERR_PDEV_PORT_NOT_OPEN = 0xA0012;
constexpr std::uint32_t ERR_PDEV_PORT_ALREADY_OPEN = 0xA0013;
constexpr std::uint32_t ERR_PDEV_INVALID_HANDLE_ID = 0xA0014;

struct PdevHeader {
  std::uint32_t MagicNumber = 0;
  std::uint32_t ClientID = 0;
  std::uint32_t ServiceID = 0;
  std::uint32_t SequenceNumber = 0;
  std::uint32_t BytesToFollow = 0;
};

// A request in host order; only the fields of its service are meaningful.
struct PdevRequest {
  PdevHeader hdr;
  std::uint32_t ConnectionHandle = 0;
  std::uint32_t ConnectionClass = 0;
  const unsigned char* Login = nullptr;  // establish: the 737 login bytes inside the decoded message
  std::uint32_t PortID = 0;
  std::uint32_t BaudRate = 0;
  unsigned char LineTerminationCharacter = 0;
  unsigned char line[PDEV_LINE_SIZE] = {};
  std::uint32_t ActualNumberCharsToWrite = 0;
};

// A response in host order.
struct PdevResponse {
  PdevHeader hdr;
  std::uint32_t ServiceStatus = 0;
  std::uint32_t ConnectionHandle = 0;
  char EthernetAddress[PDEV_ETHERNET_SIZE] = {};
  std::uint32_t actualNumberChars = 0;  // written (30) or read (40)
  unsigned char line[PDEV_LINE_SIZE] = {};
};

// Body sizes of a service's request and response; 0 for an unknown service.
std::size_t PdevRequestBodySize(std::uint32_t service);
std::size_t PdevResponseBodySize(std::uint32_t service);

void PdevHeaderPut(unsigned char* out, const PdevHeader& h);
PdevHeader PdevHeaderGet(const unsigned char* in);

// Reads a request of `size` bytes. False for a message shorter than a header, an unknown service, or a
// body shorter than its service's (nothing beyond `size` is read).
bool PdevRequestDecode(const unsigned char* msg, std::size_t size, PdevRequest& out);
// Writes the request of r.hdr.ServiceID with BytesToFollow set to its body size (login: `login`, 737
// bytes, zeros when null); the message size, 0 for an unknown service. `out` holds PDEV_MAX_REQUEST.
std::size_t PdevRequestEncode(const PdevRequest& r, const unsigned char* login, unsigned char* out);

// Writes the response of r.hdr.ServiceID (header as given, BytesToFollow set); the message size, 0 for
// an unknown service. `out` holds PDEV_MAX_RESPONSE.
std::size_t PdevResponseEncode(const PdevResponse& r, unsigned char* out);
// Reads a response: false when shorter than a header and a status, or when the body its service needs
// has not arrived (fields beyond `size` stay zero either way).
bool PdevResponseDecode(const unsigned char* msg, std::size_t size, PdevResponse& out);
