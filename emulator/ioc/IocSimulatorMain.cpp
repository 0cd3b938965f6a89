// IocSimulator: the simulated IO controller on a pseudo-terminal, linked where the analyser looks
// for its IO controller, until SIGINT or SIGTERM.
//   IocSimulator [--link /dev/ioc] [--control /var/halvex/iocsim.sock] [--fitted MASK] [--board SLOT:TYPE]...
// Fixed paths lie under ANALYZER_ROOT.
#include "HostEnv.h"
#include "IocSimControl.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>

namespace {
// Creates each directory above the last component: "/a/b/c" gives "/a" and "/a/b". Results are
// ignored because an existing directory is the usual case; a real failure shows up when the link
// or socket is made.
void makeParents(const std::string& path) {
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    ::mkdir(path.substr(0, at).c_str(), 0755);
}
// Returns the exit code, so main can report and leave in one statement.
int refuse(const std::string& why) {
  std::fprintf(stderr, "IocSimulator: %s\n", why.c_str());
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string link = "/dev/ioc";
  std::string control = "/var/halvex/iocsim.sock";
  long fitted = 1;
  std::vector<std::pair<long, long>> boards;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Every option takes a value, so this check comes before the name is looked at.
    if (i + 1 >= argc) return refuse("option " + arg + " needs a value");
    const std::string value = argv[++i];
    if (arg == "--link") {
      link = value;
    } else if (arg == "--control") {
      control = value;
    } else if (arg == "--fitted") {
      char* end = nullptr;
      // Base 0 accepts decimal, 0x-prefixed hexadecimal and octal masks.
      fitted = std::strtol(value.c_str(), &end, 0);
      if (*end != '\0' || fitted < 0 || fitted > 15) return refuse("--fitted takes a mask 0-15");
    } else if (arg == "--board") {
      char* end = nullptr;
      const long slot = std::strtol(value.c_str(), &end, 10);
      // For "3:14" the first parse stops at the colon and the second reads 14 to the end. Without
      // a colon the type becomes -1, which the range check refuses.
      const long type = *end == ':' ? std::strtol(end + 1, &end, 10) : -1;
      if (*end != '\0' || slot < 0 || slot > 7 || type < 0 || type > 15)
        return refuse("--board takes SLOT:TYPE, slot 0-7 and type 0-15");
      boards.emplace_back(slot, type);
    } else {
      return refuse("unknown option " + arg);
    }
  }
  if (link.empty() || link[0] != '/' || control.empty() || control[0] != '/')
    return refuse("paths must be absolute (they are placed under ANALYZER_ROOT)");

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must precede the model's front end and the control socket: their threads inherit the blocked
  // mask, so a signal stays pending for sigwait(). Otherwise its default action would end the
  // process without running the destructors that remove the link.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    // Declaration order matters: locals are destroyed in reverse, so the socket goes before the
    // line it points to, and both go before the model they refer to.
    iocsim::Model model;
    model.setFittedChannels(static_cast<std::uint8_t>(fitted));
    for (const auto& [slot, type] : boards) model.setBoard(static_cast<int>(slot), static_cast<int>(type));
    // Four frames a wake: a quarter of the wake-ups of one frame each, the same data.
    iocsim::PtyFrontEnd line(model, 4);
    const std::string linkPath = hostenv::path(link);
    const std::string controlPath = hostenv::path(control);
    makeParents(linkPath);
    makeParents(controlPath);
    if (!line.linkAs(linkPath)) return refuse("cannot link " + linkPath);
    iocsim::ControlSocket socket(controlPath, model, &line);
    std::printf("IocSimulator: %s linked as %s, control %s\n", line.devicePath().c_str(), linkPath.c_str(),
                controlPath.c_str());
    // Output to a pipe is fully buffered, so a parent process waiting for this line would not see
    // it without the flush.
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stopSignals, &sig);
    std::printf("IocSimulator: ends on signal %d\n", sig);
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
  return 0;
}
