#pragma once
// Starts a program (argv, no shell) with its stdout and stderr in files, and waits for it with a deadline.
#include <chrono>
#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class ChildProcess {
 public:
  // Extra environment entries "NAME=value" are added to the test's own environment.
  explicit ChildProcess(std::vector<std::string> argv, std::vector<std::string> extraEnv = {});
  ~ChildProcess();  // kills a child that is still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  void signal(int sig);
  // Waits until the child ends; returns false on timeout. exitCode() is the status or -signal.
  bool wait(std::chrono::milliseconds timeout);
  int exitCode() const { return exitCode_; }

  std::string out() const;  // what it wrote to stdout so far
  std::string err() const;  // what it wrote to stderr so far
  // Waits until stdout+stderr contain `text`; false on timeout.
  bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout) const;

  // Writes to the child's stdin (opened as a pipe).
  void writeStdin(const std::string& data);
  void closeStdin();

 private:
  pid_t pid_ = -1;
  int exitCode_ = 0;
  bool reaped_ = false;
  int stdinFd_ = -1;
  std::string outPath_, errPath_, dir_;
};

// Path of a program built into build/bin (from ANALYZER_BINARY_DIR, set by CTest).
std::string builtProgram(const std::string& name);
// Path below the source tree (from ANALYZER_SOURCE_DIR, set by CTest).
std::string sourcePath(const std::string& relative);

// How often `what` occurs in `text` (a child's output, a file's text).
inline std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::string::size_type at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace testsupport
