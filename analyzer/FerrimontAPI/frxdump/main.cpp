// frxdump FILE...: prints every field of archive files as "name value" lines, with each record's
// CRC verdict. A file that cannot be decoded gets one line on standard error; the status is then 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "FrxDump.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: frxdump FILE...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    const std::size_t slash = path.find_last_of('/');
    const std::string bare = slash == std::string::npos ? path : path.substr(slash + 1);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "frxdump: %s: cannot be opened\n", path.c_str());
      status = 1;
      continue;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string reason;
    if (!frx::dumpFile(bare, bytes, std::cout, reason)) {
      std::fprintf(stderr, "frxdump: %s: %s\n", path.c_str(), reason.c_str());
      status = 1;
    }
  }
  return status;
}
