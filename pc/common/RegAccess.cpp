/*
 * Reads and writes settings through a SettingsPort, cutting key, name and text to kMaxText
 * characters before they reach it. StoreSettings forwards its calls to the store unchanged, while
 * UseRFile goes through GetRegString with "0" as default.
 */
#include "RegAccess.h"

#include "Generic.h"
#include "SettingsStore.h"

namespace workbench {

std::optional<std::string> StoreSettings::read(const std::string& key, const std::string& name) const {
  return store_.read(key, name);
}

bool StoreSettings::write(const std::string& key, const std::string& name, const std::string& value) {
  return store_.write(key, name, value);
}

namespace RegAccess {

namespace {
// A field of 128 characters holds the text and its terminating NUL.
std::string field(const std::string& text) { return text.substr(0, kMaxText); }
}  // namespace

std::string GetRegString(const SettingsPort& settings, const std::string& key, const std::string& name,
                         const std::string& defaultValue) {
  const std::optional<std::string> value = settings.read(field(key), field(name));
  // Only a failed read gives the default; a stored empty value is not replaced by it.
  if (!value) return defaultValue;
  // The cut comes first, so NULs count towards the 127 characters.
  return Generic::RemoveNullChars(field(*value));
}

void SetRegString(SettingsPort& settings, const std::string& key, const std::string& name, const std::string& text) {
  settings.write(field(key), field(name), field(text));
}

bool UseRFile(const SettingsPort& settings) { return GetRegString(settings, kKey, kUseRFile, "0") == "1"; }

}  // namespace RegAccess
}  // namespace workbench
