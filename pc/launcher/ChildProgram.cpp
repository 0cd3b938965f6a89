#include "ChildProgram.h"

#include <cerrno>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace launcher {

bool ChildProgram::Start(const std::vector<std::string>& arguments, const std::string& folder,
                         std::string& message) {
  if (arguments.empty()) {
    message = "Cannot start: no program";
    return false;
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sockets, the single-instance lock and named memory stay the launcher's.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    message = "Cannot start " + arguments[0] + ": " + std::strerror(error);
    return false;
  }
  pid_ = pid;
  return true;
}

bool ChildProgram::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == 0) return true;
  pid_ = -1;  // ended (or not ours any more)
  return false;
}

void ChildProgram::Terminate(std::chrono::milliseconds grace) {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  const auto end = std::chrono::steady_clock::now() + grace;
  while (std::chrono::steady_clock::now() < end) {
    if (!Running()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

ConfiguratorWait WaitForConfigurator(const pcport::NamedEvent& done, ChildProgram& configurator,
                                     const std::function<void()>& pump) {
  for (;;) {
    if (done.wait(std::chrono::milliseconds(50))) return ConfiguratorWait::Done;
    // The event is looked at once more after the end: a configurator sets it and then exits.
    if (!configurator.Running()) return done.isSet() ? ConfiguratorWait::Done : ConfiguratorWait::Ended;
    if (pump) pump();
  }
}

}  // namespace launcher
