/*
 * Prepares an instrument's folders and checks the serial of an imported configuration.
 * CreateInstrumentDirectory makes the serial's folder, then its sub-folders, then copies the
 * default files by extension, and returns at the first error code with its number as text. Nothing
 * is undone on failure, but a repeated run skips what already exists.
 */
#include "LauncherFolders.h"

#include "DocumentPaths.h"

#include <array>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace launcher {
namespace {

// Stops at one character, so the root "/" is not turned into an empty path.
std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string ErrorText(const std::error_code& error) {
  // An unset code is reported as EIO, so the text never ends in 0, which would read as success.
  return "Create Instrument Directory Error " + std::to_string(error.value() != 0 ? error.value() : EIO);
}

// A name that exists (folder or not) is left as it is; only a missing one is created, one level.
bool MakeFolder(const std::string& path, std::error_code& error) {
  const fs::path folder(WithoutSlash(path));
  // symlink_status does not follow links, so a dangling link counts as existing and is left alone.
  if (fs::exists(fs::symlink_status(folder, error))) return true;
  if (error && error != std::errc::no_such_file_or_directory) return false;
  error.clear();
  fs::create_directory(folder, error);
  return !error;
}

}  // namespace

std::string CreateInstrumentDirectory(const std::string& appFolder, std::int32_t serial) {
  CKeldaDFilePaths paths;
  paths.SetAppDirNames(appFolder, serial);
  std::error_code error;
  // Must come first: create_directory makes one level only, and the sub-folders lie inside this
  // one.
  if (!MakeFolder(paths.InstSerialPath(), error)) return ErrorText(error);
  for (const std::string* sub : {&paths.MethodPath(), &paths.ApplicationPath(), &paths.SequencePath(),
                                 &paths.ModbusTablePath(), &paths.FTPServicePath(), &paths.USBServicePath(),
                                 &paths.DataPath(), &paths.ReprocessPath(), &paths.ExportFilePath(),
                                 &paths.SiteInfoPath()})
    if (!MakeFolder(*sub, error)) return ErrorText(error);

  const fs::path defaults = fs::path(WithoutSlash(appFolder)) / "Default";
  if (!fs::is_directory(defaults, error)) return {};
  const std::array<std::pair<const char*, const std::string*>, 8> table = {{
      {".kmet", &paths.MethodPath()},
      {".kapp", &paths.ApplicationPath()},
      {".kdat", &paths.DataPath()},
      {".kseq", &paths.SequencePath()},
      {".kmbs", &paths.ModbusTablePath()},
      {".kftp", &paths.FTPServicePath()},
      {".kusb", &paths.USBServicePath()},
      {".ksi", &paths.SiteInfoPath()},
  }};
  for (const auto& [extension, target] : table) {
    std::vector<fs::path> files;
    for (fs::directory_iterator it(defaults, error), end; !error && it != end; it.increment(error))
      if (it->path().extension() == extension && it->is_regular_file()) files.push_back(it->path());
    if (error) return ErrorText(error);
    // Directory order is unspecified; sorting makes the copy order, and the file at which an error
    // stops, repeatable.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      if (!fs::exists(file)) continue;
      fs::copy_file(file, fs::path(*target) / file.filename(), fs::copy_options::skip_existing, error);
      if (error) return ErrorText(error);
    }
  }
  return {};
}

std::optional<std::int32_t> ImportedSerial(const std::string& serialText, std::string& reason) {
  std::string text;
  for (char c : serialText)
    if (c != '\0') text += c;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    reason = "the serial number \"" + text + "\" is not a whole number";
    return std::nullopt;
  }
  const std::size_t first = text.find_first_not_of('0');
  // Leading zeros are dropped, so "00042" gives 42 and extra zeros cannot fail the length test
  // below.
  const std::string digits = first == std::string::npos ? "0" : text.substr(first);
  const std::string max = std::to_string(std::numeric_limits<std::int32_t>::max());
  // Digit strings of equal length compare like numbers, so the range is checked before stol could
  // overflow: 2147483648 has ten digits like the limit and sorts after it, so it is refused.
  if (digits == "0" || digits.size() > max.size() || (digits.size() == max.size() && digits > max)) {
    reason = "the serial number " + text + " is outside 1 to " + max;
    return std::nullopt;
  }
  return static_cast<std::int32_t>(std::stol(digits));
}

}  // namespace launcher
