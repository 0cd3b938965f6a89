#pragma once
// A temporary sandbox root: sets ANALYZER_ROOT for the life of the object and removes the folder after.
#include <string>

namespace testsupport {

class TempRoot {
 public:
  TempRoot();
  ~TempRoot();
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::string& dir() const { return dir_; }
  // The sandboxed form of a fixed absolute path ("/var/halvex/x" -> "<root>/var/halvex/x").
  std::string path(const std::string& fixedPath) const;
  // Creates the parent folders of a fixed path inside the root and returns the sandboxed path.
  std::string prepare(const std::string& fixedPath) const;
  void writeFile(const std::string& fixedPath, const std::string& content) const;

 private:
  std::string dir_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Whole file as a string ("" when missing).
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
void makeDirs(const std::string& dir);

}  // namespace testsupport
