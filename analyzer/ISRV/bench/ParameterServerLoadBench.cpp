// The parameter server behind the 6120 server over loopback: a 199-item ReadParamList of rows from
// the server's store and from owners, and 199-item WriteParamLists of accepted and of refused writes
// (3232-byte frames), beside a bare echo of the same bytes through the same reactor. The difference
// is the dispatcher plus 199 checked requests, each with its own data-lock round trip.
#include <benchmark/benchmark.h>

#include <string>

#include "EchoServer.h"
#include "HrpcFrame.h"
#include "HrpcWire.h"
#include "InstServer.h"
#include "LoadGenerator.h"
#include "ParameterServer.h"
#include "PortRange.h"
#include "ServerOwnersFixture.h"
#include "TempRoot.h"

namespace {

std::string be32(std::uint32_t v) {
  unsigned char b[4];
  hrpcwire::putBE32(b, v);
  return std::string(reinterpret_cast<char*>(b), 4);
}

std::string beDouble(double v) {
  unsigned char b[8];
  hrpcwire::putBEDouble(b, v);
  return std::string(reinterpret_cast<char*>(b), 8);
}

std::string frame(std::uint32_t service, const std::string& body) {
  const std::string payload = be32(ISRV_REQUEST_MAGIC) + be32(0) + be32(service) + be32(1) +
                              be32(static_cast<std::uint32_t>(body.size())) + body;
  unsigned char h[HRPC_HEADER_SIZE];
  HrpcMsgHeaderHtoN(h, HRPC_CONN_INST, 0, static_cast<std::uint32_t>(payload.size()));
  return std::string(reinterpret_cast<char*>(h), sizeof h) + payload;
}

struct Server {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  int echo = benchecho::echoPort();
  Server() {
    INSTInit();
    pstest::Owners::install();
    pstest::Owners::record = false;
  }
  ~Server() { INSTStop(); }
  int port() const { return ports.port(6120); }
};

Server& server() {
  static Server s;
  return s;
}

// A logged-in connection of this class; -1 when none.
int connection(std::uint32_t cls, std::uint32_t* handle) {
  const int fd = benchecho::connectTo(server().port());
  if (fd < 0) return -1;
  std::string reply;
  if (!loadgen::roundTrip(fd, frame(ISRV_ESTABLISH_CONNECTION, be32(0) + be32(cls) + std::string(LOGIN_INFO_WIRE_SIZE, '\0')),
                          reply, 20 + 20 + 28)) {
    ::close(fd);
    return -1;
  }
  *handle = hrpcwire::getBE32(reinterpret_cast<const unsigned char*>(reply.data()) + 44);
  return fd;
}

// Item i of a list: the mixed rows' number, channel and step, and a value to write.
struct Item {
  std::uint32_t number, channel, step;
  double real;
  std::int32_t integer;
};
Item mixed(int i, bool accepted) {
  switch (i % 4) {
    case 0: return {202, 1 + static_cast<std::uint32_t>(i % 4), 0, accepted ? 100.0 + i % 7 : 500.0, 0};
    case 1: return {204, 2, 0, 0.0, accepted ? 200 + i % 7 : 5};
    case 2: return {8004, 0, static_cast<std::uint32_t>(accepted ? i : 10000 + i), 0.0, i};  // an owner's row
    default: return {22, 0, 1 + static_cast<std::uint32_t>(i % 100), 0.0, accepted ? 1 + i % 16 : 17};
  }
}

std::string list(std::uint32_t service, std::uint32_t handle, bool accepted) {
  std::string items;
  for (int i = 0; i < 199; ++i) {
    const Item it = mixed(i, accepted);
    items += be32(0) + be32(it.channel) + be32(it.step) + be32(it.number);  // method, channel, step, number
    if (service == ISRV_WRITE_PARAM_LIST) items += beDouble(it.real) + be32(static_cast<std::uint32_t>(it.integer));
  }
  return frame(service, be32(handle) + be32(199) + items);
}

void runList(benchmark::State& state, std::uint32_t service, bool accepted) {
  std::uint32_t handle = 0;
  const int fd = connection(service == ISRV_READ_PARAM_LIST ? 1 : 0, &handle);
  if (fd < 0) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string request = list(service, handle, accepted);
  std::string reply;
  const std::size_t replyLength = service == ISRV_READ_PARAM_LIST ? 3232 : 20 + 20 + 8 + 199 * 4;
  for (auto _ : state) {
    if (!loadgen::roundTrip(fd, request, reply, replyLength)) {
      state.SkipWithError("round trip failed");
      break;
    }
  }
  state.counters["items/s"] = benchmark::Counter(199.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  ::close(fd);
}

void BM_ReadList199Mixed(benchmark::State& state) { runList(state, ISRV_READ_PARAM_LIST, true); }
BENCHMARK(BM_ReadList199Mixed)->UseRealTime();
void BM_WriteList199Accepted(benchmark::State& state) { runList(state, ISRV_WRITE_PARAM_LIST, true); }
BENCHMARK(BM_WriteList199Accepted)->UseRealTime();
void BM_WriteList199Refused(benchmark::State& state) { runList(state, ISRV_WRITE_PARAM_LIST, false); }
BENCHMARK(BM_WriteList199Refused)->UseRealTime();

void BM_EchoSameBytes3232(benchmark::State& state) {
  const int fd = benchecho::connectTo(server().echo);
  if (fd < 0) {
    state.SkipWithError("no echo port");
    return;
  }
  const std::string request(3232, '\x5A');
  std::string reply;
  for (auto _ : state) {
    if (!loadgen::roundTrip(fd, request, reply, request.size())) {
      state.SkipWithError("echo incomplete");
      break;
    }
  }
  ::close(fd);
}
BENCHMARK(BM_EchoSameBytes3232)->UseRealTime();

}  // namespace
