#include "PortRange.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

const int kFixedPorts[] = {21, 39, 502, 2324, 6120, 6121, 6122, 6123, 12311};

bool tcpFree(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  if (!ok) return false;
  fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

}  // namespace

static std::string lockName(int offset) { return "/tmp/analyzer-port-range-" + std::to_string(offset) + ".lock"; }

// Holds an exclusive lock on a per-offset file, so two test processes never take one range even
// when both see its ports free at the same moment. -1 when another process holds it. The holder
// removes the file as it lets go, so a lock won on a file that was removed meanwhile counts as taken.
static int reserve(int offset) {
  const std::string name = lockName(offset);
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat held {}, named {};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || ::lstat(name.c_str(), &named) != 0 ||
      held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

PortRange::PortRange() {
  if (const char* outer = std::getenv("ANALYZER_PORT_OFFSET")) outer_ = outer;
  std::mt19937 rng(static_cast<unsigned>(getpid()) * 2654435761u ^ std::random_device{}());
  // 1000..20400 keeps every moved port (21+offset .. 12311+offset) between 1021 and 32711: above the
  // privileged ports and below the ephemeral range that outgoing connections and port 0 draw from.
  std::uniform_int_distribution<int> pick(100, 2040);
  for (int attempt = 0; attempt < 400; ++attempt) {
    int candidate = pick(rng) * 10;
    const int lock = reserve(candidate);
    if (lock < 0) continue;
    bool allFree = true;
    for (int p : kFixedPorts) {
      if (!tcpFree(p + candidate)) {
        allFree = false;
        break;
      }
    }
    if (!allFree) {
      ::unlink(lockName(candidate).c_str());
      ::close(lock);
      continue;
    }
    lockFd_ = lock;
    offset_ = candidate;
    setenv("ANALYZER_PORT_OFFSET", std::to_string(offset_).c_str(), 1);
    return;
  }
  throw std::runtime_error("no free port range");
}

PortRange::~PortRange() {
  // A range taken inside another (a relay in front of a test's server) gives the outer one back:
  // unset, programs started afterwards would look for the fixed ports, where anything may answer.
  if (outer_)
    setenv("ANALYZER_PORT_OFFSET", outer_->c_str(), 1);
  else
    unsetenv("ANALYZER_PORT_OFFSET");
  if (lockFd_ >= 0) {
    ::unlink(lockName(offset_).c_str());  // while still held: nobody else holds this file
    ::close(lockFd_);
  }
}

int freeTcpPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    throw std::runtime_error("bind failed");
  }
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

}  // namespace testsupport
