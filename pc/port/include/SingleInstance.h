#pragma once
// A named lock that only one process holds at a time: flock on a file in $XDG_RUNTIME_DIR (else
// /tmp). The kernel releases it at any end of the process, a kill included; an orderly release also
// removes the file.
#include <string>

class SingleInstance {
 public:
  // Takes the lock named `name`; acquired() tells whether it is held.
  explicit SingleInstance(const std::string& name);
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
