// The parameter server behind the 6120 server over loopback: a 199-item ReadParamList of rows from
// the server's store and from owners, and 199-item WriteParamLists of accepted and of refused writes
// (3232-byte frames), beside a bare echo of the same bytes through the same reactor. The difference
// is the dispatcher plus 199 checked requests, each with its own data-lock round trip. A 199-item
// list of one row of every owner family runs against AnalyzerCore itself, the owners' real operations.
// The LCD's catalogue read as the LCD task reads it: every entry through the internal read, one data
// lock hold around all of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CoreWithSimulator.h"
#include "DataLock.h"
#include "EchoServer.h"
#include "HrpcFrame.h"
#include "HrpcWire.h"
#include "InstServer.h"
#include "LoadGenerator.h"
#include "ModbusConvTable.h"
#include "ModbusFraming.h"
#include "ModbusServer.h"
#include "ParameterServer.h"
#include "PortRange.h"
#include "ServerOwnersFixture.h"
#include "TempRoot.h"
#include "../../Inst/bench/Read120Table.h"  // the Modbus benchmarks' table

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

// A logged-in connection of this class to the server on `port`; -1 when none.
int connection(int port, std::uint32_t cls, std::uint32_t* handle) {
  const int fd = benchecho::connectTo(port);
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
int connection(std::uint32_t cls, std::uint32_t* handle) { return connection(server().port(), cls, handle); }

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

// Times round trips of one 199-item list on an open connection, then closes it.
void timeListRoundTrips(benchmark::State& state, int fd, const std::string& request, std::size_t replyLength) {
  std::string reply;
  for (auto _ : state) {
    if (!loadgen::roundTrip(fd, request, reply, replyLength)) {
      state.SkipWithError("round trip failed");
      break;
    }
  }
  state.counters["items/s"] = benchmark::Counter(199.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  ::close(fd);
}

void runList(benchmark::State& state, std::uint32_t service, bool accepted) {
  std::uint32_t handle = 0;
  const int fd = connection(service == ISRV_READ_PARAM_LIST ? 1 : 0, &handle);
  if (fd < 0) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string request = list(service, handle, accepted);
  const std::size_t replyLength = service == ISRV_READ_PARAM_LIST ? 3232 : 20 + 20 + 8 + 199 * 4;
  timeListRoundTrips(state, fd, request, replyLength);
}

void BM_ReadList199Mixed(benchmark::State& state) { runList(state, ISRV_READ_PARAM_LIST, true); }
BENCHMARK(BM_ReadList199Mixed)->UseRealTime();
void BM_WriteList199Accepted(benchmark::State& state) { runList(state, ISRV_WRITE_PARAM_LIST, true); }
BENCHMARK(BM_WriteList199Accepted)->UseRealTime();
void BM_WriteList199Refused(benchmark::State& state) { runList(state, ISRV_WRITE_PARAM_LIST, false); }
BENCHMARK(BM_WriteList199Refused)->UseRealTime();

// AnalyzerCore with the simulated IO controller, every owner's routes registered as it starts them.
using Core = benchcore::CoreWithSimulator;

// One AnalyzerCore for every benchmark that runs against it, started by the first.
Core& analyzerCore() {
  static Core core;
  return core;
}

// One row of every owner family this build routes (number, channel, step), cycled through 199 items.
constexpr std::uint32_t kEveryOwner[][3] = {
    {500, 0, 0},   {62, 0, 0},    {138, 0, 0},  {22, 0, 1},    {1196, 1, 1}, {2019, 0, 0},  {2022, 0, 1},
    {2202, 0, 0},  {2103, 0, 0},  {2119, 0, 1}, {9003, 0, 0},  {9004, 0, 1}, {58, 0, 0},    {39, 0, 0},
    {1004, 1, 1},  {903, 0, 0},   {517, 0, 0},  {13000, 0, 0}, {93, 0, 0},   {12013, 0, 0}, {8005, 0, 0},
    {161, 0, 0},   {80, 0, 0},    {104, 0, 0},  {218, 1, 0},   {306, 1, 0},  {317, 1, 0},   {874, 1, 0}};

// A controller's connection to the shared AnalyzerCore, or -1 with the benchmark skipped.
int analyzerCoreConnection(benchmark::State& state, std::uint32_t* handle) {
  Core& core = analyzerCore();
  const int fd = core.up ? connection(core.ports.port(6120), 0, handle) : -1;
  if (fd < 0) state.SkipWithError("AnalyzerCore did not start");
  return fd;
}

void BM_ReadList199EveryOwnerAnalyzerCore(benchmark::State& state) {
  std::uint32_t handle = 0;
  const int fd = analyzerCoreConnection(state, &handle);
  if (fd < 0) return;
  std::string items;
  constexpr std::size_t kRows = sizeof kEveryOwner / sizeof kEveryOwner[0];
  for (std::size_t i = 0; i < 199; ++i) {
    const std::uint32_t* row = kEveryOwner[i % kRows];
    items += be32(0) + be32(row[1]) + be32(row[2]) + be32(row[0]);
  }
  const std::string request = frame(ISRV_READ_PARAM_LIST, be32(handle) + be32(199) + items);
  std::string reply;
  // Every item answered by its owner: a list of refusals would measure the wrong path.
  if (!loadgen::roundTrip(fd, request, reply, 3232)) {
    state.SkipWithError("round trip failed");
    ::close(fd);
    return;
  }
  for (std::size_t i = 0; i < 199; ++i) {
    const auto* item = reinterpret_cast<const unsigned char*>(reply.data()) + 48 + 16 * i;
    if (hrpcwire::getBE32(item + 12) != 0) {
      state.SkipWithError(("item " + std::to_string(i) + " refused").c_str());
      ::close(fd);
      return;
    }
  }
  timeListRoundTrips(state, fd, request, 3232);
}
BENCHMARK(BM_ReadList199EveryOwnerAnalyzerCore)->UseRealTime();

// Writable rows of the owner families that take a value at once (the instrument, the application, the
// archive, the export settings, run control's row in the server's store): (number, channel, step, above
// the row's upper limit).
constexpr std::uint32_t kWritableOwners[][4] = {{204, 1, 0, 3601}, {10, 0, 0, 3601}, {2028, 0, 0, 2},
                                                {12013, 0, 0, 2},  {9003, 0, 0, 2},  {73, 0, 0, 100}};

// A 199-item WriteParamList against AnalyzerCore: each row's current value written back (taken, no
// change record, nothing stored changes), or a value above its limit (refused with 18 after the data
// lock, the path a refusal costs most).
void writeListAnalyzerCore(benchmark::State& state, bool accepted) {
  std::uint32_t handle = 0;
  const int fd = analyzerCoreConnection(state, &handle);
  if (fd < 0) return;
  constexpr std::size_t kRows = sizeof kWritableOwners / sizeof kWritableOwners[0];
  // The rows' current values, read once through the server.
  std::string readItems;
  for (std::size_t i = 0; i < kRows; ++i) {
    readItems += be32(0) + be32(kWritableOwners[i][1]) + be32(kWritableOwners[i][2]) + be32(kWritableOwners[i][0]);
  }
  std::string reply;
  const std::size_t readReply = 48 + 16 * kRows;
  if (!loadgen::roundTrip(fd, frame(ISRV_READ_PARAM_LIST, be32(handle) + be32(kRows) + readItems), reply, readReply)) {
    state.SkipWithError("reading the rows failed");
    ::close(fd);
    return;
  }
  std::string items;
  for (std::size_t i = 0; i < 199; ++i) {
    const std::uint32_t* row = kWritableOwners[i % kRows];
    const auto* read = reinterpret_cast<const unsigned char*>(reply.data()) + 48 + 16 * (i % kRows);
    const std::uint32_t value = accepted ? hrpcwire::getBE32(read + 8) : row[3];
    items += be32(0) + be32(row[1]) + be32(row[2]) + be32(row[0]) + beDouble(static_cast<std::int32_t>(value)) + be32(value);
  }
  const std::string request = frame(ISRV_WRITE_PARAM_LIST, be32(handle) + be32(199) + items);
  const std::size_t replyLength = 20 + 20 + 8 + 199 * 4;
  // Every item answered as the variant says: 0 taken, 18 refused.
  if (!loadgen::roundTrip(fd, request, reply, replyLength)) {
    state.SkipWithError("round trip failed");
    ::close(fd);
    return;
  }
  for (std::size_t i = 0; i < 199; ++i) {
    const std::uint32_t st = hrpcwire::getBE32(reinterpret_cast<const unsigned char*>(reply.data()) + 48 + 4 * i);
    if (st != (accepted ? 0u : 18u)) {
      state.SkipWithError(("item " + std::to_string(i) + " answered " + std::to_string(st)).c_str());
      ::close(fd);
      return;
    }
  }
  timeListRoundTrips(state, fd, request, replyLength);
}
void BM_WriteList199AcceptedAnalyzerCore(benchmark::State& state) { writeListAnalyzerCore(state, true); }
BENCHMARK(BM_WriteList199AcceptedAnalyzerCore)->UseRealTime();
void BM_WriteList199RefusedAnalyzerCore(benchmark::State& state) { writeListAnalyzerCore(state, false); }
BENCHMARK(BM_WriteList199RefusedAnalyzerCore)->UseRealTime();

// The LCD's parameter catalogue (the numbers its rows may show), as owner_routes.py lists it.
std::vector<std::uint32_t> lcdCatalogue() {
  std::vector<std::uint32_t> n{9,    58,   100,  102,  103,  104,  105,  106,  129,  131,  132,  134,  138,  139,
                               141,  152,  153,  154,  300,  302,  304,  308,  500,  515,  601,  611,  612,  613,
                               811,  1202, 1214, 1331, 1375, 1376, 1377, 1378, 2200, 2202, 2203, 2204, 2205, 2207,
                               2208, 2209, 2210, 2211, 2212, 2213, 2216, 2217, 2218, 2221, 2225, 2226, 2227, 2228,
                               2229, 2230, 2231, 2232, 2233, 2235, 2236, 2237, 2260, 2262, 2263, 2264, 2265, 2266,
                               2267, 2268, 2269, 2271, 2292, 2293, 2294, 2295, 2310, 2311, 2313, 2314, 2315, 2316,
                               2318, 2319, 2320, 2321, 2322, 2378, 2379, 2380, 2381, 2317, 12015};
  const std::pair<std::uint32_t, std::uint32_t> runs[] = {{2274, 2281}, {2325, 2331}, {2333, 2344}, {2345, 2377},
                                                          {12004, 12012}};
  for (const auto& [first, last] : runs) {
    for (std::uint32_t v = first; v <= last; ++v) n.push_back(v);
  }
  return n;
}

// Every catalogue entry at its row's first channel and step (the LCD's channel and peak), all under one
// hold of the data lock as the LCD task's refresh pass takes it. Owners are the recording doubles, so
// this is the server's share of the pass: lookup, address check and dispatch per entry.
void BM_LcdCatalogueUnderOneLockHold(benchmark::State& state) {
  server();
  struct Entry {
    std::uint32_t number;
    unsigned long channel, step;
  };
  std::vector<Entry> entries;
  for (const std::uint32_t n : lcdCatalogue()) {
    const pd::Parameter* row = pd::findParameter(n);
    const auto low = [](const pd::Addressing& a) { return a.as == pd::Address::Ignored ? 0ul : static_cast<unsigned long>(a.low); };
    entries.push_back({n, row != nullptr && row->served ? low(row->channel) : 0, row != nullptr && row->served ? low(row->step) : 0});
  }
  double real = 0.0;
  long integer = 0;
  std::size_t answered = 0;
  for (auto _ : state) {
    DataLockGuard held;
    for (const Entry& e : entries) answered += ReadParam_i(0, 0, e.channel, e.step, e.number, &real, &integer) == 0;
  }
  state.counters["entries"] = static_cast<double>(entries.size());
  state.counters["answered"] = static_cast<double>(answered) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_LcdCatalogueUnderOneLockHold);

// A Modbus read of 120 holding registers served by this server (the conversion table and register
// path of the Modbus service, every register a stored parameter), without the transport.
void BM_ModbusRead120Pdu(benchmark::State& state) {
  server();
  benchmodbus::writeRead120Table();
  benchmodbus::runRead120Pdu(state);
}
BENCHMARK(BM_ModbusRead120Pdu);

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
