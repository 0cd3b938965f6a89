// The session's root: creating and destroying an IInstrument with every module and front, and
// the start from a command line that loads a 4512-byte configuration file (one read).
#include "IInstrument.h"
#include "KeldaData.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_CreateAndDestroyInstrument(benchmark::State& state) {
  for (auto _ : state) {
    auto root = createObject<IInstrument>();
    benchmark::DoNotOptimize(root.get());
  }
}
BENCHMARK(BM_CreateAndDestroyInstrument);

// An application folder with Config/4711.cfg as the store writes it.
class AppFolder {
 public:
  AppFolder() {
    std::string pattern = (fs::temp_directory_path() / "session-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    fs::create_directories(dir_ + "/Config");
    auto root = createObject<IInstrument>();
    root->DConfig()->InstrInfo()->InstSerialNumber(4711);
    root->IKeldaData()->DKeldaDFilePaths()->SetAppDirNames(dir_, 4711);
    std::string file = "4711.cfg";
    root->IKeldaData()->StoreConfiguredInstrument(file);
    if (fs::file_size(dir_ + "/Config/4711.cfg") != KeldaData::kFileSize) std::abort();
  }
  ~AppFolder() { fs::remove_all(dir_); }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

void BM_StartupLoadsConfiguration(benchmark::State& state) {
  AppFolder folder;
  auto root = createObject<IInstrument>();
  for (auto _ : state) {
    if (!root->Startup("/I4711 /Mcontrol /Emu", folder.dir())) {
      state.SkipWithError("start-up failed");
      break;
    }
  }
}
BENCHMARK(BM_StartupLoadsConfiguration);

}  // namespace
