// Stands in for a program the launcher starts: writes its arguments, its folder and its open
// descriptors to "stub-record.txt" in its folder, then acts as STUB_MODE says: "exit" (default),
// "stay" (runs until a signal), "ignore-term" (outlives SIGTERM; both write "stub-ready.txt" once
// their signal handling is set), "set-event:<name>" (sets the named
// event in STUB_RUNTIME_DIR, then exits), "crash" (aborts). STUB_COPY "<from>|<to>" copies a file
// first, as a configurator leaves its configuration behind. STUB_MODE_<program name> overrides
// STUB_MODE for that program.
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
  if (const char* copy = std::getenv("STUB_COPY")) {
    const std::string pair = copy;
    const std::size_t bar = pair.find('|');
    std::error_code ignored;
    if (bar != std::string::npos)
      std::filesystem::copy_file(pair.substr(0, bar), pair.substr(bar + 1),
                                 std::filesystem::copy_options::overwrite_existing, ignored);
  }
  // STUB_MODE_<program name> holds for that program alone.
  const char* ownMode = std::getenv(("STUB_MODE_" + std::filesystem::path(argv[0]).filename().string()).c_str());
  const char* modeText = ownMode != nullptr ? ownMode : std::getenv("STUB_MODE");
  const std::string mode = modeText != nullptr ? modeText : "exit";
  if (mode == "stay" || mode == "ignore-term") {
    if (mode == "ignore-term") std::signal(SIGTERM, SIG_IGN);
    // Its signal handling is set: a waiting test may signal it now.
    std::ofstream("stub-ready.txt") << "ready\n";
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
