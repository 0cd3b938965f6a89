/*
 * Gives the calling process a network namespace and configures it by running the ip command once
 * per step. The steps run in order and stop at the first failure, whose reason goes to the
 * caller's string. Steps already taken are not undone.
 */
#include "NetNamespace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

bool runIp(const std::vector<std::string>& args, std::string* why) {
  std::vector<std::string> argv{"ip"};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Keeps the command's own messages out of the test's output; the caller gets the one-line
    // reason instead.
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
    }
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    raw.push_back(nullptr);
    ::execvp("ip", raw.data());
    ::_exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is taken up again until the child's status is in.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::string text;
  for (const auto& a : argv) text += (text.empty() ? "" : " ") + a;
  *why = "\"" + text + "\" failed" + (WIFEXITED(status) && WEXITSTATUS(status) == 127 ? " (no ip command)" : "");
  return false;
}

}  // namespace

bool enterNetNamespace(const std::vector<std::vector<std::string>>& ipCommands, std::string* why) {
  if (::unshare(CLONE_NEWNET) != 0) {
    *why = std::string("no network namespace of the test's own: ") + std::strerror(errno);
    return false;
  }
  if (!runIp({"link", "set", "lo", "up"}, why)) return false;
  for (const auto& command : ipCommands)
    if (!runIp(command, why)) return false;
  return true;
}

std::vector<std::vector<std::string>> vethPairCommands() {
  // Order matters: the first command creates both ends, which the later ones address by name.
  return {{"link", "add", "vpc0", "type", "veth", "peer", "name", "vpc1"},
          {"addr", "add", "192.0.2.1/24", "dev", "vpc0"},
          {"addr", "add", "192.0.2.2/24", "dev", "vpc1"},
          {"link", "set", "vpc0", "up"},
          {"link", "set", "vpc1", "up"}};
}

}  // namespace testsupport
