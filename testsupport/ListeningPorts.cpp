/*
 * Finds a process's sockets by joining two views of /proc: the inodes behind its descriptors, and
 * the kernel's socket tables, whose rows carry the same inode numbers. It also searches processes
 * by command line and sends a discovery query over UDP to see what type of answer comes back. A
 * folder or table that cannot be opened yields no entries rather than an error, so an empty result
 * may also mean that the process has gone.
 */
#include "ListeningPorts.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace testsupport {

namespace {

// Socket inodes of the process's descriptors ("socket:[12345]").
std::set<unsigned long> socketInodes(pid_t pid) {
  std::set<unsigned long> inodes;
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return inodes;
  while (dirent* e = ::readdir(d)) {
    char target[256] = {};
    // readlink adds no terminator; the zeroed array and the byte held back from it supply one.
    const ssize_t n = ::readlink((dir + "/" + e->d_name).c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    unsigned long inode = 0;
    if (std::sscanf(target, "socket:[%lu]", &inode) == 1) inodes.insert(inode);
  }
  ::closedir(d);
  return inodes;
}

std::string addressOf(const std::string& hex, bool v6) {
  char text[INET6_ADDRSTRLEN] = {};
  if (!v6) {
    in_addr a{};
    // The kernel prints the address word as a host integer, so parsing it the same way restores
    // the bytes in network order. On a little-endian machine 0100007F becomes 7F 00 00 01, which
    // is 127.0.0.1.
    a.s_addr = static_cast<in_addr_t>(std::strtoul(hex.c_str(), nullptr, 16));  // kernel order as stored
    ::inet_ntop(AF_INET, &a, text, sizeof text);
  } else {
    in6_addr a{};
    for (int i = 0; i < 4; ++i) {
      // An IPv6 address is printed as four such words of eight digits, each in host order, so it
      // has to be converted word by word and not as one long number.
      const std::uint32_t word = static_cast<std::uint32_t>(std::strtoul(hex.substr(i * 8, 8).c_str(), nullptr, 16));
      std::memcpy(&a.s6_addr[i * 4], &word, 4);
    }
    ::inet_ntop(AF_INET6, &a, text, sizeof text);
  }
  return text;
}

// Rows of /proc/<pid>/net/<table>: local address, state, inode.
void readTable(pid_t pid, const std::string& table, const std::string& protocol, bool v6,
               const std::set<unsigned long>& inodes, std::vector<ListeningSocket>& out) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/net/" + table);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
    unsigned long inode = 0;
    row >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    // The table covers the process's whole network namespace; the inode picks out the rows that
    // belong to this process.
    if (!row || inodes.count(inode) == 0) continue;
    // UDP has no listening state, so its rows pass without this check.
    if (protocol == "tcp" && state != "0A") continue;  // LISTEN
    const std::string::size_type colon = local.find(':');
    ListeningSocket s;
    s.protocol = protocol;
    s.address = addressOf(local.substr(0, colon), v6);
    // Unlike the address, the port is printed as a plain hexadecimal number: 17E8 is 6120.
    s.port = static_cast<int>(std::strtol(local.substr(colon + 1).c_str(), nullptr, 16));
    out.push_back(s);
  }
}

}  // namespace

std::vector<ListeningSocket> listeningSockets(pid_t pid) {
  const std::set<unsigned long> inodes = socketInodes(pid);
  std::vector<ListeningSocket> out;
  readTable(pid, "tcp", "tcp", false, inodes, out);
  // IPv6 rows are also labelled "tcp", so only the address tells the families apart.
  readTable(pid, "tcp6", "tcp", true, inodes, out);
  readTable(pid, "udp", "udp", false, inodes, out);
  readTable(pid, "udp6", "udp", true, inodes, out);
  return out;
}

std::vector<pid_t> processesWhoseCommandLineHas(const std::string& text) {
  std::vector<pid_t> pids;
  DIR* d = ::opendir("/proc");
  if (d == nullptr) return pids;
  while (dirent* e = ::readdir(d)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    // Only names that are digits throughout are processes, which leaves out entries such as
    // "self". The caller is skipped because its own arguments may contain the text.
    if (end == e->d_name || *end != '\0' || pid == ::getpid()) continue;
    std::ifstream in(std::string("/proc/") + e->d_name + "/cmdline", std::ios::binary);
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The kernel separates arguments with null bytes; as spaces, they let a search text span
    // several arguments.
    for (char& c : cmdline) {
      if (c == '\0') c = ' ';
    }
    if (cmdline.find(text) != std::string::npos) pids.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(d);
  return pids;
}

int discoveryAnswerType(int udpPort) {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(udpPort));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Type 0 (who provides), id length 5, resource port 6130, one id byte.
  const unsigned char query[] = {0, 0, 0x34, 0x12, 6, 5, 0x17, 0xF2, 1};
  int type = -1;
  // The query is sent anew on each pass, since a datagram may be lost or the other side may not be
  // listening yet.
  for (int attempt = 0; attempt < 3 && type < 0; ++attempt) {
    ::sendto(s, query, sizeof query, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    pollfd p{s, POLLIN, 0};
    if (::poll(&p, 1, 1000) == 1) {
      unsigned char reply[600];
      // The first byte is the type, 0 to 255, so a real answer cannot be mistaken for the initial
      // -1.
      if (::recv(s, reply, sizeof reply, 0) > 0) type = reply[0];
    }
  }
  ::close(s);
  return type;
}

std::string describe(const std::vector<ListeningSocket>& sockets) {
  std::string out;
  for (const ListeningSocket& s : sockets) out += s.protocol + " " + s.address + ":" + std::to_string(s.port) + "\n";
  return out;
}

}  // namespace testsupport
