// The Modbus slave on a serial line: socat links a pseudo-terminal pair as COM1 under the test root
// and as the master's device. Masters: libmodbus (RTU), mbpoll (RTU), pymodbus (ASCII), and raw bytes.
#include <fcntl.h>
#include <modbus.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PtyLink.h"
#include "ModbusFraming.h"
#include "ModbusPeerFixture.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

class ModbusSerial : public modbustest::ModbusPeerFixture {
 protected:
  void startLine(unsigned mode) {
    testsupport::makeDirs(root_.path("/dev"));
    socat_ = std::make_unique<testsupport::PtyLink>(root_.path("/dev/com1"), peer());
    ASSERT_TRUE(socat_->ready());
    // Port 2 is the device com1 and has no RS-485 direction control (a pseudo-terminal has none);
    // the display on port 1 keeps remote-procedure frames off it.
    lcdPort_ = IpParamsLCDComPortGet();
    IpParamsLCDComPortSet(1);
    IpParamsMBComPortPriSet(2);
    IpParamsMBComPortSecSet(0);
    IpParamsModbusSerialBaudrateSet(9600);
    IpParamsModbusSerialDataBitsSet(8);
    IpParamsModbusSerialParitySet(0);
    IpParamsModbusSerialStopBitsSet(0);
    IpParamsModbusTransmissionModeSet(mode);
    startSlave(&modbustest::modbusSerial);
  }
  void TearDown() override {
    ModbusPeerFixture::TearDown();
    IpParamsLCDComPortSet(lcdPort_);
    socat_.reset();
  }
  std::string peer() const { return root_.dir() + "/peer"; }

  // Raw access to the master's end of the line.
  Bytes exchange(const Bytes& frame, std::chrono::milliseconds wait) {
    const int fd = ::open(peer().c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(fd, 0);
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    EXPECT_EQ(static_cast<ssize_t>(frame.size()), ::write(fd, frame.data(), frame.size()));
    Bytes out;
    const auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      std::uint8_t buf[256];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return out;
  }
  static Bytes rtu(Bytes b) {
    const std::uint16_t crc = ModbusCrc16(b.data(), b.size());
    b.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    b.push_back(static_cast<std::uint8_t>(crc >> 8));
    return b;
  }

  std::unique_ptr<testsupport::PtyLink> socat_;
  std::uint32_t lcdPort_ = 0;
};

TEST_F(ModbusSerial, LibmodbusRtuReadsAndWrites) {
  startLine(0);
  modbus_t* ctx = modbus_new_rtu(peer().c_str(), 9600, 'N', 8, 1);
  ASSERT_NE(nullptr, ctx);
  modbus_set_slave(ctx, 5);
  modbus_set_response_timeout(ctx, 2, 0);
  ASSERT_EQ(0, modbus_connect(ctx));
  std::uint16_t regs[7] = {};
  EXPECT_EQ(7, modbus_read_registers(ctx, 1, 7, regs)) << modbus_strerror(errno);
  EXPECT_EQ(0x3F80, regs[1]);
  EXPECT_EQ(7, regs[2]);
  EXPECT_EQ(1, modbus_write_register(ctx, 3, 9));
  EXPECT_EQ(1, modbus_read_registers(ctx, 3, 1, regs));
  EXPECT_EQ(9, regs[0]);
  EXPECT_EQ(-1, modbus_read_registers(ctx, 2, 1, regs));
  EXPECT_EQ(EMBXILADD, errno);
  // Writes switched off on the other (secondary) line only: this primary line still writes.
  ModbusWriteAccessSet({}, true, false);
  EXPECT_EQ(1, modbus_write_register(ctx, 3, 4)) << modbus_strerror(errno);
  // Switched off on this line: exception 1.
  ModbusWriteAccessSet({}, false, true);
  EXPECT_EQ(-1, modbus_write_register(ctx, 3, 4));
  EXPECT_EQ(EMBXILFUN, errno);
  modbus_close(ctx);
  modbus_free(ctx);
  EXPECT_EQ(6u, ModbusMessageCountGet());  // every request above, refused ones included
}

TEST_F(ModbusSerial, MbpollRtu) {
  startLine(0);
  testsupport::ChildProcess p({"/usr/bin/mbpoll", "-m", "rtu", "-b", "9600", "-P", "none", "-a", "5", "-r", "4", "-c",
                               "1", "-t", "4", "-1", "-o", "2", peer()});
  ASSERT_TRUE(p.wait(10s));
  EXPECT_EQ(0, p.exitCode()) << p.out() << p.err();
  EXPECT_NE(std::string::npos, p.out().find("[4]: \t7")) << p.out();
}

// Counters: a bad CRC counts a checksum error only, a frame for slave 7 the all-messages count only,
// a good frame both message counts; neither of the first two is answered.
TEST_F(ModbusSerial, CountersAndUnansweredFrames) {
  startLine(0);
  struct Case { const char* name; Bytes frame; bool answered; std::uint32_t count, all, check; };
  Bytes badCrc = rtu({5, 3, 0, 3, 0, 1});
  badCrc.back() ^= 0xFF;
  const Case cases[] = {
      {"BadCrc", badCrc, false, 0, 0, 1},
      {"OtherSlave", rtu({7, 3, 0, 3, 0, 1}), false, 0, 1, 1},
      {"Broadcast", rtu({0, 3, 0, 3, 0, 1}), false, 0, 2, 1},
      {"Good", rtu({5, 3, 0, 3, 0, 1}), true, 1, 3, 1},
      {"UnknownFunctionResynchronises", {5, 9, 1, 2, 3}, false, 1, 3, 1},
      {"GoodAgain", rtu({5, 3, 0, 3, 0, 1}), true, 2, 4, 1},
  };
  for (const Case& c : cases) {
    const Bytes r = exchange(c.frame, 400ms);
    if (c.answered) {
      EXPECT_EQ(rtu({5, 3, 2, 0, 7}), r) << c.name;
    } else {
      EXPECT_TRUE(r.empty()) << c.name;
    }
    EXPECT_EQ(c.count, ModbusMessageCountGet()) << c.name;
    EXPECT_EQ(c.all, ModbusMessageAllCountGet()) << c.name;
    EXPECT_EQ(c.check, ModbusErrorCheckCountGet()) << c.name;
  }
  // The counters as the parameter server serves them, and their reset.
  char name[] = "pc";
  char credential[] = "";
  unsigned long h = 0;
  ASSERT_EQ(0u, EstablishConnection(PS_CLASS_CONTROLLER, name, credential, &h));
  double real = 0;
  long integer = 0;
  ASSERT_EQ(0u, ReadParam(h, 0, 0, 0, 8006, &real, &integer));
  EXPECT_EQ(4, integer);
  ASSERT_EQ(0u, ExecuteCommand(h, 0, 8003));
  ASSERT_EQ(0u, ReadParam(h, 0, 0, 0, 8008, &real, &integer));
  EXPECT_EQ(0, integer);
  BreakConnection(h);
}

TEST_F(ModbusSerial, BreakSerialConnectionThenReconnect) {
  startLine(0);
  EXPECT_EQ(rtu({5, 3, 2, 0, 7}), exchange(rtu({5, 3, 0, 3, 0, 1}), 400ms));
  const int before = psstandin::connectionsInUse();
  char name[] = "pc";
  char credential[] = "";
  unsigned long h = 0;
  ASSERT_EQ(0u, EstablishConnection(PS_CLASS_CONTROLLER, name, credential, &h));
  ASSERT_EQ(0u, ExecuteCommand(h, 0, 8002));
  EXPECT_EQ(before, psstandin::connectionsInUse());  // the controller's in, the line's out
  BreakConnection(h);
  EXPECT_EQ(rtu({5, 3, 2, 0, 7}), exchange(rtu({5, 3, 0, 3, 0, 1}), 400ms));
  EXPECT_EQ(before, psstandin::connectionsInUse());
}

TEST_F(ModbusSerial, PymodbusAscii) {
  startLine(1);
  testsupport::ChildProcess p(
      {"/usr/bin/python3", testsupport::sourcePath("analyzer/Inst/tests/modbus_ascii_master.py"), peer(), "5"});
  ASSERT_TRUE(p.wait(15s));
  EXPECT_EQ(0, p.exitCode()) << p.out() << p.err();
  EXPECT_NE(std::string::npos, p.out().find("REGS 7 0 16256 7 0 0 0 16368")) << p.out();
  // A bad LRC is dropped and counted.
  EXPECT_TRUE(exchange({':', '0', '5', '0', '3', '0', '0', '0', '3', '0', '0', '0', '1', 'F', 'F', '\r', '\n'}, 400ms).empty());
  EXPECT_EQ(1u, ModbusErrorCheckCountGet());
}

// TCP keeps serving while a line runs.
TEST_F(ModbusSerial, TcpBesideTheLine) {
  startLine(0);
  modbus_t* ctx = modbus_new_tcp("127.0.0.1", port());
  modbus_set_response_timeout(ctx, 5, 0);
  ASSERT_EQ(0, modbus_connect(ctx));
  std::uint16_t regs[1] = {};
  EXPECT_EQ(1, modbus_read_registers(ctx, 3, 1, regs));
  EXPECT_EQ(rtu({5, 3, 2, 0, 7}), exchange(rtu({5, 3, 0, 3, 0, 1}), 400ms));
  modbus_close(ctx);
  modbus_free(ctx);
}

}  // namespace
