#pragma once
// Client side of the parameter-and-command messages: requests are built into wire order, responses are
// checked against what the request asked for before anything is taken out of them. Nothing from the
// analyser is trusted: a short reply, or lengths beyond the bytes received, give ISRV_RECV_BYTE_COUNT.
#include <cstddef>
#include <cstdint>

#include "AnalyzerClient.h"
#include "IsrvMessages.h"
#include "hrpc.h"

// A request in host order. Fields the service does not carry are not sent.
struct IsrvClientRequest {
  std::uint32_t ServiceID = 0;
  std::uint32_t ConnectionHandle = 0;
  std::uint32_t ConnectionClass = 0;
  const LoginInfo* Login = nullptr;
  std::uint32_t Method = 0, Channel = 0, Step = 0, ParmID = 0, ProgID = 0, CommandID = 0;
  double realvalue = 0.0;
  std::int32_t intvalue = 0;
  const ParamList* list = nullptr;
  std::uint32_t Items = 0;
};

// Writes header and body into `out` (ISRV_MAX_REQUEST bytes); returns the total length.
std::size_t BuildRequestHeader(unsigned char* out, std::uint32_t serviceId, std::uint32_t sequence,
                               std::size_t bodySize);
std::size_t htonIsrvRequest(const IsrvClientRequest& request, std::uint32_t sequence, unsigned char* out);

// A response in host order. `body` points into the received bytes.
struct IsrvClientResponse {
  std::uint32_t ServiceID = 0;
  std::uint32_t SequenceNumber = 0;
  std::uint32_t ServiceStatus = 0;
  const unsigned char* body = nullptr;
  std::size_t bodyBytes = 0;
};

// Header and status of a received payload: 0, or ISRV_RECV_BYTE_COUNT when it cannot hold them.
std::uint32_t IsrvResponseHead(const unsigned char* payload, std::size_t size, IsrvClientResponse& out);
// Checks that the taken response holds everything the request's service returns for `items`.
// 0, or ISRV_RECV_BYTE_COUNT.
std::uint32_t ntohIsrvResponse(const IsrvClientResponse& response, std::uint32_t requestService,
                               std::uint32_t items);
// Copies back the list items of a checked list response into the caller's records.
void IsrvCopyListBack(const IsrvClientResponse& response, std::uint32_t service, ParamList* list,
                      std::uint32_t items);
