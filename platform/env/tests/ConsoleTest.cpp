// The console, in a child process with pipes for its standard streams: hidden, nothing more reaches
// them; waiting for a key takes exactly one byte and returns at the end of input.
#include "Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ChildRun {
  std::string out;  // standard output and standard error together
  int status = -1;
};

// Runs `body` in a child whose standard input holds `input` (then its end) and whose standard
// output and error go to one pipe; returns what came through and the exit status.
template <class Body>
ChildRun runChild(const std::string& input, Body body) {
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
    ::_exit(body());
  }
  ::close(in[0]);
  ::close(out[1]);
  if (!input.empty()) {
    EXPECT_EQ(static_cast<ssize_t>(input.size()), ::write(in[1], input.data(), input.size()));
  }
  ::close(in[1]);
  ChildRun run;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  ::waitpid(child, &run.status, 0);
  return run;
}

TEST(Console, HiddenItWritesNothingMoreButWhatCameBeforeStays) {
  const ChildRun run = runChild("", [] {
    std::printf("before ");  // still buffered: hide() must not lose it
    std::fprintf(stderr, "err ");
    Console::hide();
    std::printf("after\n");
    std::fprintf(stderr, "after\n");
    std::fflush(nullptr);
    return 0;
  });
  EXPECT_EQ(0, run.status);
  // Standard error is unbuffered, so it comes first; the buffered line was flushed by hide().
  EXPECT_EQ("err before ", run.out);
}

TEST(Console, WaitingForAKeyTakesOneByteAndEndsAtTheEndOfInput) {
  const ChildRun oneKey = runChild("ab", [] {
    Console::waitForKey();
    char rest[4] = {};
    const ssize_t n = ::read(STDIN_FILENO, rest, sizeof rest);
    std::printf("rest=%.*s", static_cast<int>(n > 0 ? n : 0), rest);
    std::fflush(nullptr);
    return 0;
  });
  EXPECT_EQ(0, oneKey.status);
  EXPECT_EQ("rest=b", oneKey.out);

  const ChildRun noInput = runChild("", [] {
    Console::waitForKey();
    return 7;
  });
  ASSERT_TRUE(WIFEXITED(noInput.status));
  EXPECT_EQ(7, WEXITSTATUS(noInput.status));
}

}  // namespace
