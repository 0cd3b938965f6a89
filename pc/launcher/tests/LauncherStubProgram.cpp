// Stands in for a program the launcher starts: writes its arguments, its folder and its open
// descriptors to "stub-record.txt" in its folder, then acts as STUB_MODE says: "exit" (default),
// "stay" (runs until a signal), "ignore-term" (outlives SIGTERM), "set-event:<name>" (sets the named
// event in STUB_RUNTIME_DIR, then exits), "crash" (aborts).
#include "NamedEvent.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  {
    std::string fds;  // listed before the record is opened: one more is the listing's own
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
      fds += "fd:" + entry.path().filename().string() + "\n";
    std::ofstream record("stub-record.txt");
    for (int i = 0; i < argc; ++i) record << "arg:" << argv[i] << "\n";
    record << "folder:" << std::filesystem::current_path().string() << "\n" << fds;
  }
  const char* modeText = std::getenv("STUB_MODE");
  const std::string mode = modeText != nullptr ? modeText : "exit";
  if (mode == "stay" || mode == "ignore-term") {
    if (mode == "ignore-term") std::signal(SIGTERM, SIG_IGN);
    for (;;) pause();
  }
  if (mode.rfind("set-event:", 0) == 0) {
    // A test program's home of its own (linked into every PC test program) replaced the caller's
    // runtime folder, where the caller's event lives.
    if (const char* runtime = std::getenv("STUB_RUNTIME_DIR")) ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    pcport::NamedEvent done(mode.substr(10));
    if (!done.isOpen()) std::ofstream("stub-record.txt", std::ios::app) << "error:" << done.error() << "\n";
    usleep(200 * 1000);
    done.set();
    usleep(200 * 1000);
    return 0;
  }
  if (mode == "crash") std::abort();
  return 0;
}
