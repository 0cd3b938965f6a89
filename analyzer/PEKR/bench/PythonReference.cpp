/*
 * Hands the samples to a forked child through a temporary file and collects the child's standard
 * output through a pipe. The parent reads to the end of the pipe before it waits, so a long output
 * cannot block the child, and only then removes the file.
 */
#include "PythonReference.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

std::string runPythonReference(const std::string& script, const std::vector<double>& signal,
                               const std::vector<std::string>& args) {
  char path[] = "/tmp/pekr-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "";
  const std::size_t bytes = signal.size() * sizeof(double);
  const bool written = write(fd, signal.data(), bytes) == static_cast<ssize_t>(bytes);
  close(fd);
  std::string out;
  int pipefd[2];
  if (written && pipe(pipefd) == 0) {
    const std::string scriptPath = std::string(PEKR_BENCH_DIR) + "/" + script;
    std::vector<std::string> argv{"python3", scriptPath, path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers go into argv's own strings, so argv must not change from here on.
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(pipefd[1], STDOUT_FILENO);
      close(pipefd[0]);
      close(pipefd[1]);
      // Debian's interpreter first: the python3-scipy package installs for it.
      execv("/usr/bin/python3", cargv.data());
      // Reached only when execv failed, since a successful exec does not return.
      execvp("python3", cargv.data());
      _exit(127);
    }
    // While the parent held this write end open, its read loop would never see end of file.
    close(pipefd[1]);
    char buf[256];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(pipefd[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
  unlink(path);
  return out;
}
