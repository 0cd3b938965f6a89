#pragma once
// The processes of a process group, read from /proc: what a script's run leaves behind.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

struct GroupMember {
  pid_t pid = 0;
  char state = '?';  // as /proc shows it: 'R', 'S', 'Z' (exited, not yet collected), ...
  std::string name;  // the kernel's short name, at most 15 characters
};

std::vector<GroupMember> membersOfGroup(pid_t group);

// The members that still run. An exited child whose parent died first is collected by the machine's
// init, which may take seconds; until then it stays in the group, doing nothing.
std::vector<GroupMember> liveMembersOfGroup(pid_t group);

// "pid state name" per member, one a line, for a failure message.
std::string describe(const std::vector<GroupMember>& members);

}  // namespace testsupport
