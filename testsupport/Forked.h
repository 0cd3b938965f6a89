#pragma once
// A test body in a forked child process, and a bounded wait for it. The child ends with _exit and
// the body's result, so nothing of the test program's own state runs twice.
#include <chrono>
#include <functional>
#include <sys/types.h>

namespace testsupport {

pid_t forkChild(const std::function<int()>& body);
// The child's exit status, -signal when a signal ended it; kills it and returns -SIGKILL when it
// has not ended within `timeout`.
int waitChild(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace testsupport
