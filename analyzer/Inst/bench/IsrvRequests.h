#pragma once
// Prebuilt parameter-and-command requests for load over loopback TCP (6120): the benchmark's clients
// and the mixed-load tests build their frames here.
#include <cstdint>
#include <string>

#include "HrpcFrame.h"
#include "HrpcWire.h"
#include "IsrvMessages.h"
#include "LoadGenerator.h"

namespace isrvload {

inline std::string be32(std::uint32_t v) {
  unsigned char b[4];
  hrpcwire::putBE32(b, v);
  return std::string(reinterpret_cast<char*>(b), 4);
}

inline std::string frame(std::uint32_t service, const std::string& body) {
  const std::string payload = be32(ISRV_REQUEST_MAGIC) + be32(0) + be32(service) + be32(1) +
                              be32(static_cast<std::uint32_t>(body.size())) + body;
  unsigned char h[HRPC_HEADER_SIZE];
  HrpcMsgHeaderHtoN(h, HRPC_CONN_INST, 0, static_cast<std::uint32_t>(payload.size()));
  return std::string(reinterpret_cast<char*>(h), sizeof h) + payload;
}

// Logs a reader in on a connected socket; false when refused or cut. The handle goes into *handle.
inline bool readerLogin(int fd, std::uint32_t* handle) {
  const std::string body = be32(0) + be32(1) + std::string(LOGIN_INFO_WIRE_SIZE, '\0');
  std::string head, payload;
  // A refusal is shorter than the answer: the length comes from the frame header.
  if (!loadgen::roundTrip(fd, frame(ISRV_ESTABLISH_CONNECTION, body), head, HRPC_HEADER_SIZE)) return false;
  const std::uint32_t n = hrpcwire::getBE32(reinterpret_cast<const unsigned char*>(head.data()) + 16);
  if (n != 20 + 28 || !loadgen::recvExactly(fd, payload, n)) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(payload.data());
  if (hrpcwire::getBE32(p + 20) != 0) return false;
  *handle = hrpcwire::getBE32(p + 24);
  return true;
}

// A ReadParam request and its reply's length (status, real, integer after the two headers).
inline std::string readParam(std::uint32_t handle, std::uint32_t channel, std::uint32_t parm) {
  return frame(ISRV_READ_PARAM, be32(handle) + be32(0) + be32(channel) + be32(0) + be32(parm));
}
constexpr std::size_t kReadParamReply = 20 + 20 + 16;

}  // namespace isrvload
