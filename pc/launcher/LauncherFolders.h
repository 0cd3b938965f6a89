#pragma once
// An instrument's folder tree under the application folder, "<app>/<serial>/" with its ten
// sub-folders, and the default files of "<app>/Default" copied into them by extension. Files already
// in the instrument's folders are kept: the set-up runs again at every confirmed configuration, and
// the user's methods and sequences must not fall back to the defaults.
#include <cstdint>
#include <optional>
#include <string>

namespace launcher {

// Empty on success, else "Create Instrument Directory Error <n>" with the system's error number;
// the first failure stops the set-up.
std::string CreateInstrumentDirectory(const std::string& appFolder, std::int32_t serial);

// The serial of an imported configuration from its record's Serial text (NULs removed, blanks
// trimmed): a whole number from 1 to 2^31 - 1, since file names are made from it. Otherwise none,
// with the reason in `reason`.
std::optional<std::int32_t> ImportedSerial(const std::string& serialText, std::string& reason);

}  // namespace launcher
