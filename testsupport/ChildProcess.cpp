/*
 * Forks and executes a program whose output goes to two files in a temporary folder, so it can be
 * read at any time and the child does not block on a full pipe; only stdin is a pipe. running() is
 * the one place that reaps the child and stores its exit code, and wait() and the destructor rely
 * on it. exitCode() means something only once one of them has seen the end. The destructor deletes
 * the folder, so out() and err() have to be read before that.
 */
#include "ChildProcess.h"

#include "TempRoot.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(std::vector<std::string> argv, std::vector<std::string> extraEnv) {
  if (argv.empty()) throw std::invalid_argument("empty argv");
  std::string tmpl = (std::filesystem::temp_directory_path() / "analyzer-child-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's own buffer.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  outPath_ = dir_ + "/stdout";
  errPath_ = dir_ + "/stderr";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& x : extraEnv) {
    // The key keeps its '=', so "PATH=/x" replaces "PATH=/bin" but leaves "PATHS=/y" alone.
    const std::string key = x.substr(0, x.find('=') + 1);
    for (auto it = env.begin(); it != env.end();) {
      it = it->compare(0, key.size(), key) == 0 ? env.erase(it) : it + 1;
    }
    env.push_back(x);
  }
  // Built before the fork, so the child need not allocate memory. The pointers refer into argv and
  // env, which must stay unchanged from here on.
  std::vector<char*> args, envp;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // A child started from the source tree (CTest starts the tests in their source folders) works in its
  // own folder: what a program leaves in its working folder, an export's error file, stays out of the tree.
  const char* workDir = nullptr;
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).lexically_normal().string() + "/";
  // Both paths end in '/', so /src2 is not taken for a folder inside /src.
  const std::string tree = std::filesystem::path(sourcePath("")).lexically_normal().string();
  if (!ec && here.compare(0, tree.size(), tree) == 0) workDir = dir_.c_str();

  int in[2];
  if (pipe(in) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    int o = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in[0], 0);
    dup2(o, 1);
    dup2(e, 2);
    close(in[0]);
    // If the child kept this writing end, it would never see end of file on its own stdin.
    close(in[1]);
    // A process group of its own lets the destructor reach the child's descendants as well.
    setpgid(0, 0);
    if (workDir != nullptr && chdir(workDir) != 0) _exit(127);
    execve(args[0], args.data(), envp.data());
    // A failed start shows as exit code 127, not as an exception; _exit skips the exit handlers
    // inherited from the test.
    _exit(127);
  }
  close(in[0]);
  stdinFd_ = in[1];
}

ChildProcess::~ChildProcess() {
  if (running()) {
    kill(-pid_, SIGKILL);
    // Covers a child that has not yet reached setpgid, when the group does not exist.
    kill(pid_, SIGKILL);
    wait(std::chrono::seconds(5));
  }
  if (stdinFd_ >= 0) close(stdinFd_);
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ec);
}

bool ChildProcess::running() {
  if (reaped_) return false;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    reaped_ = true;
    // An exit status of 3 gives 3; death by SIGKILL gives -9.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return false;
  }
  return r == 0;
}

void ChildProcess::signal(int sig) {
  // Once the child is reaped, its pid may belong to another process.
  if (!reaped_) kill(pid_, sig);
}

bool ChildProcess::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The state is checked before the deadline, so a child that has already ended succeeds even with
  // a zero timeout.
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string ChildProcess::out() const { return readFile(outPath_); }
std::string ChildProcess::err() const { return readFile(errPath_); }

// Does not check whether the child still runs, so one that ends without the text uses up the whole
// timeout.
bool ChildProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if ((out() + err()).find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ChildProcess::writeStdin(const std::string& data) {
  size_t off = 0;
  while (stdinFd_ >= 0 && off < data.size()) {
    ssize_t n = ::write(stdinFd_, data.data() + off, data.size() - off);
    if (n <= 0) break;
    // A pipe may accept only part of the data, so the next round goes on from here.
    off += static_cast<size_t>(n);
  }
}

void ChildProcess::closeStdin() {
  if (stdinFd_ >= 0) close(stdinFd_);
  // Prevents a second close in the destructor and turns later writeStdin calls into no-ops.
  stdinFd_ = -1;
}

std::string builtProgram(const std::string& name) {
  const char* b = std::getenv("ANALYZER_BINARY_DIR");
  return std::string(b ? b : ANALYZER_DEFAULT_BINARY_DIR) + "/bin/" + name;
}

std::string sourcePath(const std::string& relative) {
  const char* s = std::getenv("ANALYZER_SOURCE_DIR");
  return std::string(s ? s : ANALYZER_DEFAULT_SOURCE_DIR) + "/" + relative;
}

}  // namespace testsupport
