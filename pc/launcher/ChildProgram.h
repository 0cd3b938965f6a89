#pragma once
// One program the launcher starts and keeps: started from an argument list (no shell), in a given
// folder, with no descriptor of the launcher but the three standard ones; watched while it runs, and
// ended on request (SIGTERM, SIGKILL after a grace time). The emulator and the configurator are kept
// this way; a detached start cannot tell that they ended.
#include "NamedEvent.h"

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace launcher {

class ChildProgram {
 public:
  ChildProgram() = default;
  // The process is left running: the launcher ends only what it is asked to end.
  ~ChildProgram() = default;
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // Starts arguments[0] with the list; `folder` empty keeps the launcher's. False, with
  // "Cannot start <program>: <reason>" in `message`, when no process runs the program.
  bool Start(const std::vector<std::string>& arguments, const std::string& folder, std::string& message);
  // True while the process runs; an ended process is reaped and forgotten.
  bool Running();
  pid_t Pid() const { return pid_; }
  // SIGTERM, then SIGKILL when it still runs after `grace`; returns when it has ended.
  void Terminate(std::chrono::milliseconds grace = std::chrono::seconds(5));

 private:
  pid_t pid_ = -1;
};

// The wait for the configurator: until `done` is set or the process ended (a crash releases the
// launcher), calling `pump` between short waits so the windows keep painting.
enum class ConfiguratorWait { Done, Ended };
ConfiguratorWait WaitForConfigurator(const pcport::NamedEvent& done, ChildProgram& configurator,
                                     const std::function<void()>& pump);

}  // namespace launcher
