// Reads arbitrary bytes as CHROM.DAT, the way the integrator reads a stored chromatogram back.
// Besides crashes it catches:
//  - an allocation larger than the file (a count trusted before it was checked against the size);
//  - samples given back that the file does not hold, or a refused file that leaves samples behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "ChromDataFile.h"
#include "LargestAllocation.h"

namespace {

const size_t kAllocationSlack = 64 * 1024;
std::string gFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/chrom-fuzz-XXXXXX";
  if (mkdtemp(dir) == nullptr) abort();
  setenv("ANALYZER_ROOT", dir, 1);
  mkdir((std::string(dir) + "/var").c_str(), 0700);
  mkdir((std::string(dir) + "/var/halvex").c_str(), 0700);
  gFile = chromdata::dataFilePath();
  fuzzalloc::install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(gFile.c_str(), "wb");
  if (f == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);

  long n = 0, counts[4] = {}, rates[4] = {};
  fuzzalloc::start();
  const long status = openInputfile(&n, counts, rates);
  const size_t largest = fuzzalloc::stop();
  if (largest > size + kAllocationSlack) {
    std::fprintf(stderr, "allocation of %zu bytes for a file of %zu bytes\n", largest, size);
    abort();
  }
  long v[4];
  if (status == 0) {
    long total = 0;
    for (long c : counts) total += c;
    if (432 + 4 * static_cast<size_t>(total) != size) abort();
    for (long i = 0; i <= n; ++i) readRecord(static_cast<int>(i), &v[0], &v[1], &v[2], &v[3]);
  } else {
    readRecord(0, &v[0], &v[1], &v[2], &v[3]);
    if (v[0] != 0 || v[1] != 0 || v[2] != 0 || v[3] != 0) abort();
  }
  if (closefile() != 0) abort();
  return 0;
}
