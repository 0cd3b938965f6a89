#pragma once
// The ports a run script's banner lists ("  listens:     127.0.0.1:N what", "(UDP)" for datagrams),
// in the form ListeningPorts describes a process's sockets, so the two can be compared as sets.
#include "ListeningPorts.h"

#include <set>
#include <sstream>
#include <string>

namespace testsupport {

inline std::set<std::string> bannerListens(const std::string& banner) {
  std::set<std::string> out;
  std::istringstream in(banner);
  std::string line;
  const std::string mark = "  listens:     ";
  while (std::getline(in, line)) {
    if (line.compare(0, mark.size(), mark) != 0) continue;
    const std::string rest = line.substr(mark.size());
    const std::string endpoint = rest.substr(0, rest.find(' '));
    out.insert((rest.find("(UDP)") != std::string::npos ? "udp " : "tcp ") + endpoint);
  }
  return out;
}

inline std::set<std::string> socketSet(const std::vector<ListeningSocket>& sockets) {
  std::set<std::string> out;
  for (const ListeningSocket& s : sockets) out.insert(s.protocol + " " + s.address + ":" + std::to_string(s.port));
  return out;
}

inline std::string joined(const std::set<std::string>& items) {
  std::string out;
  for (const std::string& i : items) out += i + "\n";
  return out;
}

}  // namespace testsupport
