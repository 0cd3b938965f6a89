// Readies an instrument's configuration file "<app folder>/Config/<serial>.cfg" for a station on this
// PC, as the configurator's user would: the title shown on the launcher's tile and grid, the record
// marked configured, and the analyser's address 127.0.0.1 (where the emulator serves). Everything
// else stays as the file had it. StationConfig <app folder> <serial> <title>
#include "IInstrMain.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: StationConfig <app folder> <serial> <title>\n";
    return 2;
  }
  auto main = std::make_shared<IInstrMain>();
  const std::string app = std::string(argv[1]) + "/";
  const auto data = main->IKeldaData();
  data->AppPath(app);
  data->DKeldaDFilePaths()->SetAppDirNames(app, 0);
  std::string file = std::string(argv[2]) + ".cfg";
  std::string message;
  if (!data->LoadSingleConfiguredInstrument(file, message)) {
    std::cerr << "StationConfig: cannot read " << app << "Config/" << file << ": " << message << "\n";
    return 1;
  }
  const auto record = data->DKeldaDStoreConfig();
  record->Serial(argv[2]);
  record->Title(argv[3]);
  record->Configured(true);
  const auto config = main->DConfig();
  if (config->InstrInfo()->InstSerialNumber() != std::atoi(argv[2])) {
    std::cerr << "StationConfig: " << file << " is for instrument " << config->InstrInfo()->InstSerialNumber() << "\n";
    return 1;
  }
  for (int b = 0; b < 4; ++b) config->IPAddress(b, b == 0 ? "127" : b == 3 ? "1" : "0");
  data->StoreConfiguredInstrument(file);
  return 0;
}
