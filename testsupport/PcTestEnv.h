/*
 * Saves three environment variables, points them at folders under one new temporary folder, and on
 * destruction restores them and removes that folder. The environment belongs to the whole process,
 * so objects that overlap must be destroyed in reverse order of creation.
 */
#pragma once
// Points ANALYZER_ROOT, XDG_CONFIG_HOME and XDG_RUNTIME_DIR at temporary folders of the test's own
// for the life of the object, and puts the old values back after. Children forked meanwhile inherit
// them.
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

#include "TempRoot.h"

namespace testsupport {

class PcTestEnv {
 public:
  PcTestEnv() {
    for (const char* name : {"ANALYZER_ROOT", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
      const char* old = std::getenv(name);
      // The flag keeps a variable that was unset apart from one set to an empty string, so that
      // the destructor can unset the former again.
      saved_.emplace_back(name, old != nullptr ? std::make_pair(true, std::string(old)) : std::make_pair(false, std::string()));
    }
    char pattern[] = "/tmp/pc-test-XXXXXX";
    // mkdtemp writes the chosen name into the array itself, so pattern then holds the real path.
    dir_ = ::mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    root_ = dir_ + "/root";
    config_ = dir_ + "/config";
    runtime_ = dir_ + "/runtime";
    // The config folder is only named, not created, unlike the other two.
    makeDirs(root_);
    makeDirs(runtime_);
    ::setenv("ANALYZER_ROOT", root_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  ~PcTestEnv() {
    for (const auto& entry : saved_) {
      if (entry.second.first) ::setenv(entry.first.c_str(), entry.second.second.c_str(), 1);
      else ::unsetenv(entry.first.c_str());
    }
    std::error_code ignored;
    // The fallback /tmp is shared with other programs and must not be deleted. The error code
    // overload reports a failed removal without throwing from the destructor.
    if (dir_ != "/tmp") std::filesystem::remove_all(dir_, ignored);
  }
  PcTestEnv(const PcTestEnv&) = delete;
  PcTestEnv& operator=(const PcTestEnv&) = delete;

  const std::string& dir() const { return dir_; }
  const std::string& root() const { return root_; }
  const std::string& config() const { return config_; }
  const std::string& runtime() const { return runtime_; }

 private:
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
  std::string dir_, root_, config_, runtime_;
};

}  // namespace testsupport
