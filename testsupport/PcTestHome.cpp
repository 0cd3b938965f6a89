// Linked into every PC test program: before main, the program gets a home of its own under a
// temporary folder, so that nothing it or a library writes there (Qt's file-dialog state in
// QtProject.conf, the settings store, caches, the single-instance locks) lands in the user's home
// or in a folder other tests share. HOME and the XDG folders point into it; children inherit them.
// A test that needs its own folders (PcTestEnv) sets them over these and puts these back after.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PcTestHome {
 public:
  PcTestHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/pc-test-home-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;  // then the test runs with the caller's folders
    dir_ = pattern;
    owner_ = ::getpid();
    const struct {
      const char* name;
      const char* sub;
    } folders[] = {{"HOME", "/home"},          {"XDG_CONFIG_HOME", "/config"}, {"XDG_DATA_HOME", "/data"},
                   {"XDG_CACHE_HOME", "/cache"}, {"XDG_STATE_HOME", "/state"},   {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto& f : folders) {
      const std::string path = dir_ + f.sub;
      ::mkdir(path.c_str(), 0700);  // a runtime folder other than 0700 is refused by Qt
      ::setenv(f.name, path.c_str(), 1);
    }
  }
  ~PcTestHome() {
    // A forked child that ends through exit() runs this too: only the program that made it removes it.
    std::error_code ignored;
    if (!dir_.empty() && ::getpid() == owner_) std::filesystem::remove_all(dir_, ignored);
  }
  PcTestHome(const PcTestHome&) = delete;
  PcTestHome& operator=(const PcTestHome&) = delete;

 private:
  std::string dir_;
  pid_t owner_ = 0;
};

const PcTestHome home;

}  // namespace
