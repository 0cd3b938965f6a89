// The file layer on a file of the size of a large PC file (347828 bytes): a whole-file read with its
// header check, and an atomic save of the same image on disk (flushed to the medium) and on a
// memory file system (where the flush has nothing to do). Then the sequence file (3711 bytes):
// open into the three tables and save of them, on the memory file system. Then the method file's
// three blocks put and got through a memory-backed file number, and the whole method file: open,
// save on the memory file system and on disk, and its records put and got in memory; likewise the
// application's sample results with their 100 peaks (42886 bytes) and energy-metering results (2083 bytes),
// the application file (58004 bytes): open and save on the memory file system; and the
// sample-results report file (124611 bytes): export and open on the memory file system.
#include "AnyAppModule.h"
#include "AppFile.h"
#include "Automation.h"
#include "BenchRun.h"
#include "EMResults.h"
#include "FileHeader.h"
#include "FileNumbers.h"
#include "IntegrationEvents.h"
#include "MethodModule.h"
#include "OspreyModule.h"
#include "MethodRecords.h"
#include "KeldaData.h"
#include "OleDate.h"
#include "PEKRModule.h"
#include "PcFileIo.h"
#include "SampleResults.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kFileSize = 347828;

std::vector<std::uint8_t> imageOfFile() {
  CKeldaDFileHeader header;
  header.Initialize(ftApplication, fvApplicationISO2016, OleDate::Now(), "");
  std::vector<std::uint8_t> image;
  header.GetDataAsBytes(image);
  image.resize(kFileSize);
  for (std::size_t i = 272; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 31);
  return image;
}

// A folder under `base` for one benchmark, removed at its end.
class Folder {
 public:
  explicit Folder(const fs::path& base) : path_(base / ("pcfile-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  std::string file(const char* name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

void BM_ReadAndCheck(benchmark::State& state) {
  Folder folder(fs::temp_directory_path());
  const std::string path = folder.file("big.kapp");
  PcFileIo::SaveImage(path, imageOfFile());
  for (auto _ : state) {
    PcFileIo::LoadedFile file(path, kFileSize);
    CKeldaDFileHeader header;
    std::string message;
    if (!header.ReadDataAndValidate(file.number(), ftApplication, fvApplicationISO2016, message))
      state.SkipWithError("header refused");
    benchmark::DoNotOptimize(header.FileDate());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_ReadAndCheck)->Unit(benchmark::kMicrosecond);

void save(benchmark::State& state, const fs::path& base) {
  Folder folder(base);
  const std::string path = folder.file("big.kapp");
  const auto image = imageOfFile();
  PcFileIo::SaveImage(path, image);
  for (auto _ : state) PcFileIo::SaveImage(path, image);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

// On the temporary folder's disk: the fsync reaches the medium.
void BM_SaveOnDisk(benchmark::State& state) { save(state, fs::temp_directory_path()); }
BENCHMARK(BM_SaveOnDisk)->Unit(benchmark::kMicrosecond)->Apply(testsupport::onePassWhenSmoke);

// On a memory file system: the same save, its fsync without a medium.
void BM_SaveOnTmpfs(benchmark::State& state) {
  if (!fs::is_directory("/dev/shm")) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  save(state, "/dev/shm");
}
BENCHMARK(BM_SaveOnTmpfs)->Unit(benchmark::kMicrosecond);

// The sequence file's folder: the memory file system when there is one.
fs::path sequenceBase() { return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path(); }

void BM_SequenceOpen(benchmark::State& state) {
  Folder folder(sequenceBase());
  const std::string path = folder.file("full.kseq");
  Automation::InitModule();
  for (int k = 0; k < 100; ++k) Automation::GetAutomationMain()->Table(k)->Replicates(k + 1);
  Automation::SaveSequence(path);
  for (auto _ : state) {
    std::string message;
    if (Automation::OpenSequence(path, message) != 0) state.SkipWithError(message.c_str());
  }
  Automation::TerminateModule();
}
BENCHMARK(BM_SequenceOpen)->Unit(benchmark::kMicrosecond);

void BM_SequenceSave(benchmark::State& state) {
  Folder folder(sequenceBase());
  const std::string path = folder.file("full.kseq");
  Automation::InitModule();
  for (int k = 0; k < 100; ++k) Automation::GetAutomationMain()->Table(k)->Replicates(k + 1);
  for (auto _ : state) Automation::SaveSequence(path);
  Automation::TerminateModule();
}
BENCHMARK(BM_SequenceSave)->Unit(benchmark::kMicrosecond);
// A block written from a memory-backed number rewound each pass (the number's buffer is allocated
// once, before the loop), and read back the same way.
template <class Block>
void BM_BlockPut(benchmark::State& state) {
  const auto block = createObject<Block>();
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n);
  block->DataPut(n, true);
  for (auto _ : state) {
    FileNumbers::Seek(n, 0);
    block->DataPut(n, true);
  }
  FileNumbers::Close(n);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Block::kBlockSize));
}
template <class Block>
void BM_BlockGet(benchmark::State& state) {
  const auto block = createObject<Block>();
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n, std::vector<std::uint8_t>(Block::kBlockSize, 7));
  for (auto _ : state) {
    FileNumbers::Seek(n, 0);
    block->DataGet(n, true);
    benchmark::DoNotOptimize(block.get());
  }
  FileNumbers::Close(n);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Block::kBlockSize));
}
BENCHMARK_TEMPLATE(BM_BlockPut, CMethod)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_BlockGet, CMethod)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_BlockPut, CMethodEnhanced)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_BlockGet, CMethodEnhanced)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_BlockPut, CMethodIntegrationEvents)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_BlockGet, CMethodIntegrationEvents)->Unit(benchmark::kMicrosecond);

// The result blocks are read from their own image, so every record-set version announces the
// records that follow, as in a report file.
template <class Block>
void BM_ResultBlockGet(benchmark::State& state) {
  const auto source = createObject<Block>();
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n);
  source->DataPut(n, true);
  const auto block = createObject<Block>();
  for (auto _ : state) {
    FileNumbers::Seek(n, 0);
    block->DataGet(n, true);
    benchmark::DoNotOptimize(block.get());
  }
  if (FileNumbers::Position(n) != static_cast<std::int64_t>(Block::kBlockSize)) state.SkipWithError("short read");
  FileNumbers::Close(n);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Block::kBlockSize));
}
BENCHMARK_TEMPLATE(BM_BlockPut, CAnyAppSampleResults)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ResultBlockGet, CAnyAppSampleResults)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_BlockPut, CAnyAppEMResults)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ResultBlockGet, CAnyAppEMResults)->Unit(benchmark::kMicrosecond);
// The configuration store on a memory file system (its fsync without a medium): one module user,
// ConfigPath on the folder, a configuration with a few fields set.
class ConfigStore {
 public:
  explicit ConfigStore(const Folder& folder) : config_(createObject<CConfig>()) {
    KeldaData::InitModule();
    KeldaData::FilePaths()->ConfigPath(folder.file(""));
    KeldaData::StoreConfig()->Serial("12345");
    config_->Channel(1)->ChanInstalled(true);
    config_->InstrInfo()->InstSerialNumber(12345);
    front_ = createObject<IKeldaData>(config_);
  }
  ~ConfigStore() { KeldaData::TerminateModule(); }
  IKeldaData& front() { return *front_; }

 private:
  ComRef<CConfig> config_;
  ComRef<IKeldaData> front_;
};

fs::path memoryBase() { return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path(); }

// The method file (347828 bytes, about a thousand records): a full method opened and saved on the
// memory file system (a save's fsync without a medium) and on disk (flushed to the medium), and the
// records of the six blocks put and got through a memory-backed number (the codec alone).
class MethodFiles {
 public:
  MethodFiles() {
    Osprey::InitModule();
    Method::InitModule();
    for (int c = 1; c <= 4; ++c)
      for (int r = 1; r <= 30; ++r) {
        Method::GetPeakTable()->Channel(c)->Tbl(r)->RetTime(static_cast<float>(r));
        for (int k = 0; k < 80; ++k) Method::GetCalibration()->Channel(c)->Tbl(r)->Area(k, k + 0.5);
      }
  }
  ~MethodFiles() {
    Method::TerminateModule();
    Osprey::TerminateModule();
  }
};

void BM_MethodOpen(benchmark::State& state) {
  Folder folder(memoryBase());
  MethodFiles method;
  const std::string path = folder.file("full.kmet");
  Method::SaveMethod(path);
  for (auto _ : state) {
    std::string message;
    if (Method::OpenMethod(path, message) != 0) state.SkipWithError(message.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Method::kMethodFileSize));
}
BENCHMARK(BM_MethodOpen)->Unit(benchmark::kMicrosecond);

void methodSave(benchmark::State& state, const fs::path& base) {
  Folder folder(base);
  MethodFiles method;
  const std::string path = folder.file("full.kmet");
  for (auto _ : state) Method::SaveMethod(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Method::kMethodFileSize));
}
void BM_MethodSaveOnTmpfs(benchmark::State& state) { methodSave(state, memoryBase()); }
BENCHMARK(BM_MethodSaveOnTmpfs)->Unit(benchmark::kMicrosecond);
void BM_MethodSaveOnDisk(benchmark::State& state) { methodSave(state, fs::temp_directory_path()); }
BENCHMARK(BM_MethodSaveOnDisk)->Unit(benchmark::kMicrosecond)->Apply(testsupport::onePassWhenSmoke);

// The application file of a full set-up (361 records): one read call and one decode per open.
struct AppModule {
  AppModule() {
    AnyApp::InitModule();
    for (int i = 1; i <= 100; ++i) AnyApp::GetAnyApp()->NormComp(i)->PkName("component " + std::to_string(i));
  }
  ~AppModule() { AnyApp::TerminateModule(); }
};

void BM_AppFileOpen(benchmark::State& state) {
  Folder folder(memoryBase());
  AppModule app;
  const std::string path = folder.file("full.kapp");
  AnyApp::SaveAppMethod(path);
  for (auto _ : state) {
    std::string message;
    if (AnyApp::OpenAppMethod(path, message) != 0) state.SkipWithError(message.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * AnyApp::kAppFileSize));
}
BENCHMARK(BM_AppFileOpen)->Unit(benchmark::kMicrosecond);

void BM_AppFileSaveOnTmpfs(benchmark::State& state) {
  Folder folder(memoryBase());
  AppModule app;
  const std::string path = folder.file("full.kapp");
  for (auto _ : state) AnyApp::SaveAppMethod(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * AnyApp::kAppFileSize));
}
BENCHMARK(BM_AppFileSaveOnTmpfs)->Unit(benchmark::kMicrosecond);

// The sample-results report of 4 x 100 peaks with the application's results: one read call and a
// check pass before the objects take the file.
struct ReportModules {
  ReportModules() {
    AnyApp::InitModule();
    PEKR::InitModule();
    for (int c = 1; c <= 4; ++c)
      for (int k = 1; k <= 100; ++k) PEKR::GetPEKRResults()->Channel(c)->Peak(k)->Area(c * 1000.0 + k);
  }
  ~ReportModules() {
    PEKR::TerminateModule();
    AnyApp::TerminateModule();
  }
  static constexpr std::size_t kReportSize = 124611;
};

void BM_ReportExportOnTmpfs(benchmark::State& state) {
  Folder folder(memoryBase());
  ReportModules modules;
  const std::string path = folder.file("full.krslt");
  for (auto _ : state) PEKR::GetPEKRResults()->ExportSampleResultsReport(path);
  if (fs::file_size(path) != ReportModules::kReportSize) state.SkipWithError("report not written");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ReportModules::kReportSize));
}
BENCHMARK(BM_ReportExportOnTmpfs)->Unit(benchmark::kMicrosecond);

void BM_ReportOpen(benchmark::State& state) {
  Folder folder(memoryBase());
  ReportModules modules;
  const std::string path = folder.file("full.krslt");
  PEKR::GetPEKRResults()->ExportSampleResultsReport(path);
  for (auto _ : state)
    if (PEKR::GetPEKRResults()->OpenSampleResultsReport(path) != 0) state.SkipWithError("report not opened");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ReportModules::kReportSize));
}
BENCHMARK(BM_ReportOpen)->Unit(benchmark::kMicrosecond);

void BM_MethodCodec(benchmark::State& state) {
  MethodFiles method;
  const auto m = createObject<CMethod>();
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n);
  auto blocks = [&](bool put) {
    FileNumbers::Seek(n, 0);
    if (put) {
      m->DataPut(n, true);
      Method::GetIntegrationEvents()->DataPut(n, true);
      Method::GetPeakTable()->DataPut(n, true);
      Method::GetCalibration()->DataPut(n, true);
      Method::GetMethodEnhanced()->DataPut(n, true);
      Method::GetPeakTable()->DataPutExt(n, true);
    } else {
      m->DataGet(n, true);
      Method::GetIntegrationEvents()->DataGet(n, true);
      Method::GetPeakTable()->DataGet(n, true);
      Method::GetCalibration()->DataGet(n, true);
      Method::GetMethodEnhanced()->DataGet(n, true);
      Method::GetPeakTable()->DataGetExt(n, true);
    }
  };
  blocks(true);
  for (auto _ : state) {
    blocks(true);
    blocks(false);
  }
  FileNumbers::Close(n);
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * 2 * (Method::kMethodFileSize - Method::kHeaderSize)));
}
BENCHMARK(BM_MethodCodec)->Unit(benchmark::kMicrosecond);


void BM_ConfigStore(benchmark::State& state) {
  Folder folder(memoryBase());
  ConfigStore store(folder);
  std::string name = "12345.cfg";
  for (auto _ : state) store.front().StoreConfiguredInstrument(name);
}
BENCHMARK(BM_ConfigStore)->Unit(benchmark::kMicrosecond);

void BM_ConfigLoad(benchmark::State& state) {
  Folder folder(memoryBase());
  ConfigStore store(folder);
  std::string name = "12345.cfg", message;
  store.front().StoreConfiguredInstrument(name);
  for (auto _ : state)
    if (!store.front().LoadSingleConfiguredInstrument(name, message)) state.SkipWithError("load refused");
}
BENCHMARK(BM_ConfigLoad)->Unit(benchmark::kMicrosecond);

// The launcher's pattern: every configuration file of the folder loaded one after another.
void BM_LauncherLoads100(benchmark::State& state) {
  Folder folder(memoryBase());
  ConfigStore store(folder);
  std::vector<std::string> names;
  for (int k = 0; k < 100; ++k) {
    names.push_back(std::to_string(10000 + k) + ".cfg");
    store.front().StoreConfiguredInstrument(names.back());
  }
  std::string message;
  for (auto _ : state)
    for (std::string& name : names)
      if (!store.front().LoadSingleConfiguredInstrument(name, message)) state.SkipWithError("load refused");
}
BENCHMARK(BM_LauncherLoads100)->Unit(benchmark::kMillisecond);

}  // namespace
