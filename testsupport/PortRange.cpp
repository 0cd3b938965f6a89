#include "PortRange.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

const int kFixedPorts[] = {39, 502, 2324, 6120, 6121, 6122, 6123, 12311};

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

PortRange::PortRange() {
  // Offsets are spread by the process id and a random draw so that parallel test processes rarely meet.
  std::mt19937 rng(static_cast<unsigned>(getpid()) * 2654435761u ^ std::random_device{}());
  std::uniform_int_distribution<int> pick(1100, 5200);
  for (int attempt = 0; attempt < 200; ++attempt) {
    int candidate = pick(rng) * 10;  // 11000..52000: keeps 12311+offset below 65535
    bool allFree = true;
    for (int p : kFixedPorts) {
      if (!tcpFree(p + candidate)) {
        allFree = false;
        break;
      }
    }
    if (allFree) {
      offset_ = candidate;
      setenv("ANALYZER_PORT_OFFSET", std::to_string(offset_).c_str(), 1);
      return;
    }
  }
  throw std::runtime_error("no free port range");
}

PortRange::~PortRange() { unsetenv("ANALYZER_PORT_OFFSET"); }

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
