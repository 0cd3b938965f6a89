#pragma once
// A network namespace of the calling process's own, for tests that need interfaces and broadcasts:
// call it in a forked child (testsupport/Forked.h). The host's interfaces are never touched; the
// namespace and its interfaces are gone when the child ends.
#include <string>
#include <vector>

namespace testsupport {

// The exit status a child uses when the namespace could not be made (no privilege, no `ip`): the
// parent then skips with the child's one-line reason.
constexpr int kNoNamespace = 77;

// Moves the calling process into a new network namespace with loopback up, then runs each `ip`
// command (arguments after "ip"). False with `why` when any step fails.
bool enterNetNamespace(const std::vector<std::vector<std::string>>& ipCommands, std::string* why);

// The veth pair most tests use: vpc0 192.0.2.1/24 and vpc1 192.0.2.2/24, both up.
std::vector<std::vector<std::string>> vethPairCommands();

}  // namespace testsupport
