// The analyser's data-stream server in a process of its own, as the peer of the client library's tests
// and benchmark (the library carries the same names, so the two never share a process). It plays the
// instrument: one run is recording, and each line "store N" on standard input stores N more points
// (point i: channel 1 = i, channel 3 = -i, channels 1 and 3 valid), answered with "stored TOTAL".
// Listens on 6121 moved by ANALYZER_PORT_OFFSET, under ANALYZER_ROOT; prints "ready"; ends at "end".
// With a port number as its argument it also serves that serial port with the link protocol.
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string>

#include "DataLock.h"
#include "DataStream.h"
#include "HserLine.h"
#include "NeighbourDoubles.h"
#include "ParameterServerStandIn.h"
#include "ReactorRunner.h"

namespace {
eSerialProtocol_t linkProtocol() { return eOsprey; }
}  // namespace

int main(int argc, char** argv) {
  InitDataLock();
  doubles::reset();
  psstandin::reset();
  DataStreamBufferReset();
  testsupport::ReactorRunner reactor;
  if (DataStreamInit() != 0) {
    std::cerr << "data stream did not start\n";
    return 1;
  }
  std::atomic<bool> serialReady{true};
  if (argc > 1) {
    HSERProtocolSourceSet(&linkProtocol);
    if (DataStreamStartupSerialServer(static_cast<unsigned>(std::atoi(argv[1])), 3, COMMIF_WAIT_FOREVER, false,
                                      &serialReady) != 0) {
      std::cerr << "serial data stream did not start\n";
      return 1;
    }
  }
  DataStreamStartRun();
  std::cout << "ready" << std::endl;
  long total = 0;
  std::string command;
  long count = 0;
  while (std::cin >> command && command != "end") {
    if (command != "store" || !(std::cin >> count) || count < 0) {
      std::cerr << "bad command\n";
      return 2;
    }
    for (long i = 0; i < count; ++i, ++total)
      DataStreamAcceptData(static_cast<double>(total), true, 0, false, -static_cast<double>(total), true, 0, false);
    std::cout << "stored " << total << std::endl;
  }
  DataStreamStop();
  return 0;
}
