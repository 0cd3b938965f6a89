// Prints the LCD parameter catalogue, one entry a line, for the golden-list check.
//   LcdCatalogueDump ISO2016 GPA_ASTM_NET VOLUME_FACTOR MASS_MOL   (each 0 or 1)
#include "LcdCatalogue.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: LcdCatalogueDump ISO2016 GPA_ASTM_NET VOLUME_FACTOR MASS_MOL\n";
    return 2;
  }
  auto on = [&](int i) { return std::string(argv[i]) == "1"; };
  const workbench::appsettings::LcdCatalogue catalogue({on(1), on(2), on(3), on(4)});
  for (const std::string& entry : catalogue.Entries()) std::cout << entry << "\n";
  return 0;
}
