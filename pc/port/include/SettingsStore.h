#pragma once
// The registry as settings files: string values under a key path and a value name. The machine
// scope lives in hostenv::path("/etc/lumbrel/settings.ini") and only root writes it; the user scope
// in $XDG_CONFIG_HOME/lumbrel/settings.ini (folder 0700, file 0600). A write replaces the file whole
// (temporary file, rename) under a lock file beside it, so readers and a killed writer leave the old
// or the new file, never a broken one.
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "SettingsFile.h"

namespace pcport {

class SettingsStore {
 public:
  enum class Scope { Machine, User };

  explicit SettingsStore(Scope scope);
  static std::string pathFor(Scope scope);

  const std::string& path() const { return path_; }
  Scope scope() const { return scope_; }

  // The value, or nothing when the file or the value is missing (or the file unreadable, logged).
  std::optional<std::string> read(const std::string& key, const std::string& name) const;
  // Why a file that exists cannot be read ("cannot read <path>: <reason>"); nothing when it is
  // readable or missing.
  std::optional<std::string> unreadable() const;
  // Sets one value; false with a clear `error` when it cannot, the file then unchanged.
  bool write(const std::string& key, const std::string& name, const std::string& value,
             std::string* error = nullptr);
  // Removes one value (nothing to remove is no error); false with a clear `error` when it cannot.
  bool remove(const std::string& key, const std::string& name, std::string* error = nullptr);
  // Whether a write flushes the file to the medium before the rename (on by default).
  void setFlush(bool flush) { flush_ = flush; }

 private:
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long mtimeNs = 0, ctimeNs = 0;
    long mtime = 0, ctime = 0;
    bool operator==(const Stamp& o) const {
      return dev == o.dev && ino == o.ino && size == o.size && mtime == o.mtime && mtimeNs == o.mtimeNs &&
             ctime == o.ctime && ctimeNs == o.ctimeNs;
    }
  };
  static Stamp stampOf(const struct stat& st);
  // Changes the file under its lock: `change` edits the parse of the current file.
  template <class Change>
  bool rewrite(Change change, std::string& why);
  // Brings the cached parse up to the file on disk; false when the file is missing or unreadable.
  bool refresh(std::string* error) const;

  Scope scope_;
  std::string path_;
  bool flush_ = true;
  mutable std::mutex mutex_;
  mutable bool cached_ = false;
  mutable Stamp stamp_;
  mutable SettingsFile file_;
};

}  // namespace pcport
