// Sockets of the port layer: start-up, the last error, the local address and server sockets.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ClientPort.h"

namespace clientport {

// POSIX sockets need no start-up.
unsigned long osxStartupSockets() { return 0; }
void osxCloseSockets() {}
// errno belongs to the calling thread, so ask on the thread whose call failed, before another call
// changes it.
long osxGetLastNetworkError() { return errno; }

unsigned long localAddress(char* name, int nameSize, char* text) {
  char host[256] = {};
  // The zeroed array and the size less one keep a cut name terminated. A failure leaves the name
  // empty, which sends localAddressOf to its loopback branch.
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return localAddressOf(host, name, nameSize, text);
}

unsigned long localAddressOf(const char* hostName, char* name, int nameSize, char* text) {
  char host[256] = {};
  if (hostName != nullptr) std::strncpy(host, hostName, sizeof host - 1);
  if (host[0] == '\0') {
    sockaddr_in loop{};
    loop.sin_family = AF_INET;
    loop.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&loop), sizeof loop, host, sizeof host, nullptr, 0, NI_NAMEREQD) !=
        0) {
      debugLine(__FILE__, __LINE__, "gethostbyaddr() failed\n");
      return 0;
    }
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
    debugLine(__FILE__, __LINE__, "gethostbyname() failed\n");
    return 0;
  }
  // Copied before freeaddrinfo releases the list; later addresses in the list are ignored.
  const in_addr a = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  if (name != nullptr && nameSize > 0) {
    std::strncpy(name, host, static_cast<std::size_t>(nameSize) - 1);
    name[nameSize - 1] = '\0';
  }
  // The caller's text buffer must hold INET_ADDRSTRLEN (16) bytes.
  if (text != nullptr) ::inet_ntop(AF_INET, &a, text, INET_ADDRSTRLEN);
  return a.s_addr;  // network order: the first octet in the lowest byte
}

int serverSocket(unsigned short port, bool tcp, int backlog) {
  const int fd = ::socket(AF_INET, (tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_ANY);
  // The backlog is held between 1 and 5, so 0 becomes 1 and 20 becomes 5; a UDP socket skips
  // listen.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      (tcp && ::listen(fd, backlog < 1 ? 1 : (backlog > 5 ? 5 : backlog)) != 0)) {
    // close may overwrite errno, so the cause of the bind or listen failure is kept for the
    // caller.
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace clientport
