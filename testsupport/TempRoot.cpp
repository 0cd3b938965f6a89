/*
 * Makes a unique folder, points ANALYZER_ROOT at it and undoes both on destruction. The
 * environment belongs to the whole process, so nested roots must end in reverse order for the
 * right value to return.
 */
#include "TempRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

TempRoot::TempRoot() {
  std::string tmpl = (fs::temp_directory_path() / "analyzer-root-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so tmpl holds the real folder name afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  if (const char* prev = std::getenv("ANALYZER_ROOT")) {
    hadPrevious_ = true;
    previous_ = prev;
  }
  setenv("ANALYZER_ROOT", dir_.c_str(), 1);
}

TempRoot::~TempRoot() {
  if (hadPrevious_) {
    setenv("ANALYZER_ROOT", previous_.c_str(), 1);
  } else {
    unsetenv("ANALYZER_ROOT");
  }
  // With an error code, a failed removal does not throw out of the destructor, which would end the
  // program.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

// Joined as strings, because the / operator of fs::path would drop dir_ before an absolute path.
std::string TempRoot::path(const std::string& fixedPath) const { return dir_ + fixedPath; }

std::string TempRoot::prepare(const std::string& fixedPath) const {
  const std::string p = path(fixedPath);
  makeDirs(fs::path(p).parent_path().string());
  return p;
}

void TempRoot::writeFile(const std::string& fixedPath, const std::string& content) const {
  std::ofstream out(prepare(fixedPath), std::ios::binary | std::ios::trunc);
  out << content;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool fileExists(const std::string& path) { return fs::exists(path); }

void makeDirs(const std::string& dir) { fs::create_directories(dir); }

}  // namespace testsupport
