#pragma once
// How often threads of a process went to sleep and were woken again, read from /proc: each voluntary
// context switch is one wake-up. A busy machine's preemptions are counted apart, so the figure holds
// under load.
#include <dirent.h>
#include <sys/types.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace testsupport {

// The wake-ups so far of the threads of `pid` whose name (as /proc shows it, at most 15 characters)
// begins with `threadPrefix`, of all its threads when that is empty; -1 when the process is gone or no
// thread has such a name.
inline long wakeUps(pid_t pid, const std::string& threadPrefix = "") {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (dir == nullptr) return -1;
  long total = -1;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string task = tasks + "/" + e->d_name;
    if (!threadPrefix.empty()) {
      std::string name;
      std::getline(std::ifstream(task + "/comm"), name);
      if (name.rfind(threadPrefix, 0) != 0) continue;
    }
    std::ifstream status(task + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        total = std::max(total, 0L) + std::stol(line.substr(line.find(':') + 1));
      }
    }
  }
  ::closedir(dir);
  return total;
}

}  // namespace testsupport
