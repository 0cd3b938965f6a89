// The analyser's remote-file server in a process of its own, as the peer of the client library's
// tests and benchmark (the library carries names of the same transport). Serves /var/halvex under
// ANALYZER_ROOT on 6123 moved by ANALYZER_PORT_OFFSET; prints "ready"; ends at "end" on standard input.
// With "inst" it also serves 6120 from the parameter-server stand-in on the same reactor (benchmark).
#include <cstring>
#include <iostream>
#include <string>

#include "DataLock.h"
#include "InstServer.h"
#include "NeighbourDoubles.h"
#include "ParameterServerStandIn.h"
#include "ReactorRunner.h"
#include "Rfile.h"

int main(int argc, char** argv) {
  testsupport::ReactorRunner reactor;
  if (argc > 1 && std::strcmp(argv[1], "inst") == 0) {
    InitDataLock();
    doubles::reset();
    psstandin::reset();
    INSTInit();
  }
  if (RFILEInit() != 0) {
    std::cerr << "remote-file server did not start\n";
    return 1;
  }
  std::cout << "ready" << std::endl;
  std::string command;
  while (std::cin >> command && command != "end") {
  }
  RfileStop();
  return 0;
}
