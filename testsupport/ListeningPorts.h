#pragma once
// What a process listens on, read from /proc: its socket descriptors matched against the kernel's
// TCP and UDP tables (IPv4 and IPv6). Banner tests compare it with what a program says it serves.
#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

namespace testsupport {

struct ListeningSocket {
  std::string protocol;  // "tcp" (listening) or "udp" (bound)
  std::string address;   // "127.0.0.1", "0.0.0.0", "::", ...
  int port = 0;
  bool operator<(const ListeningSocket& o) const {
    return protocol != o.protocol ? protocol < o.protocol : port != o.port ? port < o.port : address < o.address;
  }
};

// The TCP sockets in LISTEN state and the bound UDP sockets that process `pid` holds open.
std::vector<ListeningSocket> listeningSockets(pid_t pid);

// The processes whose command line contains `text` (their first argument being a program).
std::vector<pid_t> processesWhoseCommandLineHas(const std::string& text);

// Asks 127.0.0.1:udpPort who provides the analyser's resource (TCP 6130), as PC discovery does:
// the answer's type (4, "I provide"), or -1 when nothing answers within three tries of a second.
int discoveryAnswerType(int udpPort);

// "tcp 127.0.0.1:6120" lines, for messages.
std::string describe(const std::vector<ListeningSocket>& sockets);

}  // namespace testsupport
