// Prepares an emulator folder before tools/run-emulator.sh starts in it: the shipped gas and method
// compressed in time (a cycle of about 14 s instead of about 48 s), the method starting the automation
// as the shipped one does. With --once the automation's sequence runs once and the method does not
// start it: a phase starts it from the workbench and gets one analysis, after which nothing moves.
// CompressedEmulatorFolder [--once] <folder>
#include "CompressedFolder.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  emutest::Variant variant;
  int folder = 1;
  if (argc == 3 && std::string(argv[1]) == "--once") {
    variant.automation = false;
    folder = 2;
  }
  if (argc != folder + 1) {
    std::cerr << "usage: CompressedEmulatorFolder [--once] <folder>\n";
    return 2;
  }
  emutest::prepareCompressedFolder(argv[folder], variant);
  return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed() ? 1 : 0;
}
