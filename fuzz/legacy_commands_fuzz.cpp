// Bytes as a legacy host would send them on the first serial port: through the line's boundary
// reader, the gathering, the dispatch and the handlers, with the stand-in parameter server behind.
// The first byte chooses the mode and which channels and options are installed. A fresh server and
// connection per input.
#include <ace/Log_Msg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "LegacyCommands.h"
#include "NeighbourDoubles.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"

namespace {

bool quiet() {
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  setenv("ANALYZER_ROOT", "/tmp/legacy-commands-fuzz-root", 0);
  std::freopen("/dev/null", "w", stdout);
  InitConnectionPool();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = quiet();
  (void)ready;
  if (size == 0) return 0;
  const uint8_t setup = data[0];
  psstandin::reset();
  doubles::reset();  // the change records of the writes would pile up
  psstandin::setValue(0, 0, 0, 502, 0, setup & 0x04 ? 1 : 0);
  psstandin::setValue(0, 0, 0, 503, 0, setup & 0x08 ? 1 : 0);
  psstandin::setValue(0, 1, 0, 878, 0, setup & 0x10 ? 1 : 0);
  psstandin::setValue(0, 1, 0, 879, 0, setup & 0x20 ? 1 : 0);
  psstandin::setValue(0, 0, 0, 602, 0, setup & 0x40 ? 1 : 0);
  legacy::LegacyOptions o;
  o.mode = static_cast<eSerialProtocol_t>(1 + (setup & 0x03) % 3);
  o.serviceCheck = [](const std::string& s) { return s == "0000000000"; };
  o.sleep = [](std::chrono::milliseconds) {};
  size_t answered = 0;
  legacy::DataStreamHooks hooks;
  int ranges[3] = {0, 0, 0};
  hooks.setWrenRange = [&](int c, int r) {
    if (c < 1 || c > 2) abort();
    ranges[c] = r;
  };
  hooks.getWrenRange = [&](int c) { return c == 1 || c == 2 ? ranges[c] : 0; };
  legacy::LegacyCommandServer server(o, hooks, [&](const std::vector<std::uint8_t>& b) {
    if (b.empty() || b.size() > 54) abort();  // no answer is longer than the Finch dump
    answered += b.size();
  });
  legacy::LineReader reader;
  for (size_t i = 1; i < size; ++i) {
    if (reader.forServer(data[i])) server.receive(data[i]);
  }
  server.BreakPloverConnection();
  if (psstandin::connectionsInUse() != 0) abort();
  return 0;
}
