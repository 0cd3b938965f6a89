// The parameter-and-command server over the parameter-server stand-in, in a process of its own: the
// recording peer of webjson's command and download tests. ANALYZER_PS_FIXTURE presets its values,
// programs and forced statuses; ANALYZER_PS_LOG names the file it appends every write and command to.
// Listens on 6120 moved by ANALYZER_PORT_OFFSET, under ANALYZER_ROOT; prints "ready"; ends at "end"
// or when standard input closes.
#include <iostream>
#include <string>

#include "InstServer.h"
#include "NeighbourDoubles.h"
#include "ReactorRunner.h"

int main() {
  doubles::reset();
  testsupport::ReactorRunner reactor;
  INSTInit();
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line) && line != "end";) {
  }
  INSTStop();
  return 0;
}
