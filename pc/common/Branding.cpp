/*
 * Picks the branding file's path, reads the file into a name-to-text map and answers lookups from
 * it. Open comes first: it replaces all earlier texts and keeps the path, which PicturePath needs
 * to place relative picture names.
 */
#include "Branding.h"

#include <filesystem>
#include <fstream>

namespace workbench {

namespace {

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string BrandingFilePath(const std::string& appPath, const std::string& programFolder, bool branded) {
  if (branded) return appPath + "ferrimont.oem";
  const std::string own = programFolder + "trekka.oem";
  // With an error code a failed query counts as "no such file" instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_regular_file(own, ec)) return own;
  return appPath + "quorvane.oem";
}

bool Branding::Open(const std::string& path) {
  path_ = path;
  texts_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  // A branding file is a few lines; anything far larger is not one.
  std::size_t lines = 0;
  while (std::getline(in, line) && ++lines <= 10000) {
    // The first "=" splits the line, so "a=b=c" gives name "a" and value "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || trimmed(line).rfind('#', 0) == 0) continue;
    const std::string name = trimmed(line.substr(0, eq)).substr(0, kMaxText);
    if (name.empty()) continue;
    // A repeated name keeps its last value.
    texts_[name] = trimmed(line.substr(eq + 1)).substr(0, kMaxText);
  }
  return true;
}

std::string Branding::Text(const std::string& name, const std::string& defaultValue) const {
  const auto it = texts_.find(name);
  return it == texts_.end() ? defaultValue : it->second;
}

std::string Branding::PicturePath(const std::string& name) const {
  const std::string picture = Text(name);
  if (picture.empty() || picture.front() == '/') return picture;
  const std::size_t slash = path_.rfind('/');
  // "logo.png" with "/opt/app/x.oem" gives "/opt/app/logo.png".
  return slash == std::string::npos ? picture : path_.substr(0, slash + 1) + picture;
}

}  // namespace workbench
