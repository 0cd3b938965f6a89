// The Modbus protocol's start rules for the serial lines: RTS by port, the primary before the
// secondary (a primary task that cannot start keeps the secondary off), remote procedures on port 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModbusStartRules.h"

namespace {

using modbusstart::Settings;

TEST(ModbusStartRules, RtsByPort) {
  struct Case {
    unsigned port;
    int type4, type5;
    bool rts;
  } const cases[] = {
      {1, 0, 0, true},  {2, 0, 0, false}, {3, 1, 1, true},  {4, 0, 1, true},
      {4, 1, 0, false}, {5, 1, 0, true},  {5, 0, 1, false}, {6, 0, 0, false},
  };
  for (const Case& c : cases) {
    Settings s;
    s.typeOfPort4 = c.type4;
    s.typeOfPort5 = c.type5;
    EXPECT_EQ(c.rts, modbusstart::rtsControl(c.port, s)) << "port " << c.port << " types " << c.type4 << "/" << c.type5;
  }
}

// The start calls in order ("port:rts") and the failures reported, for the start results given by port.
std::string starts(const Settings& s, unsigned long primaryRc, unsigned long secondaryRc) {
  std::string log;
  modbusstart::startLines(
      s,
      [&](unsigned port, bool rts) {
        log += std::to_string(port) + (rts ? ":rts " : ":- ");
        return port == s.primary ? primaryRc : secondaryRc;
      },
      [&](bool primary, unsigned port, unsigned long rc) {
        log += std::string(primary ? "primary" : "secondary") + " COM" + std::to_string(port) + " failed " +
               std::to_string(rc) + " ";
      });
  return log;
}

TEST(ModbusStartRules, PrimaryThenSecondaryAndATaskThatCannotStartBlocksTheSecondary) {
  Settings s;
  s.primary = 1;
  s.secondary = 2;
  // Port 1 with RTS control, port 2 without.
  EXPECT_EQ("1:rts 2:- ", starts(s, 0, 0));
  // A port that cannot be opened is logged by the start and returns 0: the secondary still starts.
  EXPECT_EQ("1:rts 2:- secondary COM2 failed 11 ", starts(s, 0, 11));
  // The primary's task could not be started: no secondary this run.
  EXPECT_EQ("1:rts primary COM1 failed 12 ", starts(s, 12, 0));
  s.primary = 0;
  EXPECT_EQ("2:- ", starts(s, 0, 0)) << "a secondary alone";
  s.secondary = 0;
  EXPECT_EQ("", starts(s, 0, 0));
}

TEST(ModbusStartRules, AFreePort1ServesRemoteProcedures) {
  struct Case {
    const char* what;
    unsigned primary, secondary, lcd, selector;
    bool port1;
  } const cases[] = {
      {"primary on 3, port 1 free", 3, 0, 0, 0, true},
      {"primary on 1", 1, 2, 0, 0, false},
      {"secondary on 1", 3, 1, 0, 0, false},
      {"LCD on 1", 3, 0, 1, 0, false},
      {"stream selector on 1", 3, 0, 0, 1, false},
      {"LCD and selector elsewhere", 2, 3, 4, 5, true},
  };
  for (const Case& c : cases) {
    Settings s;
    s.primary = c.primary;
    s.secondary = c.secondary;
    s.lcdPort = c.lcd;
    s.selectorPort = c.selector;
    EXPECT_EQ(c.port1, modbusstart::remoteProcedureOnPort1(s)) << c.what;
  }
  EXPECT_EQ(115200u, modbusstart::kPort1Speed);
  EXPECT_EQ(5u, modbusstart::kPort1Retries);
}

}  // namespace
