// Prepares an emulator folder before tools/run-emulator.sh starts in it: the shipped gas and method
// compressed in time (a cycle of about 14 s instead of about 48 s), the method starting the automation
// as the shipped one does. CompressedEmulatorFolder <folder>
#include "CompressedFolder.h"

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: CompressedEmulatorFolder <folder>\n";
    return 2;
  }
  emutest::prepareCompressedFolder(argv[1]);
  return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed() ? 1 : 0;
}
