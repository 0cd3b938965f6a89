// Reads arbitrary bytes as a PC file: the first byte picks the file kind and the reader, the rest is
// the file, taken whole through a memory-backed file number, its header checked, then its records
// decoded by the kind's reader. Besides crashes it catches:
//  - an allocation much larger than the file (a count trusted before it was checked);
//  - a refused header that still moved past the type block, or a passing one not at the records;
//  - a reader that changed its object although the read failed.
// A method file (kind ftMethod) goes whole through the method module's open, whose refusals must
// leave every method object as it was; an application file (ftApplication) through the application
// file's open, which must leave the settings container as it was unless it read the file; a
// sample-results report (ftPEKRReport) through the report's open, likewise for the integration,
// sample and energy-metering results.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "AnyAppModule.h"
#include "AppFile.h"
#include "AutomationTables.h"
#include "ConfigRecords.h"
#include "DocumentPaths.h"
#include "FileHeader.h"
#include "FileNumbers.h"
#include "LargestAllocation.h"
#include "MethodModule.h"
#include "OspreyModule.h"
#include "PEKRModule.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

namespace {

const std::size_t kAllocationSlack = 64 * 1024;

struct Kind {
  std::int32_t type;
  std::int32_t version;
};
const Kind kKinds[] = {
    {ftInstConfig, fvInstConfig},   {ftInstControl, fvInstControl}, {ftWorkspace, fvWorkspace},
    {ftMethod, fvMethod},           {ftSequence, fvSequence},       {ftApplication, fvApplicationISO2016},
    {ftMODBUSTable, fvMODBUSTable}, {ftChrom, fvChrom},             {ftFTPService, fvFTPService},
    {ftSiteInfo, fvSiteInfo},       {ftPEKRReport, fvPEKRReport},   {ftUSBService, fvUSBService},
};

// The readers that exist; a kind without one stops after the header.
enum Reader { HeaderOnly, Configuration, Folders, Documents, Sequence, kReaderCount };

void readRecords(Reader reader, std::int16_t n) {
  switch (reader) {
    case HeaderOnly: return;
    case Configuration: {
      CConfig config;
      config.DataGet(n, true);
      config.DataGetExt(n, true);
      return;
    }
    case Folders: {
      CKeldaDFilePaths paths;
      paths.ConfigPath("unchanged");
      try {
        paths.DataGet(n);
      } catch (const RuntimeError&) {
        if (paths.ConfigPath() != "unchanged") std::abort();
        throw;
      }
      return;
    }
    case Documents: {
      CKeldaDFiles files;
      files.DataGet(n);
      std::vector<std::uint8_t> image;
      files.GetDataAsBytes(image);
      if (image.size() != 12288) std::abort();
      return;
    }
    case Sequence: {
      // The three tables of a sequence file; the table whose read fails is left as it was.
      CAutomationMain main;
      CAutomationVC calibration, verification;
      int done = 0;
      try {
        main.DataGet(n, true);
        done = 1;
        calibration.DataGet(n, true);
        done = 2;
        verification.DataGet(n, true);
      } catch (const RuntimeError&) {
        const bool changed = done == 0   ? main.IsDataChanged(true)
                             : done == 1 ? calibration.IsDataChanged(true)
                                         : verification.IsDataChanged(true);
        if (changed) std::abort();
        throw;
      }
      return;
    }
    case kReaderCount: return;
  }
}

// What `put` writes to a memory file.
std::vector<std::uint8_t> imageOf(const std::function<void(std::int16_t)>& put) {
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n);
  put(n);
  auto image = FileNumbers::MemoryImage(n);
  FileNumbers::Close(n);
  return image;
}

// Every record of the method objects, as a refusal must leave them.
std::vector<std::uint8_t> methodObjects(const CMethod& method) {
  auto image = imageOf([&](std::int16_t n) {
    method.DataPut(n, true);
    Method::GetIntegrationEvents()->DataPut(n, true);
    Method::GetPeakTable()->DataPut(n, true);
    Method::GetMethodEnhanced()->DataPut(n, true);
    Method::GetPeakTable()->DataPutExt(n, true);
  });
  const auto cal = Method::GetCalibration();
  auto add = [&image](const Record& r) { image.insert(image.end(), r.data(), r.data() + r.size()); };
  add(cal->record());
  for (int c = 1; c <= 4; ++c) {
    add(cal->Channel(c)->record());
    for (int t = 1; t <= 30; ++t) add(cal->Channel(c)->Tbl(t)->record());
  }
  return image;
}

void openMethod(std::vector<std::uint8_t> file) {
  const CMethod& method = *Osprey::GetMethod();
  const auto before = methodObjects(method);
  std::string message;
  fuzzalloc::start();
  const std::size_t size = file.size();
  const std::int32_t result = Method::OpenMethodImage(std::move(file), message);
  if (fuzzalloc::stop() > size + kAllocationSlack) std::abort();
  if (result != 0 && (message.empty() || methodObjects(method) != before)) std::abort();
}

void openApplication(std::vector<std::uint8_t> file) {
  const auto app = AnyApp::GetAnyApp();
  const auto before = imageOf([&](std::int16_t n) { app->DataPut(n, true); });
  std::string message;
  fuzzalloc::start();
  const std::size_t size = file.size();
  const std::int32_t result = AnyApp::OpenAppMethodImage(std::move(file), message);
  if (fuzzalloc::stop() > size + kAllocationSlack) std::abort();
  if (result != 0 && (message.empty() || imageOf([&](std::int16_t n) { app->DataPut(n, true); }) != before))
    std::abort();
}

void openReport(const std::vector<std::uint8_t>& file) {
  const auto results = PEKR::GetPEKRResults();
  auto all = [&](std::int16_t n) {
    results->DataPut(n, true);
    AnyApp::GetSampleResults()->DataPut(n, true);
    AnyApp::GetEMResults()->DataPut(n, true);
  };
  const auto before = imageOf(all);
  fuzzalloc::start();
  const std::int32_t result = results->OpenSampleResultsReportImage(file);
  if (fuzzalloc::stop() > file.size() + kAllocationSlack) std::abort();
  if (result != 0 && imageOf(all) != before) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzalloc::install();
  Osprey::InitModule();
  Method::InitModule();
  AnyApp::InitModule();
  PEKR::InitModule();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Kind kind = kKinds[data[0] % 12];
  const auto reader = static_cast<Reader>(data[0] / 12 % kReaderCount);
  std::vector<std::uint8_t> file(data + 1, data + size);
  if (kind.type == ftMethod) {
    openMethod(std::move(file));
    return 0;
  }
  if (kind.type == ftApplication && reader == HeaderOnly) {
    openApplication(std::move(file));
    return 0;
  }
  if (kind.type == ftPEKRReport && reader == HeaderOnly) {
    openReport(file);
    return 0;
  }
  fuzzalloc::start();
  try {
    PcFileIo::LoadedFile loaded(std::move(file));
    CKeldaDFileHeader header;
    std::string message;
    const bool passed = header.ReadDataAndValidate(loaded.number(), kind.type, kind.version, message);
    const std::int64_t position = FileNumbers::Position(loaded.number());
    if (passed && position != 272) std::abort();
    if (!passed && (position > 8 || message.empty())) std::abort();
    if (passed) readRecords(reader, loaded.number());
  } catch (const RuntimeError&) {
  }
  if (fuzzalloc::stop() > size + kAllocationSlack) std::abort();
  return 0;
}
