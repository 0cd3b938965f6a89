#pragma once
// Serial port objects behind the comm interface's serial descriptors: reading and writing the open
// device, the electrical mode (RS-232, RS-422, RS-485 two- and four-wire) through the Linux RS-485
// interface, the UART error counters, and RTS-steered half-duplex transmitters.
// Every driver-specific ioctl goes through SerialDriver so that tests can stand in for a UART.
#include <ace/TTY_IO.h>
#include <ace/Time_Value.h>

#include <linux/serial.h>

#include <cstddef>
#include <cstdint>

// Fixed underlying type: a setting out of range reaches init() as itself and is refused there.
enum ComportType : int {
  ComportType_RS232 = 0,
  ComportType_RS422 = 1,
  ComportType_RS485_2WIRE = 2,
  ComportType_RS485_4WIRE = 3,
};

// The Linux RS-485 record (TIOCGRS485/TIOCSRS485); delays are shown in microseconds.
struct ser_rs485 {
  std::uint32_t flags;
  std::uint32_t delay_rts_before_send;
  std::uint32_t delay_rts_after_send;
  std::uint32_t padding[5];
};
static_assert(sizeof(ser_rs485) == sizeof(struct serial_rs485), "ser_rs485 must match the kernel record");

constexpr std::uint32_t RS485_ENABLED = 0x00000001u;
constexpr std::uint32_t RS485_RTS_ON_SEND = 0x00000002u;
constexpr std::uint32_t RS485_RTS_AFTER_SEND = 0x00000004u;
constexpr std::uint32_t RS485_RX_DURING_TX = 0x00000010u;
constexpr std::uint32_t RS485_FOUR_WIRE = 0x40000000u;   // driver-specific
constexpr std::uint32_t RS485_TERMINATED = 0x80000000u;  // driver-specific

// Line-status register bit: transmitter empty.
constexpr unsigned int SERIAL_LSR_TEMT = 0x01u;

// The serial driver's control calls. Each returns 0, or -1 with errno set (ENOTTY where the device
// does not know the call, as pseudo-terminals answer).
class SerialDriver {
 public:
  virtual ~SerialDriver() = default;
  virtual int getCounters(ACE_HANDLE fd, serial_icounter_struct& counters) = 0;  // TIOCGICOUNT
  virtual int getRs485(ACE_HANDLE fd, ser_rs485& conf) = 0;                      // TIOCGRS485
  virtual int setRs485(ACE_HANDLE fd, const ser_rs485& conf) = 0;                // TIOCSRS485
  virtual int getLineStatus(ACE_HANDLE fd, unsigned int& lsr) = 0;               // TIOCSERGETLSR
  virtual int getModemLines(ACE_HANDLE fd, int& lines) = 0;                      // TIOCMGET
  virtual int setModemLines(ACE_HANDLE fd, int lines) = 0;                       // TIOCMSET
};

// The process-wide driver: the real ioctls unless a replacement is installed. Never null.
SerialDriver& serialDriver();
// Installs a replacement (not owned) for ports created from now on; nullptr restores the real one.
void setSerialDriver(SerialDriver* driver);

// The 6 line words of the RS-485 flags, in dump order (mode, RTS on send, RTS after send,
// receive during send, wiring, termination).
struct Rs485Words {
  const char* words[6];
};
Rs485Words rs485Words(std::uint32_t flags);

// The RS-485 flags init() writes for a port type; false for an unknown type. Delays are zeroed for
// the two-wire type (zeroDelays).
bool rs485FlagsFor(int aComportType, std::uint32_t flags, std::uint32_t& newFlags, bool& zeroDelays);

class osxComPort {
 public:
  // Takes over the open device (owned from now on).
  explicit osxComPort(ACE_TTY_IO* aComport, SerialDriver* driver = nullptr);
  virtual ~osxComPort();
  osxComPort(const osxComPort&) = delete;
  osxComPort& operator=(const osxComPort&) = delete;

  // Writes all n bytes: n, or -1 (bytes_transferred, when given, counts what went out).
  virtual ssize_t send_n(const void* buf, unsigned n, std::size_t* bytes_transferred = nullptr) const;

  // Puts the driver into the electrical mode. The result of the first counter read (0 or -1) when
  // the mode was applied, -1 when it could not be.
  int init(ComportType aComportType);

  // Reads exactly n bytes, within the relative timeout when given (a deadline on the monotonic
  // clock). 0 all came, 10011 the time passed, -1 any other failure.
  int recv_n(void* buf, unsigned n, const ACE_Time_Value* timeout, std::size_t* bytes_transferred);
  // The same wait for the first byte, then one read of what has come, up to n bytes.
  int recv_some(void* buf, unsigned n, const ACE_Time_Value* timeout, std::size_t* bytes_transferred);
  // Ends the wait of a read under way, or of the next one, at once as a time-out: a reader that waits
  // without limit is stopped without waking on a timer.
  void wake();

  // Reads the UART counters and logs every change of the overrun counters once. A device that keeps
  // no counters (a pseudo-terminal) is not asked again.
  void checkUART();
  int getTx() const;
  ACE_TTY_IO* getACE_TTY_IO() const { return mComport; }
  ACE_HANDLE handle() const;

  void setRTS(bool aNewState) const;
  void setDTR(bool aNewState) const;
  // Reads one modem-line bit (TIOCM_*): 1 set, 0 clear, -1 when the lines cannot be read.
  int modemLine(int aBit) const;

  void setHalfDuplexMode(bool halfDuplex) const;
  void dumpPortSettings(const ser_rs485& conf) const;

  SerialDriver& driver() const { return *mDriver; }

 protected:
  ACE_TTY_IO* mComport;
  serial_icounter_struct mInfo;
  SerialDriver* mDriver;

 private:
  bool mNoCounters = false;
  int mWake;  // eventfd that wake() signals
  // whole: until n bytes came; else until the first read that brought any.
  int receive(void* buf, unsigned n, bool whole, const ACE_Time_Value* timeout, std::size_t* bytes_transferred);
};

// A port whose transmitter is steered by RTS (half duplex while it exists).
class osxComPortRTS_Ctrl : public osxComPort {
 public:
  osxComPortRTS_Ctrl(ACE_TTY_IO* aComport, int nBaudrate, SerialDriver* driver = nullptr);
  ~osxComPortRTS_Ctrl() override;

  // Polls the line status until the transmitter is empty, at most 100 reads.
  void waitUntilBytesAreSend() const;
  // 1 when the transmitter was seen busy in 5 reads 10 ms apart, else 0.
  int DetectNotAllBytesWereSent() const;

 private:
  [[maybe_unused]] int mBaudrate;  // stored, not used
};
