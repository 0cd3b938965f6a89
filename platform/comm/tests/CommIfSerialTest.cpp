// Serial descriptors over pseudo-terminal pairs: the test drives the master side like a peer device.
#include "commIf.h"
#include "SerialPort.h"

#include "../CommIfBackends.h"
#include "../LineSettings.h"
#include "CommTestSupport.h"
#include "ChildProcess.h"
#include "PtyLink.h"
#include "FakeSerialDriver.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <chrono>
#include <unistd.h>

namespace {

// Describes a 9600 baud line with 8 data bits, no parity and one stop bit, for which StopBits is
// 0. The device is chosen by its path, as COMMIF_PORT_BY_PATH takes the place of a port number;
// tests change single fields afterwards.
commIfDevParams_t serialParams(const std::string& path, unsigned long timeoutMs = 2000) {
  commIfDevParams_t p{};
  p.devType = eSERIAL;
  auto& s = p.u.serialParams;
  s.portNum = COMMIF_PORT_BY_PATH;
  s.timeout = timeoutMs;
  s.BaudRate = 9600;
  s.fBinary = 1;
  s.ByteSize = 8;
  s.Parity = 0;
  s.StopBits = 0;
  s.PortType = ComportType_RS232;
  std::snprintf(s.path, sizeof s.path, "%s", path.c_str());
  return p;
}

// An open serial descriptor, closed at the end.
struct SerialDescriptor {
  // The parameters come by value, so commIfOpen gets the address of a copy that no one else uses.
  explicit SerialDescriptor(commIfDevParams_t p) { status = commIfOpen(&desc, &p, "test_serial"); }
  ~SerialDescriptor() {
    if (desc >= 0) commIfClose(desc);
  }
  unsigned long write(const std::string& bytes, unsigned long* count = nullptr) const {
    unsigned long n = 0;
    unsigned long rc = commIfWrite(desc, reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                   bytes.size(), &n);
    if (count) *count = n;
    return rc;
  }
  // The buffer is shrunk to the count reported, so the bytes that came before a time-out are
  // returned together with its status. status must not be null.
  std::string read(unsigned long size, unsigned long* status) const {
    std::string buf(size, '\0');
    unsigned long n = 0;
    *status = commIfRead(desc, reinterpret_cast<unsigned char*>(&buf[0]), size, &n);
    buf.resize(n);
    return buf;
  }
  int desc = -1;
  int status = -1;
};

// Reaches through the descriptor table to the system handle, for checks commIf has no call for.
// Valid only while desc is an open serial descriptor, as the cast is not checked.
int deviceHandle(int desc) {
  return static_cast<osxComPort*>(commIfDesc[desc].info.u.serialInfo.mHandle)->handle();
}

// Includes the bytes a line may treat specially: CR, LF, XON 0x11, XOFF 0x13, NUL and 0xFF.
std::string allBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

TEST(CommIfSerial, ShortReadTimesOutWithWhatCame) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialDescriptor port(serialParams(pty.path(), 2000));
  ASSERT_EQ(port.status, 0);
  pty.write("ABCD");
  Elapsed t;
  unsigned long status = 0;
  // Ten bytes are asked for and four come. They are handed over, but only once the full 2000 ms
  // have passed without the rest.
  EXPECT_EQ(port.read(10, &status), "ABCD");
  EXPECT_EQ(status, COMMIF_ERR_TIMEOUT);
  EXPECT_GE(t.ms(), 1900);
  EXPECT_LT(t.ms(), 3500);
}

TEST(CommIfSerial, TimeoutControlShortensLaterReads) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialDescriptor port(serialParams(pty.path(), 5000));
  ASSERT_EQ(port.status, 0);
  // As with the message queue, the milliseconds are the pointer value itself. The upper bound
  // below stays far under the 5000 ms of the open.
  ASSERT_EQ(commIfIoctl(port.desc, COMMIF_SERIAL_SET_TIMEOUT, reinterpret_cast<void*>(std::uintptr_t{500})), 0UL);
  Elapsed t;
  unsigned long status = 0;
  EXPECT_EQ(port.read(8, &status), "");
  EXPECT_EQ(status, COMMIF_ERR_TIMEOUT);
  EXPECT_GE(t.ms(), 450);
  EXPECT_LT(t.ms(), 2000);
}

// A silent line's timed reads sleep through their wait: none spins through the part of a
// millisecond that a wait rounded down would leave (a line task reads in such slices all day long).
// A 1-ms read is all such a part: each must sleep once, where a spinning one never sleeps.
TEST(CommIfSerial, TimedOutReadsSleepInsteadOfSpinning) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialDescriptor port(serialParams(pty.path(), 1));
  ASSERT_EQ(port.status, 0);
  auto sleeps = [] {
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    // Counts how often this thread gave up the processor to wait. RUSAGE_THREAD leaves out other
    // threads of the process, whose sleeps would hide a spinning read.
    return u.ru_nvcsw;
  };
  constexpr int kReads = 100;
  Elapsed wall;
  // Taken after the open, so that any sleep during the opening does not count for the reads.
  const long before = sleeps();
  for (int i = 0; i < kReads; ++i) {
    unsigned long status = 0;
    ASSERT_EQ(port.read(1, &status), "");
    ASSERT_EQ(status, COMMIF_ERR_TIMEOUT);
  }
  const long slept = sleeps() - before;
  // 100 reads of 1 ms must take at least 100 ms; less would mean that some returned before their
  // time.
  EXPECT_GE(wall.ms(), kReads);
  // 90 sleeps are enough for 100 reads, which leaves room for a few whose millisecond ran out
  // before they could wait.
  EXPECT_GE(slept, kReads * 9 / 10) << "of " << kReads << " timed-out reads, so many slept";
}

// A reader that waits on the line without limit is ended by a wake from another task, at once and
// as a time-out with what came; a wake given before the read ends that read, and only that one.
TEST(CommIfSerial, AWakeEndsAReadThatWaitsWithoutLimit) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialDescriptor port(serialParams(pty.path(), COMMIF_WAIT_FOREVER));
  ASSERT_EQ(port.status, 0);
  unsigned long status = 0;
  // Set to a text the read cannot return, so the check below proves that the reader stored its
  // result.
  std::string got = "unread";
  Elapsed t;
  std::thread reader([&] { got = port.read(8, &status); });
  pty.write("AB");
  // Gives the reader time to start and to take in "AB" before the wake; otherwise the wake could
  // end the read without them.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(commIfIoctl(port.desc, COMMIF_SERIAL_WAKE, nullptr), 0UL);
  // got and status are plain variables written by the reader, so they may be looked at only after
  // the join.
  reader.join();
  EXPECT_EQ(got, "AB");
  EXPECT_EQ(status, COMMIF_ERR_TIMEOUT);
  EXPECT_LT(t.ms(), 1500);

  // No read is running now. The wake has to be remembered, or the next read, which has no time
  // limit, would never return.
  ASSERT_EQ(commIfIoctl(port.desc, COMMIF_SERIAL_WAKE, nullptr), 0UL);
  EXPECT_EQ(port.read(4, &status), "");
  EXPECT_EQ(status, COMMIF_ERR_TIMEOUT);
  // The wake was used up: the next read waits for its bytes.
  pty.write("WXYZ");
  EXPECT_EQ(port.read(4, &status), "WXYZ");
  EXPECT_EQ(status, 0UL);
}

TEST(CommIfSerial, ReadWaitsForAllBytesAcrossPieces) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialDescriptor port(serialParams(pty.path(), COMMIF_WAIT_FOREVER));
  ASSERT_EQ(port.status, 0);
  std::thread peer([&] {
    // Four pieces of ten bytes in all, 30 ms apart: a read that returned what it had after the
    // first piece would give "12".
    for (const char* piece : {"12", "345", "6789", "0"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      pty.write(piece);
    }
  });
  // Starts at 1 so that the 0 expected below must have been written by the read.
  unsigned long status = 1;
  EXPECT_EQ(port.read(10, &status), "1234567890");
  EXPECT_EQ(status, 0UL);
  peer.join();
}

TEST(CommIfSerial, BinaryBytesPassUnchangedInBothDirections) {
  // Every parity setting: input parity checking would double 0xFF, translation would eat CR/LF,
  // software flow control would eat XON/XOFF.
  for (unsigned char parity : {0, 1, 2, 3, 4}) {
    // A new pair for each parity, so no setting or byte is carried over from the one before.
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    commIfDevParams_t p = serialParams(pty.path(), 2000);
    p.u.serialParams.Parity = parity;
    SerialDescriptor port(p);
    ASSERT_EQ(port.status, 0) << int(parity);
    const std::string bytes = allBytes();
    unsigned long n = 0;
    EXPECT_EQ(port.write(bytes, &n), 0UL);
    EXPECT_EQ(n, 256UL);
    EXPECT_EQ(pty.read(256), bytes) << "parity " << int(parity);
    pty.write(bytes);
    unsigned long status = 1;
    EXPECT_EQ(port.read(256, &status), bytes) << "parity " << int(parity);
    EXPECT_EQ(status, 0UL);
  }
}

// One set of line parameters with what must come out of it. want lists all flags of the setting,
// and each test masks out those it cannot observe.
struct LineCase {
  const char* name;
  unsigned char byteSize, parity, stopBits;
  int outxCts, rtsControl;
  const char* aceParity;  // what ACE is asked for
  tcflag_t want;          // PARENB PARODD CMSPAR CSTOPB CRTSCTS and CSIZE as the device gets them
};

// Mark and space are asked of ACE as "NONE" and added to the flags afterwards: both need PARENB
// and CMSPAR, and mark has PARODD as well. Parity 7 ends up as space like 4. Of the RTS values, 2
// alone turns on CRTSCTS.
const LineCase kLineCases[] = {
    {"8N1", 8, 0, 0, 0, 0, "NONE", CS8},
    {"7E1", 7, 2, 0, 0, 0, "EVEN", CS7 | PARENB},
    {"8O1", 8, 1, 0, 0, 0, "ODD", CS8 | PARENB | PARODD},
    {"mark", 8, 3, 0, 0, 0, "NONE", CS8 | PARENB | PARODD | CMSPAR},
    {"space", 8, 4, 0, 0, 0, "NONE", CS8 | PARENB | CMSPAR},
    {"space 7", 8, 7, 0, 0, 0, "NONE", CS8 | PARENB | CMSPAR},
    {"stop 1 means two", 8, 0, 1, 0, 0, "NONE", CS8 | CSTOPB},
    {"stop 2", 8, 0, 2, 0, 0, "NONE", CS8 | CSTOPB},
    {"cts flow", 8, 0, 0, 1, 0, "NONE", CS8 | CRTSCTS},
    {"rts enable", 8, 0, 0, 0, 1, "NONE", CS8},
    {"rts handshake", 8, 0, 0, 0, 2, "NONE", CS8 | CRTSCTS},
    {"rts toggle", 8, 0, 0, 0, 3, "NONE", CS8},
};

// Changes only the fields a LineCase covers; baud rate, time-out and port type stay those of
// serialParams.
commIfDevParams_t lineParams(const LineCase& c, const std::string& path) {
  commIfDevParams_t p = serialParams(path);
  p.u.serialParams.ByteSize = c.byteSize;
  p.u.serialParams.Parity = c.parity;
  p.u.serialParams.StopBits = c.stopBits;
  p.u.serialParams.fOutxCtsFlow = c.outxCts;
  p.u.serialParams.fRtsControl = c.rtsControl;
  return p;
}

TEST(CommIfSerial, LineSettingsAsAceAndTermiosGetThem) {
  for (const LineCase& c : kLineCases) {
    // No device is opened in this test, so the path is a mere filler.
    const commIfSerialParams_t s = lineParams(c, "x").u.serialParams;
    const ACE_TTY_IO::Serial_Params ace = serialAceParams(s);
    EXPECT_EQ(ace.databits, c.byteSize) << c.name;
    EXPECT_STREQ(ace.paritymode, c.aceParity) << c.name;
    // Stop-bit value 0 means one stop bit; 1 and 2 both mean two.
    EXPECT_EQ(ace.stopbits, c.stopBits == 0 ? 1 : 2) << c.name;
    EXPECT_EQ(ace.rtsenb, 0) << c.name;
    EXPECT_FALSE(ace.inpckenb) << c.name;
    EXPECT_EQ(ace.readtimeoutmsec, 2000) << c.name;

    // termios as ACE leaves it for the parity asked, then completed.
    termios t{};
    // Hardware flow control starts switched on, so completeTermios must clear it for the cases
    // that do not want it, not merely set it for the others.
    t.c_cflag = CRTSCTS;
    if (std::strcmp(c.aceParity, "NONE") != 0) t.c_cflag |= PARENB;
    if (std::strcmp(c.aceParity, "ODD") == 0) t.c_cflag |= PARODD;
    // Both input flags start set and must be gone afterwards: with them the line would check
    // parity and mark or double received bytes.
    t.c_iflag = PARMRK | INPCK;
    completeTermios(t, s);
    // Character size and stop bits are left out of the mask, because the structure built above
    // never had them set.
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR | CRTSCTS), c.want & (PARENB | PARODD | CMSPAR | CRTSCTS))
        << c.name;
    EXPECT_EQ(t.c_iflag & (PARMRK | INPCK), 0u);
    // VMIN 1 with VTIME 0 lets a read return from the first byte on, with no timer in the terminal
    // driver.
    EXPECT_EQ(t.c_cc[VMIN], 1);
    EXPECT_EQ(t.c_cc[VTIME], 0);
  }
}

TEST(CommIfSerial, LineSettingsReachTheDevice) {
  // A pseudo-terminal always keeps 8 data bits and no parity enable; the other bits are its own.
  const tcflag_t mask = PARODD | CMSPAR | CSTOPB | CRTSCTS;
  for (const LineCase& c : kLineCases) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialDescriptor port(lineParams(c, pty.path()));
    ASSERT_EQ(port.status, 0) << c.name;
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.master(), &t), 0);  // a pty master reports its slave's settings
    EXPECT_EQ(t.c_cflag & mask, c.want & mask) << c.name;
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600)) << c.name;
    EXPECT_EQ(t.c_iflag & (PARMRK | INPCK | IXON | IXOFF | ICRNL | INLCR), 0u) << c.name;
    // In canonical mode input would be held back until a newline, and with ECHO the received bytes
    // would go back to the peer.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u) << c.name;
  }
}

TEST(CommIfSerial, ParityTextPerValue) {
  EXPECT_STREQ(serialParityMode(0), "NONE");
  EXPECT_STREQ(serialParityMode(1), "ODD");
  EXPECT_STREQ(serialParityMode(2), "EVEN");
  EXPECT_STREQ(serialParityMode(3), "MARK");
  EXPECT_STREQ(serialParityMode(4), "SPACE");
  // Values above 4 fall to the same text as 4, in line with parity 7 among the cases above.
  EXPECT_STREQ(serialParityMode(200), "SPACE");
}

TEST(CommIfSerial, Rs485ModesOnAPlainLineLogAndStillCarryData) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  testsupport::ProcessLogCapture log;
  for (unsigned char type : {ComportType_RS485_2WIRE, ComportType_RS485_4WIRE}) {
    commIfDevParams_t p = serialParams(pty.path());
    p.u.serialParams.PortType = type;
    p.u.serialParams.UseRTS_Control = true;
    SerialDescriptor port(p);
    ASSERT_EQ(port.status, 0);
    // The line refuses the RS-485 mode, which is logged by both steps but does not fail the open;
    // the data exchange below shows that the port still works.
    EXPECT_GE(log.count("osxComPort::init: RS-485 not supported fd["), 1u);
    EXPECT_GE(log.count("osxComPort::setHalfDuplexMode: RS-485 not supported fd["), 1u);
    EXPECT_EQ(port.write("ping"), 0UL);
    EXPECT_EQ(pty.read(4), "ping");
    pty.write("pong");
    unsigned long status = 1;
    EXPECT_EQ(port.read(4, &status), "pong");
    EXPECT_EQ(status, 0UL);
    // Without this the lines of the first type would satisfy the counts of the second.
    log.clear();
  }
}

TEST(CommIfSerial, Rs485ModeThroughAFakeDriver) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  FakeSerialDriver driver;
  driver.conf.flags = 0x80000014u;
  // The driver has to be in place before the open, which is when the RS-485 settings are written.
  setSerialDriver(&driver);
  {
    commIfDevParams_t p = serialParams(pty.path());
    p.u.serialParams.PortType = ComportType_RS485_2WIRE;
    SerialDescriptor port(p);
    EXPECT_EQ(port.status, 0);
    ASSERT_EQ(driver.written.size(), 1u);
    // From 0x80000014 to 0x80000003: the bits 0x14 are cleared, 0x03 are set and the top bit is
    // kept. The settings are thus read, changed and written back, not built from zero.
    EXPECT_EQ(driver.written[0].flags, 0x80000003u);

    // Modem-line controls go through the driver too.
    driver.modemLines = TIOCM_DSR;
    EXPECT_EQ(commIfIoctl(port.desc, COMMIF_SERIAL_SET_RTS, nullptr), 0UL);
    EXPECT_EQ(commIfIoctl(port.desc, COMMIF_SERIAL_SET_DTR, nullptr), 0UL);
    // The two set calls add their bits to the DSR that was there, and the two clear calls below
    // take away just those.
    EXPECT_EQ(driver.modemLines, TIOCM_DSR | TIOCM_RTS | TIOCM_DTR);
    EXPECT_EQ(commIfIoctl(port.desc, COMMIF_SERIAL_CLR_RTS, nullptr), 0UL);
    EXPECT_EQ(commIfIoctl(port.desc, COMMIF_SERIAL_CLR_DTR, nullptr), 0UL);
    EXPECT_EQ(driver.modemLines, TIOCM_DSR);
    int value = -1;
    EXPECT_EQ(commIfIoctl(port.desc, COMMIF_SERIAL_GET_DSR, &value), 0UL);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(commIfIoctl(port.desc, COMMIF_SERIAL_GET_DTR, &value), 0UL);
    EXPECT_EQ(value, 0);
    driver.modemSupported = false;
    EXPECT_EQ(commIfIoctl(port.desc, COMMIF_SERIAL_GET_DSR, &value), COMMIF_ERR_DEVICE_FAILURE);
    EXPECT_EQ(value, 0);
  }
  // Comes after the inner block, whose end closes the port. The close then still finds the fake
  // driver, and nothing refers to this local object once the test returns.
  setSerialDriver(nullptr);
}

TEST(CommIfSerial, FlushDiscardsWaitingInputOnly) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialDescriptor port(serialParams(pty.path(), 300));
  ASSERT_EQ(port.status, 0);
  pty.write("stale input");
  // Flushing too early would miss bytes still on their way, so the test waits until all 11 of
  // "stale input" stand in the port's input queue.
  ASSERT_TRUE(eventually([&] {
    int waiting = 0;
    return ::ioctl(deviceHandle(port.desc), FIONREAD, &waiting) == 0 && waiting == 11;
  }));
  // Written before the flush on purpose: a flush of both directions could take these bytes too.
  EXPECT_EQ(port.write("outgoing"), 0UL);
  EXPECT_EQ(commIfIoctl(port.desc, COMMIF_SERIAL_FLUSH_INPUT, nullptr), 0UL);
  EXPECT_EQ(pty.read(8), "outgoing") << "output is not discarded";
  unsigned long status = 0;
  EXPECT_EQ(port.read(1, &status), "");
  EXPECT_EQ(status, COMMIF_ERR_TIMEOUT);
  pty.write("fresh");
  EXPECT_EQ(port.read(5, &status), "fresh");
}

TEST(CommIfSerial, UnknownControlIsRefused) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialDescriptor port(serialParams(pty.path()));
  ASSERT_EQ(port.status, 0);
  // An unknown code has its own error here, whereas the console and socket descriptors answer the
  // controls tried on them with COMMIF_ERR_NOT_IMPLEMENTED.
  EXPECT_EQ(commIfIoctl(port.desc, 10, nullptr), COMMIF_ERR_UNKNOWN_CONTROL);
  EXPECT_EQ(commIfIoctl(port.desc, 50, nullptr), COMMIF_ERR_UNKNOWN_CONTROL);
}

TEST(CommIfSerial, WriteToAHungUpLineIsReported) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialDescriptor port(serialParams(pty.path()));
  ASSERT_EQ(port.status, 0);
  pty.closeSlave();
  // With the master gone the line counts as hung up, though the port still holds its own handle on
  // the slave side.
  pty.closeMaster();
  unsigned long n = 99;
  EXPECT_EQ(port.write("lost", &n), COMMIF_ERR_DEVICE_FAILURE);
  EXPECT_EQ(n, 0UL);
  unsigned long status = 0;
  port.read(4, &status);
  // The failed read gives -1 converted to unsigned long, not a COMMIF code, so a caller that looks
  // for a time-out will not take it for one.
  EXPECT_EQ(status, static_cast<unsigned long>(-1L));
}

TEST(CommIfSerial, OpenFailuresReleaseTheDescriptor) {
  testsupport::TempRoot root;
  struct Case {
    const char* name;
    std::string path;
    unsigned long baud;
  };
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  // The two failures come at different points: the first finds no device to open, the second has
  // one and fails on the rate. In both the table entry must be given back.
  const Case cases[] = {
      {"missing device", root.dir() + "/dev/nothing", 9600},
      {"baud rate the device refuses", pty.path(), 12345},
  };
  for (const Case& c : cases) {
    commIfDevParams_t p = serialParams(c.path);
    p.u.serialParams.BaudRate = c.baud;
    int d = 9;
    EXPECT_EQ(commIfOpen(&d, &p, "x"), static_cast<int>(COMMIF_ERR_DEVICE_FAILURE)) << c.name;
    EXPECT_EQ(d, -1);
    EXPECT_EQ(getNrOfActiveDescriptors(), 0) << c.name;
  }
}

TEST(CommIfSerial, NumberedPortsMapToDeviceNames) {
  testsupport::TempRoot root;
  struct Case {
    unsigned long port;
    const char* device;
  };
  // Ports 1 and 2 share the first device; from 3 on the device number is one less than the port,
  // so 5 gives com4.
  for (Case c : {Case{1, "/dev/com1"}, Case{2, "/dev/com1"}, Case{3, "/dev/com2"}, Case{4, "/dev/com3"},
                 Case{5, "/dev/com4"}}) {
    char name[COMMIF_PATH_SIZE];
    getComPortDevName(c.port, name);
    // The expected name lies under the temporary root, so the lookup must put that root in front
    // of the device name.
    EXPECT_EQ(std::string(name), root.path(c.device)) << c.port;
  }
}

TEST(CommIfSerial, NumberedPortOpensItsDevice) {
  testsupport::TempRoot root;
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const std::string dev = root.prepare("/dev/com1");
  // The link makes the pseudo-terminal appear under the name that the port number leads to.
  ASSERT_EQ(::symlink(pty.path().c_str(), dev.c_str()), 0);
  // The path field is filled with a name that does not exist, so the open can succeed only through
  // the port number.
  commIfDevParams_t p = serialParams("ignored");
  p.u.serialParams.portNum = 2;  // COM2 is the first device as well
  SerialDescriptor port(p);
  ASSERT_EQ(port.status, 0);
  EXPECT_EQ(port.write("via com2"), 0UL);
  EXPECT_EQ(pty.read(8), "via com2");
}

TEST(CommIfSerial, RealPeerOverSocat) {
  testsupport::TempRoot root;
  const std::string a = root.dir() + "/ttyA";
  const std::string b = root.dir() + "/ttyB";
  testsupport::PtyLink socat(a, b);
  // The two device names exist only once socat has made its pair, so the opens must wait for this.
  ASSERT_TRUE(socat.ready()) << socat.err();
  SerialDescriptor left(serialParams(a, 2000));
  SerialDescriptor right(serialParams(b, 2000));
  ASSERT_EQ(left.status, 0);
  ASSERT_EQ(right.status, 0);
  // The length is given because the frame holds NUL bytes, at which a plain literal would end.
  const std::string frame("\x01\x03\x00\x00\x00\x0A\xC5\xCD\xFF\xFF", 10);
  EXPECT_EQ(left.write(frame), 0UL);
  unsigned long status = 1;
  EXPECT_EQ(right.read(10, &status), frame);
  EXPECT_EQ(status, 0UL);
  // CR and LF must both arrive unchanged; a line that translated them would alter the text or its
  // length.
  EXPECT_EQ(right.write("ok\r\n"), 0UL);
  EXPECT_EQ(left.read(4, &status), "ok\r\n");
}

}  // namespace
