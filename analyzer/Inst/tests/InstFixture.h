#pragma once
// Sessions of the parameter-and-command server over memory carriers, each playing one host, with the
// parameter-server stand-in behind them. Requests are built here from the message layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HrpcFrame.h"
#include "HrpcMemoryTransport.h"
#include "HrpcWire.h"
#include "ControlCredential.h"
#include "InstServer.h"
#include "NeighbourDoubles.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"
#include "TempRoot.h"

namespace insttest {

using hrpcwire::getBE32;
using hrpcwire::getBEDouble;
using hrpcwire::getLE32;

inline std::string be32(std::uint32_t v) {
  unsigned char b[4];
  hrpcwire::putBE32(b, v);
  return std::string(reinterpret_cast<char*>(b), 4);
}
inline std::string beDouble(double v) {
  unsigned char b[8];
  hrpcwire::putBEDouble(b, v);
  return std::string(reinterpret_cast<char*>(b), 8);
}
// The header is five words, 20 bytes, and its last word counts the body alone: a body of five
// words puts 20 there and makes a payload of 40 bytes.
inline std::string request(std::uint32_t service, std::uint32_t sequence, const std::string& body) {
  return be32(ISRV_REQUEST_MAGIC) + be32(0) + be32(service) + be32(sequence) +
         be32(static_cast<std::uint32_t>(body.size())) + body;
}
inline std::string loginBody(std::uint32_t handle, std::uint32_t cls, const std::string& password = "") {
  std::string login(LOGIN_INFO_WIRE_SIZE, '\0');
  // Both replacements overwrite as many bytes as they insert, so the block keeps its wire size as
  // long as the password fits between offset 401 and the end.
  login.replace(81, 4, "test");
  login.replace(401, password.size(), password);
  return be32(handle) + be32(cls) + login;
}

struct Reply {
  std::uint32_t serviceId = 0, sequence = 0, bytesToFollow = 0, status = 0;
  std::string body;  // after the header
  std::size_t size = 0;
};

inline Reply parse(const std::string& message) {
  Reply r;
  r.size = message.size();
  // A message too short for a status leaves that field at 0, which looks like success; callers
  // have to look at size or serviceId as well.
  if (message.size() < 24) return r;
  const auto* p = reinterpret_cast<const unsigned char*>(message.data());
  r.serviceId = getBE32(p + 8);
  r.sequence = getBE32(p + 12);
  r.bytesToFollow = getBE32(p + 16);
  r.status = getBE32(p + 20);
  // The body starts with the status word again, so the first result word is at offset 4.
  r.body = message.substr(20);
  return r;
}

// One host: a session of the server over a memory carrier.
class Host {
 public:
  explicit Host(std::uint32_t address) : carrier_(address) {
    session_ = InstSessionAlloc();
    session_->objHrpc = HRPCTransportConstruct(HRPC_CONN_INST, &HrpcMemoryCarrier::kTransport, &carrier_,
                                               ISRV_MAX_REQUEST, ISRV_MAX_REQUEST);
    session_->socket = &carrier_;  // counts as a TCP session
  }
  ~Host() {
    // The handle is taken out of the session in one step before the connection is broken, and the
    // transport is destroyed while the session that points to it still exists.
    const std::uint32_t h = session_->hConnection.exchange(0);
    if (h != 0) BreakConnection(h);
    HRPCDestruct(session_->objHrpc);
    InstSessionFree(session_);
  }
  // The transport and the session hold the address of carrier_, so a copy would point into another
  // Host.
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Sends one request payload in a frame; returns the frames' payloads answered.
  std::vector<std::string> exchange(const std::string& payload) {
    unsigned char h[HRPC_HEADER_SIZE];
    HrpcMsgHeaderHtoN(h, HRPC_CONN_INST, 1, static_cast<std::uint32_t>(payload.size()));
    carrier_.feed(h, sizeof h);
    carrier_.feed(payload);
    // Reading stops at the first non-zero result, so all complete frames waiting in the carrier
    // are processed before the output is looked at.
    while (HRPCMsgRead(session_->objHrpc, ISRV_MAX_REQUEST, session_->ireq, &session_->ireqSize) == 0) {
      InstMsgProcess(session_);
    }
    std::vector<std::string> replies;
    std::string out = carrier_.takeOutput();
    while (out.size() >= HRPC_HEADER_SIZE) {
      const HMSG_HDR hdr = HrpcMsgHeaderNtoH(reinterpret_cast<const unsigned char*>(out.data()));
      replies.push_back(out.substr(HRPC_HEADER_SIZE, hdr.ulBytesToFollow));
      out.erase(0, HRPC_HEADER_SIZE + hdr.ulBytesToFollow);
    }
    return replies;
  }
  Reply call(std::uint32_t service, const std::string& body) {
    const auto replies = exchange(request(service, ++sequence_, body));
    // The check is not fatal: without a reply the test goes on with an empty Reply.
    EXPECT_EQ(replies.size(), 1u) << "service " << service;
    return replies.empty() ? Reply{} : parse(replies[0]);
  }
  // Logs in; the handle, or 0 with the refusal's status in *status.
  std::uint32_t login(std::uint32_t cls, const std::string& password = "", std::uint32_t* status = nullptr) {
    const Reply r = call(ISRV_ESTABLISH_CONNECTION, loginBody(session_->hConnection, cls, password));
    if (status) *status = r.status;
    // The service id is checked too because an empty Reply also has status 0, and its body has no
    // handle to read.
    return r.status == 0 && r.serviceId == 1 ? getBE32(reinterpret_cast<const unsigned char*>(r.body.data()) + 4) : 0;
  }
  Reply readParam(std::uint32_t handle, std::uint32_t parm, std::uint32_t channel = 0) {
    return call(ISRV_READ_PARAM, be32(handle) + be32(0) + be32(channel) + be32(0) + be32(parm));
  }

  xINST* session() { return session_; }
  HrpcMemoryCarrier& carrier() { return carrier_; }
  std::uint32_t handle() const { return session_->hConnection; }

 private:
  HrpcMemoryCarrier carrier_;
  xINST* session_ = nullptr;
  std::uint32_t sequence_ = 0;
};

constexpr std::uint32_t kLocal = 0x7F000001u;
constexpr std::uint32_t kRemoteA = 0x7F000002u;
constexpr std::uint32_t kRemoteB = 0x7F000003u;

class InstTest : public ::testing::Test {
 protected:
  void SetUp() override {
    psstandin::reset();
    doubles::reset();
    InstServiceInit();
    controlcredential::resetThrottle();
  }
  void TearDown() override { psstandin::reset(); }

  // Constructed before SetUp runs, so the temporary root is in place when InstServiceInit is
  // called.
  testsupport::TempRoot root_;
};

}  // namespace insttest
