// Prints every list of the parameter catalogue for one instrument set up from the command line, for
// the golden-list check: the type lists of the three windows, then FillParamList for types -1 to 12.
//   ParamCatalogueDump --firmware F --calc M --ai N --di N [--comp NAME CHANNEL]...
#include "IInstrument.h"
#include "ParamCatalogue.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  auto root = createObject<IInstrument>();
  const auto app = root->DAppl();
  std::int16_t comps = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool pair = option == "--comp";
    if (i + (pair ? 2 : 1) >= argc) {
      std::cerr << "ParamCatalogueDump: " << option << " lacks its value\n";
      return 2;
    }
    if (option == "--firmware") root->DConfig()->InstrInfo()->MPUFirmware(std::atof(argv[++i]));
    else if (option == "--calc") root->DAppEmRslt()->CalcMethod(static_cast<std::uint8_t>(std::atoi(argv[++i])));
    else if (option == "--ai") root->DConfig()->MaxAnalogInputs(static_cast<std::int16_t>(std::atoi(argv[++i])));
    else if (option == "--di") root->DConfig()->MaxDigitalInputs(static_cast<std::int16_t>(std::atoi(argv[++i])));
    else if (pair && comps < 100) {
      ++comps;
      app->NormComp(comps)->PkName(argv[i + 1]);
      app->NormComp(comps)->Channel(std::atoi(argv[i + 2]));
      i += 2;
    } else {
      std::cerr << "ParamCatalogueDump: unknown option " << option << "\n";
      return 2;
    }
  }
  app->MetTotalComps(comps);
  const workbench::appsettings::InstrumentCatalogueSource source(*root);
  const std::pair<workbench::appsettings::ParamWindow, const char*> windows[] = {
      {workbench::appsettings::ParamWindow::Alarm, "alarm"},
      {workbench::appsettings::ParamWindow::Verification, "verification"},
      {workbench::appsettings::ParamWindow::AnalogOutput, "output"}};
  for (const auto& [window, name] : windows) {
    for (const std::string& entry : workbench::appsettings::ParamTypeEntries(window)) std::cout << name << "\ttypes\t" << entry << "\n";
    for (std::int16_t type = -1; type <= 12; ++type)
      for (const std::string& entry : workbench::appsettings::FillParamList(window, type, source))
        std::cout << name << "\t" << type << "\t" << entry << "\n";
  }
  return 0;
}
