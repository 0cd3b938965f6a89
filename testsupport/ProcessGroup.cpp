/*
 * Scans the numeric entries of /proc and keeps the processes whose stat line carries the wanted
 * group id; the live filter and the text form both work on such a list. The scan is not an atomic
 * snapshot, since processes may start or exit while it runs.
 */
#include "ProcessGroup.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

std::vector<GroupMember> membersOfGroup(pid_t group) {
  std::vector<GroupMember> members;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return members;
  while (const dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0') continue;
    std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
    std::string stat;
    std::getline(in, stat);
    // "pid (name) state ppid pgrp ...": the name may hold spaces and parentheses.
    const auto open = stat.find('('), close = stat.rfind(')');
    // A process that exited since readdir leaves the line empty, so no parenthesis is found and
    // the entry is skipped.
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = '?';
    long parent = 0, pgrp = 0;
    if (!(rest >> state >> parent >> pgrp) || pgrp != group) continue;
    // For "42 (a) b) S 1 40", open is 3 and close is 8, which gives the name "a) b", state S and
    // group 40.
    members.push_back({static_cast<pid_t>(pid), state, stat.substr(open + 1, close - open - 1)});
  }
  ::closedir(proc);
  return members;
}

std::vector<GroupMember> liveMembersOfGroup(pid_t group) {
  std::vector<GroupMember> live;
  for (const GroupMember& m : membersOfGroup(group)) {
    if (m.state != 'Z' && m.state != 'X') live.push_back(m);
  }
  return live;
}

std::string describe(const std::vector<GroupMember>& members) {
  std::string text;
  for (const GroupMember& m : members) text += std::to_string(m.pid) + " " + m.state + " " + m.name + "\n";
  return text;
}

}  // namespace testsupport
