#pragma once
// What the launcher's tests share: a start-up without windows, configuration files written through
// the real file store, and the argument list a stand-in program records in its folder.
#include "IInstrMain.h"
#include "LauncherModule.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace launchertest {

// The start-up's windows, none shown: the login grants `role` at once.
struct QuietStartup : launcher::LoginPort, launcher::SplashPort, launcher::MainWindowPort {
  std::int16_t role = launcher::kAdministrator;
  Result Login() override { return {true, role}; }
  void ShowModal() override {}
  void Unload() override {}
  void Load() override {}
  void Show() override {}
};

// "<name>" in the configuration folder: analyser `serial`, on Ethernet 10.0.0.7 or on Com3.
inline void WriteConfiguration(IInstrMain& main, std::int32_t serial, const std::string& name, bool ethernet = true,
                               const std::string& title = "Line") {
  auto data = main.IKeldaData();
  auto record = data->DKeldaDStoreConfig();
  record->Serial(std::to_string(serial));
  record->Title(title);
  record->Configured(true);
  auto config = main.DConfig();
  config->InstrInfo()->InstSerialNumber(serial);
  config->EthernetSelected(ethernet);
  config->Serialport(3);
  for (int b = 0; b < 4; ++b) config->IPAddress(b, b == 0 ? "10" : b == 3 ? "7" : "0");
  std::string file = name;
  data->StoreConfiguredInstrument(file);
}

// The arguments a stand-in wrote to "stub-record.txt" in `folder`, once complete; none after 5 s.
inline std::vector<std::string> RecordIn(const std::string& folder) {
  using namespace std::chrono_literals;
  const std::filesystem::path record = std::filesystem::path(folder) / "stub-record.txt";
  for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(10ms)) {
    std::ifstream in(record);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("folder:") == std::string::npos) continue;
    std::vector<std::string> args;
    std::ifstream lines(record);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("arg:", 0) == 0) args.push_back(line.substr(4));
    return args;
  }
  return {};
}

}  // namespace launchertest
