// The host servers beside 6120 over real loopback sockets, against peers that never read their
// replies, read them late, or flood the server: the one reactor thread serves every connection, so
// none of them may hold it. One table row per server; each row's request is answered at once, with
// a reply of fixed length that echoes the request's number, and changes nothing.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "DataLock.h"
#include "DataStream.h"
#include "HrpcFrame.h"
#include "hrpc.h"
#include "HrpcWire.h"
#include "HserLine.h"
#include "InstFixture.h"
#include "InstServer.h"
#include "IpParams.h"
#include "LoadGenerator.h"
#include "ModbusConvTable.h"
#include "ModbusServer.h"
#include "NeighbourDoubles.h"
#include "ParameterServerStandIn.h"
#include "Pdev.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "SchedulingDelay.h"
#include "Rfile.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using hrpcwire::getBE32;

// A remote-procedure frame around a service message: five big-endian header words (magic, client,
// service, sequence, bytes to follow), then the body.
std::string hrpcFrame(std::uint32_t connection, std::uint32_t magic, std::uint32_t service, std::uint32_t sequence,
                      const std::string& body) {
  const std::string payload =
      be32(magic) + be32(0) + be32(service) + be32(sequence) + be32(static_cast<std::uint32_t>(body.size())) + body;
  unsigned char h[HRPC_HEADER_SIZE];
  HrpcMsgHeaderHtoN(h, connection, 0, static_cast<std::uint32_t>(payload.size()));
  return std::string(reinterpret_cast<char*>(h), sizeof h) + payload;
}
std::uint32_t hrpcSequence(const unsigned char* reply) { return getBE32(reply + HRPC_HEADER_SIZE + 12); }

constexpr std::uint32_t kNoSuchHandle = 0xDEAD;

// Modbus TCP: seven holding registers (a float, a short and a double of the table below); the
// response (23 bytes) carries the transaction number.
std::string modbusRead(std::uint32_t sequence) {
  const unsigned char b[] = {static_cast<unsigned char>(sequence >> 8), static_cast<unsigned char>(sequence), 0, 0, 0, 6, 1,
                             3, 0, 1, 0, 7};
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}
std::uint32_t modbusSequence(const unsigned char* reply) { return (std::uint32_t(reply[0]) << 8) | reply[1]; }
std::atomic<bool> gModbusReady{true};
void startModbus(const testsupport::TempRoot& root) {
  testsupport::makeDirs(root.path("/var/halvex"));
  HSERProtocolSourceSet([] { return eNONESP; });
  InstServiceInit();
  psstandin::reset();
  ClearModbusConvTable();
  const auto row = [](std::uint32_t address, std::uint32_t parameter, std::uint32_t conversion) {
    ASSERT_EQ(0u, WriteMCTValue(0, address, 0));
    const unsigned n = NrOfRowsInConvTable();
    ASSERT_EQ(0u, WriteMCTValue(2, n, parameter));
    ASSERT_EQ(0u, WriteMCTValue(3, n, conversion));
  };
  row(40001, 1, eISRVType_DataDouble | (eMBDataType_Float << 4));
  row(40003, 39, eISRVType_DataLong | (eMBDataType_Short << 4));
  row(40004, 1, eISRVType_DataDouble | (eMBDataType_Double << 4));
  ModbusResponseDelayOverride(0);
  InstModbusStart(&gModbusReady);
}
void stopModbus() {
  InstModbusStop();
  testsupport::eventually([] { return ModbusConnectedClients() == 0; }, 3000);
  HSERProtocolSourceSet(nullptr);
  ModbusResponseDelayOverride(-1);
  ClearModbusConvTable();
  psstandin::reset();
}

// 6121: a stop of collecting under a handle that is not the session's; the status comes back.
std::string dataStreamStop(std::uint32_t sequence) {
  return hrpcFrame(HRPC_CONN_DATASTREAM, DS_REQUEST_MAGIC, DS_SERVICE_STOP, sequence, be32(kNoSuchHandle));
}
void startDataStream(const testsupport::TempRoot&) {
  InitDataLock();
  doubles::reset();
  psstandin::reset();
  DataStreamBufferReset();
  DataStreamInit();
}
void stopDataStream() {
  DataStreamStop();
  DataStreamBufferReset();
  psstandin::reset();
}

// 6122: a read of port 1 under a handle that is not the session's.
std::string pdevRead(std::uint32_t sequence) {
  return hrpcFrame(HRPC_CONN_PDEV, PDEV_MAGIC, PDEV_READ_LINE, sequence, be32(kNoSuchHandle) + be32(1));
}
void startPdev(const testsupport::TempRoot&) {
  InitDataLock();
  psstandin::reset();
  PdevProtocolSourceSet([] { return eNONESP; });
  PdevUsbAdaptersSet(nullptr);
  PdevInitServices();
}
void stopPdev() {
  PdevStop();
  PdevProtocolSourceSet(nullptr);
}

// 6123: a close under a handle that is not the session's.
std::string rfileClose(std::uint32_t sequence) {
  return hrpcFrame(HRPC_CONN_RFILE, rfilewire::kRequestMagic, rfilewire::kClose, sequence, be32(kNoSuchHandle));
}
void startRfile(const testsupport::TempRoot& root) {
  testsupport::makeDirs(root.path("/var/halvex"));
  ASSERT_EQ(0u, RFILEInit(root.path("/var/halvex").c_str()));
}
void stopRfile() { RfileStop(); }

struct Server {
  const char* name;
  int fixedPort;
  int sessions;  // connections served at once
  void (*start)(const testsupport::TempRoot&);
  void (*stop)();
  std::string (*request)(std::uint32_t sequence);
  std::size_t replyLength;
  std::uint32_t (*sequenceOf)(const unsigned char* reply);
};

const Server kModbus{"ModbusTcp", 502, INST_POOL_SIZE, startModbus, stopModbus, modbusRead, 7 + 2 + 14,
                     modbusSequence};
const Server kDataStream{"DataStream", 6121, DS_SESSIONS, startDataStream, stopDataStream, dataStreamStop,
                         HRPC_HEADER_SIZE + DS_HEADER_SIZE + 4, hrpcSequence};
const Server kPdev{"PeripheralDevice", 6122, PDEV_SESSIONS, startPdev, stopPdev, pdevRead,
                   HRPC_HEADER_SIZE + PDEV_HEADER_SIZE + 24, hrpcSequence};
const Server kRfile{"RemoteFile", 6123, RFILE_SESSIONS, startRfile, stopRfile, rfileClose,
                    HRPC_HEADER_SIZE + rfilewire::kHeaderSize + 4, hrpcSequence};

class ServerPeers : public ::testing::TestWithParam<Server> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(GetParam().start(root_)); }
  void TearDown() override {
    // The server has seen every client go (their sessions given back) before it stops: a stop under
    // live connections is no part of what is tested here.
    EXPECT_TRUE(testsupport::eventually([] { return HRPCSessionsInUse() == 0; })) << HRPCSessionsInUse();
    GetParam().stop();
  }

  // A connected client; `receiveBuffer` > 0 holds its socket's buffer to about that size (so that a
  // client that does not read fills it soon). -1 when refused.
  int client(int receiveBuffer = 0) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(ports_.port(GetParam().fixedPort)));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  // One request and its reply; the time it took, or -1 when the reply did not come within 5 s.
  long long roundTripUs(int fd, std::uint32_t sequence) const {
    const Server& s = GetParam();
    const auto start = Clock::now();
    if (!loadgen::sendAll(fd, s.request(sequence))) return -1;
    std::string reply(s.replyLength, '\0');
    std::size_t got = 0;
    while (got < reply.size()) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return -1;
      const ssize_t n = ::recv(fd, &reply[got], reply.size() - got, 0);
      if (n <= 0) return -1;
      got += static_cast<std::size_t>(n);
    }
    if (s.sequenceOf(reinterpret_cast<const unsigned char*>(reply.data())) != sequence) return -1;
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::ReactorRunner reactor_;
};

std::string nameOf(const ::testing::TestParamInfo<Server>& info) { return info.param.name; }
void PrintTo(const Server& server, std::ostream* out) { *out << server.name; }

// ---- servers with a reply queue ----

using QueuedReplies = ServerPeers;

// A client that sends and never reads holds no other client's answers; once its replies pass the
// connection's queue, its connection is closed, with one log line.
TEST_P(QueuedReplies, AClientThatNeverReadsDelaysNoOtherAndIsCutOffPastItsQueue) {
  const Server& server = GetParam();
  testsupport::ProcessLogCapture log;
  const int stalled = client(4096);
  ASSERT_GE(stalled, 0);
  const testsupport::SchedulingDelay scheduler;
  const int kOthers = std::min(4, server.sessions - 1);
  std::vector<int> others;
  for (int i = 0; i < kOthers; ++i) {
    others.push_back(client());
    ASSERT_GE(others.back(), 0) << "client " << i;
  }
  // The server has taken every connection before the flood (a pool slot each).
  ASSERT_GE(roundTripUs(others.front(), 1), 0);

  std::atomic<bool> flooding{true};
  std::atomic<int> flooded{0};
  std::thread flood([&] {
    // Sixty-four requests a send, so that the flood spends its time in the server, not in system calls.
    for (std::uint32_t i = 0; i < 40000; i += 64) {
      std::string some;
      for (std::uint32_t k = i; k < i + 64; ++k) some += server.request(k);
      if (!loadgen::sendAll(stalled, some)) break;
      flooded = static_cast<int>(i + 64);
    }
    flooding = false;
  });
  // The others are timed through the flood and on while the server works through what it took of it,
  // until the flooder is cut off (or 10 s have passed).
  const std::string cutOffLine = "closed: its replies passed the queue of 65536 bytes";
  const auto deadline = Clock::now() + 10s;
  const auto going = [&] { return flooding || (log.count(cutOffLine) == 0 && Clock::now() < deadline); };
  std::vector<long long> worstUs(others.size(), 0);
  int rounds = 0;
  bool lost = false;
  for (std::uint32_t sequence = 2; !lost && (rounds < 50 || going()); ++sequence, ++rounds) {
    for (std::size_t i = 0; i < others.size() && !lost; ++i) {
      const long long us = roundTripUs(others[i], sequence);
      lost = us < 0;
      worstUs[i] = std::max(worstUs[i], us);
    }
  }
  flood.join();
  ASSERT_FALSE(lost) << "an answer to the others did not come";
  for (std::size_t i = 0; i < others.size(); ++i) {
    // 50 ms is the server's; what the scheduler of a loaded machine adds to a wake-up (the reactor's
    // and the client's) is not. A reactor held by the stalled client would take seconds.
    EXPECT_LT(worstUs[i], 50000 + 2 * scheduler.worstUs())
        << "client " << i << " waited " << worstUs[i] << " us for an answer; the scheduler alone "
        << scheduler.worstUs() << " us";
    ::close(others[i]);
  }

  // Cut off: it reads what reached it and then the end, far from every reply it asked for.
  timeval limit{2, 0};
  ::setsockopt(stalled, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::size_t got = 0;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = ::recv(stalled, buffer, sizeof buffer, 0)) > 0) got += static_cast<std::size_t>(n);
  EXPECT_TRUE(n == 0 || errno == ECONNRESET) << "the connection was not closed (errno " << errno << ")";
  EXPECT_LT(got, static_cast<std::size_t>(flooded.load()) * server.replyLength);
  ::close(stalled);
  EXPECT_EQ(log.count(cutOffLine), 1u) << log.text();
  EXPECT_EQ(log.count("HRPCMsgWrite"), 0u) << "one line for the connection cut off, none per reply:\n" << log.text();
  std::cout << server.name << ": cut off after " << flooded.load() << " requests sent, " << got
            << " bytes of replies read; the others' slowest answer " << *std::max_element(worstUs.begin(), worstUs.end())
            << " us in " << rounds << " rounds\n";
}

// A client that sends a burst and reads later gets every reply, whole and in order, also those that
// waited in the queue for it (more than the sockets hold, less than the queue adds).
TEST_P(QueuedReplies, AClientThatReadsLateGetsEveryReplyInOrder) {
  const Server& server = GetParam();
  testsupport::ProcessLogCapture log;
  const int fd = client(4096);
  ASSERT_GE(fd, 0);
  timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  const std::uint32_t count = static_cast<std::uint32_t>(130000 / server.replyLength);
  std::string burst;
  for (std::uint32_t i = 0; i < count; ++i) burst += server.request(i);
  std::thread send([&] { loadgen::sendAll(fd, burst); });
  std::this_thread::sleep_for(300ms);  // the replies fill the sockets and wait in the queue
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string reply;
    ASSERT_TRUE(loadgen::recvExactly(fd, reply, server.replyLength)) << "reply " << i << " of " << count;
    ASSERT_EQ(server.sequenceOf(reinterpret_cast<const unsigned char*>(reply.data())), i & 0xFFFFu) << "reply " << i;
  }
  send.join();
  ::close(fd);
  EXPECT_EQ(log.count("closed: its replies passed"), 0u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Servers, QueuedReplies, ::testing::Values(kModbus, kDataStream, kPdev, kRfile), nameOf);

// ---- a server that also sends from a task of its own ----

using StreamedServer = ServerPeers;

// One data message as it arrives: the sequence numbers of its points (low 24 bits of each point's
// last word), or false when the bytes are no data message.
bool dataPoints(const std::string& frame, std::vector<std::uint32_t>& sequences) {
  const auto* p = reinterpret_cast<const unsigned char*>(frame.data()) + HRPC_HEADER_SIZE;
  if (getBE32(p + 8) != DS_SERVICE_DATA) return false;
  const std::size_t count = (std::size_t(p[20]) << 8) | p[21];
  if (count == 0 || count > DS_SAMPLES_PER_MESSAGE) return false;
  for (std::size_t i = 0; i < count; ++i) sequences.push_back(getBE32(p + 22 + 20 * i + 16) & 0xFFFFFFu);
  return true;
}

// A collecting host that stops reading holds the data messages back, not the reactor: while the
// stream waits for it, its own requests are still read and the other hosts answered at once; when it
// reads again, every point arrives, in order, none twice.
TEST_P(StreamedServer, AHostThatStopsReadingTheStreamHoldsOnlyItsOwnMessages) {
  testsupport::ProcessLogCapture log;
  const int host = client(4096);
  ASSERT_GE(host, 0);
  std::vector<int> others;
  for (int i = 0; i < 3; ++i) {
    others.push_back(client());
    ASSERT_GE(others.back(), 0) << "client " << i;
  }
  ASSERT_TRUE(loadgen::sendAll(host, hrpcFrame(HRPC_CONN_DATASTREAM, DS_REQUEST_MAGIC, DS_SERVICE_CONNECT, 1,
                                               be32(0) + be32(0) + std::string(LOGIN_INFO_WIRE_SIZE, '\0'))));
  std::string reply;
  ASSERT_TRUE(loadgen::recvExactly(host, reply, HRPC_HEADER_SIZE + DS_HEADER_SIZE + 28));
  const auto* r = reinterpret_cast<const unsigned char*>(reply.data()) + HRPC_HEADER_SIZE;
  ASSERT_EQ(getBE32(r + 20), DS_STATUS_OK);
  const std::uint32_t handle = getBE32(r + 24);
  DataStreamStartRun();
  ASSERT_TRUE(loadgen::sendAll(host, hrpcFrame(HRPC_CONN_DATASTREAM, DS_REQUEST_MAGIC, DS_SERVICE_START, 2, be32(handle))));
  ASSERT_TRUE(loadgen::recvExactly(host, reply, kDataStream.replyLength));
  ASSERT_EQ(getBE32(reinterpret_cast<const unsigned char*>(reply.data()) + HRPC_HEADER_SIZE + 20), DS_STATUS_OK);

  // A run's worth of points, far more than the sockets and the queue hold together.
  constexpr int kPoints = 20000;
  for (int i = 0; i < kPoints; ++i) DataStreamAcceptData(i, true, 0, false, 0, false, 0, false);
  std::this_thread::sleep_for(200ms);  // the stream fills what there is room for and waits
  // The host asks something while its stream waits: the reactor reads that, and serves the others.
  ASSERT_TRUE(loadgen::sendAll(host, dataStreamStop(3)));
  const testsupport::SchedulingDelay scheduler;
  long long worstUs = 0;
  const auto until = Clock::now() + 1500ms;  // well within the stream's deadline for one message
  for (std::uint32_t sequence = 10; Clock::now() < until; ++sequence) {
    for (int fd : others) {
      const long long us = roundTripUs(fd, sequence);
      ASSERT_GE(us, 0) << "an answer to another host did not come";
      worstUs = std::max(worstUs, us);
    }
  }
  // 50 ms is the server's, as above; the scheduler's delay of two wake-ups comes on top.
  EXPECT_LT(worstUs, 50000 + 2 * scheduler.worstUs())
      << "another host waited " << worstUs << " us for an answer; the scheduler alone " << scheduler.worstUs() << " us";
  EXPECT_EQ(DataStreamActiveCheck(), 1) << "the host was dropped while it was within the deadline";

  // The host reads again: data messages up to the reply to its request, then the rest of the run.
  std::vector<std::uint32_t> sequences;
  bool replied = false;
  while (sequences.size() < static_cast<std::size_t>(kPoints)) {
    std::string header;
    ASSERT_TRUE(loadgen::recvExactly(host, header, HRPC_HEADER_SIZE)) << sequences.size() << " points read";
    const std::size_t length = getBE32(reinterpret_cast<const unsigned char*>(header.data()) + 16);
    ASSERT_LE(length, DS_MAX_RESPONSE);
    std::string payload;
    ASSERT_TRUE(loadgen::recvExactly(host, payload, length));
    const std::string frame = header + payload;
    if (length == DS_HEADER_SIZE + 4) {
      EXPECT_FALSE(replied);
      EXPECT_EQ(hrpcSequence(reinterpret_cast<const unsigned char*>(frame.data())), 3u);
      replied = true;
      continue;
    }
    ASSERT_TRUE(dataPoints(frame, sequences)) << "after " << sequences.size() << " points";
  }
  EXPECT_TRUE(replied) << "the request sent while the stream waited was not answered";
  ASSERT_EQ(sequences.size(), static_cast<std::size_t>(kPoints));
  for (std::size_t i = 1; i < sequences.size(); ++i) ASSERT_EQ(sequences[i], sequences[0] + i) << "point " << i;
  EXPECT_EQ(log.count("closed: its replies passed"), 0u) << log.text();
  EXPECT_EQ(DataStreamActiveCheck(), 1);
  std::cout << "the others' slowest answer while the stream waited: " << worstUs << " us\n";
  for (int fd : others) ::close(fd);
  ::close(host);
}

INSTANTIATE_TEST_SUITE_P(Servers, StreamedServer, ::testing::Values(kDataStream), nameOf);

// ---- fairness ----

using FloodedServer = ServerPeers;

// A client that floods the server is served one socket read per dispatch: another client's requests
// are answered between those reads, not after the whole flood.
TEST_P(FloodedServer, AFloodingClientHoldsNoOtherBeyondADispatch) {
  const Server& server = GetParam();
  const int flooder = client();
  const int other = client();
  ASSERT_GE(flooder, 0);
  ASSERT_GE(other, 0);
  ASSERT_GE(roundTripUs(other, 1), 0);
  constexpr std::uint32_t kFlood = 50000;
  std::string burst;
  for (std::uint32_t i = 0; i < kFlood; ++i) burst += server.request(i);
  testsupport::ProcessLogCapture log;
  std::atomic<bool> flooding{true};
  std::atomic<std::size_t> drained{0};
  // The flooder reads its answers as they come. Should that thread be held up long enough for its
  // answers to pass the reply queue, the server cuts the flooder off (as it must, and logs it) and
  // the flood ends early.
  std::thread drain([&] {
    std::vector<char> buffer(1 << 16);
    pollfd p{flooder, POLLIN, 0};
    while (drained < kFlood * server.replyLength && ::poll(&p, 1, 10000) > 0) {
      const ssize_t n = ::recv(flooder, buffer.data(), buffer.size(), 0);
      if (n <= 0) break;
      drained += static_cast<std::size_t>(n);
    }
    flooding = false;
  });
  std::thread flood([&] { loadgen::sendAll(flooder, burst); });
  const auto floodStart = Clock::now();
  long long worstUs = 0;
  int rounds = 0;
  for (std::uint32_t sequence = 2; flooding || rounds < 5; ++sequence, ++rounds) {
    const long long us = roundTripUs(other, sequence);
    ASSERT_GE(us, 0) << "round " << rounds;
    worstUs = std::max(worstUs, us);
  }
  ::shutdown(flooder, SHUT_RDWR);
  flood.join();
  drain.join();
  const auto floodMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - floodStart).count();
  const bool cutOff = log.count("closed: its replies passed the queue") == 1;
  EXPECT_TRUE(kFlood * server.replyLength == drained.load() || cutOff) << "answers lost unsaid: " << drained.load();
  // One dispatch serves at most one read of the flooder (a few dozen requests, well under a
  // millisecond); the bound leaves room for a loaded machine's scheduling. Reading until the socket
  // was empty kept the other client waiting for most of the flood.
  EXPECT_LT(worstUs, 100000) << "the flood took " << floodMs << " ms, " << rounds << " round trips of the other";
  std::cout << server.name << ": flood " << floodMs << " ms, " << drained.load() / server.replyLength << " of "
            << kFlood << " answers read by the flooder; the other client: " << rounds << " round trips, the slowest "
            << worstUs << " us\n";
  ::close(flooder);
  ::close(other);
}

INSTANTIATE_TEST_SUITE_P(Servers, FloodedServer, ::testing::Values(kDataStream, kPdev, kRfile), nameOf);

}  // namespace
