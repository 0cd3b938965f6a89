// frxdump FILE...: prints every field of archive files as "name value" lines, with each record's
// CRC verdict. A file that cannot be decoded gets one line on standard error; the status is then 1.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sys/stat.h>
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
    // A folder or a device opens like a file but cannot be read as one.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      std::fprintf(stderr, "frxdump: %s: %s\n", path.c_str(),
                   S_ISDIR(st.st_mode) ? "is a directory, not an archive file" : "is not a regular file");
      status = 1;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "frxdump: %s: cannot be opened\n", path.c_str());
      status = 1;
      continue;
    }
    std::vector<std::uint8_t> bytes;
    try {
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
      std::fprintf(stderr, "frxdump: %s: cannot be read\n", path.c_str());
      status = 1;
      continue;
    }
    std::string reason;
    if (!frx::dumpFile(bare, bytes, std::cout, reason)) {
      std::fprintf(stderr, "frxdump: %s: %s\n", path.c_str(), reason.c_str());
      status = 1;
    }
  }
  return status;
}
