// Writes the suite's example method and application files from a running analyser: connects to it
// on 127.0.0.1 (its ports moved by ANALYZER_PORT_OFFSET) as a reader, uploads its configuration,
// method, integrator method and application with the workbench's own transfers, and saves them with
// the workbench's own file writers; the saved method exports each run's results to a file. Run on the
// emulator once its natural-gas method is applied, so that the example is that method as the
// workbench would save it.
//
//   MakeExampleMethod <client library> <method file> <application file>
#include "AppFile.h"
#include "AppSettingsTransfer.h"
#include "ClientLibrary.h"
#include "ConfigTransfers.h"
#include "GC.h"
#include "IInstrument.h"
#include "MethodModule.h"
#include "MethodTransfers.h"
#include "PEKRTransfers.h"
#include "ResultsExportRun.h"
#include "SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr std::int32_t kReader = 1;
constexpr const char* kExportFile = "natural-gas-results.txt";

int fail(const char* step, std::int32_t status) {
  std::fprintf(stderr, "MakeExampleMethod: %s failed with status %d\n", step, static_cast<int>(status));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: MakeExampleMethod <client library> <method file> <application file>\n");
    return 2;
  }
  const std::filesystem::path method = std::filesystem::absolute(argv[2]);
  const std::filesystem::path application = std::filesystem::absolute(argv[3]);
  // The library's settings and working folder (its log) in a scratch folder of our own.
  char pattern[] = "/tmp/example-method-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return fail("the scratch folder", -1);
  const std::string scratch = pattern;
  ::setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
  if (::chdir(scratch.c_str()) != 0) return fail("the scratch folder", -1);
  std::FILE* ini = std::fopen("AnalyzerClientDll.ini", "w");
  if (ini == nullptr) return fail("the library's settings", -1);
  std::fputs("[connect] ping=off\n", ini);
  std::fclose(ini);
  pcport::SettingsStore(pcport::SettingsStore::Scope::User).write("Link", "ClientLibrary", argv[1]);

  int status = 0;
  {
    ComRef<IInstrument> instrument = createObject<IInstrument>();
    const auto config = instrument->DConfig();
    config->EthernetSelected(true);
    for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    struct Step {
      const char* name;
      std::int32_t (*run)();
    };
    const Step steps[] = {
        {"the connection", [] { return GC::StartAnalyzerCore(); }},
        {"the connection", [] { return GC::MakeConnection(kReader); }},
        {"the configuration's upload", [] { return GC::UploadConfig(false, true); }},
        {"the system method's upload", [] { return GC::UploadSystemMethod(); }},
        {"the channel method's upload", [] { return GC::UploadChanMethod(); }},
        {"the integrator method's upload", [] { return PEKR::UploadPEKRMethod(); }},
        {"the application's upload", [] { return AnyApp::UploadApplication(); }},
    };
    for (const Step& step : steps) {
      const std::int32_t result = step.run();
      if (result != 0) {
        status = fail(step.name, result);
        break;
      }
    }
    if (status == 0) {
      // The example exports each run's normalised composition and energy results to a file in the
      // instrument's export folder.
      const auto enhanced = instrument->DMethEnh();
      enhanced->ExportToFile(true);
      enhanced->ExportFile(kExportFile);
      for (const std::int32_t category : {workbench::dataio::kExportNormalized, workbench::dataio::kExportEnergyMeter})
        enhanced->Param(category)->ParamID(1);
      std::filesystem::create_directories(method.parent_path());
      std::filesystem::create_directories(application.parent_path());
      Method::SaveMethod(method.string());
      AnyApp::SaveAppMethod(application.string());
      if (!std::filesystem::exists(method) || !std::filesystem::exists(application)) status = fail("the save", -1);
    }
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
  }
  ClientLibrary::Unbind();
  std::filesystem::remove_all(scratch);
  return status;
}
