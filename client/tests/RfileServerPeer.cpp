// The analyser's remote-file server in a process of its own, as the peer of the client library's
// tests and benchmark (the library carries names of the same transport). Serves /var/halvex under
// ANALYZER_ROOT on 6123 moved by ANALYZER_PORT_OFFSET; prints "ready"; ends at "end" on standard input.
#include <iostream>
#include <string>

#include "ReactorRunner.h"
#include "Rfile.h"

int main() {
  testsupport::ReactorRunner reactor;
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
