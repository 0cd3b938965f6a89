#pragma once
// A named lock that only one process holds at a time: flock on a file in $XDG_RUNTIME_DIR (else
// /tmp) for the user's scope, or, for the machine's scope, in hostenv::path("/var/lock/lumbrel")
// (a sticky folder every account may create its lock files in, readable by all: one lock for every
// account and session of the PC). The kernel releases it at any end of the process, a kill included;
// an orderly release also removes the file.
#include <string>

class SingleInstance {
 public:
  enum class Scope { User, Machine };
  // Takes the lock named `name`; acquired() tells whether it is held.
  explicit SingleInstance(const std::string& name, Scope scope = Scope::User);
  // The machine scope's folder.
  static std::string MachineFolder();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool acquired() const { return fd_ >= 0; }
  // Path of the lock file.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};
