// The PC's two most frequent requests against AnalyzerCore with four fitted channels, the analyser's
// share of them over loopback: the channel-method download (a 72-item WriteParamList of every
// channel's set points, the same values each time, as a repeated download sends them) and
// the status poll (its three ReadParamLists: states, read-outs and set points, 89 items).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CoreWithSimulator.h"
#include "EchoServer.h"
#include "HrpcWire.h"
#include "IsrvRequests.h"
#include "LoadGenerator.h"

namespace {

using isrvload::be32;
using isrvload::frame;

std::string beDouble(double v) {
  unsigned char b[8];
  hrpcwire::putBEDouble(b, v);
  return std::string(reinterpret_cast<char*>(b), 8);
}

// AnalyzerCore with the simulated IO controller, channels 1-4 fitted and an extension board.
benchcore::CoreWithSimulator& analyzerCore() {
  static benchcore::CoreWithSimulator core({"--fitted", "15", "--board", "0:3"});
  return core;
}

// A controller's connection, or -1 with the benchmark skipped.
int controller(benchmark::State& state, std::uint32_t* handle) {
  benchcore::CoreWithSimulator& core = analyzerCore();
  int fd = core.up ? benchecho::connectTo(core.ports.port(6120)) : -1;
  std::string reply;
  if (fd >= 0 && !loadgen::roundTrip(fd, frame(ISRV_ESTABLISH_CONNECTION, be32(0) + be32(0) + std::string(LOGIN_INFO_WIRE_SIZE, '\0')),
                                     reply, 20 + 20 + 28)) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    state.SkipWithError("AnalyzerCore did not start or refused the login");
    return -1;
  }
  *handle = hrpcwire::getBE32(reinterpret_cast<const unsigned char*>(reply.data()) + 44);
  return fd;
}

struct Row {
  std::uint32_t number, channel;
  double value = 0.0;
};

// The download's rows of one channel with every option, in the PC's order and with the values its
// benchmark downloads: column and injector temperature, injection, backflush and run time, the
// detector's power, limit, range, sensitivity and inversion window, the programmed pressure (100 kPa
// rising 50 kPa to 200 kPa) and the post-switch delay. Without `hardwareRows`, the filament limit
// (217) and the fixed gain (218) are left out: a changed one commands the IO controller (one analog
// and two discrete writes a channel) and waits for its answer; a repeated one, as here after the
// first download, is not sent again.
std::vector<Row> channelMethodRows(bool hardwareRows) {
  constexpr Row kChannel[] = {{202, 0, 80.0},    {203, 0, 80.0},    {205, 0, 100},      {207, 0, 30.0}, {204, 0, 180},
                              {215, 0, 1},       {217, 0, 350},     {220, 0, 0},        {218, 0, 16},   {221, 0, 0},
                              {224, 0, 0.0},     {225, 0, 0.0},     {208, 0, 2},        {209, 0, 1e5},  {210, 0, 0},
                              {211, 0, 5e4},     {212, 0, 2e5},     {206, 0, 0}};
  std::vector<Row> rows;
  for (std::uint32_t n = 1; n <= 4; ++n) {
    for (Row r : kChannel) {
      if (!hardwareRows && (r.number == 217 || r.number == 218)) continue;
      r.channel = n;
      rows.push_back(r);
    }
  }
  return rows;
}

// The status poll's three lists with four channels: the instrument's and the channels' states; the
// detectors' and analog inputs' read-outs; the set points.
std::vector<std::vector<Row>> statusLists() {
  std::vector<Row> states{{102, 0}, {132, 0}, {161, 0}, {100, 0}, {101, 0}};
  std::vector<Row> readOuts;
  for (std::uint32_t p : {103u, 104u, 105u, 106u, 131u, 126u, 127u, 130u}) readOuts.push_back({p, 0});
  for (std::uint32_t input = 1; input <= 6; ++input) readOuts.push_back({2209, input});
  readOuts.push_back({96, 0});
  std::vector<Row> setPoints{{1, 0}};
  for (std::uint32_t n = 1; n <= 4; ++n) {
    for (std::uint32_t p : {300u, 301u, 302u, 303u, 304u, 305u, 307u}) states.push_back({p, n});
    for (std::uint32_t p : {308u, 313u, 314u, 312u, 309u, 310u}) readOuts.push_back({p, n});
    for (std::uint32_t p : {202u, 203u, 209u, 215u}) setPoints.push_back({p, n});
  }
  return {states, readOuts, setPoints};
}

std::string readList(std::uint32_t handle, const std::vector<Row>& rows) {
  std::string items;
  for (const Row& r : rows) items += be32(0) + be32(r.channel) + be32(0) + be32(r.number);
  return frame(ISRV_READ_PARAM_LIST, be32(handle) + be32(static_cast<std::uint32_t>(rows.size())) + items);
}

std::size_t readReplyLength(std::size_t items) { return 20 + 20 + 8 + 16 * items; }
std::size_t writeReplyLength(std::size_t items) { return 20 + 20 + 8 + 4 * items; }

// The status of item i of a list's reply (read lists: 16 bytes an item, write lists: 4).
std::uint32_t itemStatus(const std::string& reply, std::size_t i, std::size_t itemSize) {
  const auto* base = reinterpret_cast<const unsigned char*>(reply.data()) + 48 + itemSize * i;
  return hrpcwire::getBE32(base + itemSize - 4);
}

// Times round trips of one request; every reply must be the length expected.
void timeRoundTrips(benchmark::State& state, int fd, const std::string& request, std::size_t replyLength,
                    std::size_t items) {
  std::string reply;
  for (auto _ : state) {
    if (!loadgen::roundTrip(fd, request, reply, replyLength)) {
      state.SkipWithError("round trip failed");
      break;
    }
  }
  state.counters["items"] = static_cast<double>(items);
  ::close(fd);
}

void downloadChannelMethod(benchmark::State& state, bool hardwareRows) {
  std::uint32_t handle = 0;
  const int fd = controller(state, &handle);
  if (fd < 0) return;
  const std::vector<Row> rows = channelMethodRows(hardwareRows);
  std::string items;
  for (const Row& r : rows) {
    items += be32(0) + be32(r.channel) + be32(0) + be32(r.number) + beDouble(r.value) +
             be32(static_cast<std::uint32_t>(static_cast<std::int32_t>(r.value)));
  }
  const std::string request =
      frame(ISRV_WRITE_PARAM_LIST, be32(handle) + be32(static_cast<std::uint32_t>(rows.size())) + items);
  // Every item taken: a list of refusals would time the wrong path.
  std::string reply;
  if (!loadgen::roundTrip(fd, request, reply, writeReplyLength(rows.size()))) {
    state.SkipWithError("download failed");
    ::close(fd);
    return;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (const std::uint32_t st = itemStatus(reply, i, 4)) {
      state.SkipWithError(("download item " + std::to_string(i) + " (" + std::to_string(rows[i].number) + ") answered " +
                           std::to_string(st))
                              .c_str());
      ::close(fd);
      return;
    }
  }
  timeRoundTrips(state, fd, request, writeReplyLength(rows.size()), rows.size());
}
void BM_ChannelMethodDownload72(benchmark::State& state) { downloadChannelMethod(state, true); }
BENCHMARK(BM_ChannelMethodDownload72)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The same list less its eight rows that command the IO controller: the server's own share.
void BM_ChannelMethodDownload64NoControllerCommands(benchmark::State& state) { downloadChannelMethod(state, false); }
BENCHMARK(BM_ChannelMethodDownload64NoControllerCommands)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StatusPollThreeLists(benchmark::State& state) {
  std::uint32_t handle = 0;
  const int fd = controller(state, &handle);
  if (fd < 0) return;
  std::vector<std::string> requests;
  std::vector<std::size_t> replyLengths;
  std::size_t items = 0;
  std::string reply;
  for (const std::vector<Row>& rows : statusLists()) {
    requests.push_back(readList(handle, rows));
    replyLengths.push_back(readReplyLength(rows.size()));
    items += rows.size();
    if (!loadgen::roundTrip(fd, requests.back(), reply, replyLengths.back())) {
      state.SkipWithError("status poll failed");
      ::close(fd);
      return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (const std::uint32_t st = itemStatus(reply, i, 16)) {
        state.SkipWithError(("status item " + std::to_string(rows[i].number) + " answered " + std::to_string(st)).c_str());
        ::close(fd);
        return;
      }
    }
  }
  for (auto _ : state) {
    for (std::size_t k = 0; k < requests.size(); ++k) {
      if (!loadgen::roundTrip(fd, requests[k], reply, replyLengths[k])) {
        state.SkipWithError("round trip failed");
        break;
      }
    }
  }
  state.counters["items"] = static_cast<double>(items);
  ::close(fd);
}
BENCHMARK(BM_StatusPollThreeLists)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
