// Writes an instrument's configuration file "<app folder>/Config/<serial>.cfg" through the real file
// store, for the launcher's runs as a whole program: LauncherConfigWriter <app folder> <serial> <title>.
#include "IInstrMain.h"
#include "LauncherTestKit.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: LauncherConfigWriter <app folder> <serial> <title>\n";
    return 2;
  }
  auto main = std::make_shared<IInstrMain>();
  const std::string app = std::string(argv[1]) + "/";
  main->IKeldaData()->AppPath(app);
  main->IKeldaData()->DKeldaDFilePaths()->SetAppDirNames(app, 0);
  std::filesystem::create_directories(app + "Config");
  const std::int32_t serial = std::atoi(argv[2]);
  launchertest::WriteConfiguration(*main, serial, std::to_string(serial) + ".cfg", true, argv[3]);
  return std::filesystem::exists(app + "Config/" + std::to_string(serial) + ".cfg") ? 0 : 1;
}
