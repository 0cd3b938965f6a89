#pragma once
// RegAccess: every value of the workbench under one key of the machine's settings. Key paths, value
// names and values are limited to 127 characters; a value that cannot be read gives the caller's
// default. The machine scope is written only by root: its Path decides where every instrument file
// lives.
#include <optional>
#include <string>

namespace pcport {
class SettingsStore;
}

namespace workbench {

// The settings store as RegAccess reaches it; tests give a map.
class SettingsPort {
 public:
  virtual ~SettingsPort() = default;
  virtual std::optional<std::string> read(const std::string& key, const std::string& name) const = 0;
  virtual bool write(const std::string& key, const std::string& name, const std::string& value) = 0;
};

// The port layer's store (machine scope in the program).
class StoreSettings : public SettingsPort {
 public:
  explicit StoreSettings(pcport::SettingsStore& store) : store_(store) {}
  std::optional<std::string> read(const std::string& key, const std::string& name) const override;
  bool write(const std::string& key, const std::string& name, const std::string& value) override;

 private:
  pcport::SettingsStore& store_;
};

namespace RegAccess {

constexpr const char* kKey = "SOFTWARE\\Halvex, Inc.\\Lumbrel";
constexpr std::size_t kMaxText = 127;

// The value with every NUL removed and blanks trimmed (at most 127 characters read), or the default
// when it cannot be read. Key and name are cut at 127 characters.
std::string GetRegString(const SettingsPort& settings, const std::string& key, const std::string& name,
                         const std::string& defaultValue);
// Writes the value cut at 127 characters; the store's result is not examined by callers.
void SetRegString(SettingsPort& settings, const std::string& key, const std::string& name, const std::string& text);

// The values the workbench keeps under kKey.
constexpr const char* kUseRFile = "UseRFile";          // "1": instrument files through the remote-file service
constexpr const char* kDataCount = "DataCount";        // the last run counter
constexpr const char* kHideNonApplPks = "HideNonApplPks";
constexpr const char* kHideIgnoredApplPks = "HideIgnoredApplPks";
constexpr const char* kOwner = "Owner";

// UseRFile is "1"; a missing or unreadable value reads as "0", plain FTP.
bool UseRFile(const SettingsPort& settings);

}  // namespace RegAccess
}  // namespace workbench
