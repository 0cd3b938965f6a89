#pragma once
// Names of the per-user objects that stand in for the PC's named kernel objects: each carries the
// uid, so one account can neither open nor plant another's.
#include <string>

namespace pcport {

// $XDG_RUNTIME_DIR when it is an absolute path, else /tmp.
std::string runtimeFolder();
// 16 hex digits naming the runtime folder (its real path): the scope of the named objects, so
// processes with different runtime folders keep theirs apart, as logins keep theirs.
std::string runtimeScope();
// "<name>-<uid>".
std::string perUserName(const std::string& name);
// A name fits when it is 1 to 200 bytes without '/' or NUL.
bool validObjectName(const std::string& name);
// True when the open file belongs to this user and nobody else may read or write it.
bool ownedPrivately(int fd);

}  // namespace pcport
