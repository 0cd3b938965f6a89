// Line settings of serial descriptors.
#include "LineSettings.h"

#include <cstring>
#include <termios.h>

namespace {
// fRtsControl values (as stored in the 2-bit field: 2 reads back as -2).
constexpr int kRtsHandshake = -2;
}  // namespace

const char* serialParityMode(unsigned char parity) {
  switch (parity) {
    case 0: return "NONE";
    case 1: return "ODD";
    case 2: return "EVEN";
    case 3: return "MARK";
    default: return "SPACE";
  }
}

bool serialHardwareFlow(const commIfSerialParams_t& params) {
  return params.fOutxCtsFlow != 0 || params.fRtsControl == kRtsHandshake;
}

ACE_TTY_IO::Serial_Params serialAceParams(const commIfSerialParams_t& params) {
  ACE_TTY_IO::Serial_Params p;
  p.baudrate = static_cast<int>(params.BaudRate);
  p.databits = params.ByteSize;
  p.paritymode = params.Parity <= 2 ? serialParityMode(params.Parity) : "NONE";
  p.stopbits = params.StopBits == 0 ? 1 : 2;
  p.xoutenb = params.fOutX != 0;
  p.xinenb = params.fInX != 0;
  p.dtrdisable = params.fDtrControl != 0;
  p.ctsenb = params.fOutxCtsFlow != 0;
  p.dsrenb = params.fOutxDsrFlow != 0;
  p.readtimeoutmsec = static_cast<int>(params.timeout);  // 0xFFFFFFFF: -1, no limit
  p.rtsenb = 0;          // ACE would make any RTS mode hardware flow control; termios decides below
  p.rcvenb = true;
  p.inpckenb = false;    // with input parity checking ACE marks errors and doubles every 0xFF byte
  p.readmincharacters = 1;
  return p;
}

void completeTermios(termios& t, const commIfSerialParams_t& params) {
  if (params.Parity >= 3) {
    t.c_cflag |= PARENB | CMSPAR;
    if (params.Parity == 3) {
      t.c_cflag |= PARODD;  // mark
    } else {
      t.c_cflag &= ~PARODD;  // space
    }
  }
  if (serialHardwareFlow(params)) {
    t.c_cflag |= CRTSCTS;
  } else {
    t.c_cflag &= ~CRTSCTS;
  }
  t.c_iflag &= ~(PARMRK | INPCK);
  // Reads block for at least one byte; the port object's deadline bounds the wait.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

int applyLineSettings(const ACE_TTY_IO& tty, const commIfSerialParams_t& params) {
  ACE_TTY_IO::Serial_Params p = serialAceParams(params);
  if (tty.control(ACE_TTY_IO::SETPARAMS, &p) == -1) return -1;

  const int fd = tty.get_handle();
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return -1;
  completeTermios(t, params);
  return ::tcsetattr(fd, TCSANOW, &t) == 0 ? 0 : -1;
}
