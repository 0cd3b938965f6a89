// The Modbus slave on TCP 502 against real masters: libmodbus in process, mbpoll as a program, and raw
// sockets for what the libraries will not send.
#include <arpa/inet.h>
#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "ChildProcess.h"
#include "ModbusPeerFixture.h"
#include "SchedulingDelay.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using modbustest::ModbusPeerFixture;

// A libmodbus master with time-outs that outlast the largest response delay.
struct Master {
  explicit Master(int port) : ctx(modbus_new_tcp("127.0.0.1", port)) {
    modbus_set_response_timeout(ctx, 5, 0);
    connected = modbus_connect(ctx) == 0;
  }
  ~Master() {
    modbus_close(ctx);
    modbus_free(ctx);
  }
  Master(const Master&) = delete;
  Master& operator=(const Master&) = delete;
  modbus_t* ctx;
  bool connected;
};

// A raw TCP peer.
struct RawPeer {
  explicit RawPeer(int port) : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawPeer() { ::close(fd); }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;
  void send(const Bytes& b) const { ASSERT_EQ(static_cast<ssize_t>(b.size()), ::send(fd, b.data(), b.size(), MSG_NOSIGNAL)); }
  // Bytes that arrive within the wait; `closed` tells whether the slave ended the connection.
  Bytes receive(std::chrono::milliseconds wait, bool* closed = nullptr, std::size_t expect = SIZE_MAX) const {
    Bytes out;
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      std::uint8_t buf[512];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) {
        if (closed != nullptr) *closed = true;
        break;
      }
      out.insert(out.end(), buf, buf + n);
      if (out.size() >= expect) break;
    }
    return out;
  }
  int fd;
  bool connected;
};

Bytes mbap(std::uint16_t tid, const Bytes& pdu, std::uint8_t unit = 1) {
  Bytes b;
  b.reserve(7 + pdu.size());
  for (std::uint8_t v : {static_cast<std::uint8_t>(tid >> 8), static_cast<std::uint8_t>(tid), std::uint8_t{0},
                         std::uint8_t{0}, std::uint8_t{0}, static_cast<std::uint8_t>(pdu.size() + 1), unit}) {
    b.push_back(v);
  }
  for (std::uint8_t v : pdu) b.push_back(v);
  return b;
}

class ModbusTcp : public ModbusPeerFixture {
 protected:
  void SetUp() override { startSlave(&modbustest::noSerial); }
};

TEST_F(ModbusTcp, LibmodbusReadsTheTableAndItsBounds) {
  Master m(port());
  ASSERT_TRUE(m.connected);
  std::uint16_t regs[8] = {};
  ASSERT_EQ(7, modbus_read_registers(m.ctx, 1, 7, regs)) << modbus_strerror(errno);
  // Float 1.0 low word first, Short 7, Double 1.0 lowest word first.
  const std::uint16_t expected[7] = {0x0000, 0x3F80, 7, 0, 0, 0, 0x3FF0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(expected[i], regs[i]) << i;
  EXPECT_EQ(-1, modbus_read_registers(m.ctx, 2, 1, regs));
  EXPECT_EQ(EMBXILADD, errno);
  EXPECT_EQ(-1, modbus_read_registers(m.ctx, 1, 8, regs));
  EXPECT_EQ(EMBXILADD, errno);
  // Writes through class 4: the stream parameter may be written, within its limits.
  EXPECT_EQ(1, modbus_write_register(m.ctx, 3, 4));
  ASSERT_EQ(1, modbus_read_registers(m.ctx, 3, 1, regs));
  EXPECT_EQ(4, regs[0]);
  EXPECT_EQ(-1, modbus_write_register(m.ctx, 3, 17));
  EXPECT_EQ(EMBXILVAL, errno);
}

// mbpoll counts references from 1: reference 2 is PDU address 1.
TEST_F(ModbusTcp, MbpollReadsFloatAndShort) {
  struct Case { const char* type; const char* reference; const char* shows; };
  for (const Case& c : {Case{"4", "4", "[4]: \t7"}, Case{"4:float", "2", "[2]: \t1"}}) {
    testsupport::ChildProcess p({"/usr/bin/mbpoll", "-m", "tcp", "-p", std::to_string(port()), "-a", "1", "-r",
                                 c.reference, "-c", "1", "-t", c.type, "-1", "-o", "3", "127.0.0.1"});
    ASSERT_TRUE(p.wait(10s));
    EXPECT_EQ(0, p.exitCode()) << p.out() << p.err();
    EXPECT_NE(std::string::npos, p.out().find(c.shows)) << p.out();
  }
}

TEST_F(ModbusTcp, ExceptionsForUnknownFunctions) {
  RawPeer p(port());
  ASSERT_TRUE(p.connected);
  struct Case { Bytes pdu; Bytes answer; };
  const Case cases[] = {{{0x08, 0, 0, 0, 0}, {0x88, 0x01}}, {{0x83, 0, 1, 0, 1}, {0x83, 0x01}}, {{0x2B, 0x0E, 1, 0}, {0xAB, 0x01}}};
  std::uint16_t tid = 0x1234;
  for (const Case& c : cases) {
    p.send(mbap(tid, c.pdu, 9));
    const Bytes r = p.receive(1500ms, nullptr, 9);
    // The request's identifiers, length PDU + 1, the unit identifier back.
    EXPECT_EQ(mbap(tid, c.answer, 9), r);
    ++tid;
  }
}

// Response delay by the number of masters connected, on a monotonic clock.
TEST_F(ModbusTcp, ResponseDelayGrowsWithTheMasters) {
  struct Case { int masters; int delayMs; };
  for (const Case& c : {Case{2, 100}, Case{3, 250}, Case{20, 1500}}) {
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < c.masters; ++i) peers.push_back(std::make_unique<RawPeer>(port()));
    ASSERT_TRUE(testsupport::eventually([&] { return ModbusConnectedClients() == c.masters; }));
    const auto start = std::chrono::steady_clock::now();
    peers[0]->send(mbap(1, {3, 0, 3, 0, 1}));
    const Bytes r = peers[0]->receive(3000ms, nullptr, 11);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(11u, r.size()) << c.masters;
    EXPECT_GE(took.count(), c.delayMs - 5) << c.masters;
    EXPECT_LT(took.count(), c.delayMs + 400) << c.masters;
    peers.clear();
    ASSERT_TRUE(testsupport::eventually([] { return ModbusConnectedClients() == 0; }));
  }
  EXPECT_EQ(750, getModbusResponseDelay(10));
  EXPECT_EQ(500, getModbusResponseDelay(9));
}

// Headers outside the protocol end the connection; the others keep being served.
TEST_F(ModbusTcp, BadHeadersAndGarbageCloseOnlyTheirConnection) {
  Master good(port());
  ASSERT_TRUE(good.connected);
  const Bytes cases[] = {
      {0, 1, 0, 0, 0, 0, 1},             // length 0
      {0, 1, 0, 0, 0, 1, 1},             // length 1
      {0, 1, 0, 0, 0, 255, 1},           // length 255
      {0, 1, 0, 0, 0xFF, 0xFF, 1},       // length 0xFFFF
      {0, 1, 0, 7, 0, 6, 1},             // protocol identifier not 0
      {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P'},
  };
  for (const Bytes& b : cases) {
    RawPeer p(port());
    ASSERT_TRUE(p.connected);
    p.send(b);
    bool closed = false;
    EXPECT_TRUE(p.receive(2000ms, &closed).empty());
    EXPECT_TRUE(closed);
  }
  std::uint16_t regs[7] = {};
  EXPECT_EQ(7, modbus_read_registers(good.ctx, 1, 7, regs));
}

TEST_F(ModbusTcp, CutFrameEndsAfterTheStall) {
  RawPeer p(port());
  ASSERT_TRUE(p.connected);
  p.send({0, 1, 0, 0, 0, 6, 1, 3});
  bool closed = false;
  EXPECT_TRUE(p.receive(std::chrono::seconds(INST_FRAME_STALL_SEC + 2), &closed).empty());
  EXPECT_TRUE(closed);
}

// A request whose connection closes during its delay is dropped; the record is free again and the
// next master gets its own answer.
TEST_F(ModbusTcp, CloseDuringTheDelayDropsTheRequest) {
  ModbusResponseDelayOverride(300);
  {
    RawPeer p(port());
    p.send(mbap(0x0101, {3, 0, 3, 0, 1}));
    ASSERT_TRUE(testsupport::eventually([] { return ModbusConnectedClients() == 1; }));
  }
  ASSERT_TRUE(testsupport::eventually([] { return ModbusConnectedClients() == 0; }));
  RawPeer q(port());
  q.send(mbap(0x0202, {3, 0, 1, 0, 1}));
  const Bytes r = q.receive(1500ms, nullptr, 11);
  EXPECT_EQ(mbap(0x0202, {3, 2, 0, 0}), r);
  EXPECT_TRUE(q.receive(500ms).empty());
}

TEST_F(ModbusTcp, IdleMasterIsDisconnected) {
  ModbusInactivitySet(1);
  RawPeer p(port());
  bool closed = false;
  const auto start = std::chrono::steady_clock::now();
  p.receive(3000ms, &closed);
  EXPECT_TRUE(closed);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
  ASSERT_TRUE(testsupport::eventually([] { return ModbusConnectedClients() == 0; }));
}

TEST_F(ModbusTcp, ServedWhileAControllerIsConnected) {
  char name[] = "pc";
  char credential[] = "";
  unsigned long controller = 0;
  ASSERT_EQ(0u, EstablishConnection(PS_CLASS_CONTROLLER, name, credential, &controller));
  Master m(port());
  std::uint16_t regs[1] = {};
  EXPECT_EQ(1, modbus_read_registers(m.ctx, 3, 1, regs));
  BreakConnection(controller);
}

TEST_F(ModbusTcp, WritesLimitedToListedMasters) {
  ModbusWriteAccessSet({0x0A000001u}, true);
  Master m(port());
  EXPECT_EQ(-1, modbus_write_register(m.ctx, 3, 4));
  EXPECT_EQ(EMBXILFUN, errno);
  ModbusWriteAccessSet({0x7F000001u}, true);
  EXPECT_EQ(1, modbus_write_register(m.ctx, 3, 4));
}

// A coil pattern written by libmodbus (function 15) lands bit for bit: the request's first bit is
// the least significant of its first byte. Each coil runs a command on its own channel when set.
TEST_F(ModbusTcp, LibmodbusForcesACoilPatternInOrder) {
  ClearModbusConvTable();
  for (unsigned k = 0; k < 10; ++k) addRow(k, 41, modbustest::conv(eISRVType_ExecuteCommand, eMBDataType_Short, k + 1));
  const std::uint8_t pattern[10] = {1, 0, 1, 1, 0, 0, 0, 0, 1, 0};
  Master m(port());
  ASSERT_TRUE(m.connected);
  ASSERT_EQ(10, modbus_write_bits(m.ctx, 0, 10, pattern)) << modbus_strerror(errno);
  std::vector<std::string> expected;
  for (unsigned k = 0; k < 10; ++k) {
    if (pattern[k] != 0) expected.push_back("ExecuteCommand(" + std::to_string(k + 1) + ",41)");
  }
  EXPECT_EQ(expected, psstandin::commandLog());
}

// The rows of a workbench map's coils and input statuses carry the register type "Bit" (0, None): a
// master reads and forces them; a register row of that type is still refused as an illegal address.
TEST_F(ModbusTcp, LibmodbusReadsAndForcesBitRowsOfRegisterTypeNone) {
  ClearModbusConvTable();
  const std::uint32_t statuses[] = {152, 153, 106, 131};
  const long values[] = {1, 0, 1, 1};
  for (unsigned k = 0; k < 4; ++k) {
    addRow(600 + k, statuses[k], modbustest::conv(eISRVType_DataLong, eMBDataType_None));
    psstandin::setValue(0, 0, 0, statuses[k], static_cast<double>(values[k]), values[k]);
  }
  addRow(1000, 0, modbustest::conv(eISRVType_ExecuteCommand, eMBDataType_None));
  addRow(1001, 39, modbustest::conv(eISRVType_DataLong, eMBDataType_None));
  psstandin::setValue(0, 0, 0, 39, 0, 0);
  addRow(10600, 2211, modbustest::conv(eISRVType_DataDouble, eMBDataType_None));
  psstandin::setValue(0, 0, 0, 2211, 2.5, 2);
  addRow(40001, 1, modbustest::conv(eISRVType_DataDouble, eMBDataType_None));

  Master m(port());
  ASSERT_TRUE(m.connected);
  std::uint8_t bits[4] = {9, 9, 9, 9};
  ASSERT_EQ(4, modbus_read_bits(m.ctx, 600, 4, bits)) << modbus_strerror(errno);
  EXPECT_EQ((std::vector<std::uint8_t>{1, 0, 1, 1}), std::vector<std::uint8_t>(bits, bits + 4));
  std::uint8_t input = 9;
  ASSERT_EQ(1, modbus_read_input_bits(m.ctx, 600, 1, &input)) << modbus_strerror(errno);
  EXPECT_EQ(1, input);
  // A command coil runs its command when forced on; a parameter coil takes the value.
  ASSERT_EQ(1, modbus_write_bit(m.ctx, 1000, 1)) << modbus_strerror(errno);
  EXPECT_EQ(std::vector<std::string>{"ExecuteCommand(0,0)"}, psstandin::commandLog());
  ASSERT_EQ(1, modbus_write_bit(m.ctx, 1001, 1)) << modbus_strerror(errno);
  std::uint8_t written = 9;
  ASSERT_EQ(1, modbus_read_bits(m.ctx, 1001, 1, &written)) << modbus_strerror(errno);
  EXPECT_EQ(1, written);
  double real = 0;
  long integer = 0;
  ASSERT_TRUE(psstandin::value(0, 0, 0, 39, real, integer));
  EXPECT_EQ(1, integer);
  std::uint16_t reg = 0;
  EXPECT_EQ(-1, modbus_read_registers(m.ctx, 0, 1, &reg));
  EXPECT_EQ(EMBXILADD, errno);
}

// Lines of about 300 characters that the file's 100-character line buffer would cut at the 101st:
// there the first stops just before 127.0.0.1, and the second keeps "127.0.0.1" of 127.0.0.12.
std::string longWritersEntry(const char* straddling, const char* last) {
  std::string line = std::string("MBTCPWRITERS:10.0.0.1,10.0.0.2,") + straddling;
  for (int i = 10; i < 30; ++i) line += "10.0.1." + std::to_string(i) + ",";
  return line + last + "\n";
}
const std::string kLongWithLocalLast =
    longWritersEntry("10.0.0.11,10.0.0.12,10.0.0.13,10.0.0.14,10.0.0.15,10.0.0.16,10.0.0.17,", "127.0.0.1");
const std::string kLongCutNamesLocal =
    longWritersEntry("10.0.0.11,10.0.0.12,10.0.0.13,10.0.0.14,10.0.0.15,10.0.0.16,127.0.0.12,", "10.0.2.1");

// The write rights come from the settings file when the service starts, and the log says once who
// may write. The master here is 127.0.0.1. An entry that does not parse lets no master write.
TEST_F(ModbusTcp, WriteRightsFromTheSettingsFile) {
  ASSERT_EQ(',', kLongWithLocalLast.at(100));
  ASSERT_EQ("127.0.0.1", kLongCutNamesLocal.substr(91, 9));
  ASSERT_GT(kLongWithLocalLast.size(), 300u);
  struct Case {
    std::string entry;
    bool writes;
    const char* logged;
  };
  const Case cases[] = {
      {"MBTCPWRITERS:10.0.0.1\n", false, "TCP masters 10.0.0.1; primary line writes; secondary line writes"},
      {"MBTCPWRITERS:10.0.0.1,127.0.0.1\n", true, "TCP masters 10.0.0.1, 127.0.0.1;"},
      {"MBTCPWRITERS:\n", true, "TCP masters every master;"},
      {"MBTCPWRITERS:10.0.0.1;127.0.0.1\n", false, "TCP masters none;"},
      {"MBTCPWRITERS:127.0.0.1 10.0.0.1\n", false, "TCP masters none;"},
      {"MBTCPWRITERS:all\n", false, "TCP masters none;"},
      {"MBTCPWRITERS:\x01\xff\n", false, "TCP masters none;"},
      {kLongWithLocalLast, true, ", 127.0.0.1; primary line writes"},
      {kLongCutNamesLocal, false, ", 127.0.0.12, 10.0.1.10,"},
      {"MBSERWRITE:01\n", true, "TCP masters every master; primary line reads only; secondary line writes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    InstModbusStop();
    root_.writeFile("/var/AnalyzerCore.ini", c.entry);
    ASSERT_EQ(0u, IpParamsInit());
    testsupport::ProcessLogCapture log;
    InstModbusStart(&ready_);
    EXPECT_EQ(1u, log.count("Modbus write rights: ")) << log.text();
    EXPECT_EQ(1u, log.count(c.logged)) << log.text();
    Master m(port());
    ASSERT_TRUE(m.connected);
    std::uint16_t regs[1] = {};
    EXPECT_EQ(1, modbus_read_registers(m.ctx, 3, 1, regs)) << "reads stay open to every master";
    if (c.writes) {
      EXPECT_EQ(1, modbus_write_register(m.ctx, 3, 4)) << modbus_strerror(errno);
    } else {
      EXPECT_EQ(-1, modbus_write_register(m.ctx, 3, 4));
      EXPECT_EQ(EMBXILFUN, errno) << "exception 1";
    }
  }
  root_.writeFile("/var/AnalyzerCore.ini", "");
  ASSERT_EQ(0u, IpParamsInit());
}

// A master that floods the slave with requests is served one socket read per dispatch: another
// master's requests are answered between them, not after the whole flood.
TEST_F(ModbusTcp, AFloodingMasterHoldsNoOtherBeyondADispatch) {
  ModbusResponseDelayOverride(0);
  testsupport::ProcessLogCapture log;
  RawPeer flooder(port()), other(port());
  ASSERT_TRUE(flooder.connected && other.connected);
  constexpr int kFlood = 20000;
  constexpr std::size_t kAnswer = 7 + 2 + 14;  // 7 registers
  std::atomic<bool> flooding{true};
  std::atomic<std::size_t> drained{0};
  std::thread drain([&] {
    std::uint8_t buf[65536];
    pollfd p{flooder.fd, POLLIN, 0};
    while (drained < kFlood * kAnswer && ::poll(&p, 1, 10000) > 0) {
      const ssize_t n = ::recv(flooder.fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      drained += static_cast<std::size_t>(n);
    }
    flooding = false;
  });
  std::thread flood([&] {
    Bytes burst;
    for (int i = 0; i < kFlood; ++i) {
      const Bytes one = mbap(static_cast<std::uint16_t>(i), {3, 0, 1, 0, 7});
      burst.insert(burst.end(), one.begin(), one.end());
    }
    std::size_t sent = 0;
    while (sent < burst.size()) {
      const ssize_t n = ::send(flooder.fd, burst.data() + sent, burst.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
  });
  const testsupport::SchedulingDelay scheduler;
  const auto floodStart = std::chrono::steady_clock::now();
  long long worstMs = 0;
  int reads = 0;
  for (std::uint16_t tid = 1; flooding || reads < 5; ++tid, ++reads) {
    const auto start = std::chrono::steady_clock::now();
    other.send(mbap(tid, {3, 0, 1, 0, 7}));
    const Bytes r = other.receive(5000ms, nullptr, kAnswer);
    ASSERT_EQ(kAnswer, r.size()) << "read " << reads;
    worstMs = std::max<long long>(
        worstMs, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  }
  flood.join();
  drain.join();
  const auto floodMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - floodStart).count();
  // Every flooded request answered; or, should the thread that reads them have been held up until
  // the answers passed the reply queue, the flooder cut off and logged: never answers lost unsaid.
  const bool cutOff = log.count("closed: its replies passed the queue") == 1;
  EXPECT_TRUE(kFlood * kAnswer == drained.load() || cutOff) << drained.load() << " bytes of answers";
  // One dispatch serves at most one read of the flooder (about twenty requests, well under a
  // millisecond); the bound leaves room for a loaded machine's scheduling. Reading until the socket
  // was empty kept the other master waiting for most of the flood. What the scheduler of a loaded
  // machine adds to two wake-ups (the reactor's and this thread's) comes on top.
  EXPECT_LT(worstMs, 100 + 2 * scheduler.worstUs() / 1000)
      << "the flood took " << floodMs << " ms, " << reads << " reads of the other master; the scheduler alone "
      << scheduler.worstUs() << " us";
  std::cout << "flood " << floodMs << " ms; the other master: " << reads << " reads, the slowest " << worstMs << " ms\n";
}

// 110 masters at once, 5 reads each: the pool holds 100; a master beyond it ends at its first data.
TEST_F(ModbusTcp, HundredTenMastersNothingLost) {
  constexpr int kMasters = 110;
  std::atomic<int> connected{0}, answered{0}, refused{0}, wrong{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kMasters; ++i) {
    threads.emplace_back([&] {
      Master m(port());
      if (!m.connected) return;
      ++connected;
      while (!go) std::this_thread::sleep_for(1ms);
      int ok = 0;
      for (int k = 0; k < 5; ++k) {
        std::uint16_t regs[7] = {};
        if (modbus_read_registers(m.ctx, 1, 7, regs) != 7) break;
        if (regs[1] != 0x3F80 || regs[2] != 7 || regs[6] != 0x3FF0) ++wrong;
        ++ok;
      }
      if (ok == 5) ++answered;
      if (ok == 0) ++refused;
    });
  }
  // The masters are joined on every path: a thread still running at the end of the test aborts it.
  const bool allConnected = testsupport::eventually([&] { return connected == kMasters; }, 20000);
  // On a loaded machine the server may not have taken every connection yet; a master it takes later
  // gets a session freed by one that finished, so the counts below hold either way.
  testsupport::eventually([] { return ModbusConnectedClients() == INST_POOL_SIZE; }, 10000);
  EXPECT_LE(ModbusConnectedClients(), INST_POOL_SIZE);
  go = true;
  for (auto& t : threads) t.join();
  ASSERT_TRUE(allConnected) << connected.load() << " of " << kMasters << " connected";
  // Every master is answered all its reads or refused at its first; none half served, none wrong.
  EXPECT_EQ(kMasters, answered.load() + refused.load());
  EXPECT_GE(answered.load(), INST_POOL_SIZE);
  EXPECT_LE(refused.load(), kMasters - INST_POOL_SIZE);
  EXPECT_EQ(0, wrong.load());
}

}  // namespace

namespace {

// The workbench's way: rows written over 6120 by a Python client as controller, saved by command
// 8004, checked in the file by a Python reader, and loaded again after a restart.
TEST_F(ModbusTcp, TableWrittenOverTheServiceSavedAndLoaded) {
  INSTInit();
  ClearModbusConvTable();
  testsupport::ChildProcess client({"/usr/bin/python3", testsupport::sourcePath("analyzer/Inst/tests/isrv_client.py"),
                                    std::to_string(ports_.port(6120)), "modbus_table"});
  ASSERT_TRUE(client.wait(20s));
  INSTStop();
  ASSERT_EQ(0, client.exitCode()) << client.out() << client.err();
  testsupport::ChildProcess reader({"/usr/bin/python3", testsupport::sourcePath("analyzer/Inst/tests/mbctable_reader.py"),
                                    ModbusConvTablePath()});
  ASSERT_TRUE(reader.wait(10s));
  EXPECT_EQ(0, reader.exitCode()) << reader.out();
  EXPECT_NE(std::string::npos, reader.out().find("ROWS 3\nROW 40001 1 0x31\nROW 40003 39 0x10\nROW 40004 1 0x41\n"))
      << reader.out();
  // A restart: the table is empty until the start-up loads it.
  ClearModbusConvTable();
  InstModBus();
  ASSERT_EQ(3u, NrOfRowsInConvTable());
  Master m(port());
  std::uint16_t regs[7] = {};
  ASSERT_EQ(7, modbus_read_registers(m.ctx, 1, 7, regs));
  EXPECT_EQ(7, regs[2]);
}

}  // namespace
