// Port objects against a fake UART driver: RS-485 flag arithmetic, the settings dump, UART counters,
// RTS-steered transmitters.
#include "SerialPort.h"

#include "CommTestSupport.h"
#include "FakeSerialDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <vector>

namespace {

// A port over an ACE device without a handle: the fake driver answers every control call.
osxComPort* makePort(FakeSerialDriver& driver) { return new osxComPort(new ACE_TTY_IO, &driver); }

// Keeps only the lines written by dumpPortSettings, in log order, so comparing the result with a
// full list checks wording, order and completeness at once.
std::vector<std::string> dumpLines(const testsupport::ProcessLogCapture& log) {
  std::vector<std::string> out;
  for (const auto& l : log.lines()) {
    if (l.find("dumpPortSettings") != std::string::npos) out.push_back(l);
  }
  return out;
}

// Each row pairs the flags a driver reports with the flags that must result for that port type.
// Bits that do not belong to the mode are carried over: in the second two-wire row 0x4000001F
// becomes 0x0000000B, so 0x8 survives while 0x40000000, 0x10 and 0x4 are cleared and 0x1 and 0x2
// stay set.
TEST(SerialPortRs485, FlagsPerPortType) {
  struct Case {
    int type;
    std::uint32_t before;
    std::uint32_t after;
    bool zeroDelays;
  };
  const Case cases[] = {
      {ComportType_RS232, 0xC0000013u, 0x80000012u, false},
      {ComportType_RS422, 0x00000017u, 0x40000016u, false},
      {ComportType_RS485_2WIRE, 0x80000014u, 0x80000003u, true},
      {ComportType_RS485_2WIRE, 0x4000001Fu, 0x0000000Bu, true},
      {ComportType_RS485_4WIRE, 0x80000004u, 0xC0000005u, false},
  };
  for (const Case& c : cases) {
    std::uint32_t flags = 0;
    // Starts as the opposite of the expected value, so the check below fails if rs485FlagsFor
    // leaves the output untouched.
    bool zero = !c.zeroDelays;
    ASSERT_TRUE(rs485FlagsFor(c.type, c.before, flags, zero)) << c.type;
    EXPECT_EQ(flags, c.after) << std::hex << c.type << " " << c.before;
    EXPECT_EQ(zero, c.zeroDelays);
  }
  std::uint32_t flags = 0;
  bool zero = false;
  // An unknown type, here 7, is refused through the return value rather than mapped to a default
  // mode.
  EXPECT_FALSE(rs485FlagsFor(7, 0, flags, zero));
}

// The fake starts with nonzero delays and with 0x10 and 0x4 set, so the test can see init replace
// them: 0x80000014 becomes 0x80000003, and the delays 5 and 7 become 0. The dump must describe the
// values written; termination is kept from the driver's 0x80000000 bit.
TEST(SerialPortRs485, TwoWireInitWritesTheFlagsAndDumpsTheSettings) {
  FakeSerialDriver driver;
  driver.conf.flags = 0x80000014u;
  driver.conf.delay_rts_before_send = 5;
  driver.conf.delay_rts_after_send = 7;
  testsupport::ProcessLogCapture log;
  std::unique_ptr<osxComPort> port(makePort(driver));
  EXPECT_EQ(port->init(ComportType_RS485_2WIRE), 0);

  ASSERT_EQ(driver.written.size(), 1u);
  EXPECT_EQ(driver.written[0].flags, 0x80000003u);
  EXPECT_EQ(driver.written[0].delay_rts_before_send, 0u);
  EXPECT_EQ(driver.written[0].delay_rts_after_send, 0u);

  EXPECT_EQ(log.count("osxComPort::init: fd["), 1u);
  const std::vector<std::string> want = {
      "osxComPort::dumpPortSettings: RS-485 mode:                      Enabled\n",
      "osxComPort::dumpPortSettings: RTS state while transmitting:     Active\n",
      "osxComPort::dumpPortSettings: RTS state while not transmitting: Inactive\n",
      "osxComPort::dumpPortSettings: Receive while transmitting:       No\n",
      "osxComPort::dumpPortSettings: 4 wire mode:                      2-Wire\n",
      "osxComPort::dumpPortSettings: Line termination:                 Terminated\n",
      "osxComPort::dumpPortSettings: Leading delay:                    0 us\n",
      "osxComPort::dumpPortSettings: Trailing delay:                   0 us\n",
  };
  EXPECT_EQ(dumpLines(log), want);
}

// Unlike two-wire, this mode leaves the leading delay at 5. The flags go from 0 to 0x40000001, the
// enable bit plus the four-wire bit, and with 0x80000000 clear the dump says Unterminated.
TEST(SerialPortRs485, FourWireKeepsTheDriversDelays) {
  FakeSerialDriver driver;
  driver.conf.flags = 0;
  driver.conf.delay_rts_before_send = 5;
  driver.conf.delay_rts_after_send = 7;
  testsupport::ProcessLogCapture log;
  std::unique_ptr<osxComPort> port(makePort(driver));
  EXPECT_EQ(port->init(ComportType_RS485_4WIRE), 0);
  ASSERT_EQ(driver.written.size(), 1u);
  EXPECT_EQ(driver.written[0].flags, 0x40000001u);
  EXPECT_EQ(driver.written[0].delay_rts_before_send, 5u);
  EXPECT_EQ(log.count("Leading delay:                    5 us"), 1u);
  EXPECT_EQ(log.count("4-Wire"), 1u);
  EXPECT_EQ(log.count("Unterminated"), 1u);
}

// Covers two ways a driver can refuse: no RS-485 support at all, and support with a rejected
// write. Either way init returns -1 and logs the refusal once, and no settings are dumped because
// none took effect.
TEST(SerialPortRs485, WithoutDriverSupportThePortStaysUsable) {
  struct Case {
    bool rs485;
    bool rejectSet;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    FakeSerialDriver driver;
    driver.rs485Supported = c.rs485;
    driver.rejectSet = c.rejectSet;
    testsupport::ProcessLogCapture log;
    std::unique_ptr<osxComPort> port(makePort(driver));
    EXPECT_EQ(port->init(ComportType_RS232), -1);
    EXPECT_EQ(log.count("osxComPort::init: fd["), 1u);
    EXPECT_EQ(log.count("osxComPort::init: RS-485 not supported fd["), 1u);
    EXPECT_TRUE(dumpLines(log).empty());
  }
}

// An unhandled type gets its own message instead of the not-supported one, which separates a
// caller's mistake from a driver's limit. Nothing is written, so the driver keeps its flags.
TEST(SerialPortRs485, UnknownTypeChangesNothing) {
  FakeSerialDriver driver;
  driver.conf.flags = 0x12u;
  testsupport::ProcessLogCapture log;
  std::unique_ptr<osxComPort> port(makePort(driver));
  EXPECT_EQ(port->init(static_cast<ComportType>(7)), -1);
  EXPECT_TRUE(driver.written.empty());
  EXPECT_EQ(log.count("osxComPort::init() Unhandled aComportType [7]"), 1u);
  EXPECT_EQ(log.count("not supported"), 0u);
}

// A result of -1 from init does not prove that the mode is missing: a failed counter read yields
// it too, although the RS-485 settings were written.
TEST(SerialPortRs485, InitReportsAFailedCounterReadButStillAppliesTheMode) {
  FakeSerialDriver driver;
  driver.countersSupported = false;
  testsupport::ProcessLogCapture log;
  std::unique_ptr<osxComPort> port(makePort(driver));
  EXPECT_EQ(port->init(ComportType_RS485_2WIRE), -1);
  EXPECT_EQ(driver.written.size(), 1u);
  EXPECT_EQ(log.count("osxComPort::init() ioctl failed:"), 1u);
}

// Follows three writes in order: constructor, init, destructor. Half duplex swaps RTS_ON_SEND for
// RTS_AFTER_SEND, drops RX_DURING_TX and zeroes the leading delay, but keeps TERMINATED.
TEST(SerialPortRs485, RtsSteeredPortIsHalfDuplexWhileItLives) {
  FakeSerialDriver driver;
  driver.conf.flags = RS485_ENABLED | RS485_RTS_ON_SEND | RS485_RX_DURING_TX | RS485_TERMINATED;
  driver.conf.delay_rts_before_send = 3;
  testsupport::ProcessLogCapture log;
  {
    osxComPortRTS_Ctrl port(new ACE_TTY_IO, 9600, &driver);
    ASSERT_EQ(driver.written.size(), 1u);
    EXPECT_EQ(driver.written[0].flags, RS485_ENABLED | RS485_RTS_AFTER_SEND | RS485_TERMINATED);
    EXPECT_EQ(driver.written[0].delay_rts_before_send, 0u);
    // A two-wire init afterwards sets its own RTS bits again.
    port.init(ComportType_RS485_2WIRE);
    EXPECT_EQ(driver.conf.flags, RS485_ENABLED | RS485_RTS_ON_SEND | RS485_TERMINATED);
  }
  // The port has just left its scope: written[1] came from init, and written[2] comes from the
  // destructor.
  ASSERT_EQ(driver.written.size(), 3u) << "the destructor applies half duplex again";
  EXPECT_EQ(driver.written[2].flags, RS485_ENABLED | RS485_RTS_AFTER_SEND | RS485_TERMINATED);

  FakeSerialDriver plain;
  plain.rs485Supported = false;
  log.clear();
  { osxComPortRTS_Ctrl port(new ACE_TTY_IO, 9600, &plain); }
  // One object gives two messages, one from the constructor's attempt and one from the
  // destructor's.
  EXPECT_EQ(log.count("osxComPort::setHalfDuplexMode: RS-485 not supported fd["), 2u);
}

TEST(SerialPortCounters, EachOverrunIsReportedOnceByTheNextRead) {
  FakeSerialDriver driver;
  testsupport::ProcessLogCapture log;
  std::unique_ptr<osxComPort> port(makePort(driver));
  port->init(ComportType_RS232);
  // Drops what init logged, so the counts below come from checkUART alone.
  log.clear();

  port->checkUART();
  EXPECT_EQ(log.count("overrun"), 0u);
  driver.counters.overrun = 3;
  port->checkUART();
  EXPECT_EQ(log.count("osxComPort::checkUART() overrun [3]. \n"), 1u);
  port->checkUART();
  // The count runs over the whole log, so 1 is still the line from the previous read. The driver's
  // counter stays at 3, and an unchanged counter is not reported.
  EXPECT_EQ(log.count("overrun"), 1u) << "not again at the read after";
  driver.counters.buf_overrun = 1;
  port->checkUART();
  EXPECT_EQ(log.count("osxComPort::checkUART() buf_overrun [1]. \n"), 1u);
  // The text "buf_overrun" contains "overrun", so the plain counter is searched with its full
  // prefix to keep the two apart.
  EXPECT_EQ(log.count("osxComPort::checkUART() overrun"), 1u);
}

// A device without counters (ENOTTY, as a pseudo-terminal answers) is asked once, not before every read.
TEST(SerialPortCounters, ADeviceWithoutCountersIsNotAskedAgain) {
  FakeSerialDriver driver;
  driver.countersSupported = false;
  std::unique_ptr<osxComPort> port(makePort(driver));
  // Taken after construction, so only the reads made by checkUART are compared: five calls may add
  // one read.
  const int before = driver.counterReads;
  for (int i = 0; i < 5; ++i) port->checkUART();
  EXPECT_EQ(before + 1, driver.counterReads);
}

// A failed read gives 0, the same value as a port that has sent nothing, so only the log line
// tells the two apart.
TEST(SerialPortCounters, TransmitCounter) {
  FakeSerialDriver driver;
  driver.counters.tx = 1234;
  std::unique_ptr<osxComPort> port(makePort(driver));
  EXPECT_EQ(port->getTx(), 1234);
  driver.countersSupported = false;
  testsupport::ProcessLogCapture log;
  EXPECT_EQ(port->getTx(), 0);
  EXPECT_EQ(log.count("osxComPort::checkUART() ioctl failed \n"), 1u);
}

// SERIAL_LSR_TEMT ends the wait. If it never appears, the limit of 100 reads keeps a stuck
// transmitter from blocking the caller forever.
TEST(SerialPortTransmitter, WaitGivesUpAfterOneHundredReads) {
  FakeSerialDriver driver;
  driver.rs485Supported = false;
  driver.lineStatus = {0};  // never drains
  osxComPortRTS_Ctrl port(new ACE_TTY_IO, 9600, &driver);
  port.waitUntilBytesAreSend();
  EXPECT_EQ(driver.lineStatusReads, 100);

  driver.lineStatusReads = 0;
  // The bit appears at the third read, so the wait must stop there.
  driver.lineStatus = {0, 0, SERIAL_LSR_TEMT};
  port.waitUntilBytesAreSend();
  EXPECT_EQ(driver.lineStatusReads, 3);
}

// An empty transmitter is believed only after five status reads that all show SERIAL_LSR_TEMT; one
// read without it is enough to report unsent bytes.
TEST(SerialPortTransmitter, BusyCheck) {
  FakeSerialDriver driver;
  driver.rs485Supported = false;
  osxComPortRTS_Ctrl port(new ACE_TTY_IO, 9600, &driver);
  driver.lineStatus = {SERIAL_LSR_TEMT};
  EXPECT_EQ(port.DetectNotAllBytesWereSent(), 0);
  EXPECT_EQ(driver.lineStatusReads, 5);
  driver.lineStatus = {SERIAL_LSR_TEMT, SERIAL_LSR_TEMT, 0, SERIAL_LSR_TEMT};
  EXPECT_EQ(port.DetectNotAllBytesWereSent(), 1);
}

// CTS and DSR are on from the start, to expose a change that overwrites the whole set of lines
// instead of one bit.
TEST(SerialPortModemLines, RtsAndDtrChangeOnlyTheirBit) {
  FakeSerialDriver driver;
  driver.modemLines = TIOCM_CTS | TIOCM_DSR;
  std::unique_ptr<osxComPort> port(makePort(driver));
  port->setRTS(true);
  EXPECT_EQ(driver.modemLines, TIOCM_CTS | TIOCM_DSR | TIOCM_RTS);
  port->setDTR(true);
  port->setRTS(false);
  EXPECT_EQ(driver.modemLines, TIOCM_CTS | TIOCM_DSR | TIOCM_DTR);
  EXPECT_EQ(port->modemLine(TIOCM_DSR), 1);
  EXPECT_EQ(port->modemLine(TIOCM_RTS), 0);
  driver.modemSupported = false;
  // A failed query gives -1, distinct from 0 for a line that is off, so the result must not be
  // used as a plain boolean.
  EXPECT_EQ(port->modemLine(TIOCM_DSR), -1);
}

}  // namespace
