// A small program that starts logging from its command line, for tests that need a whole process
// (options that exit, the log-level port, output on standard error).
// After LogInit it prints "argc=N", the arguments left, "level=L" and "ready", then runs the reactor
// and obeys lines on stdin: "emit N" writes a debug line of threshold N, "quit" ends.
#include <cstdio>
#include <iostream>
#include <string>

#include "osxLog.h"
#include "osxTask.h"

namespace {

void runReactor(void*) { osxRunReactor(); }

}  // namespace

int main(int argc, char** argv) {
  LogInit(argc, argv, true);
  std::printf("argc=%d\n", argc);
  for (int i = 0; i < argc; ++i) std::printf("arg=%s\n", argv[i]);
  std::printf("level=%u\nready\n", getLogLevel());
  std::fflush(stdout);

  osxTaskHandle_t reactor = nullptr;
  osxBeginTask(runReactor, 0, 0, nullptr, &reactor, "TASK_Reactor");

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.rfind("emit ", 0) == 0) {
      const unsigned threshold = static_cast<unsigned>(std::stoul(line.substr(5)));
      OSX_LOG_DEBUG(threshold, (LM_DEBUG, "%t probe threshold %d\n", static_cast<int>(threshold)));
      std::printf("emitted %u\n", threshold);
      std::fflush(stdout);
    } else if (line == "quit") {
      break;
    }
  }
  osxStopReactor();
  osxEndOtherTask(reactor);
  LogDeinit();
  return 0;
}
