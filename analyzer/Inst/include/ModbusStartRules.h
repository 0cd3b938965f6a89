#pragma once
// Which serial lines the Modbus protocol starts at power-up, apart from opening them: RTS control by
// port, the primary before the secondary, and the remote-procedure frames on a free port 1.
#include <functional>

namespace modbusstart {

struct Settings {
  unsigned primary = 0;       // COM port of the primary Modbus line (0: none)
  unsigned secondary = 0;     // COM port of the secondary Modbus line (0: none)
  unsigned lcdPort = 0;       // COM port of the LCD panel (0: none)
  unsigned selectorPort = 0;  // COM port of the stream selector (0: none)
  int typeOfPort4 = 0;        // comport types of ports 4 and 5 (0: RS-232, which drives RTS)
  int typeOfPort5 = 0;
};

// Ports 1 and 3 always drive RTS; ports 4 and 5 when they are RS-232; port 2 never.
inline bool rtsControl(unsigned port, const Settings& s) {
  switch (port) {
    case 1: case 3: return true;
    case 4: return s.typeOfPort4 == 0;
    case 5: return s.typeOfPort5 == 0;
    default: return false;
  }
}

// Starts the primary line, then the secondary one; `start(port, rts)` returns 0 or the error of a task
// that could not be started (a port that cannot be opened is logged by it and returns 0). A primary
// whose task could not be started keeps the secondary from starting in this run.
inline void startLines(const Settings& s, const std::function<unsigned long(unsigned port, bool rts)>& start,
                       const std::function<void(bool primary, unsigned port, unsigned long rc)>& failed) {
  bool primaryStarted = true;
  if (s.primary != 0) {
    const unsigned long rc = start(s.primary, rtsControl(s.primary, s));
    if (rc != 0) {
      failed(true, s.primary, rc);
      primaryStarted = false;
    }
  }
  if (primaryStarted && s.secondary != 0) {
    const unsigned long rc = start(s.secondary, rtsControl(s.secondary, s));
    if (rc != 0) failed(false, s.secondary, rc);
  }
}

// Port 1, when neither Modbus line, the LCD panel nor the stream selector uses it, serves
// remote-procedure frames (115200 baud, 5 retries) beside the Modbus lines.
inline bool remoteProcedureOnPort1(const Settings& s) {
  return s.primary != 1 && s.secondary != 1 && s.lcdPort != 1 && s.selectorPort != 1;
}
constexpr unsigned kPort1Speed = 115200;
constexpr unsigned kPort1Retries = 5;

}  // namespace modbusstart
