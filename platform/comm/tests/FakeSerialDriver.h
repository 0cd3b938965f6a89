#pragma once
// A serial driver that stands in for a UART with RS-485 support, counters and a line-status register.
#include "SerialPort.h"

#include <cerrno>
#include <deque>
#include <vector>

class FakeSerialDriver : public SerialDriver {
 public:
  bool rs485Supported = true;
  bool countersSupported = true;
  bool rejectSet = false;
  ser_rs485 conf{};
  std::vector<ser_rs485> written;  // every record set
  serial_icounter_struct counters{};
  int counterReads = 0;
  // Line-status values handed out in turn; the last one repeats.
  std::deque<unsigned int> lineStatus{SERIAL_LSR_TEMT};
  int lineStatusReads = 0;
  int modemLines = 0;
  bool modemSupported = true;

  int getCounters(ACE_HANDLE, serial_icounter_struct& c) override {
    ++counterReads;
    if (!countersSupported) return fail();
    c = counters;
    return 0;
  }
  int getRs485(ACE_HANDLE, ser_rs485& c) override {
    if (!rs485Supported) return fail();
    c = conf;
    return 0;
  }
  int setRs485(ACE_HANDLE, const ser_rs485& c) override {
    if (!rs485Supported || rejectSet) return fail();
    written.push_back(c);
    conf = c;
    return 0;
  }
  int getLineStatus(ACE_HANDLE, unsigned int& lsr) override {
    ++lineStatusReads;
    lsr = lineStatus.front();
    if (lineStatus.size() > 1) lineStatus.pop_front();
    return 0;
  }
  int getModemLines(ACE_HANDLE, int& lines) override {
    if (!modemSupported) return fail();
    lines = modemLines;
    return 0;
  }
  int setModemLines(ACE_HANDLE, int lines) override {
    if (!modemSupported) return fail();
    modemLines = lines;
    return 0;
  }

 private:
  static int fail() {
    errno = ENOTTY;
    return -1;
  }
};
